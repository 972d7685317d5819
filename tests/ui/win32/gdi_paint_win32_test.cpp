// The Windows backend's part of painting: text converted, measured and drawn by GDI onto the DIB
// canvas that the rasteriser paints the other steps on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/assets.h"
#include "ui/win32/gdi_paint.h"

namespace ui::win32 {
namespace {

// "\r\n", a lone "\r" and a lone "\n" each become one "\n". The input's three breaks come out as
// exactly three.
TEST(GdiText, DisplayTextTurnsEveryLineBreakIntoOne) {
  EXPECT_EQ(display_text("a\r\nb\rc\nd"), L"a\nb\nc\nd");
  // A round trip through UTF-16 and back keeps non-ASCII text intact.
  EXPECT_EQ(utf8(wide("青梧 ok")), "青梧 ok");
}

TEST(GdiText, WrappedLinesFitTheirWidthInTheFontAndKeepEveryCharacter) {
  const std::wstring text = L"欢迎使用青梧棋鉴！本工具只在游戏旁边显示攻略窗口，不读取数据。\nsecond line here";
  // The canvas is only there for its device context, which the font is selected into.
  Canvas canvas(10, 10);
  SelectObject(canvas.dc(), font(common::Font{"微软雅黑", 12, false, false}, look::FontUnits::Pixels));
  const int max = 120;
  const std::vector<Line> lines = layout(canvas.dc(), text, max);
  // The long first line has to wrap several times at 120 pixels.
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
  // Layout may drop spaces and breaks at the points where it wraps. Both sides therefore leave
  // them out before they are compared.
  std::wstring expected;
  for (wchar_t c : text)
    if (c != L'\n' && c != L' ') expected += c;
  std::erase(joined, L' ');
  EXPECT_EQ(joined, expected);
  // Without a width, only the text's own break splits it.
  EXPECT_EQ(layout(canvas.dc(), text, 0).size(), 2u);
}

TEST(GdiPaint, TextLaysItsColourInsideItsBoxOverTheShapesBeneath) {
  Canvas canvas(60, 30);
  const look::Colour back{0, 0, 80}, ink{255, 255, 0};
  paint(canvas,
        {look::Fill{look::Box{0, 0, 60, 30}, back},
         look::Text{look::Box{10, 5, 40, 20}, common::Font{"微软雅黑", 16, false, false}, look::FontUnits::Pixels, ink,
                    {}, false}},
        L"青梧");
  int inked = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      // Pixels are stored row by row, 60 per row.
      const std::uint32_t p = canvas.pixels()[y * 60 + x];
      const bool inside = x >= 10 && x < 50 && y >= 5 && y < 25;
      if (!inside) {
        // 0xFF000050 is the background colour (0, 0, 80) fully opaque, with 80 being 0x50 in the
        // low byte.
        EXPECT_EQ(p, 0xFF000050u) << "outside the text's box: " << x << "," << y;
      }
      EXPECT_EQ(p >> 24, 255u) << "opaque: " << x << "," << y;
      // Red and green are equal in both the ink and the background, so any blend of the two keeps
      // them equal.
      EXPECT_EQ((p >> 16) & 0xFF, (p >> 8) & 0xFF) << "between the two colours: " << x << "," << y;
      inked += p != 0xFF000050u;
    }
  EXPECT_GT(inked, 40) << "the strokes";
}

TEST(GdiPaint, ComposeBetweenCanvasesKeepsOutOfItsHoles) {
  Canvas target(4, 1), source(4, 1, false);
  std::fill(source.pixels(), source.pixels() + 4, 0xFF00FF00u);
  // The hole {1, 0, 3, 1} covers x = 1 and x = 2, so only pixels 0 and 3 take the source.
  compose(target, source, 0, 0, RECT{0, 0, 4, 1}, {RECT{1, 0, 3, 1}});
  EXPECT_EQ(std::vector<std::uint32_t>(target.pixels(), target.pixels() + 4),
            (std::vector<std::uint32_t>{0xFF00FF00u, 0, 0, 0xFF00FF00u}));
}

TEST(GdiPaint, AnIconIsMadeFromAPictureAndNotFromBrokenBytes) {
  const auto bytes = assets::find("pictures/shell/app_icon_16.png");
  ASSERT_TRUE(bytes);
  HICON h = icon(PictureBytes::constant(*bytes));
  ASSERT_NE(h, nullptr);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(h, &info));
  BITMAP colour{};
  GetObjectW(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, 16);
  EXPECT_EQ(colour.bmHeight, 16);
  // `GetIconInfo` makes bitmaps that the caller must delete, alongside the icon itself.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(h);
  // Three bytes that are no picture give no icon rather than a broken one.
  EXPECT_EQ(icon(PictureBytes(std::vector<unsigned char>{1, 2, 3})), nullptr);
}

}  // namespace
}  // namespace ui::win32
