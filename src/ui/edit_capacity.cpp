#include "ui/edit_capacity.h"

#include <algorithm>

namespace ui {

namespace {
bool high_surrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool low_surrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

std::size_t units_to_keep(std::u16string_view text, std::size_t capacity) {
  if (text.size() <= capacity) return text.size();
  std::size_t keep = capacity;
  // A cut between the halves of a pair takes the whole pair off. A lone surrogate is a character
  // of its own here: cut beside it as beside any other.
  if (keep > 0 && high_surrogate(text[keep - 1]) && low_surrogate(text[keep])) --keep;
  return keep;
}

std::size_t overflow_start(std::u16string_view text, std::size_t caret, std::size_t capacity) {
  caret = std::min(caret, text.size());
  const std::size_t after = text.size() - caret;
  return units_to_keep(text.substr(0, caret), capacity - std::min(capacity, after));
}

}  // namespace ui
