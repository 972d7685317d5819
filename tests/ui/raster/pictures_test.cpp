// Pictures stretched to the size shown: shrinking averages what each pixel covers, growing blends
// the two nearest pixels, in whole numbers; and the cache that keeps them at that size.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/raster/pictures.h"

namespace ui::raster {
namespace {

// Opaque pixels of the given blue values, in a row.
Pixels blues(std::vector<std::uint32_t> values, int width, int height) {
  // Full alpha makes the premultiplied value equal the plain one, so the blue values in the cases
  // below can be read directly.
  for (std::uint32_t& v : values) v |= 0xFF000000u;
  return Pixels{width, height, std::move(values)};
}

// Shrinking averages the part of each source pixel that an output pixel covers. At two thirds,
// each output covers 1.5 source pixels: (0 + 90/2) / 1.5 = 30 and (90/2 + 180) / 1.5 = 150.
// Doubling keeps the end pixels and blends the inner ones at a quarter and three quarters of the
// way: 50 and 150.
TEST(RasterStretch, EachPixelTakesTheSourceItCoversOrBlendsItsTwoNearest) {
  struct Case {
    const char* what;
    Pixels source;
    int width, height;
    Pixels out;
  };
  const Case cases[] = {
      {"halved: pairs averaged", blues({0, 100, 200, 50}, 4, 1), 2, 1, blues({50, 125}, 2, 1)},
      {"two thirds: a pixel and a half each", blues({0, 90, 180}, 3, 1), 2, 1, blues({30, 150}, 2, 1)},
      {"down as across", blues({0, 90, 180}, 1, 3), 1, 2, blues({30, 150}, 1, 2)},
      {"both ways at once", blues({0, 40, 80, 120}, 2, 2), 1, 1, blues({60}, 1, 1)},
      {"doubled: the outer pixels kept, the inner blended", blues({0, 200}, 2, 1), 4, 1, blues({0, 50, 150, 200}, 4, 1)},
      {"one pixel grown", blues({77}, 1, 1), 3, 2, blues({77, 77, 77, 77, 77, 77}, 3, 2)},
      {"the same size", blues({1, 2}, 2, 1), 2, 1, blues({1, 2}, 2, 1)},
  };
  for (const Case& c : cases) {
    const Pixels out = stretch(c.source, c.width, c.height);
    EXPECT_EQ(out.width, c.out.width) << c.what;
    EXPECT_EQ(out.height, c.out.height) << c.what;
    EXPECT_EQ(out.data, c.out.data) << c.what;
  }
}

// Blending premultiplied values lets the transparent pixel add alpha 0 and colour 0. Averaging
// gives half of 0xFF in both alpha and blue. Grown to 4, the inner pixels take about three
// quarters (0xBF) and one quarter (0x40) of the opaque one.
TEST(RasterStretch, ATransparentPixelLendsNoColour) {
  const Pixels one = stretch(Pixels{2, 1, {0xFF0000FFu, 0x00000000u}}, 1, 1);  // opaque blue beside nothing
  EXPECT_EQ(one.data, std::vector<std::uint32_t>{0x80000080u}) << "half covered, blue, premultiplied";
  const Pixels grown = stretch(Pixels{2, 1, {0xFF0000FFu, 0x00000000u}}, 4, 1);
  EXPECT_EQ(grown.data, (std::vector<std::uint32_t>{0xFF0000FFu, 0xBF0000BFu, 0x40000040u, 0u}));
}

// Sizes that do not divide 7×5 evenly, like 13×11 or 100×3, show that whole-number weights must
// add up without drifting any channel by even one step, including for a nearly transparent colour.
TEST(RasterStretch, AFlatColourStaysExactlyThatColourAtEverySize) {
  for (const std::uint32_t colour : {0xFF336699u, 0x80402010u, 0x01010101u})
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{3, 2}, {13, 11}, {1, 1}, {7, 17}, {100, 3}}) {
      const Pixels out = stretch(Pixels{7, 5, std::vector<std::uint32_t>(35, colour)}, w, h);
      EXPECT_EQ(out.data, std::vector<std::uint32_t>(std::size_t(w) * h, colour)) << std::hex << colour << " " << w << "x" << h;
    }
}

