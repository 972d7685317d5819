#include "ui/raster/shapes.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace ui::raster {

namespace {

// Signed distances to outlines (negative inside), in the look's pixel coordinates.
double rounded_distance(const look::Box& b, double radius, double x, double y) {
  const double r = std::clamp(radius, 0.0, std::min(b.width, b.height) / 2);
  const double qx = std::abs(x - (b.x + b.width / 2)) - (b.width / 2 - r);
  const double qy = std::abs(y - (b.y + b.height / 2)) - (b.height / 2 - r);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}
double ellipse_distance(const look::Box& b, double x, double y) {
  const double rx = b.width / 2, ry = b.height / 2;
  if (rx <= 0 || ry <= 0) return 1e9;
  const double nx = (x - (b.x + rx)) / rx, ny = (y - (b.y + ry)) / ry;
  return (std::hypot(nx, ny) - 1) * std::min(rx, ry);  // exact for the circles the look draws
}
double segment_distance(double x, double y, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
  const double t = length2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy));
}

// The gradient's colour `t` of the way from `top` to `bottom`.
look::Colour between(look::Colour top, look::Colour bottom, double t) {
  return {static_cast<std::uint8_t>(std::lround(top.r + (bottom.r - top.r) * t)),
          static_cast<std::uint8_t>(std::lround(top.g + (bottom.g - top.g) * t)),
          static_cast<std::uint8_t>(std::lround(top.b + (bottom.b - top.b) * t)),
          static_cast<std::uint8_t>(std::lround(top.a + (bottom.a - top.a) * t))};
}

// A rectangle of whole pixels covered with a premultiplied colour.
void cover(Surface canvas, int left, int top, int right, int bottom, std::uint32_t colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, canvas.width);
  bottom = std::min(bottom, canvas.height);
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = canvas.row(y);
    for (int x = left; x < right; ++x) row[x] = over(colour, row[x]);
  }
}

// A line `half` wide either side of where `distance` is 0, laid in `colour` over the pixels of
// `bounds`: each pixel near it covered as far as the line holds 4x4 points spread over the pixel.
// `distance` grows no faster than the distance itself, so a pixel whose centre lies more than
// half a diagonal beyond the line is passed over unsampled.
template <class Distance>
void stroke(Surface canvas, const look::Box& bounds, look::Colour colour, double half, Distance distance) {
  const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
  const int bottom = std::min(canvas.height, static_cast<int>(std::ceil(bounds.y + bounds.height)));
  const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
  const int right = std::min(canvas.width, static_cast<int>(std::ceil(bounds.x + bounds.width)));
  for (int y = top; y < bottom; ++y) {
    std::uint32_t* row = canvas.row(y);
    for (int x = left; x < right; ++x) {
      if (distance(x + 0.5, y + 0.5) > half + 0.71) continue;
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += distance(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) <= half ? 1 : 0;
      if (hits) row[x] = over(premultiplied(colour, static_cast<std::uint32_t>(hits * 255 / 16)), row[x]);
    }
  }
}

// A rectangle lies on whole pixels, unsmoothed: a 1-pixel edge on a line at .5 is the ring of
// pixels that line runs through.
void rectangle(Surface canvas, const look::Shape& s) {
  const int left = static_cast<int>(std::floor(s.box.x)), top = static_cast<int>(std::floor(s.box.y));
  const int right = static_cast<int>(std::floor(s.box.x + s.box.width));
  const int bottom = static_cast<int>(std::floor(s.box.y + s.box.height));
  if (s.top.visible() || s.bottom.visible()) {
    const int h = std::max(1, bottom - top);
    for (int y = top; y < bottom; ++y) {
      const double t = h > 1 ? double(y - top) / (h - 1) : 0;
      cover(canvas, left, y, right, y + 1, premultiplied(between(s.top, s.bottom, t)));
    }
  }
  if (s.edge.visible()) {
    const std::uint32_t e = premultiplied(s.edge);
    cover(canvas, left, top, right + 1, top + 1, e);
    if (bottom > top) cover(canvas, left, bottom, right + 1, bottom + 1, e);
    cover(canvas, left, top + 1, left + 1, bottom, e);
    if (right > left) cover(canvas, right, top + 1, right + 1, bottom, e);
  }
}

}  // namespace

