// The look's steps on pixels: rectangles on whole pixels, shapes and circles covered as far as their
// outline lies beyond each pixel, edges and crosses by 4x4 points a pixel, gradients top to bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "ui/raster/shapes.h"

namespace ui::raster {
namespace {

// Pixels start fully transparent and are stored row by row, width pixels a row, so at(x, y) reads
// index y × width + x.
struct Canvas {
  Pixels pixels;
  Canvas(int width, int height) : pixels{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, 0)} {}
  Surface surface() { return pixels.surface(); }
  std::uint32_t at(int x, int y) const { return pixels.data[std::size_t(y) * pixels.width + x]; }
  int alpha(int x, int y) const { return int(at(x, y) >> 24); }
  // The same picture turned over left to right, and top to bottom.
  bool mirrored() const {
    // Compares every pixel with its counterparts across the vertical and horizontal middle lines.
    // Shapes centred in the canvas must round identically on both sides.
    for (int y = 0; y < pixels.height; ++y)
      for (int x = 0; x < pixels.width; ++x)
        if (at(x, y) != at(pixels.width - 1 - x, y) || at(x, y) != at(x, pixels.height - 1 - y)) return false;
    return true;
  }
};

// Fully opaque colours: premultiplied, kRed is 0xFFFF0000 and kGoldEdge is 0xFFFFC800.
constexpr look::Colour kRed{255, 0, 0}, kGoldEdge{255, 200, 0};

TEST(RasterShapes, ARectangleEdgeAtHalfPixelsIsTheRingOfPixelsItRunsThrough) {
  Canvas canvas(6, 5);
  shape(canvas.surface(), look::Shape{look::Box{0.5, 0.5, 5, 4}, look::Form::Rect, 0, look::kNone, look::kNone, kRed, 1});
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool ring = x == 0 || y == 0 || x == 5 || y == 4;
      EXPECT_EQ(canvas.at(x, y), ring ? 0xFFFF0000u : 0u) << x << "," << y;
    }
}

// The box runs 0.6 to 2.8 across and 0.4 to 5.4 down. Rounded to whole pixels that is columns 1
// and 2 and every row, clipped at 3. Half-alpha blue premultiplies to 0x80 alpha and 0x80 blue.
TEST(RasterShapes, AFillCoversTheWholePixelsItsBoxRoundsTo) {
  Canvas canvas(4, 3);
  fill(canvas.surface(), look::Fill{look::Box{0.6, 0.4, 2.2, 5}, look::Colour{0, 0, 255, 128}});
  const std::uint32_t half = 0x80000080u;
  EXPECT_EQ(canvas.pixels.data, (std::vector<std::uint32_t>{0, half, half, 0, 0, half, half, 0, 0, half, half, 0}));
}

// The rectangle spans 0 to 200 over rows 0 to 4: row y gets 200 × y / 4. The rounded shape samples
// 200 to 100 at each row's middle, y + 0.5: 200 − 100 × (y + 0.5) / 10 = 195 − 10y.
TEST(RasterShapes, GradientsRunFromTheTopRowToTheBottomRow) {
  // A rectangle's rows reach both colours; a smoothed shape's colour is taken at each row's middle.
  Canvas rect(3, 5), rounded(10, 10);
  const look::Colour top{0, 0, 200}, bottom{0, 0, 100};
  shape(rect.surface(), look::Shape{look::Box{0, 0, 3, 5}, look::Form::Rect, 0, look::Colour{0, 0, 0}, look::Colour{0, 0, 200}});
  shape(rounded.surface(), look::Shape{look::Box{0, 0, 10, 10}, look::Form::Rounded, 3, top, bottom, look::kNone, 1});
  const int rect_rows[] = {0, 50, 100, 150, 200};
  for (int y = 0; y < 5; ++y) EXPECT_EQ(rect.at(1, y), 0xFF000000u | rect_rows[y]) << y;
  for (int y = 0; y < 10; ++y) EXPECT_EQ(rounded.at(5, y), 0xFF000000u | (195 - 10 * y)) << y;
}

