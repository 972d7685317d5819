#pragma once
// Files of the assets/ folder, built into the program.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assets {

// The bytes of an embedded file, by its path relative to assets/ ("templates/MainBar.json").
std::optional<std::span<const unsigned char>> find(std::string_view path);
std::string_view text(std::string_view path);  // empty when absent
// Every embedded path that starts with the prefix, sorted.
std::vector<std::string> list(std::string_view prefix);
// A window icon's pictures: when the named one ("pictures/app_icon_48.png") has pictures drawn for
// other sizes beside it ("<stem>_<pixels>.png"), all of them, sorted; else the named one alone.
std::vector<std::string> icon_pictures(const std::string& path);

namespace detail {
struct Entry {
  const char* path;
  const unsigned char* begin;
  const unsigned char* end;
};
extern const Entry kEntries[];
extern const std::size_t kEntryCount;
}  // namespace detail

}  // namespace assets
