// Decoding pictures from memory: good bytes give pixels, bad bytes give an empty picture.
#include <gtest/gtest.h>

#include <png.h>
#include <jpeglib.h>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "common/assets.h"
#include "common/picture.h"

using namespace common;

namespace {

// Writes a w by h PNG filled with one colour through libpng's simplified API. On a little-endian
// machine each 0xAARRGGBB value lies in memory as B, G, R, A, the byte order PNG_FORMAT_BGRA
// reads.
std::vector<unsigned char> make_png(int w, int h, std::uint32_t argb) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(w * h, argb);
  png_alloc_size_t size = 0;
  // With a null buffer this call only stores the size the PNG needs; the second call writes into a
  // buffer of that size and leaves the bytes actually written in size.
  png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Writes a w by h RGB JPEG whose every sample is 200. jpeg_mem_dest allocates the output buffer
// itself because buf starts null, so the bytes are copied out before the buffer is freed.
std::vector<unsigned char> make_jpeg(int w, int h) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(w * 3, 200);
  // Each call takes one row, so the same row is handed over until next_scanline reaches the
  // height.
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> out(buf, buf + size);
  jpeg_destroy_compress(&c);
  free(buf);
  return out;
}

// The PNG keeps its alpha of 0x80 in the decoded pixel; a JPEG has no alpha, so its pixels come
// out opaque with 0xFF in the top byte.
TEST(Picture, DecodesPngAndJpegFromMemory) {
  auto png = decode_picture(PictureBytes(make_png(7, 5, 0x80FF0000)));
  ASSERT_EQ(png->width, 7);
  ASSERT_EQ(png->height, 5);
  EXPECT_EQ(png->pixels[0], 0x80FF0000u);
  auto jpg = decode_picture(PictureBytes(make_jpeg(16, 9)));
  EXPECT_EQ(jpg->width, 16);
  EXPECT_EQ(jpg->height, 9);
  EXPECT_EQ(jpg->pixels[0] >> 24, 0xFFu);
}

TEST(Picture, BadBytesGiveAnEmptyPicture) {
  auto png = make_png(4, 4, 0xFF00FF00);
  auto jpg = make_jpeg(8, 8);
  // After the 8-byte signature come the IHDR length, type and width, so byte 20 is the height's
  // top byte: flipping it claims a huge height and breaks the chunk's CRC.
  const std::vector<std::vector<unsigned char>> bad = {
      {},
      {1, 2, 3},
      std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2),  // truncated
      std::vector<unsigned char>(jpg.begin(), jpg.begin() + 20),
      [&] { auto b = png; b[20] ^= 0xFF; return b; }(),                      // corrupt header
  };
  // The size printed on failure tells which of the bad inputs was accepted.
  for (const auto& b : bad) EXPECT_TRUE(decode_picture(PictureBytes(b))->empty()) << b.size();
}

// constant() wraps the static bytes without copying, so its data pointer is the vector's own;
// equality with a copying PictureBytes shows comparison is by content.
TEST(Picture, ConstantBytesAreSharedAndCompareByContent) {
  static const auto bytes = make_png(3, 3, 0xFF0000FF);
  auto p = PictureBytes::constant(bytes);
  EXPECT_EQ(p.data(), bytes.data());
  EXPECT_TRUE(EmptyPicture.empty());
  EXPECT_EQ(p, PictureBytes(bytes));
}

