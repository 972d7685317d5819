#include "common/picture.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

PictureBytes::PictureBytes(std::vector<unsigned char> owned) {
  if (owned.empty()) return;
  owned_ = std::make_shared<const std::vector<unsigned char>>(std::move(owned));
  bytes_ = std::span<const unsigned char>(owned_->data(), owned_->size());
}

PictureBytes PictureBytes::constant(std::span<const unsigned char> bytes) {
  PictureBytes p;
  p.bytes_ = bytes;
  return p;
}

bool operator==(const PictureBytes& a, const PictureBytes& b) {
  return a.size() == b.size() && (a.data() == b.data() || std::equal(a.bytes_.begin(), a.bytes_.end(), b.bytes_.begin()));
}

Image decode_png(std::span<const unsigned char> bytes) {
  Image out;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return out;
  img.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(img.width) * img.height);
  if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&img);
    return out;
  }
  png_image_free(&img);
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.pixels = std::move(pixels);
  return out;
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpeg_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void jpeg_no_output(j_common_ptr) {}

}  // namespace

Image decode_jpeg(std::span<const unsigned char> bytes) {
  Image out;
  if (bytes.empty()) return out;
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpeg_error_exit;
  err.mgr.output_message = jpeg_no_output;
  // Locals touched after setjmp live in this struct so longjmp cannot leave them stale.
  std::vector<std::uint32_t> pixels;
  std::vector<unsigned char> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return Image{};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&cinfo);
    return out;
  }
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width);
  const int h = static_cast<int>(cinfo.output_height);
  pixels.resize(static_cast<std::size_t>(w) * h);
  row.resize(static_cast<std::size_t>(w) * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    std::uint32_t* dst = pixels.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row.data() + x * 3;
      dst[x] = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out.width = w;
  out.height = h;
  out.pixels = std::move(pixels);
  return out;
}

namespace {

Image decode_any(std::span<const unsigned char> b) {
  static const unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), png_sig, 8) == 0) return decode_png(b);
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return decode_jpeg(b);
  return {};
}

}  // namespace

std::shared_ptr<const Image> decode_picture(const PictureBytes& bytes) {
  if (bytes.empty()) return std::make_shared<const Image>();
  if (!bytes.is_constant()) return std::make_shared<const Image>(decode_any(bytes.bytes()));
  // One thread (the user-interface thread) decodes; the cache lives for the run.
  static std::map<const unsigned char*, std::shared_ptr<const Image>> cache;
  auto& slot = cache[bytes.data()];
  if (!slot) slot = std::make_shared<const Image>(decode_any(bytes.bytes()));
  return slot;
}
