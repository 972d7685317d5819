#pragma once
// Pictures held as the encoded bytes of a PNG or JPEG file, and their decoding.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace common {

class PictureBytes {
 public:
  PictureBytes() = default;  // EmptyPicture: zero bytes
  explicit PictureBytes(std::vector<unsigned char> owned);
  // Bytes that live as long as the program (embedded assets): shared, never copied.
  static PictureBytes constant(std::span<const unsigned char> bytes);

  const unsigned char* data() const { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::span<const unsigned char> bytes() const { return bytes_; }
  bool is_constant() const { return !owned_ && !bytes_.empty(); }
  friend bool operator==(const PictureBytes& a, const PictureBytes& b);

 private:
  std::shared_ptr<const std::vector<unsigned char>> owned_;
  std::span<const unsigned char> bytes_;
};

inline const PictureBytes EmptyPicture{};

// 32-bit pixels 0xAARRGGBB (straight alpha), row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  bool empty() const { return width == 0 || height == 0; }
};

// Decodes PNG (libpng) or JPEG (libjpeg); corrupt, truncated or unknown bytes, and pictures that
// claim more than kMaxPictureSide pixels a side or kMaxPicturePixels in all, give an empty image.
// Nothing is cached: whoever shows a picture keeps what it needs (the Qt kit keeps scaled pixmaps).
inline constexpr std::uint64_t kMaxPictureSide = 16384;
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t(1) << 25;  // 128 MiB of pixels
std::shared_ptr<const Image> decode_picture(const PictureBytes& bytes);
Image decode_png(std::span<const unsigned char> bytes);
Image decode_jpeg(std::span<const unsigned char> bytes);
// For a picture shown at min_width x min_height: JPEG is decoded at the smallest of its eighths
// (1/8 .. 8/8) that still covers that size, PNG at its own size. 0 x 0 is the full size.
Image decode_for_size(std::span<const unsigned char> bytes, int min_width, int min_height);
Image decode_jpeg_scaled(std::span<const unsigned char> bytes, int min_width, int min_height);

}  // namespace common
