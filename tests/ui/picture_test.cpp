// Decoding pictures from memory: good bytes give pixels, bad bytes give an empty picture.
#include <gtest/gtest.h>

#include <png.h>
#include <jpeglib.h>

#include <cstring>

#include "common/picture.h"

namespace {

// Uses libpng's simplified write API in two passes. The first call, with a null buffer, only
// reports the size; the second fills a buffer of that size. With BGRA bytes, each uint32 reads as
// 0xAARRGGBB on a little-endian host.
std::vector<unsigned char> make_png(int w, int h, std::uint32_t argb) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(w * h, argb);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// Builds a w by h RGB JPEG in which every sample is 200. libjpeg allocates the memory destination
// buffer, so its bytes are copied out before the buffer is freed with free after the compressor is
// destroyed.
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

// The PNG pixel comes back exactly as written, half-transparent alpha included. A JPEG has no
// alpha, so its top byte must be fully opaque.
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

// The inputs are no bytes, three stray bytes, half a PNG, the first 20 bytes of a JPEG, and a PNG
// with byte 20 inverted. Each must decode to a non-null picture that reports empty. The size
// streamed with a failure tells which input it was.
TEST(Picture, BadBytesGiveAnEmptyPicture) {
  auto png = make_png(4, 4, 0xFF00FF00);
  auto jpg = make_jpeg(8, 8);
  const std::vector<std::vector<unsigned char>> bad = {
      {},
      {1, 2, 3},
      std::vector<unsigned char>(png.begin(), png.begin() + png.size() / 2),  // truncated
      std::vector<unsigned char>(jpg.begin(), jpg.begin() + 20),
      [&] { auto b = png; b[20] ^= 0xFF; return b; }(),                      // corrupt header
  };
  for (const auto& b : bad) EXPECT_TRUE(decode_picture(PictureBytes(b))->empty()) << b.size();
}

TEST(Picture, ConstantPicturesDecodeOnceAndShare) {
  // Static, so the same storage backs both constant wrappers for the whole run.
  static const auto bytes = make_png(3, 3, 0xFF0000FF);
  auto p = PictureBytes::constant(bytes);
  // Two separate constant wrappers over the same bytes must yield the very same decoded object.
  // The last check shows that a constant wrapper compares equal to an ordinary one over the same
  // bytes.
  EXPECT_EQ(decode_picture(p).get(), decode_picture(PictureBytes::constant(bytes)).get());
  EXPECT_TRUE(EmptyPicture.empty());
  EXPECT_EQ(p, PictureBytes(bytes));
}

}  // namespace
