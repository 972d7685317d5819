// Premultiplied pixels laid over each other: through a clip and around holes, and through a
// text mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/raster/canvas.h"

namespace ui::raster {
namespace {

TEST(RasterCanvas, HalfCoverMakesEveryChannelHalfOfItsColourOverWhatLiesBelow) {
  struct Case {
    std::uint32_t src, dst, out;
  };
  const Case cases[] = {
      {0xFF00FF00u, 0xFFFF0000u, 0xFF00FF00u},  // opaque: replaces
      {0x00000000u, 0xFFFF0000u, 0xFFFF0000u},  // transparent: leaves
      {0x80008000u, 0xFFFF0000u, 0xFF7F8000u},  // half green over red
      {0x80008000u, 0x00000000u, 0x80008000u},  // over nothing: itself
  };
  for (const Case& c : cases) EXPECT_EQ(over(c.src, c.dst), c.out) << std::hex << c.src << " over " << c.dst;
  EXPECT_EQ(premultiplied(look::Colour{255, 255, 255, 128}), 0x80808080u);
  EXPECT_EQ(premultiplied(look::Colour{200, 100, 0}, 51), 0x33281400u) << "a fifth covered";
}

TEST(RasterCanvas, PremultiplyingScalesEachChannelByItsAlpha) {
  common::Image image{3, 1, {0xFF123456u, 0x80FF8000u, 0x00FFFFFFu}};
  const Pixels p = premultiply(std::move(image));
  EXPECT_EQ(p.data, (std::vector<std::uint32_t>{0xFF123456u, 0x80804000u, 0x00000000u}));
  EXPECT_TRUE(premultiply(common::Image{}).empty());
}

TEST(RasterCanvas, ComposeLaysTheSourceAtItsPlaceInsideTheClipAndOutsideTheHoles) {
  // A 3x2 source at 1,1 on a 5x4 target; the clip cuts its right column off and one hole takes
  // its top middle pixel.
  Pixels target{5, 4, std::vector<std::uint32_t>(20, 0xFF000000u)};
  Pixels source{3, 2, {1, 2, 3, 4, 5, 6}};
  for (std::uint32_t& p : source.data) p |= 0xFF000000u;
  const Rect holes[] = {{2, 1, 3, 2}, {10, 10, 20, 20}};
  compose(target.surface(), source.view(), 1, 1, Rect{0, 0, 3, 4}, holes);
  const std::uint32_t k = 0xFF000000u;
  EXPECT_EQ(target.data, (std::vector<std::uint32_t>{
                             k, k,     k, k, k,  //
                             k, k | 1, k, k, k,  //
                             k, k | 4, k | 5, k, k,  //
                             k, k,     k, k, k,  //
                         }));
}

TEST(RasterCanvas, ComposeKeepsInsideBothPicturesWhereverTheSourceLies) {
  Pixels source{2, 2, std::vector<std::uint32_t>(4, 0xFF0000FFu)};
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{-1, -1}, {2, 2}, {-5, 0}, {3, 3}}) {
    Pixels target{3, 3, std::vector<std::uint32_t>(9, 0)};
    compose(target.surface(), source.view(), x, y, Rect{-100, -100, 100, 100}, {});
    int covered = 0;
    for (std::uint32_t p : target.data) covered += p != 0;
    const int w = std::max(0, std::min(x + 2, 3) - std::max(x, 0)), h = std::max(0, std::min(y + 2, 3) - std::max(y, 0));
    EXPECT_EQ(covered, w * h) << x << "," << y;
  }
}

TEST(RasterCanvas, AMaskLaysItsColourAsFarAsItsBrightestChannelCovers) {
  Pixels target{4, 2, std::vector<std::uint32_t>(8, 0)};
  // Only the top left 3x1 of the mask is used; what lies beyond it is not.
  const Pixels mask{4, 2, {0xFF000000u, 0xFF00FF00u, 0xFF334411u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                           0xFFFFFFFFu}};
  lay_through_mask(target.surface(), 1, 1, mask.view(), 3, 1, look::Colour{0, 0, 255});
  EXPECT_EQ(target.data, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0xFF0000FFu, 0x44000044u}));
}

}  // namespace
}  // namespace ui::raster