// Alpha falls 255, 195, 135, 75, 15 across the columns. Each channel is capped at its pixel's
// alpha, so the source is validly premultiplied, and no stretched channel may exceed its alpha.
TEST(RasterStretch, EveryPixelStaysPremultiplied) {
  // Alpha falls across the picture while the colour runs the other way.
  Pixels source{5, 3, {}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t a = 255 - 60 * x, c = std::min<std::uint32_t>(a, 40 * x + 30 * y + 10);
      source.data.push_back(a << 24 | c << 16 | c << 8 | c);
    }
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{2, 2}, {3, 7}, {11, 2}, {4, 4}}) {
    const Pixels out = stretch(source, w, h);
    ASSERT_EQ(out.data.size(), std::size_t(w) * h);
    for (const std::uint32_t p : out.data)
      for (int shift : {0, 8, 16}) EXPECT_LE((p >> shift) & 0xFF, p >> 24) << std::hex << p;
  }
}

// An empty source, or a width or height of zero or below, each gives an empty result.
TEST(RasterStretch, NothingToStretchOrNoRoomGivesNothing) {
  EXPECT_TRUE(stretch(Pixels{}, 3, 3).empty());
  EXPECT_TRUE(stretch(blues({1}, 1, 1), 0, 3).empty());
  EXPECT_TRUE(stretch(blues({1}, 1, 1), 3, -1).empty());
}

// Encodes a w×h PNG of one colour with libpng's simplified API. The first call, with no buffer,
// reports the size needed; the second writes into a buffer that large; the final resize keeps only
// the bytes written.
std::vector<unsigned char> png(int w, int h, std::uint32_t argb) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_BGRA;
  const std::vector<std::uint32_t> pixels(std::size_t(w) * h, argb);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Decoding premultiplies each pixel. Half alpha on 0xFF red and 0x80 green gives 0x80 and 0x40.
// Three bytes that are no PNG decode to an empty picture.
TEST(RasterPictures, DecodingPremultipliesAndUndecodableBytesGiveNothing) {
  const Pixels p = decode(common::PictureBytes(png(2, 3, 0x80FF8000u)));
  EXPECT_EQ(p.width, 2);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.data, std::vector<std::uint32_t>(6, 0x80804000u));
  EXPECT_TRUE(decode(common::PictureBytes(std::vector<unsigned char>{1, 2, 3})).empty());
}

// Asking again for the same bytes at the same size returns the very same pointer. release_unheld
// drops only entries no caller still holds: with big and small both held, two stay, and after big
// is reset one is left. A 300×200 picture is asked for at 150×120, so proportions are not kept. A
// zero size or empty bytes give nullptr.
TEST(RasterPictures, TheCacheKeepsEachPictureAtItsShownSizeUntilNoneHoldsIt) {
  PictureCache cache;
  const common::PictureBytes bytes(png(300, 200, 0xFF204060u));
  std::shared_ptr<const Pixels> big = cache.scaled(bytes, 150, 120);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->width, 150);
  EXPECT_EQ(big->height, 120);
  EXPECT_EQ(big->data, std::vector<std::uint32_t>(150 * 120, 0xFF204060u));
  EXPECT_EQ(cache.scaled(bytes, 150, 120), big) << "kept";
  const std::shared_ptr<const Pixels> small = cache.scaled(bytes, 30, 20);
  EXPECT_EQ(cache.entries(), 2u);
  cache.release_unheld();
  EXPECT_EQ(cache.entries(), 2u) << "both still held";
  big.reset();
  cache.release_unheld();
  EXPECT_EQ(cache.entries(), 1u) << "the large one dropped; the small one stays";
  EXPECT_EQ(cache.scaled(bytes, 0, 10), nullptr);
  EXPECT_EQ(cache.scaled(common::PictureBytes(), 10, 10), nullptr);
}

}  // namespace
}  // namespace ui::raster
