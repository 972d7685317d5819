#include "feedback/net/head_watch.h"

#include <algorithm>

namespace feedback::net {

namespace {

bool is_token_char(char c) {
  return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
}

// A field line ("name: value") or a folded continuation of one, its line end taken off.
bool is_header_line(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (std::any_of(line.begin(), line.end(), [](char c) { return (c < 0x20 && c != '\t') || c == 0x7F; })) return false;
  if (line.starts_with(' ') || line.starts_with('\t')) return true;
  const std::size_t colon = line.find(':');
  return colon != std::string_view::npos && colon > 0 &&
         std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon), is_token_char);
}

}  // namespace

bool head_past_limit(std::string_view waiting, std::size_t limit) {
  // A line end at the very start may be the second half of the blank line.
  if (waiting.starts_with('\n') || waiting.starts_with("\r\n")) return false;
  const std::size_t end = std::min({waiting.find("\n\r\n"), waiting.find("\n\n"), waiting.size()});
  if (end <= limit) return false;
  // The lines of the first `limit` bytes and a little more: the first may be the end of one the
  // client began, the last may not be whole yet.
  std::string_view seen = waiting.substr(0, end == waiting.size() ? end : end + 1);
  const std::size_t first_end = seen.find('\n');
  if (first_end == std::string_view::npos) return false;
  seen.remove_prefix(first_end + 1);
  bool any = false;
  for (std::size_t from = 0;;) {
    const std::size_t line_end = seen.find('\n', from);
    if (line_end == std::string_view::npos) break;
    if (!is_header_line(seen.substr(from, line_end - from))) return false;
    any = true;
    from = line_end + 1;
  }
  return any;
}

}  // namespace feedback::net
