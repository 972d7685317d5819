/*
 * Lays premultiplied 0xAARRGGBB pixels over a surface. premultiply turns a decoded straight-alpha
 * image into such pixels. compose lays one view over another inside a clip and leaves holes
 * untouched, and lay_through_mask tints the surface through a grey coverage mask. Both drawing
 * routines clip to the target themselves and blend with over.
 */
#include "ui/raster/canvas.h"

#include <algorithm>

namespace ui::raster {

Pixels premultiply(common::Image&& image) {
  Pixels out;
  if (image.empty()) return out;
  out.width = image.width;
  out.height = image.height;
  out.data = std::move(image.pixels);
  for (std::uint32_t& p : out.data) {
    const std::uint32_t a = p >> 24;
    // An opaque pixel is already premultiplied. At a = 128, red 200 becomes div255(25600) = 100.
    if (a == 255) continue;
    p = a << 24 | div255(((p >> 16) & 0xFF) * a) << 16 | div255(((p >> 8) & 0xFF) * a) << 8 | div255((p & 0xFF) * a);
  }
  return out;
}

void compose(Surface target, View source, int x, int y, Rect clip, std::span<const Rect> holes) {
  // What is drawn is where the clip, the source placed at x,y and the target overlap; when they do
  // not overlap, the loops do not run.
  const int left = std::max({clip.left, x, 0}), top = std::max({clip.top, y, 0});
  const int right = std::min({clip.right, x + source.width, target.width});
  const int bottom = std::min({clip.bottom, y + source.height, target.height});
  for (int ty = top; ty < bottom; ++ty) {
    std::uint32_t* row = target.row(ty);
    const std::uint32_t* src = source.row(ty - y);
    for (int tx = left; tx < right; ++tx) {
      // Every hole is checked for every pixel.
      bool hole = false;
      for (const Rect& h : holes)
        if (h.contains(tx, ty)) {
          hole = true;
          break;
        }
      if (!hole) row[tx] = over(src[tx - x], row[tx]);
    }
  }
}

void lay_through_mask(Surface target, int x, int y, View mask, int width, int height, look::Colour colour) {
  width = std::min(width, mask.width);
  height = std::min(height, mask.height);
  const std::uint32_t solid = premultiplied(colour);
  for (int my = 0; my < height; ++my) {
    const int ty = y + my;
    if (ty < 0 || ty >= target.height) continue;
    const std::uint32_t* m = mask.row(my);
    std::uint32_t* row = target.row(ty);
    for (int mx = 0; mx < width; ++mx) {
      const int tx = x + mx;
      if (tx < 0 || tx >= target.width) continue;
      const std::uint32_t v = m[mx];
      // The brightest channel gives the coverage, so a grey of 0x808080 lays the colour at
      // 128/255.
      const std::uint32_t coverage = std::max({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF});
      if (coverage == 0) continue;
      row[tx] = over(coverage == 255 ? solid : premultiplied(colour, coverage), row[tx]);
    }
  }
}

}  // namespace ui::raster
