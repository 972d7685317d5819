/*
 * Splits UTF-16 text into lines, each kept as begin and end offsets with a width in pixels.
 * break_lines takes one hard line (up to '\n') at a time and asks the measure how many characters
 * fit. It then backs up to the last place that may_break_between allows; the helpers above that
 * function sort characters into ideographs and opening or closing punctuation.
 */
#include "ui/raster/lines.h"

#include <algorithm>

namespace ui::raster {

namespace {

bool ideograph(char16_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}
bool closing(char16_t c) {
  return std::u16string_view(u"，。、；：？！）」』》〉】〕”’…・,.;:?!)]}%").find(c) != std::u16string_view::npos;
}
bool opening(char16_t c) { return std::u16string_view(u"（「『《〈【〔“‘([{").find(c) != std::u16string_view::npos; }

}  // namespace

bool may_break_between(char16_t before, char16_t after) {
  if (closing(after) || opening(before)) return false;
  if (before == u' ' || before == u'\t') return after != u' ';
  return ideograph(before) || ideograph(after);
}

std::vector<Line> break_lines(std::u16string_view text, int max_width, const TextMeasure& measure) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (;;) {
    // find gives npos on the last line, clamped here to the text's end; an empty text still yields
    // one empty line.
    const std::size_t stop = std::min(text.find(u'\n', start), text.size());
    std::size_t at = start;
    while (true) {
      const std::u16string_view rest = text.substr(at, stop - at);
      const std::size_t fit =
          max_width > 0 && !rest.empty() ? std::min(measure.fit(at, stop, max_width), rest.size()) : rest.size();
      if (fit >= rest.size()) {
        lines.push_back({at, stop, rest.empty() ? 0 : measure.width(at, stop)});
        break;
      }
      // The last place the line may break at, within what fits.
      std::size_t cut = 0;
      for (std::size_t i = fit; i > 0; --i)
        if (may_break_between(rest[i - 1], rest[i])) {
          cut = i;
          break;
        }
      // With fit 3 and no break point, "abcdef" is cut after "abc"; a fit of 0 still takes one
      // character, so the loop always moves on.
      if (cut == 0) cut = std::max<std::size_t>(fit, 1);  // one word too wide: broken where it must
      std::size_t end = at + cut;
      while (end > at && text[end - 1] == u' ') --end;
      lines.push_back({at, end, end > at ? measure.width(at, end) : 0});
      at += cut;
      while (at < stop && text[at] == u' ') ++at;
      if (at >= stop) break;
    }
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  return lines;
}

}  // namespace ui::raster
