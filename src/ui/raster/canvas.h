#pragma once
// Premultiplied pixels and how they are laid over each other. A backend keeps the pixels where its
// platform wants them (a DIB section, plain memory) and hands them here as a surface.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/picture.h"
#include "ui/look.h"

namespace ui::raster {

// Pixels 0xAARRGGBB with premultiplied alpha, top row first, `width` to a row.
struct Surface {
  std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  std::uint32_t* row(int y) const { return pixels + std::size_t(y) * std::size_t(width); }
};
// The same, read only.
struct View {
  const std::uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  View() = default;
  View(const std::uint32_t* p, int w, int h) : pixels(p), width(w), height(h) {}
  View(const Surface& s) : pixels(s.pixels), width(s.width), height(s.height) {}  // a surface reads as a view
  const std::uint32_t* row(int y) const { return pixels + std::size_t(y) * std::size_t(width); }
};

// A picture at the size it is painted, premultiplied.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;
  bool empty() const { return data.empty(); }
  Surface surface() { return {data.data(), width, height}; }
  View view() const { return {data.data(), width, height}; }
};

// A rectangle of whole pixels: left and top inside, right and bottom just outside.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// v / 255, rounded, for v up to 255 * 255.
inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// `src` laid over `dst` (source over).
inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  if (a == 255) return src;
  if (a == 0) return dst;
  const std::uint32_t inv = 255 - a;
  const std::uint32_t b = (src & 0xFF) + div255((dst & 0xFF) * inv);
  const std::uint32_t g = ((src >> 8) & 0xFF) + div255(((dst >> 8) & 0xFF) * inv);
  const std::uint32_t r = ((src >> 16) & 0xFF) + div255(((dst >> 16) & 0xFF) * inv);
  const std::uint32_t al = a + div255((dst >> 24) * inv);
  return std::min(al, 255u) << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

// A colour as a premultiplied pixel, `coverage` / 255 of it laid.
inline std::uint32_t premultiplied(look::Colour c, std::uint32_t coverage = 255) {
  const std::uint32_t a = div255(c.a * coverage);
  return a << 24 | div255(c.r * a) << 16 | div255(c.g * a) << 8 | div255(c.b * a);
}

// A decoded picture's straight alpha made premultiplied.
Pixels premultiply(common::Image&& image);

// `source` laid over `target` with its top left at `x`,`y` (source over), inside `clip` and
// outside every rectangle of `holes`, all in the target's coordinates.
void compose(Surface target, View source, int x, int y, Rect clip, std::span<const Rect> holes);

// `colour` laid over `target` at `x`,`y` through the top left `width` x `height` of a mask drawn
// white on black: each pixel's brightest channel is how far it is covered (text smoothed in grey).
void lay_through_mask(Surface target, int x, int y, View mask, int width, int height, look::Colour colour);

}  // namespace ui::raster