std::uint32_t be32(const unsigned char* p) { return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void put_be32(unsigned char* p, std::uint32_t v) {
  p[0] = v >> 24;
  p[1] = v >> 16;
  p[2] = v >> 8;
  p[3] = v;
}

// A small valid PNG whose header then claims width x height (the header's CRC made to match).
std::vector<unsigned char> png_claiming(std::uint32_t width, std::uint32_t height) {
  // ihdr points at the chunk's length; the type is at +4, width at +8, height at +12. The CRC
  // covers type and data (4 + length bytes) and follows the data, at ihdr + 21 for IHDR's 13
  // bytes.
  auto b = make_png(1, 1, 0xFF000000);
  unsigned char* ihdr = b.data() + 8;  // length, "IHDR", width, height, ...
  EXPECT_EQ(std::string(reinterpret_cast<char*>(ihdr) + 4, 4), "IHDR");
  put_be32(ihdr + 8, width);
  put_be32(ihdr + 12, height);
  put_be32(ihdr + 8 + be32(ihdr), static_cast<std::uint32_t>(crc32(0, ihdr + 4, 4 + be32(ihdr))));
  return b;
}

// A small valid JPEG whose frame header then claims width x height.
std::vector<unsigned char> jpeg_claiming(std::uint16_t width, std::uint16_t height) {
  auto b = make_jpeg(8, 8);
  // i + 9 < size keeps bytes up to i + 8 in range: marker FF C0, two length bytes, precision at i
  // + 4, then height and width big-endian.
  for (std::size_t i = 2; i + 9 < b.size(); ++i)
    if (b[i] == 0xFF && b[i + 1] == 0xC0) {  // SOF0: length, precision, height, width
      b[i + 5] = height >> 8;
      b[i + 6] = height & 0xFF;
      b[i + 7] = width >> 8;
      b[i + 8] = width & 0xFF;
      return b;
    }
  ADD_FAILURE() << "no SOF0";
  return b;
}

TEST(Picture, TinyFilesClaimingHugeSizesAreRefusedBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  const Case cases[] = {
      {"PNG 1000000 x 1000000", png_claiming(1000000, 1000000)},
      {"PNG 16385 x 1", png_claiming(16385, 1)},
      {"JPEG 20039 x 35152", jpeg_claiming(20039, 35152)},
      {"JPEG 8000 x 8000", jpeg_claiming(8000, 8000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Under 700 bytes, each file still claims up to 10^12 pixels, so every decoding path must
    // refuse from the header alone.
    EXPECT_LT(c.bytes.size(), 700u);
    EXPECT_TRUE(decode_png(c.bytes).empty());
    EXPECT_TRUE(decode_jpeg(c.bytes).empty());
    EXPECT_TRUE(decode_picture(PictureBytes(c.bytes))->empty());
    EXPECT_TRUE(decode_for_size(c.bytes, 30, 30).empty());
  }
  // The same 8 by 8 data claiming 4000 x 2000 still decodes with the claimed width.
  EXPECT_EQ(decode_jpeg(jpeg_claiming(4000, 2000)).width, 4000) << "a large picture within the bounds decodes";
}

// For 1162 x 750, each scale rounds up: 4/8 gives 581 x 375, short of 392, so 5/8 gives 726.25 and
// 468.75, reported as 727 x 469; 1/8 gives 146 x 94, which covers 25 x 25.
TEST(Picture, JpegDecodesAtTheSmallestEighthThatCoversTheShownSize) {
  const auto jpg = make_jpeg(1162, 750);
  struct Case {
    int want_w, want_h, w, h;
  };
  const Case cases[] = {
      {552, 392, 727, 469},  // 4/8 (581 x 375) is too short: 5/8
      {25, 25, 146, 94},     // 1/8
      {1162, 750, 1162, 750},
      {2000, 2000, 1162, 750},  // never more than the picture
      {0, 0, 1162, 750},        // full size
  };
  for (const Case& c : cases) {
    const Image img = decode_for_size(jpg, c.want_w, c.want_h);
    EXPECT_EQ(std::pair(img.width, img.height), std::pair(c.w, c.h)) << c.want_w << "x" << c.want_h;
    EXPECT_EQ(img.pixels.size(), std::size_t(img.width) * img.height);
  }
  EXPECT_EQ(decode_for_size(make_png(120, 120, 0xFF102030), 25, 25).width, 120) << "PNG decodes at its own size";
}

// The program's own pictures decode to the same pixels wherever it runs: the digests are those of
// the Linux build, and the Windows build decodes with the same libraries built from the same
// sources. A JPEG is also decoded at an eighth of its size, where the decoder scales by itself.
TEST(Picture, EmbeddedPicturesDecodeToTheSamePixelsOnEveryPlatform) {
  // FNV-1a over width, height and every pixel, each value fed low byte first.
  auto digest = [](const Image& img) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the size and the pixels
    auto mix = [&h](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) h = (h ^ (v >> (8 * i) & 0xFF)) * 1099511628211ull;
    };
    mix(static_cast<std::uint32_t>(img.width));
    mix(static_cast<std::uint32_t>(img.height));
    for (std::uint32_t p : img.pixels) mix(p);
    return h;
  };
  auto hex = [](std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return std::string(buf);
  };
  std::uint64_t all_png = 0;
  int pngs = 0;
  std::map<std::string, std::string> jpegs;
  for (const std::string& path : assets::list("pictures/")) {
    const auto bytes = assets::find(path);
    ASSERT_TRUE(bytes) << path;
    if (path.ends_with(".png")) {
      const Image img = decode_png(*bytes);
      ASSERT_FALSE(img.empty()) << path;
      // Folding by 31 makes the result depend on the order assets::list returns the PNGs.
      all_png = all_png * 31 + digest(img);
      ++pngs;
    } else if (path.ends_with(".jpg")) {
      const Image full = decode_jpeg(*bytes);
      // Asking for 1 x 1 picks the smallest scale, an eighth.
      const Image eighth = decode_for_size(*bytes, 1, 1);
      ASSERT_FALSE(full.empty()) << path;
      // Keyed by the file name after the last slash.
      jpegs[path.substr(path.rfind('/') + 1)] = hex(digest(full)) + " " + hex(digest(eighth));
    }
  }
  EXPECT_EQ(pngs, 185);
  EXPECT_EQ(hex(all_png), "1b5a0283ff59b307");
  const std::map<std::string, std::string> expected = {
      {"appeal_photo_1.jpg", "49b336d2674f410c 8a591dc406e16439"},
      {"appeal_photo_2.jpg", "1a68244344371ecc 463cff58075eb3d2"},
      {"donation_code_1.jpg", "a768a3ae0743aa66 6a64e227d2b20efe"},
      {"donation_code_2.jpg", "3757a4b9d9e64127 96f449621cd24d7d"},
  };
  EXPECT_EQ(jpegs, expected);
}

}  // namespace
