#pragma once
// The kit on GDI: text in the layer's UTF-8 and back, fonts, line layout, a canvas of premultiplied
// pixels that the look's steps are painted on (shapes smoothed here, text by GDI), and the cache of
// decoded, scaled pictures.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/look.h"
#include "ui/shown_pictures.h"
#include "ui/ui.h"
// After the layer's headers: <windows.h> defines macros that share names with the layer's constants.
#include <windows.h>

namespace ui::win32 {

// UTF-8 to UTF-16 and back; the layer's line breaks (CRLF) stay as they are.
std::wstring wide(std::string_view utf8);
std::string utf8(std::wstring_view wide);
// Text as shown: CRLF and lone CR become one line break.
std::wstring display_text(std::string_view utf8);

// A template font on this system, by the template's face name; kept for the run.
HFONT font(const common::Font& f, look::FontUnits units);
// The font's line spacing in pixels.
int line_height(HFONT font);

// Where a text's lines break and how wide each is. Lines break at the text's own breaks and, when
// `max_width` > 0, where the next word would pass it: after a space, or between Chinese characters
// (never before closing punctuation nor after opening punctuation); a word wider than the line is
// broken where it must.
struct Line {
  std::size_t begin = 0, end = 0;  // into the text
  int width = 0;
};
std::vector<Line> layout(HDC dc, std::wstring_view text, int max_width);
// Whether a line may break between `before` and `after`.
bool may_break_between(wchar_t before, wchar_t after);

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

// A picture at the size it is painted, premultiplied.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;
  bool empty() const { return data.empty(); }
};

// Paints the look's steps on the canvas; `text` and `picture` are what the steps' text and picture
// stand for.
void paint(Canvas& canvas, const look::Steps& steps, std::wstring_view text, const Pixels* picture = nullptr);

// A rectangle of a canvas put over another canvas at `x`,`y` (source over), inside `clip` and
// outside every rectangle of `holes`, all in the target's coordinates.
void compose(Canvas& target, const Canvas& source, int x, int y, const RECT& clip, const std::vector<RECT>& holes);

// The decoded picture, full size, premultiplied; empty for empty or undecodable bytes.
Pixels decode(const PictureBytes& bytes);
// A picture stretched to exactly width x height with a smoothing filter.
Pixels stretch(const Pixels& source, int width, int height);
// An icon from a picture (window icons); nullptr when it cannot be decoded.
HICON icon(const PictureBytes& bytes);

// Pictures as shown: each decoded when first painted, at the size it is painted, and kept only at
// that size. One entry per picture and size.
class PictureCache {
 public:
  std::shared_ptr<const Pixels> scaled(const PictureBytes& bytes, int width, int height);
  // Drops the large pictures no control holds any more.
  void release_unheld();
  std::size_t entries() const { return pictures_.entries(); }

 private:
  ShownPictures<std::shared_ptr<const Pixels>> pictures_;
};

}  // namespace ui::win32
