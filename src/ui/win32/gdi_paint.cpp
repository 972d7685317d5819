#include "ui/win32/gdi_paint.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <variant>

namespace ui::win32 {

using common::decode_for_size;
using common::Image;

// ---------------------------------------------------------------- text

std::wstring wide(std::string_view s) {
  if (s.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string utf8(std::wstring_view s) {
  if (s.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring display_text(std::string_view s) {
  std::wstring w = wide(s), out;
  out.reserve(w.size());
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (w[i] == L'\r') {
      out += L'\n';
      if (i + 1 < w.size() && w[i + 1] == L'\n') ++i;
    } else {
      out += w[i];
    }
  }
  return out;
}

HFONT font(const common::Font& f, look::FontUnits units) {
  using Key = std::tuple<std::string, int, bool, bool>;
  static auto& cache = *new std::map<Key, HFONT>;  // fonts live as long as the process
  const int px = std::max(1, look::pixel_size(f.size, units));
  const Key key{f.family, px, f.bold, f.underline};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  int weight = f.bold ? FW_BOLD : FW_NORMAL;
  if (!f.bold && f.family.ends_with(" Light")) weight = FW_LIGHT;
  const std::wstring face = wide(f.family).substr(0, LF_FACESIZE - 1);
  // A negative height asks for the characters' own height, as the templates give it. Chinese
  // charset: a face that is not installed is stood in for by a Chinese one, not a Latin one.
  HFONT h = CreateFontW(-px, 0, 0, 0, weight, FALSE, f.underline ? TRUE : FALSE, FALSE, GB2312_CHARSET,
                        OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                        face.c_str());
  if (!h) h = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  return cache.emplace(key, h).first->second;
}

int line_height(HFONT f) {
  static auto& cache = *new std::map<HFONT, int>;  // as long as the fonts
  if (auto it = cache.find(f); it != cache.end()) return it->second;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  return cache.emplace(f, tm.tmHeight + tm.tmExternalLeading).first->second;
}

namespace {

bool ideograph(wchar_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}
bool closing(wchar_t c) {
  return std::wstring_view(L"，。、；：？！）」』》〉】〕”’…・,.;:?!)]}%").find(c) != std::wstring_view::npos;
}
bool opening(wchar_t c) { return std::wstring_view(L"（「『《〈【〔“‘([{").find(c) != std::wstring_view::npos; }

int text_width(HDC dc, std::wstring_view text) {
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

}  // namespace

bool may_break_between(wchar_t before, wchar_t after) {
  if (closing(after) || opening(before)) return false;
  if (before == L' ' || before == L'\t') return after != L' ';
  return ideograph(before) || ideograph(after);
}

std::vector<Line> layout(HDC dc, std::wstring_view text, int max_width) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t stop = std::min(text.find(L'\n', start), text.size());
    std::size_t at = start;
    while (true) {
      const std::wstring_view rest = text.substr(at, stop - at);
      int fit = static_cast<int>(rest.size());
      SIZE size{};
      if (max_width > 0 && !rest.empty())
        GetTextExtentExPointW(dc, rest.data(), static_cast<int>(rest.size()), max_width, &fit, nullptr, &size);
      if (max_width <= 0 || fit >= static_cast<int>(rest.size())) {
        lines.push_back({at, stop, text_width(dc, rest)});
        break;
      }
      // The last place the line may break at, within what fits.
      std::size_t cut = 0;
      for (std::size_t i = static_cast<std::size_t>(fit); i > 0; --i)
        if (may_break_between(rest[i - 1], rest[i])) {
          cut = i;
          break;
        }
      if (cut == 0) cut = static_cast<std::size_t>(std::max(fit, 1));  // one word too wide: broken where it must
      std::size_t end = at + cut;
      while (end > at && text[end - 1] == L' ') --end;  // a line's trailing spaces take no room
      lines.push_back({at, end, text_width(dc, text.substr(at, end - at))});
      at += cut;
      while (at < stop && text[at] == L' ') ++at;
      if (at >= stop) break;
    }
    if (stop >= text.size()) break;
    start = stop + 1;
  }
  return lines;
}

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int width, int height, bool gdi) : width_(std::max(1, width)), height_(std::max(1, height)) {
  if (!gdi) {
    memory_.assign(std::size_t(width_) * height_, 0);
    pixels_ = memory_.data();
    return;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  pixels_ = static_cast<std::uint32_t*>(bits);
  if (bitmap_) old_ = SelectObject(dc_, bitmap_);
  if (!pixels_) {  // out of GDI memory: a canvas of one pixel that paints nothing
    static std::uint32_t spare = 0;
    pixels_ = &spare;
    width_ = height_ = 1;
  }
  clear();
}

Canvas::~Canvas() {
  if (old_) SelectObject(dc_, old_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void Canvas::clear() {
  GdiFlush();
  std::fill(pixels_, pixels_ + std::size_t(width_) * height_, 0u);
}

namespace {

inline std::uint32_t div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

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

inline std::uint32_t premultiplied(look::Colour c, std::uint32_t coverage = 255) {
  const std::uint32_t a = div255(c.a * coverage);
  return a << 24 | div255(c.r * a) << 16 | div255(c.g * a) << 8 | div255(c.b * a);
}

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

struct Painter {
  Canvas& canvas;
  std::wstring_view text;
  const Pixels* picture;
  // A rectangle of whole pixels covered with a premultiplied colour.
  void cover(int left, int top, int right, int bottom, std::uint32_t colour) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, canvas.width());
    bottom = std::min(bottom, canvas.height());
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row = canvas.pixels() + std::size_t(y) * canvas.width();
      for (int x = left; x < right; ++x) row[x] = over(colour, row[x]);
    }
  }

  void operator()(const look::Fill& f) {
    cover(static_cast<int>(std::lround(f.box.x)), static_cast<int>(std::lround(f.box.y)),
          static_cast<int>(std::lround(f.box.x + f.box.width)), static_cast<int>(std::lround(f.box.y + f.box.height)),
          premultiplied(f.colour));
  }

  void operator()(const look::Shape& s) {
    const bool filled = s.top.visible() || s.bottom.visible();
    if (s.form == look::Form::Rect) {
      // Rectangles lie on whole pixels, unsmoothed: a 1-pixel edge on a line at .5 is the ring of
      // pixels that line runs through.
      const int left = static_cast<int>(std::floor(s.box.x)), top = static_cast<int>(std::floor(s.box.y));
      const int right = static_cast<int>(std::floor(s.box.x + s.box.width));
      const int bottom = static_cast<int>(std::floor(s.box.y + s.box.height));
      if (filled) {
        const int h = std::max(1, bottom - top);
        for (int y = top; y < bottom; ++y) {
          const double t = h > 1 ? double(y - top) / (h - 1) : 0;
          const look::Colour c{static_cast<std::uint8_t>(std::lround(s.top.r + (s.bottom.r - s.top.r) * t)),
                               static_cast<std::uint8_t>(std::lround(s.top.g + (s.bottom.g - s.top.g) * t)),
                               static_cast<std::uint8_t>(std::lround(s.top.b + (s.bottom.b - s.top.b) * t)),
                               static_cast<std::uint8_t>(std::lround(s.top.a + (s.bottom.a - s.top.a) * t))};
          cover(left, y, right, y + 1, premultiplied(c));
        }
      }
      if (s.edge.visible()) {
        const std::uint32_t e = premultiplied(s.edge);
        cover(left, top, right + 1, top + 1, e);
        if (bottom > top) cover(left, bottom, right + 1, bottom + 1, e);
        cover(left, top + 1, left + 1, bottom, e);
        if (right > left) cover(right, top + 1, right + 1, bottom, e);
      }
      return;
    }
    auto distance = [&](double x, double y) {
      return s.form == look::Form::Ellipse ? ellipse_distance(s.box, x, y) : rounded_distance(s.box, s.radius, x, y);
    };
    if (filled) {
      // Each pixel covered as far as the outline lies beyond its centre (half a pixel either side
      // smooths the edge); the colour runs from the top of the shape, its edge included, to its bottom.
      const double half = s.edge.visible() ? s.edge_width / 2 : 0;
      const double from = s.box.y - half, span = std::max(1.0, s.box.height + 2 * half);
      const int top = std::max(0, static_cast<int>(std::floor(s.box.y)));
      const int bottom = std::min(canvas.height(), static_cast<int>(std::ceil(s.box.y + s.box.height)));
      const int left = std::max(0, static_cast<int>(std::floor(s.box.x)));
      const int right = std::min(canvas.width(), static_cast<int>(std::ceil(s.box.x + s.box.width)));
      for (int y = top; y < bottom; ++y) {
        const double t = std::clamp((y + 0.5 - from) / span, 0.0, 1.0);
        const look::Colour c{static_cast<std::uint8_t>(std::lround(s.top.r + (s.bottom.r - s.top.r) * t)),
                             static_cast<std::uint8_t>(std::lround(s.top.g + (s.bottom.g - s.top.g) * t)),
                             static_cast<std::uint8_t>(std::lround(s.top.b + (s.bottom.b - s.top.b) * t)),
                             static_cast<std::uint8_t>(std::lround(s.top.a + (s.bottom.a - s.top.a) * t))};
        const std::uint32_t solid = premultiplied(c);
        std::uint32_t* row = canvas.pixels() + std::size_t(y) * canvas.width();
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
      stroke(s.box.inset(-half - 1), s.edge, half, [&](double x, double y) { return std::abs(distance(x, y)); });
    }
  }

  void operator()(const look::Cross& c) {
    const double half = c.width / 2;
    const double x0 = c.box.x, y0 = c.box.y, x1 = c.box.x + c.box.width, y1 = c.box.y + c.box.height;
    stroke(c.box.inset(-half - 1), c.colour, half, [&](double x, double y) {
      return std::min(segment_distance(x, y, x0, y0, x1, y1), segment_distance(x, y, x1, y0, x0, y1));
    });
  }

  // A line `half` wide either side of where `distance` is 0, laid in `colour` over the pixels of
  // `bounds`: each pixel near it covered as far as the line holds 4x4 points spread over the pixel.
  // `distance` grows no faster than the distance itself, so a pixel whose centre lies more than
  // half a diagonal beyond the line is passed over unsampled.
  template <class Distance>
  void stroke(const look::Box& bounds, look::Colour colour, double half, Distance distance) {
    const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
    const int bottom = std::min(canvas.height(), static_cast<int>(std::ceil(bounds.y + bounds.height)));
    const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
    const int right = std::min(canvas.width(), static_cast<int>(std::ceil(bounds.x + bounds.width)));
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* row = canvas.pixels() + std::size_t(y) * canvas.width();
      for (int x = left; x < right; ++x) {
        if (distance(x + 0.5, y + 0.5) > half + 0.71) continue;
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += distance(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) <= half ? 1 : 0;
        if (hits) row[x] = over(premultiplied(colour, static_cast<std::uint32_t>(hits * 255 / 16)), row[x]);
      }
    }
  }

  void operator()(const look::Text& t) {
    if (text.empty() || !t.colour.visible()) return;
    const int left = static_cast<int>(std::lround(t.box.x)), top = static_cast<int>(std::lround(t.box.y));
    const int width = static_cast<int>(std::lround(t.box.width)), height = static_cast<int>(std::lround(t.box.height));
    if (width <= 0 || height <= 0) return;
    // The text is drawn white on black in a mask of the box's size (grey-scale smoothing), and its
    // colour laid on the canvas through the mask: GDI's text keeps no alpha of its own.
    // One mask for every text, grown as needed: a DIB section and its DC cost more than the text.
    static Canvas* scratch = nullptr;
    if (!scratch || scratch->width() < width || scratch->height() < height) {
      const int w = std::max(width, scratch ? scratch->width() : 0), h = std::max(height, scratch ? scratch->height() : 0);
      delete scratch;
      scratch = new Canvas(w, h);
    }
    Canvas& mask = *scratch;
    GdiFlush();
    for (int my = 0; my < height; ++my) std::fill_n(mask.pixels() + std::size_t(my) * mask.width(), width, 0u);
    HDC dc = mask.dc();
    const HRGN clip = CreateRectRgn(0, 0, width, height);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    HFONT f = font(t.font, t.units);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    const std::vector<Line> lines = layout(dc, text, t.wrap ? width : 0);
    const int lh = line_height(f);
    const int block = lh * static_cast<int>(lines.size());
    int y = t.align.v == look::VAlign::Top ? 0 : t.align.v == look::VAlign::Bottom ? height - block : (height - block) / 2;
    for (const Line& line : lines) {
      const int x = t.align.h == look::HAlign::Left ? 0
                    : t.align.h == look::HAlign::Right ? width - line.width
                                                        : (width - line.width) / 2;
      if (line.end > line.begin)
        ExtTextOutW(dc, x, y, ETO_CLIPPED, nullptr, text.data() + line.begin, static_cast<UINT>(line.end - line.begin),
                    nullptr);
      y += lh;
    }
    SelectObject(dc, old);
    GdiFlush();
    const std::uint32_t solid = premultiplied(t.colour);
    for (int my = 0; my < height; ++my) {
      const int cy = top + my;
      if (cy < 0 || cy >= canvas.height()) continue;
      const std::uint32_t* m = mask.pixels() + std::size_t(my) * mask.width();
      std::uint32_t* row = canvas.pixels() + std::size_t(cy) * canvas.width();
      for (int mx = 0; mx < width; ++mx) {
        const int cx = left + mx;
        if (cx < 0 || cx >= canvas.width()) continue;
        const std::uint32_t v = m[mx];
        const std::uint32_t coverage = std::max({(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF});
        if (coverage == 0) continue;
        row[cx] = over(coverage == 255 ? solid : premultiplied(t.colour, coverage), row[cx]);
      }
    }
  }

  void operator()(const look::Picture& p) {
    if (!picture || picture->empty()) return;
    const int left = static_cast<int>(std::lround(p.box.x)), top = static_cast<int>(std::lround(p.box.y));
    for (int y = 0; y < picture->height; ++y) {
      const int cy = top + y;
      if (cy < 0 || cy >= canvas.height()) continue;
      const std::uint32_t* src = picture->data.data() + std::size_t(y) * picture->width;
      std::uint32_t* row = canvas.pixels() + std::size_t(cy) * canvas.width();
      for (int x = 0; x < picture->width; ++x) {
        const int cx = left + x;
        if (cx >= 0 && cx < canvas.width()) row[cx] = over(src[x], row[cx]);
      }
    }
  }
};

}  // namespace

void paint(Canvas& canvas, const look::Steps& steps, std::wstring_view text, const Pixels* picture) {
  GdiFlush();
  Painter painter{canvas, text, picture};
  for (const auto& step : steps) std::visit(painter, step);
}

void compose(Canvas& target, const Canvas& source, int x, int y, const RECT& clip, const std::vector<RECT>& holes) {
  GdiFlush();
  const int left = std::max<int>({clip.left, x, 0}), top = std::max<int>({clip.top, y, 0});
  const int right = std::min<int>({clip.right, x + source.width(), target.width()});
  const int bottom = std::min<int>({clip.bottom, y + source.height(), target.height()});
  for (int ty = top; ty < bottom; ++ty) {
    std::uint32_t* row = target.pixels() + std::size_t(ty) * target.width();
    const std::uint32_t* src = source.pixels() + std::size_t(ty - y) * source.width() - x;
    for (int tx = left; tx < right; ++tx) {
      bool hole = false;
      for (const RECT& h : holes)
        if (tx >= h.left && tx < h.right && ty >= h.top && ty < h.bottom) {
          hole = true;
          break;
        }
      if (!hole) row[tx] = over(src[tx], row[tx]);
    }
  }
}

// ---------------------------------------------------------------- pictures

namespace {

Pixels premultiply(Image&& image) {
  Pixels out;
  if (image.empty()) return out;
  out.width = image.width;
  out.height = image.height;
  out.data = std::move(image.pixels);
  for (std::uint32_t& p : out.data) {
    const std::uint32_t a = p >> 24;
    if (a == 255) continue;
    p = a << 24 | div255(((p >> 16) & 0xFF) * a) << 16 | div255(((p >> 8) & 0xFF) * a) << 8 | div255((p & 0xFF) * a);
  }
  return out;
}

}  // namespace

Pixels decode(const PictureBytes& bytes) { return premultiply(decode_for_size(bytes.bytes(), 0, 0)); }

namespace {

// How each pixel of one axis of a stretched picture mixes the source's pixels: shrinking averages
// the span of source pixels it covers, growing blends the two nearest source pixels. Weights are
// whole 4096ths that sum to exactly 4096, so a flat colour stays exactly that colour.
constexpr int kWeightBits = 12;

struct Taps {
  std::vector<int> first;                 // per output pixel: the first source pixel it takes
  std::vector<std::size_t> begin;         // per output pixel and one more: where its weights start
  std::vector<std::uint32_t> weights;     // of the first source pixel and those after it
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

HICON icon(const PictureBytes& bytes) {
  const Pixels p = decode(bytes);
  if (p.empty()) return nullptr;
  Canvas colour(p.width, p.height);
  std::copy(p.data.begin(), p.data.end(), colour.pixels());
  HBITMAP mask = CreateBitmap(p.width, p.height, 1, 1, nullptr);
  // The colour bitmap is selected into its canvas; an icon needs it free.
  HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(colour.dc(), OBJ_BITMAP));
  HBITMAP copy = static_cast<HBITMAP>(CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ICONINFO info{TRUE, 0, 0, mask, copy};
  HICON h = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(copy);
  return h;
}

std::shared_ptr<const Pixels> PictureCache::scaled(const PictureBytes& bytes, int width, int height) {
  if (bytes.empty() || width <= 0 || height <= 0) return nullptr;
  return pictures_.get(bytes, width, height, [](const PictureBytes& b, int w, int h) {
    return std::make_shared<const Pixels>(stretch(premultiply(decode_for_size(b.bytes(), w, h)), w, h));
  });
}

void PictureCache::release_unheld() {
  // Large: 64 KiB of pixels and more; icons and portraits stay.
  pictures_.release_if([](const std::shared_ptr<const Pixels>& p) {
    return p && p.use_count() == 1 && p->data.size() * 4 >= 64 * 1024;
  });
}

}  // namespace ui::win32
