#pragma once
// The kit's look, told without a toolkit: what a control, a window's frame and a hover tip draw in
// each state, as a short list of steps in the painted box's own coordinates. Each backend paints
// the steps with its own calls, so a colour, an edge or the alignment rule is written here once.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "common/window_template.h"

namespace ui {
struct HoverTip;
}

namespace ui::look {

using common::ControlLook;
using common::Font;

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  static constexpr Colour rgb(std::uint32_t v) {
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
  }
  static constexpr Colour argb(std::uint32_t v) {
    return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), std::uint8_t(v >> 24)};
  }
  constexpr Colour with_alpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }
  // Brighter by `percent` (135: a third again), keeping the hue; past full brightness the colour
  // pales towards white.
  Colour lighter(int percent) const;
  bool visible() const { return a != 0; }
  bool operator==(const Colour&) const = default;
};

// Whether dark text reads on this colour.
bool is_light(Colour c);

inline constexpr Colour kNone{0, 0, 0, 0};
inline constexpr Colour kWhite{255, 255, 255};
// The kit's palette: dark panels with a thin gold edge, and a red that means "close".
inline constexpr Colour kGold{200, 170, 110};
inline constexpr Colour kCloseHover{196, 43, 28};
inline constexpr Colour kClosePressed{163, 36, 23};

struct Box {
  double x = 0, y = 0, width = 0, height = 0;
  Box inset(double left, double top, double right, double bottom) const {
    return {x + left, y + top, width - left - right, height - top - bottom};
  }
  Box inset(double by) const { return inset(by, by, by, by); }
  // A square of `side` on this box's centre.
  Box centred_square(double side) const {
    return {x + width / 2 - side / 2, y + height / 2 - side / 2, side, side};
  }
  bool operator==(const Box&) const = default;
};

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };
struct Align {
  HAlign h = HAlign::Centre;
  VAlign v = VAlign::Middle;
  bool operator==(const Align&) const = default;
};
// A kit label's alignment 0..8: horizontal = value / 3, vertical = value % 3; anything else centres.
Align label_alignment(int value);

// How a template's font size counts. The skinned kit's controls size their fonts in pixels (the
// character height; every kit layout is made for that); the layer's plain controls use points at
// 96 dpi.
enum class FontUnits { Pixels, Points };
FontUnits font_units(common::ControlKind kind);
int pixel_size(int size, FontUnits units);
// The kit's own font (hover tips, skin titles): 微软雅黑 9 points.
inline const Font kTipFont{"微软雅黑", 9, false, false};
inline const Font kTitleFont{"微软雅黑", 13, false, false};

// ---------------------------------------------------------------- steps
// Boxes are in the painted thing's coordinates, in pixels; a line is centred on its box's outline,
// so a 1-pixel edge on whole pixels sits at .5.

// A rectangle covered with a colour (blended when it is translucent).
struct Fill {
  Box box;
  Colour colour;
};
enum class Form { Rect, Rounded, Ellipse };
// A smoothed shape filled from `top` at its top to `bottom` at its bottom, its edge included (the
// same colour: a plain fill; kNone: no fill), and outlined with `edge` (kNone: no edge).
struct Shape {
  Box box;
  Form form = Form::Rect;
  double radius = 0;
  Colour top = kNone, bottom = kNone;
  Colour edge = kNone;
  double edge_width = 1;
};
// An "×": two strokes with round ends, corner to corner of the box.
struct Cross {
  Box box;
  Colour colour;
  double width = 1;
};
// The painted thing's one text (a caption, a label's text, a title, a tip).
struct Text {
  Box box;
  Font font;
  FontUnits units = FontUnits::Pixels;
  Colour colour;
  Align align;
  bool wrap = false;  // broken into lines at the box's width; otherwise one line, clipped
};
// The painted thing's picture, stretched to the box.
struct Picture {
  Box box;
};
using Step = std::variant<Fill, Shape, Cross, Text, Picture>;
using Steps = std::vector<Step>;

// ---------------------------------------------------------------- what is painted

// A control as the backend sees it at a paint.
struct ControlView {
  common::ControlKind kind = common::ControlKind::Inert;
  std::string_view skin;
  double width = 0, height = 0;
  Colour colour;                     // its text
  std::optional<Colour> background;  // its template's, when it has one
  Colour window_background;
  Font font;
  bool has_text = false;
  bool text_is_cross = false;   // a caption of just "×"
  bool text_breaks = false;     // the text holds a line break
  double line_height = 0;       // the font's line spacing, in pixels
  bool picture_shown = false;   // the backend has its picture to show at this size
  int align = 1;
  bool enabled = true;
  bool hover = false;
  bool pressed = false;
};
Steps control(const ControlView& c);

// A kit window's face: its background and, for a skinned window, the frame, title and close box.
struct WindowView {
  double width = 0, height = 0;
  Colour background;
  bool skin = false;
  bool has_title = false;
  bool close_box = false;
  bool close_hover = false;
  bool close_pressed = false;
};
Steps window(const WindowView& w);
// Where a skinned window's close box is.
Box close_box(double window_width);

// A hover tip: its size comes from the text's size, and it goes below the cursor, inside the screen.
inline constexpr double kTipPadX = 8, kTipPadY = 6, kTipBelowCursor = 22;
Font tip_font(const HoverTip& tip);
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
// The tip's top left for a tip of `width` x `height` and the cursor at `cursor` on a screen whose
// area starts at `left`,`top` and is `screen_width` x `screen_height`.
Point tip_place(int width, int height, Point cursor, int left, int top, int screen_width, int screen_height);
Steps tip(const HoverTip& tip, double width, double height);

// An edit box: its own widget on every platform, in these colours.
struct EditLook {
  Colour base, text;
  Colour border{74, 80, 92}, focus_border = kGold;
  Colour selection{61, 111, 176}, selection_text = kWhite;
  Colour scroll_handle{90, 96, 108};
  int radius = 3, pad_x = 3;
  bool multiline = false;
};
EditLook edit(const common::ControlTemplate& t);

}  // namespace ui::look
