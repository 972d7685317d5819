// The Windows backend's painting: where lines break, how pictures stretch and how the look's steps
// land on whole pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/win32/gdi_paint.h"

namespace ui::win32 {
namespace {

TEST(GdiText, LinesBreakAfterSpacesAndBetweenChineseCharactersButNotAroundPunctuation) {
  struct Case {
    wchar_t before, after;
    bool breaks;
  };
  // A break falls after a space or beside a Chinese character. It is held back before closing
  // punctuation (，。”) and after opening punctuation (（“), but a full-width comma before a Chinese
  // character still allows one.
  const Case cases[] = {
      {L'a', L'b', false},   {L' ', L'b', true},   {L'a', L' ', false},  {L'青', L'梧', true},
      {L'a', L'青', true},   {L'青', L'a', true},  {L'青', L'，', false}, {L'青', L'。', false},
      {L'（', L'青', false}, {L'“', L'青', false}, {L'青', L'”', false}, {L'，', L'青', true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(may_break_between(c.before, c.after), c.breaks) << std::hex << int(c.before) << " " << int(c.after);
}

TEST(GdiText, DisplayTextTurnsEveryLineBreakIntoOne) {
  // "\r\n", a lone "\r" and a lone "\n" each become one "\n", so the four pieces land on four
  // lines.
  EXPECT_EQ(display_text("a\r\nb\rc\nd"), L"a\nb\nc\nd");
  EXPECT_EQ(utf8(wide("青梧 ok")), "青梧 ok");
}

TEST(GdiPaint, WrappedLinesFitTheirWidthAndKeepEveryCharacter) {
  const std::wstring text = L"欢迎使用青梧棋鉴！本工具只在游戏旁边显示攻略窗口，不读取数据。\nsecond line here";
  Canvas canvas(10, 10);
  // The 12-pixel font has to be selected into the canvas's context because layout measures widths
  // with whatever font that context holds.
  SelectObject(canvas.dc(), font(common::Font{"微软雅黑", 12, false, false}, look::FontUnits::Pixels));
  const int max = 120;
  const std::vector<Line> lines = layout(canvas.dc(), text, max);
  ASSERT_GT(lines.size(), 3u);
  std::wstring joined;
  for (const Line& l : lines) {
    EXPECT_LE(l.width, max);
    EXPECT_GT(l.end, l.begin);
    joined += text.substr(l.begin, l.end - l.begin);
    // No line starts with closing punctuation.
    EXPECT_NE(text[l.begin], L'，');
    EXPECT_NE(text[l.begin], L'！');
  }
  // Spaces are dropped from both strings, so the check holds whether or not a space at a break
  // stays inside a line. The "\n" is never inside a line.
  std::wstring expected;
  for (wchar_t c : text)
    if (c != L'\n' && c != L' ') expected += c;
  std::erase(joined, L' ');
  EXPECT_EQ(joined, expected);
  // Without a width, only the text's own break splits it.
  EXPECT_EQ(layout(canvas.dc(), text, 0).size(), 2u);
}

TEST(GdiPaint, StretchAveragesWhenShrinkingAndLendsNoColourFromTransparentPixels) {
  // Pixels are 0xAARRGGBB. Averaging alpha 255 with 0 gives 128, and averaging blue 255 with the
  // transparent pixel's 0 gives 128 premultiplied, with no red or green.
  Pixels two{2, 1, {0xFF0000FFu, 0x00000000u}};  // opaque blue beside a transparent pixel
  const Pixels one = stretch(two, 1, 1);
  ASSERT_EQ(one.data.size(), 1u);
  EXPECT_EQ(one.data[0] >> 24, 128u);         // half covered
  EXPECT_EQ(one.data[0] & 0xFF, 128u);        // blue, premultiplied
  EXPECT_EQ((one.data[0] >> 8) & 0xFFFF, 0u);  // nothing else
  // Growing one pixel copies it into all 3 × 2 places unchanged.
  const Pixels grown = stretch(Pixels{1, 1, {0xFF336699u}}, 3, 2);
  EXPECT_EQ(grown.data, std::vector<std::uint32_t>(6, 0xFF336699u));
}

TEST(GdiPaint, ARectangleEdgeAtHalfPixelsIsTheRingOfPixelsItRunsThrough) {
  Canvas canvas(6, 5);
  const look::Colour red{255, 0, 0};
  // The box runs from 0.5 to 5.5 across and 0.5 to 4.5 down. Its 1-wide red edge, with no fill,
  // therefore passes through the centres of columns 0 and 5 and rows 0 and 4, covering those
  // pixels fully and leaving the rest at 0.
  paint(canvas, {look::Shape{look::Box{0.5, 0.5, 5, 4}, look::Form::Rect, 0, look::kNone, look::kNone, red, 1}}, {});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool ring = x == 0 || y == 0 || x == 5 || y == 4;
      EXPECT_EQ(canvas.pixels()[y * 6 + x], ring ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

TEST(GdiPaint, ASmoothedShapeCoversWholePixelsInsideItAndItsGradientRunsTopToBottom) {
  Canvas canvas(10, 10);
  const look::Colour top{0, 0, 200}, bottom{0, 0, 100};
  // Worked gradient: from 200 at the top to 100 at the bottom over 10 rows. Row 0's centre is at
  // 0.5, giving about 200 - 100 × 0.05 = 195, and row 9's centre gives about 105.
  paint(canvas, {look::Shape{look::Box{0, 0, 10, 10}, look::Form::Rounded, 3, top, bottom, look::kNone, 1}}, {});
  const std::uint32_t* p = canvas.pixels();
  EXPECT_EQ(p[0] >> 24, 0u) << "the corner is cut";
  // Only the alpha and the red and green bytes are checked here, since the blue byte is compared
  // with itself.
  EXPECT_EQ(p[5 * 10 + 0], 0xFF000000u | (p[5 * 10 + 0] & 0xFF)) << "the left column is fully covered";
  EXPECT_GT(p[1 * 10 + 5] & 0xFF, p[8 * 10 + 5] & 0xFF) << "lighter at the top";
  EXPECT_NEAR(int(p[0 * 10 + 5] & 0xFF), 195, 3);
  EXPECT_NEAR(int(p[9 * 10 + 5] & 0xFF), 105, 3);
}

TEST(GdiPaint, AnOutlineCoversThePixelsItRunsThroughAndNothingInsideOrOutside) {
  Canvas canvas(21, 11);
  const look::Colour gold{255, 200, 0};
  // The 0.5 inset centres the 1-wide gold stroke on the outermost ring of pixels. 0xFFFFC800 is
  // gold (255, 200, 0) at full alpha.
  paint(canvas, {look::Shape{look::Box{0, 0, 21, 11}.inset(0.5), look::Form::Rounded, 4, look::kNone, look::kNone, gold, 1}},
        {});
  const std::uint32_t* p = canvas.pixels();
  EXPECT_EQ(p[0 * 21 + 10], 0xFFFFC800u) << "the top edge, straight: solid";
  EXPECT_EQ(p[5 * 21 + 0], 0xFFFFC800u) << "the left edge";
  EXPECT_GT(p[1 * 21 + 1] >> 24, 0u) << "the corner's arc, smoothed";
  EXPECT_LT(p[1 * 21 + 1] >> 24, 255u);
  EXPECT_EQ(p[0], 0u) << "outside the corner";
  // Rows 2 to 8 and columns 2 to 18 lie clear of the stroke and its corner arcs, so they must stay
  // fully transparent.
  for (int y = 2; y < 9; ++y)
    for (int x = 2; x < 19; ++x) EXPECT_EQ(p[y * 21 + x], 0u) << "inside: " << x << "," << y;
}

TEST(GdiPaint, ComposeKeepsOutOfItsHoles) {
  Canvas target(4, 1), source(4, 1);
  std::fill(source.pixels(), source.pixels() + 4, 0xFF00FF00u);
  // The hole's right edge is exclusive, so it covers pixels 1 and 2 only. Those stay 0 while
  // pixels 0 and 3 take the source's green.
  compose(target, source, 0, 0, RECT{0, 0, 4, 1}, {RECT{1, 0, 3, 1}});
  EXPECT_EQ(std::vector<std::uint32_t>(target.pixels(), target.pixels() + 4),
            (std::vector<std::uint32_t>{0xFF00FF00u, 0, 0, 0xFF00FF00u}));
}

}  // namespace
}  // namespace ui::win32
