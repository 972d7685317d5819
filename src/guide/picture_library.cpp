/*
 * Builds the name-to-bytes table of the embedded pictures once, from lineups/library.json,
 * together with the three name lists the accessors return. find gives the bytes or nothing, lookup
 * turns a miss into EmptyPicture, and image decodes what lookup gives.
 */
#include "guide/picture_library.h"

#include <nlohmann/json.hpp>

#include "common/assets.h"

namespace guide {

namespace {

// Adds each listed name whose file is embedded; a name without its file is simply not held.
void add(const nlohmann::json& names, const std::string& folder,
         std::map<std::string, PictureBytes, std::less<>>& pictures, std::vector<std::string>& held) {
  // Components and completed items come from the same pictures/items/ folder. emplace keeps the
  // first bytes for a name already in the table.
  for (const auto& n : names) {
    const std::string name = n.get<std::string>();
    if (auto bytes = assets::find(folder + name + ".png")) {
      pictures.emplace(name, PictureBytes::constant(*bytes));
      held.push_back(name);
    }
  }
}

}  // namespace

// A function-local static, built on the first call; if the constructor throws, the next call
// builds it again.
const PictureLibrary& PictureLibrary::instance() {
  static const PictureLibrary library;
  return library;
}

PictureLibrary::PictureLibrary() {
  const auto list = nlohmann::json::parse(assets::text("lineups/library.json"));
  add(list.at("champions"), "pictures/champions/", pictures_, champions_);
  add(list.at("components"), "pictures/items/", pictures_, components_);
  add(list.at("items"), "pictures/items/", pictures_, completed_items_);
  // plus_sign holds a full asset path rather than a name in a folder; without that file, PlusSign
  // is not held and lookup gives EmptyPicture.
  if (auto plus = assets::find(list.at("plus_sign").get<std::string>()))
    pictures_.emplace(kPlusSign, PictureBytes::constant(*plus));
  // Held under its own name, so data that names EmptyPicture finds it through find as well.
  pictures_.emplace(kEmptyPicture, EmptyPicture);
}

std::optional<PictureBytes> PictureLibrary::find(std::string_view name) const {
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return std::nullopt;
  return it->second;
}

PictureBytes PictureLibrary::lookup(std::string_view name) const { return find(name).value_or(EmptyPicture); }

std::shared_ptr<const Image> PictureLibrary::image(std::string_view name) const {
  return decode_picture(lookup(name));
}

}  // namespace guide
