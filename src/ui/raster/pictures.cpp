#include "ui/raster/pictures.h"

#include <algorithm>
#include <cmath>

namespace ui::raster {

Pixels decode(const common::PictureBytes& bytes) { return premultiply(common::decode_for_size(bytes.bytes(), 0, 0)); }

namespace {

// How each pixel of one axis of a stretched picture mixes the source's pixels: shrinking averages
// the span of source pixels it covers, growing blends the two nearest source pixels. Weights are
// whole 4096ths that sum to exactly 4096.
constexpr int kWeightBits = 12;

struct Taps {
  std::vector<int> first;              // per output pixel: the first source pixel it takes
  std::vector<std::size_t> begin;      // per output pixel and one more: where its weights start
  std::vector<std::uint32_t> weights;  // of the first source pixel and those after it
};

Taps taps(int from, int to) {
  Taps t;
  t.first.resize(static_cast<std::size_t>(to));
  t.begin.resize(static_cast<std::size_t>(to) + 1);
  const double scale = double(from) / to;
  std::vector<double> w;
  for (int o = 0; o < to; ++o) {
    w.clear();
    int first = 0;
    if (scale > 1) {
      const double a = o * scale, b = a + scale;
      first = static_cast<int>(std::floor(a));
      const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
      for (int i = first; i <= last; ++i) w.push_back((std::min(b, i + 1.0) - std::max(a, double(i))) / scale);
    } else {
      const double c = (o + 0.5) * scale - 0.5;
      const int i0 = static_cast<int>(std::floor(c));
      if (i0 < 0 || i0 >= from - 1) {
        first = std::clamp(i0, 0, from - 1);
        w = {1};
      } else {
        first = i0;
        w = {1 - (c - i0), c - i0};
      }
    }
    t.first[static_cast<std::size_t>(o)] = first;
    t.begin[static_cast<std::size_t>(o)] = t.weights.size();
    // Each weight rounded from the running total, so the rounding errors do not add up.
    double total = 0;
    std::uint32_t given = 0;
    for (const double x : w) {
      total += x;
      const auto upto = static_cast<std::uint32_t>(std::lround(total * (1 << kWeightBits)));
      t.weights.push_back(upto - std::min(upto, given));
      given = std::max(upto, given);
    }
  }
  t.begin[static_cast<std::size_t>(to)] = t.weights.size();
  return t;
}

}  // namespace

Pixels stretch(const Pixels& source, int width, int height) {
  Pixels out;
  if (source.empty() || width <= 0 || height <= 0) return out;
  if (source.width == width && source.height == height) return source;
  // Premultiplied channels, so a transparent pixel lends no colour to its neighbours. Across
  // first, each channel kept with 8 bits below its unit; then down, row by row.
  const Taps across = taps(source.width, width), down = taps(source.height, height);
  const std::size_t channels = std::size_t(width) * 4;
  std::vector<std::uint16_t> rows(channels * std::size_t(source.height));
  for (int y = 0; y < source.height; ++y) {
    const std::uint32_t* src = source.data.data() + std::size_t(y) * source.width;
    std::uint16_t* dst = rows.data() + std::size_t(y) * channels;
    for (std::size_t x = 0; x < std::size_t(width); ++x, dst += 4) {
      std::uint32_t b = 0, g = 0, r = 0, a = 0;
      const std::uint32_t* p = src + across.first[x];
      for (std::size_t k = across.begin[x]; k < across.begin[x + 1]; ++k, ++p) {
        const std::uint32_t w = across.weights[k];
        b += w * (*p & 0xFF);
        g += w * ((*p >> 8) & 0xFF);
        r += w * ((*p >> 16) & 0xFF);
        a += w * (*p >> 24);
      }
      constexpr int kDrop = kWeightBits - 8;
      dst[0] = static_cast<std::uint16_t>((b + 8) >> kDrop);
      dst[1] = static_cast<std::uint16_t>((g + 8) >> kDrop);
      dst[2] = static_cast<std::uint16_t>((r + 8) >> kDrop);
      dst[3] = static_cast<std::uint16_t>((a + 8) >> kDrop);
    }
  }
  out.width = width;
  out.height = height;
  out.data.resize(std::size_t(width) * height);
  std::vector<std::uint32_t> sum(channels);
  constexpr int kShift = kWeightBits + 8;
  for (std::size_t y = 0; y < std::size_t(height); ++y) {
    std::fill(sum.begin(), sum.end(), 0u);
    const std::uint16_t* row = rows.data() + std::size_t(down.first[y]) * channels;
    for (std::size_t k = down.begin[y]; k < down.begin[y + 1]; ++k, row += channels) {
      const std::uint32_t w = down.weights[k];
      for (std::size_t j = 0; j < channels; j += 4) {  // a pixel at a time: its channels side by side
        sum[j] += w * row[j];
        sum[j + 1] += w * row[j + 1];
        sum[j + 2] += w * row[j + 2];
        sum[j + 3] += w * row[j + 3];
      }
    }
    std::uint32_t* dst = out.data.data() + y * std::size_t(width);
    for (std::size_t x = 0; x < std::size_t(width); ++x) {
      std::uint32_t ch[4];
      for (int i = 0; i < 4; ++i) ch[i] = std::min<std::uint32_t>((sum[x * 4 + i] + (1u << (kShift - 1))) >> kShift, 255);
      // Rounding may leave a channel a little above its alpha: keep the pixel premultiplied.
      for (int i = 0; i < 3; ++i) ch[i] = std::min(ch[i], ch[3]);
      dst[x] = ch[3] << 24 | ch[2] << 16 | ch[1] << 8 | ch[0];
    }
  }
  return out;
}

std::shared_ptr<const Pixels> PictureCache::scaled(const common::PictureBytes& bytes, int width, int height) {
  if (bytes.empty() || width <= 0 || height <= 0) return nullptr;
  return pictures_.get(bytes, width, height, [](const common::PictureBytes& b, int w, int h) {
    return std::make_shared<const Pixels>(stretch(premultiply(common::decode_for_size(b.bytes(), w, h)), w, h));
  });
}

void PictureCache::release_unheld() {
  // Large: 64 KiB of pixels and more; icons and portraits stay.
  pictures_.release_if([](const std::shared_ptr<const Pixels>& p) {
    return p && p.use_count() == 1 && p->data.size() * 4 >= 64 * 1024;
  });
}

}  // namespace ui::raster
