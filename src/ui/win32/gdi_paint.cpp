#include "ui/win32/gdi_paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "common/gbk.h"
#include "ui/raster/shapes.h"

namespace ui::win32 {

// ---------------------------------------------------------------- text

// The program's one UTF-8 <-> UTF-16 conversion, as wide strings for user32 and gdi32.
std::wstring wide(std::string_view s) {
  const gbk::Bytes units = gbk::utf8_to_utf16(s);
  std::wstring out(units.size() / 2, L'\0');
  if (!out.empty()) std::memcpy(out.data(), units.data(), out.size() * 2);
  return out;
}

std::string utf8(std::wstring_view s) {
  return gbk::utf16_to_utf8(std::string_view(reinterpret_cast<const char*>(s.data()), s.size() * 2));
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

// GDI's measure of the text being laid out, in the font selected into the DC.
class GdiMeasure final : public raster::TextMeasure {
 public:
  GdiMeasure(HDC dc, std::wstring_view text) : dc_(dc), text_(text) {}
  int width(std::size_t begin, std::size_t end) const override {
    SIZE size{};
    if (end > begin) GetTextExtentPoint32W(dc_, text_.data() + begin, static_cast<int>(end - begin), &size);
    return size.cx;
  }
  std::size_t fit(std::size_t begin, std::size_t end, int max_width) const override {
    int fit = static_cast<int>(end - begin);
    SIZE size{};
    GetTextExtentExPointW(dc_, text_.data() + begin, static_cast<int>(end - begin), max_width, &fit, nullptr, &size);
    return static_cast<std::size_t>(std::max(fit, 0));
  }

 private:
  HDC dc_;
  std::wstring_view text_;
};

}  // namespace

std::vector<Line> layout(HDC dc, std::wstring_view text, int max_width) {
  const std::u16string units(text.begin(), text.end());  // the same UTF-16 units
  return raster::break_lines(units, max_width, GdiMeasure(dc, text));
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

raster::Surface Canvas::surface() {
  GdiFlush();
  return {pixels_, width_, height_};
}

raster::View Canvas::view() const {
  GdiFlush();
  return {pixels_, width_, height_};
}

void Canvas::clear() {
  GdiFlush();
  std::fill(pixels_, pixels_ + std::size_t(width_) * height_, 0u);
}

namespace {

// The text drawn white on black in a mask of the box's size (grey-scale smoothing), and its colour
// laid on the canvas through the mask: GDI's text keeps no alpha of its own.
void paint_text(Canvas& canvas, const look::Text& t, std::wstring_view text) {
  if (text.empty() || !t.colour.visible()) return;
  const int left = static_cast<int>(std::lround(t.box.x)), top = static_cast<int>(std::lround(t.box.y));
  const int width = static_cast<int>(std::lround(t.box.width)), height = static_cast<int>(std::lround(t.box.height));
  if (width <= 0 || height <= 0) return;
  // One mask for every text, grown as needed: a DIB section and its DC cost more than the text.
  static Canvas* scratch = nullptr;
  if (!scratch || scratch->width() < width || scratch->height() < height) {
    const int w = std::max(width, scratch ? scratch->width() : 0), h = std::max(height, scratch ? scratch->height() : 0);
    delete scratch;
    scratch = new Canvas(w, h);
  }
  Canvas& mask = *scratch;
  const raster::Surface blank = mask.surface();
  for (int my = 0; my < height; ++my) std::fill_n(blank.row(my), width, 0u);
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
  raster::lay_through_mask(canvas.surface(), left, top, mask.view(), width, height, t.colour);
}

}  // namespace

void paint(Canvas& canvas, const look::Steps& steps, std::wstring_view text, const Pixels* picture) {
  raster::paint(canvas.surface(), steps, picture, [&](const look::Text& t) { paint_text(canvas, t, text); });
}

void compose(Canvas& target, const Canvas& source, int x, int y, const RECT& clip, const std::vector<RECT>& holes) {
  std::vector<raster::Rect> rects;
  rects.reserve(holes.size());
  for (const RECT& h : holes)
    rects.push_back({static_cast<int>(h.left), static_cast<int>(h.top), static_cast<int>(h.right), static_cast<int>(h.bottom)});
  raster::compose(target.surface(), source.view(), x, y,
                  {static_cast<int>(clip.left), static_cast<int>(clip.top), static_cast<int>(clip.right),
                   static_cast<int>(clip.bottom)},
                  rects);
}

// ---------------------------------------------------------------- icons

HICON icon(const PictureBytes& bytes) {
  const Pixels p = raster::decode(bytes);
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

}  // namespace ui::win32
