#pragma once
// Pictures held as the encoded bytes of a PNG or JPEG file, and their decoding.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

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

// Decodes PNG (libpng) or JPEG (libjpeg); corrupt, truncated or unknown bytes give an empty image.
// Constant pictures are decoded once and shared.
std::shared_ptr<const Image> decode_picture(const PictureBytes& bytes);
Image decode_png(std::span<const unsigned char> bytes);
Image decode_jpeg(std::span<const unsigned char> bytes);
