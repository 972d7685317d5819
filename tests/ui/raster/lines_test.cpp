// Where lines break, over a measure that makes every Latin character 6 pixels wide and every other
// one 12: after spaces and between Chinese characters, never before closing or after opening
// punctuation, Latin words whole unless one is wider than the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/raster/lines.h"

namespace ui::raster {
namespace {

// Measures by character code alone: a code below 0x80 is 6 pixels wide and any other 12, so every
// break the tests expect can be worked out by hand. For example, "one two" is 7 × 6 = 42 and fits
// 48, while "one two three" is 78 and does not.
class FixedMeasure final : public TextMeasure {
 public:
  // Only a view of the text is kept, so the string must outlive the measure; in lines_of both the
  // text and the temporary measure last through the call.
  explicit FixedMeasure(std::u16string_view text) : text_(text) {}
  static int of(char16_t c) { return c < 0x80 ? 6 : 12; }
  // Sums the widths over the half-open range [begin, end), so an empty range is 0 wide.
  int width(std::size_t begin, std::size_t end) const override {
    int w = 0;
    for (std::size_t i = begin; i < end; ++i) w += of(text_[i]);
    return w;
  }
  // Counts how many characters from begin fit before the running width passes max_width, stopping
  // at the first that would overflow. For example, "abcdefghij" at 30 gives 5, because the sixth
  // character would make 36. A 12-wide character at max_width 6 gives 0, and the table still
  // expects it on a line of its own.
  std::size_t fit(std::size_t begin, std::size_t end, int max_width) const override {
    int w = 0;
    std::size_t n = 0;
    while (begin + n < end && (w += of(text_[begin + n])) <= max_width) ++n;
    return n;
  }

 private:
  std::u16string_view text_;
};

// Also checks each Line's width against the measure over its own range, so spaces left outside a
// line's range at a break must not be counted in its width.
std::vector<std::u16string> lines_of(std::u16string_view text, int max_width) {
  std::vector<std::u16string> out;
  for (const Line& l : break_lines(text, max_width, FixedMeasure(text))) {
    EXPECT_EQ(l.width, FixedMeasure(text).width(l.begin, l.end)) << "a line is as wide as the measure says";
    out.emplace_back(text.substr(l.begin, l.end - l.begin));
  }
  return out;
}

TEST(RasterLines, BreakWhereTheRulesAllowWithinTheWidth) {
  struct Case {
    const char* what;
    std::u16string text;
    int max_width;
    std::vector<std::u16string> lines;
  };
  // A max_width of 0 turns wrapping off, so only the text's own newlines break, and two newlines
  // in a row give an empty line. With the closing punctuation case, four 12-wide characters would
  // fill 48 exactly, but the comma may not start a line, so the fourth character moves down with
  // it.
  const Case cases[] = {
      {"Latin words kept whole", u"one two three", 48, {u"one two", u"three"}},
      {"a word wider than the line broken where it must", u"abcdefghij", 30, {u"abcde", u"fghij"}},
      {"spaces at a break take no room and start no line", u"aa   bb", 18, {u"aa", u"bb"}},
      {"between Chinese characters", u"青梧棋鉴好用", 48, {u"青梧棋鉴", u"好用"}},
      {"no line starts with closing punctuation", u"青梧棋鉴，好用。", 48, {u"青梧棋", u"鉴，好", u"用。"}},
      {"no line ends with opening punctuation", u"看「青梧」吧", 24, {u"看", u"「青", u"梧」", u"吧"}},
      {"between Latin and Chinese, the Latin word whole", u"用Qt写", 18, {u"用", u"Qt", u"写"}},
      {"the text's own breaks", u"ab\n\ncd", 0, {u"ab", u"", u"cd"}},
      {"no width: one line however long", u"one two three four five six", 0, {u"one two three four five six"}},
      {"nothing: one empty line", u"", 30, {u""}},
      {"a character wider than the line on a line of its own", u"青青", 6, {u"青", u"青"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.text, c.max_width), c.lines) << c.what;
}

// Each line must fit 120, which is ten 12-wide characters, and must not start with the three
// closing marks checked below.
TEST(RasterLines, WrappedLinesFitTheirWidthAndKeepEveryCharacter) {
  const std::u16string text = u"欢迎使用青梧棋鉴！本工具只在游戏旁边显示攻略窗口，不读取数据。\nsecond line here";
  const int max = 120;
  const std::vector<Line> lines = break_lines(text, max, FixedMeasure(text));
  ASSERT_GT(lines.size(), 3u);
  std::u16string joined;
  for (const Line& l : lines) {
    EXPECT_LE(l.width, max);
    EXPECT_GT(l.end, l.begin);
    joined += text.substr(l.begin, l.end - l.begin);
    EXPECT_NE(text[l.begin], u'，');
    EXPECT_NE(text[l.begin], u'！');
    EXPECT_NE(text[l.begin], u'。');
  }
  // Breaks may swallow spaces and newlines, so both sides drop them before comparing. What remains
  // must match exactly: no character lost, repeated or reordered.
  std::u16string expected;
  for (char16_t c : text)
    if (c != u'\n' && c != u' ') expected += c;
  std::erase(joined, u' ');
  EXPECT_EQ(joined, expected);
}

// Each case is a pair of neighbours and whether a break may fall between them. Breaks come after
// whitespace, not before it. Chinese, Korean and full-width letters may break between themselves
// and next to Latin. Opening marks keep what follows and closing marks keep what precedes.
TEST(RasterLines, MayBreakAfterSpacesAndBetweenChineseCharactersButNotAroundPunctuation) {
  struct Case {
    char16_t before, after;
    bool breaks;
  };
  const Case cases[] = {
      {u'a', u'b', false},   {u' ', u'b', true},   {u'a', u' ', false},  {u' ', u' ', false}, {u'\t', u'b', true},
      {u'青', u'梧', true},  {u'a', u'青', true},  {u'青', u'a', true},  {u'青', u'，', false}, {u'青', u'。', false},
      {u'（', u'青', false}, {u'“', u'青', false}, {u'青', u'”', false}, {u'，', u'青', true},  {u'a', u',', false},
      {u' ', u')', false},   {u'(', u'a', false},  {u'한', u'국', true},  {u'Ａ', u'ｂ', true},  {u'1', u'%', false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(may_break_between(c.before, c.after), c.breaks) << std::hex << int(c.before) << " " << int(c.after);
}

}  // namespace
}  // namespace ui::raster
