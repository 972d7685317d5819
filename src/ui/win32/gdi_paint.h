#pragma once
// The kit on GDI: text in the layer's UTF-8 and back, fonts, text measured and drawn by GDI, the
// DIB canvas that the look's steps are painted on (by the rasteriser, text by GDI), and icons.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/look.h"
#include "ui/raster/canvas.h"
#include "ui/raster/lines.h"
#include "ui/raster/pictures.h"
#include "ui/ui.h"
// After the layer's headers: <windows.h> defines macros that share names with the layer's constants.
#include <windows.h>

namespace ui::win32 {

using raster::Line;
using raster::PictureCache;
using raster::Pixels;

// UTF-8 to UTF-16 and back; the layer's line breaks (CRLF) stay as they are.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);
// Text as shown: CRLF and lone CR become one line break.
std::wstring display_text(std::string_view utf8);

// A template font on this system, by the template's face name; kept for the run.
HFONT font(const common::Font& f, look::FontUnits units);
// The font's line spacing in pixels.
int line_height(HFONT font);

// Where a text's lines break in the font selected into `dc` (raster::break_lines) and how wide
// each is.
std::vector<Line> layout(HDC dc, std::wstring_view text, int max_width);

// Premultiplied 32-bit pixels (0xAARRGGBB), top row first, also selectable into a GDI device context.
class Canvas {
 public:
  // `gdi`: the pixels are a DIB section selected into a memory DC (for GDI's text, BitBlt and
  // layered windows); otherwise plain memory, which the look's own steps paint on alone.
  Canvas(int width, int height, bool gdi = true);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::uint32_t* pixels() { return pixels_; }
  const std::uint32_t* pixels() const { return pixels_; }
  // The pixels for the rasteriser, once GDI has finished drawing on them.
  raster::Surface surface();
  raster::View view() const;
  HDC dc() const { return dc_; }  // a memory DC holding the canvas; nullptr for plain memory
  void clear();

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
  std::vector<std::uint32_t> memory_;  // the pixels of a plain canvas
};

// Paints the look's steps on the canvas; `text` and `picture` are what the steps' text and picture
// stand for.
void paint(Canvas& canvas, const look::Steps& steps, std::wstring_view text, const Pixels* picture = nullptr);

// A rectangle of a canvas put over another canvas at `x`,`y` (source over), inside `clip` and
// outside every rectangle of `holes`, all in the target's coordinates.
void compose(Canvas& target, const Canvas& source, int x, int y, const RECT& clip, const std::vector<RECT>& holes);

// An icon from a picture (window icons); nullptr when it cannot be decoded.
HICON icon(const PictureBytes& bytes);

}  // namespace ui::win32
