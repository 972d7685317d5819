// Where an edit box cuts text past its capacity: whole characters only.
#include <gtest/gtest.h>

#include <string>

#include "ui/edit_capacity.h"

namespace {

constexpr char16_t kHigh = 0xD83D, kLow = 0xDE00;  // U+1F600 as a surrogate pair
const std::u16string kEmoji = u"\U0001F600";

// Cutting at index at splits a pair only when a high surrogate sits just before it and a low one
// at it; at 0 or at the end nothing is split.
bool parts_a_pair(std::u16string_view text, std::size_t at) {
  return at > 0 && at < text.size() && text[at - 1] >= 0xD800 && text[at - 1] <= 0xDBFF && text[at] >= 0xDC00 &&
         text[at] <= 0xDFFF;
}

// Worked case: "abcd" plus the emoji is 6 units. Capacity 5 would keep the high half alone, so the
// whole pair goes and 4 units remain.
TEST(EditCapacity, KeepsAsManyWholeCharactersAsFit) {
  struct Case {
    const char* what;
    std::u16string text;
    std::size_t capacity, keep;
  } cases[] = {
      {"fits", u"ab", 5, 2},
      {"fills it", u"abcde", 5, 5},
      {"one over", u"abcdef", 5, 5},
      {"a pair across the bound goes whole", u"abcd" + kEmoji, 5, 4},
      {"a pair that ends at the bound stays", u"abc" + kEmoji + u"d", 5, 5},
      {"a pair just past the bound goes", u"abcde" + kEmoji, 5, 5},
      {"no room for a pair", kEmoji + kEmoji, 1, 0},
      {"no room at all", u"ab", 0, 0},
      {"a lone high surrogate is a character", std::u16string{u'a', kHigh, u'b'}, 2, 2},
      {"a lone low surrogate is a character", std::u16string{u'a', kLow, u'b'}, 2, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::units_to_keep(c.text, c.capacity), c.keep) << c.what;
}

TEST(EditCapacity, NeverPartsAPairAndLosesNoMoreThanOne) {
  // The text is 12 units: 1 + 2 + 2 + 1 + 2 + 2 + 2. The loop runs the capacity from 0 to 13, so
  // both the empty box and capacities past the text are covered.
  const std::u16string text = u"a" + kEmoji + kEmoji + u"中" + kEmoji + u"bc" + kEmoji;
  for (std::size_t capacity = 0; capacity <= text.size() + 1; ++capacity) {
    SCOPED_TRACE(capacity);
    const std::size_t keep = ui::units_to_keep(text, capacity);
    EXPECT_LE(keep, capacity);
    EXPECT_FALSE(parts_a_pair(text, keep));
    // keep may fall short of min(capacity, size) by one unit at most, the high half of a pair that
    // would straddle the bound.
    EXPECT_GE(keep + 1, std::min(capacity, text.size()));  // only a straddling pair's first half goes
  }
}

// The units from start up to the caret are what the box cuts. Worked case: "a" + emoji + emoji +
// "yz" is 7 units with the caret at 5 and capacity 5, so units 3 and 4 (the second emoji) go. When
// the text after the caret alone exceeds the capacity, start is 0 and everything before the caret
// goes.
TEST(EditCapacity, WhatWasPutInBeforeTheCaretIsCut) {
  struct Case {
    const char* what;
    std::u16string text;
    std::size_t caret, capacity, start;
  } cases[] = {
      {"fits: nothing goes", u"ab" + kEmoji, 4, 5, 4},
      {"typed at the end", u"abcdef", 6, 5, 5},
      {"a paste at the end keeps whole pairs", u"ab" + kEmoji + kEmoji + kEmoji, 8, 5, 4},
      {"a paste in the middle keeps what follows", u"a" + kEmoji + kEmoji + u"yz", 5, 5, 3},
      {"a pair that would straddle goes whole", u"ab" + kEmoji + u"z", 4, 4, 2},
      {"text after the caret already fills the box", u"xabcdef", 1, 5, 0},
      {"a caret past the end is at the end", u"abcdef", 99, 5, 5},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::overflow_start(c.text, c.caret, c.capacity), c.start) << c.what;
}

}  // namespace
