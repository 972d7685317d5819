#pragma once
// The built-in pictures that the lineup windows write into picture boxes, each known by the name
// of the champion or item it shows, plus PlusSign and EmptyPicture.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/picture.h"

namespace guide {

using common::EmptyPicture;
using common::Image;
using common::PictureBytes;

inline constexpr std::string_view kEmptyPicture = "EmptyPicture";
inline constexpr std::string_view kPlusSign = "PlusSign";

class PictureLibrary {
 public:
  // The library of the embedded assets: the names listed in lineups/library.json, each the file
  // pictures/champions/<name>.png or pictures/items/<name>.png, and the plus sign. Built on first
  // use; constant for the run.
  static const PictureLibrary& instance();

  // The picture's bytes; nothing for a name the library does not hold.
  std::optional<PictureBytes> find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name).has_value(); }
  // Like find, but an unknown name gives EmptyPicture, so a bad name clears a box instead of
  // taking the program down (the data checks keep such names out).
  PictureBytes lookup(std::string_view name) const;
  // The picture decoded at full size, for checks; the boxes that show it decode their own scaled copy.
  std::shared_ptr<const Image> image(std::string_view name) const;

  const std::vector<std::string>& champions() const { return champions_; }
  const std::vector<std::string>& components() const { return components_; }
  const std::vector<std::string>& completed_items() const { return completed_items_; }

 private:
  PictureLibrary();
  std::map<std::string, PictureBytes, std::less<>> pictures_;
  std::vector<std::string> champions_, components_, completed_items_;
};

}  // namespace guide