// With radius 3, the corner pixel lies wholly outside the arc while the pixel beside it is partly
// inside. From 3 to 6 the edges are straight and fully covered.
TEST(RasterShapes, ARoundedShapeCutsItsCornersAndCoversEverythingElse) {
  Canvas canvas(10, 10);
  shape(canvas.surface(), look::Shape{look::Box{0, 0, 10, 10}, look::Form::Rounded, 3, kRed, kRed, look::kNone, 1});
  EXPECT_TRUE(canvas.mirrored());
  EXPECT_EQ(canvas.at(0, 0), 0u) << "the corner is cut";
  EXPECT_GT(canvas.alpha(1, 0), 0) << "the arc is smoothed";
  EXPECT_LT(canvas.alpha(1, 0), 255);
  for (int i = 3; i < 7; ++i) {
    EXPECT_EQ(canvas.at(i, 0), 0xFFFF0000u) << "the straight edges are whole: " << i;
    EXPECT_EQ(canvas.at(0, i), 0xFFFF0000u) << i;
  }
}

// A circle of radius 5 in a 12×12 canvas: its summed coverage must come within half a pixel of 25π
// ≈ 78.5. Because the box is square, the picture also matches itself turned over its diagonal.
TEST(RasterShapes, ACircleCoversItsAreaSmoothedAlike) {
  Canvas canvas(12, 12);
  shape(canvas.surface(), look::Shape{look::Box{1, 1, 10, 10}, look::Form::Ellipse, 0, kRed, kRed, look::kNone, 1});
  EXPECT_TRUE(canvas.mirrored());
  double area = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      area += canvas.alpha(x, y) / 255.0;
      EXPECT_EQ(canvas.at(x, y), canvas.at(y, x)) << "turned over its diagonal: " << x << "," << y;
    }
  EXPECT_NEAR(area, 25 * std::numbers::pi, 0.5);
  EXPECT_EQ(canvas.at(6, 6), 0xFFFF0000u);
  EXPECT_EQ(canvas.at(1, 1), 0u);
  EXPECT_EQ(canvas.at(6, 0), 0u) << "outside the box";
}

// Insetting by 0.5 runs the 1-wide outline through the centres of the outermost pixels, so those
// are solid along straight runs and partial on the radius-4 corners. Pixels from 2 inwards are
// untouched.
TEST(RasterShapes, AnOutlineCoversThePixelsItRunsThroughAndNothingInsideOrOutside) {
  Canvas canvas(21, 11);
  shape(canvas.surface(),
        look::Shape{look::Box{0, 0, 21, 11}.inset(0.5), look::Form::Rounded, 4, look::kNone, look::kNone, kGoldEdge, 1});
  EXPECT_TRUE(canvas.mirrored());
  EXPECT_EQ(canvas.at(10, 0), 0xFFFFC800u) << "the top edge, straight: solid";
  EXPECT_EQ(canvas.at(0, 5), 0xFFFFC800u) << "the left edge";
  EXPECT_GT(canvas.alpha(1, 1), 0) << "the corner's arc, smoothed";
  EXPECT_LT(canvas.alpha(1, 1), 255);
  EXPECT_EQ(canvas.at(0, 0), 0u) << "outside the corner";
  for (int y = 2; y < 9; ++y)
    for (int x = 2; x < 19; ++x) EXPECT_EQ(canvas.at(x, y), 0u) << "inside: " << x << "," << y;
}

