#pragma once
// Where a text's lines break, over the platform's measure of its font. Text is UTF-16, as the
// platforms that draw it take it.
#include <cstddef>
#include <string_view>
#include <vector>

namespace ui::raster {

// How wide the text being laid out is drawn, in pixels, piece by piece: pieces are given by their
// place in that text.
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  // The width of the characters from `begin` up to `end`.
  virtual int width(std::size_t begin, std::size_t end) const = 0;
  // How many of the characters from `begin` up to `end`, counted from `begin`, fit in `max_width`.
  virtual std::size_t fit(std::size_t begin, std::size_t end, int max_width) const = 0;
};

struct Line {
  std::size_t begin = 0, end = 0;  // into the text
  int width = 0;
};

// Lines break at the text's own breaks ('\n') and, when `max_width` > 0, where the next word would
// pass it: after a space, or between Chinese characters (never before closing punctuation nor
// after opening punctuation); a word wider than the line is broken where it must. A line's
// trailing spaces take no room and the spaces after a break start no line.
std::vector<Line> break_lines(std::u16string_view text, int max_width, const TextMeasure& measure);

// Whether a line may break between `before` and `after`.
bool may_break_between(char16_t before, char16_t after);

}  // namespace ui::raster