void fill(Surface canvas, const look::Fill& f) {
  cover(canvas, static_cast<int>(std::lround(f.box.x)), static_cast<int>(std::lround(f.box.y)),
        static_cast<int>(std::lround(f.box.x + f.box.width)), static_cast<int>(std::lround(f.box.y + f.box.height)),
        premultiplied(f.colour));
}

void shape(Surface canvas, const look::Shape& s) {
  if (s.form == look::Form::Rect) return rectangle(canvas, s);
  auto distance = [&](double x, double y) {
    return s.form == look::Form::Ellipse ? ellipse_distance(s.box, x, y) : rounded_distance(s.box, s.radius, x, y);
  };
  if (s.top.visible() || s.bottom.visible()) {
    // Each pixel covered as far as the outline lies beyond its centre (half a pixel either side
    // smooths the edge); the colour runs from the top of the shape, its edge included, to its bottom.
    const double half = s.edge.visible() ? s.edge_width / 2 : 0;
    const double from = s.box.y - half, span = std::max(1.0, s.box.height + 2 * half);
    const int top = std::max(0, static_cast<int>(std::floor(s.box.y)));
    const int bottom = std::min(canvas.height, static_cast<int>(std::ceil(s.box.y + s.box.height)));
    const int left = std::max(0, static_cast<int>(std::floor(s.box.x)));
    const int right = std::min(canvas.width, static_cast<int>(std::ceil(s.box.x + s.box.width)));
    for (int y = top; y < bottom; ++y) {
      const double t = std::clamp((y + 0.5 - from) / span, 0.0, 1.0);
      const look::Colour c = between(s.top, s.bottom, t);
      const std::uint32_t solid = premultiplied(c);
      std::uint32_t* row = canvas.row(y);
      for (int x = left; x < right; ++x) {
        const double coverage = std::clamp(0.5 - distance(x + 0.5, y + 0.5), 0.0, 1.0);
        if (coverage >= 1)
          row[x] = over(solid, row[x]);
        else if (coverage > 0)
          row[x] = over(premultiplied(c, static_cast<std::uint32_t>(std::lround(coverage * 255))), row[x]);
      }
    }
  }
  if (s.edge.visible()) {
    const double half = s.edge_width / 2;
    stroke(canvas, s.box.inset(-half - 1), s.edge, half, [&](double x, double y) { return std::abs(distance(x, y)); });
  }
}

void cross(Surface canvas, const look::Cross& c) {
  const double half = c.width / 2;
  const double x0 = c.box.x, y0 = c.box.y, x1 = c.box.x + c.box.width, y1 = c.box.y + c.box.height;
  stroke(canvas, c.box.inset(-half - 1), c.colour, half, [&](double x, double y) {
    return std::min(segment_distance(x, y, x0, y0, x1, y1), segment_distance(x, y, x1, y0, x0, y1));
  });
}

void picture(Surface canvas, const look::Picture& p, View pixels) {
  const int left = static_cast<int>(std::lround(p.box.x)), top = static_cast<int>(std::lround(p.box.y));
  for (int y = 0; y < pixels.height; ++y) {
    const int cy = top + y;
    if (cy < 0 || cy >= canvas.height) continue;
    const std::uint32_t* src = pixels.row(y);
    std::uint32_t* row = canvas.row(cy);
    for (int x = 0; x < pixels.width; ++x) {
      const int cx = left + x;
      if (cx >= 0 && cx < canvas.width) row[cx] = over(src[x], row[cx]);
    }
  }
}

void paint(Surface canvas, const look::Steps& steps, const Pixels* pixels, const TextPainter& text) {
  for (const look::Step& step : steps) {
    if (const auto* f = std::get_if<look::Fill>(&step))
      fill(canvas, *f);
    else if (const auto* s = std::get_if<look::Shape>(&step))
      shape(canvas, *s);
    else if (const auto* c = std::get_if<look::Cross>(&step))
      cross(canvas, *c);
    else if (const auto* p = std::get_if<look::Picture>(&step)) {
      if (pixels && !pixels->empty()) picture(canvas, *p, pixels->view());
    } else if (const auto* t = std::get_if<look::Text>(&step)) {
      if (text) text(*t);
    }
  }
}

}  // namespace ui::raster
