#pragma once
// Where a kit edit box cuts text past its capacity (kEditBoxCapacity in ui.h): between whole
// characters only, so a surrogate pair is kept or dropped whole and no box shows, or hands the
// layer, half a character (which would reach the guestbook as "?"). Both backends cut by it.
#include <cstddef>
#include <string_view>

namespace ui {

// How many units of `text` (UTF-16) to keep so that it fits `capacity` units in whole characters:
// all of it when it fits, else as many as fit without parting a surrogate pair.
std::size_t units_to_keep(std::u16string_view text, std::size_t capacity);

// A box holding `text` after the user put something in just before `caret` (typing, a paste, an
// input method): where the stretch to drop starts, which ends at the caret. What follows the caret
// stays; before it, as many whole characters stay as fit beside it. `caret` when the text fits.
std::size_t overflow_start(std::u16string_view text, std::size_t caret, std::size_t capacity);

}  // namespace ui
