/*
 * Decodes PNG and JPEG bytes into 32-bit pixel images in one word layout, 0xAARRGGBB. PictureBytes
 * holds the encoded bytes, either owned through a shared vector or as a view of constant data.
 * decode_picture and decode_for_size pick the decoder from the leading signature bytes. Both
 * decoders check the header's claimed size with picture_size_allowed before allocating, and return
 * an empty Image on any failure.
 */
#include "common/picture.h"

#include <png.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

namespace common {

PictureBytes::PictureBytes(std::vector<unsigned char> owned) {
  // An empty vector gets no shared owner, so the object stays as default-built.
  if (owned.empty()) return;
  owned_ = std::make_shared<const std::vector<unsigned char>>(std::move(owned));
  bytes_ = std::span<const unsigned char>(owned_->data(), owned_->size());
}

// Only views the bytes; whoever passes them must keep them alive as long as any copy of the
// result.
PictureBytes PictureBytes::constant(std::span<const unsigned char> bytes) {
  PictureBytes p;
  p.bytes_ = bytes;
  return p;
}

bool operator==(const PictureBytes& a, const PictureBytes& b) {
  // Two views of the same buffer compare equal without reading it; otherwise the bytes are
  // compared one by one, after the sizes match.
  return a.size() == b.size() && (a.data() == b.data() || std::equal(a.bytes_.begin(), a.bytes_.end(), b.bytes_.begin()));
}

bool picture_size_allowed(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

Image decode_png(std::span<const unsigned char> bytes) {
  Image out;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) return out;
  // The header's size is only a claim: a few bytes can ask for terabytes.
  if (!picture_size_allowed(img.width, img.height)) {
    png_image_free(&img);
    return out;
  }
  img.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
  std::vector<std::uint32_t> pixels;
  try {
    // A width and height that pass the limits can still fail to allocate; that gives an empty
    // Image rather than an exception.
    pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  } catch (const std::bad_alloc&) {
    png_image_free(&img);
    return out;
  }
  // Row stride 0 lets libpng derive it from the width and format.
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

// mgr comes first, so the error pointer libjpeg hands back can be cast to the whole struct to
// reach jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void jpeg_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  // Returns control to the setjmp in decode_jpeg_scaled instead of letting libjpeg end the
  // process.
  std::longjmp(err->jump, 1);
}

// Keeps libjpeg's warnings and errors from being printed.
void jpeg_no_output(j_common_ptr) {}

}  // namespace

Image decode_jpeg(std::span<const unsigned char> bytes) { return decode_jpeg_scaled(bytes, 0, 0); }

Image decode_jpeg_scaled(std::span<const unsigned char> bytes, int min_width, int min_height) {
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
  if (!picture_size_allowed(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return out;
  }
  cinfo.out_color_space = JCS_RGB;
  // The smallest of the decoder's own scalings (n/8) that still covers the wanted size.
  if (min_width > 0 && min_height > 0) {
    cinfo.scale_denom = 8;
    for (cinfo.scale_num = 1; cinfo.scale_num < 8; ++cinfo.scale_num) {
      jpeg_calc_output_dimensions(&cinfo);
      if (cinfo.output_width >= unsigned(min_width) && cinfo.output_height >= unsigned(min_height)) break;
    }
  }
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width);
  const int h = static_cast<int>(cinfo.output_height);
  try {
    pixels.resize(static_cast<std::size_t>(w) * h);
    row.resize(static_cast<std::size_t>(w) * 3);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&cinfo);
    return Image{};
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    std::uint32_t* dst = pixels.data() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = row.data() + x * 3;
      // For example, R=0x12, G=0x34, B=0x56 gives 0xFF123456, the same layout decode_png produces.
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

Image decode_for_size(std::span<const unsigned char> b, int min_width, int min_height) {
  // PNG's eight-byte signature. JPEG data starts with an SOI marker followed by another marker, FF
  // D8 FF. Anything else yields an empty Image.
  static const unsigned char png_sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), png_sig, 8) == 0) return decode_png(b);
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return decode_jpeg_scaled(b, min_width, min_height);
  return {};
}

std::shared_ptr<const Image> decode_picture(const PictureBytes& bytes) {
  // Passing zero for the wanted size turns off JPEG scaling, so the picture decodes at full size.
  return std::make_shared<const Image>(decode_for_size(bytes.bytes(), 0, 0));
}

}  // namespace common
