// PNG and JPEG decoding of any bytes: an image whose pixels fit its size, or an empty one.
#include <vector>

#include "common/picture.h"
#include "fuzz_input.h"

using namespace common;

namespace {

void check(const Image& image) {
  if (image.empty()) return;
  FUZZ_CHECK(image.width > 0 && image.height > 0);
  FUZZ_CHECK(image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  // Pictures that claim more are refused before anything is allocated.
  FUZZ_CHECK(image.pixels.size() <= kMaxPicturePixels);
  FUZZ_CHECK(static_cast<std::uint64_t>(image.width) <= kMaxPictureSide &&
             static_cast<std::uint64_t>(image.height) <= kMaxPictureSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  check(decode_png(bytes));
  check(decode_jpeg(bytes));
  const auto image = decode_picture(PictureBytes(std::vector<unsigned char>(data, data + size)));
  FUZZ_CHECK(image != nullptr);
  check(*image);
  return 0;
}