// The box centres the ring at 6.5, 6.5 with radius 5, and the line is 2 wide. Total ink is about
// 2π × 5 × 2 ≈ 62.8. Pixel 6, 1 has its centre exactly 5 from the middle, so it lies mid-line and
// is solid.
TEST(RasterShapes, ACircleEdgeIsARingAsWideAsTheLine) {
  Canvas canvas(13, 13);
  shape(canvas.surface(), look::Shape{look::Box{1.5, 1.5, 10, 10}, look::Form::Ellipse, 0, look::kNone, look::kNone, kRed, 2});
  EXPECT_TRUE(canvas.mirrored());
  double ink = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) ink += canvas.alpha(x, y) / 255.0;
  EXPECT_NEAR(ink, 2 * std::numbers::pi * 5 * 2, 2) << "the ring's length times its width";
  EXPECT_EQ(canvas.at(6, 6), 0u) << "its middle is clear";
  EXPECT_EQ(canvas.at(6, 1), 0xFFFF0000u) << "the line's middle is solid";
}

TEST(RasterShapes, ACrossCoversEachPixelAsFarAsItsSixteenPointsLieOnTheStrokes) {
  // Strokes 1 wide through the pixels' centres on both diagonals of an 8x8 square: on a stroke 14
  // of the 16 points lie within half a pixel of it, beside it 3; where the strokes cross, all 16.
  Canvas canvas(9, 9);
  // Both diagonals run from 0.5 to 8.5, through the centres of the pixels they cross.
  cross(canvas.surface(), look::Cross{look::Box{0.5, 0.5, 8, 8}, kRed, 1});
  EXPECT_TRUE(canvas.mirrored());
  // Rounds down: 14 points give 14 × 255 / 16 = 223, and 3 give 47.
  const auto coverage = [](int points) { return points * 255 / 16; };
  EXPECT_EQ(canvas.alpha(2, 2), coverage(14));
  EXPECT_EQ(canvas.alpha(3, 2), coverage(3));
  EXPECT_EQ(canvas.alpha(2, 3), coverage(3));
  EXPECT_EQ(canvas.alpha(6, 2), coverage(14)) << "the other stroke";
  EXPECT_EQ(canvas.alpha(4, 4), 255) << "where they cross";
  EXPECT_EQ(canvas.alpha(1, 4), 0) << "between them";
  // The colour is kRed premultiplied at the pixel's coverage, so a partly covered pixel is dimmed
  // in every channel, not only in alpha.
  EXPECT_EQ(canvas.at(2, 2), premultiplied(kRed, coverage(14)));
}

// The steps paint in their listed order. The text step is handed to the callback and paints
// nothing, so pixels 1,1 and 2,1 stay red. The picture's box runs from 3 to 5 across but the
// canvas ends at 4, so only its first, green pixel lands.
TEST(RasterShapes, StepsPaintInTheirOrderTheTextGoingToTheTextPainter) {
  Canvas canvas(4, 2);
  const Pixels picture{2, 1, {0xFF00FF00u, 0x00000000u}};
  const look::Steps steps{look::Fill{look::Box{0, 0, 4, 2}, kRed},
                          look::Text{look::Box{1, 1, 2, 1}, look::kTipFont, look::FontUnits::Points, kRed, {}, false},
                          look::Picture{look::Box{3, 1, 2, 1}}};
  std::vector<look::Box> texts;
  paint(canvas.surface(), steps, &picture, [&](const look::Text& t) { texts.push_back(t.box); });
  EXPECT_EQ(texts, (std::vector<look::Box>{look::Box{1, 1, 2, 1}}));
  const std::uint32_t r = 0xFFFF0000u, g = 0xFF00FF00u;
  EXPECT_EQ(canvas.pixels.data, (std::vector<std::uint32_t>{r, r, r, r, r, r, r, g})) << "the picture over the fill, clipped";
  Canvas bare(1, 1);
  // With no picture and no text callback, a picture step leaves the pixel untouched.
  paint(bare.surface(), {look::Picture{look::Box{0, 0, 1, 1}}}, nullptr, nullptr);
  EXPECT_EQ(bare.at(0, 0), 0u) << "no picture to show";
}

}  // namespace
}  // namespace ui::raster
