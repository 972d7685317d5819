/*
 * Looks up the files built into the program by their path. find and text go through a hash map
 * built from the entry table, while list and icon_pictures scan the table by prefix. icon_pictures
 * groups pictures named <stem>_<digits>.png that share a stem.
 */
#include "common/assets.h"

#include <algorithm>
#include <unordered_map>

namespace assets {
namespace {

const std::unordered_map<std::string_view, std::span<const unsigned char>>& index() {
  // Built on the first call only; emplace keeps the first entry when a path repeats.
  static const auto map = [] {
    std::unordered_map<std::string_view, std::span<const unsigned char>> m;
    for (std::size_t i = 0; i < detail::kEntryCount; ++i) {
      const auto& e = detail::kEntries[i];
      m.emplace(e.path, std::span<const unsigned char>(e.begin, static_cast<std::size_t>(e.end - e.begin)));
    }
    return m;
  }();
  return map;
}

}  // namespace

std::optional<std::span<const unsigned char>> find(std::string_view path) {
  const auto& m = index();
  auto it = m.find(path);
  if (it == m.end()) return std::nullopt;
  return it->second;
}

std::string_view text(std::string_view path) {
  auto bytes = find(path);
  if (!bytes) return {};
  return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

std::vector<std::string> list(std::string_view prefix) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < detail::kEntryCount; ++i) {
    std::string_view p = detail::kEntries[i].path;
    if (p.starts_with(prefix)) out.emplace_back(p);
  }
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// "<stem>_<pixels>.png" gives "<stem>_"; any other name gives nothing.
std::string_view sized_stem(std::string_view path) {
  const std::size_t cut = path.rfind('_');
  // Needs at least one digit: cut + 6 covers "_", one digit and ".png", so "a_.png" gives nothing.
  if (cut == std::string_view::npos || path.size() < cut + 6 || !path.ends_with(".png")) return {};
  for (char c : path.substr(cut + 1, path.size() - cut - 5))
    if (c < '0' || c > '9') return {};
  return path.substr(0, cut + 1);
}

}  // namespace

std::vector<std::string> icon_pictures(const std::string& path) {
  const std::string_view stem = sized_stem(path);
  if (stem.empty()) return {path};
  std::vector<std::string> paths = list(stem);
  // list matches by prefix only, so "icon_" would also find "icon_big_48.png"; keeping only names
  // whose own stem is equal drops those.
  std::erase_if(paths, [&](const std::string& p) { return sized_stem(p) != stem; });
  return paths;
}

}  // namespace assets
