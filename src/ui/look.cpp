/*
 * Describes how kit controls, window frames and hover tips look, as toolkit-free lists of paint
 * steps. control() picks a painter from the kind's look: button and picture_button draw faces that
 * change with hover and press, labels choose alignment and wrapping, and groups draw an edge.
 * window() builds the background, frame, title and close box. tip_place and tip() position and
 * draw a hover tip. The colour helpers lighter and is_light pick contrasting faces and captions,
 * so a caption stays readable on its background in every state.
 */
#include "ui/look.h"

#include <algorithm>
#include <cmath>

#include "ui/ui.h"

namespace ui::look {

Colour Colour::lighter(int percent) const {
  // In HSV: the value grows by the factor; what goes past full brightness comes off the saturation.
  const int max = std::max({r, g, b}), min = std::min({r, g, b});
  if (max == 0) return *this;  // black has no brightness to multiply
  double value = max * percent / 100.0;
  double saturation = 255.0 * (max - min) / max;
  if (value > 255) {
    // Saturation never drops below 0, so a large overshoot ends at white.
    saturation = std::max(0.0, saturation - (value - 255));
    value = 255;
  }
  // Each channel keeps its place between the lowest and the highest.
  const double low = value * (1 - saturation / 255);
  auto channel = [&](int c) {
    // For a grey, with max equal to min, every channel takes the full value and the colour stays
    // grey.
    const double t = max == min ? 1.0 : double(c - min) / (max - min);
    return std::uint8_t(std::lround(low + (value - low) * t));
  };
  return {channel(r), channel(g), channel(b), a};
}

// Weighted brightness with 299/587/114 weights. A colour counts as light when the weighted average
// exceeds 140, so mid grey (128,128,128), at 128000, counts as dark.
bool is_light(Colour c) { return c.r * 299 + c.g * 587 + c.b * 114 > 140000; }

Align label_alignment(int value) {
  // A negative value keeps the default of centre and middle. Otherwise any h or v other than 0 or
  // 2 centres, so 5 gives centre and bottom.
  if (value < 0) return {};
  const int h = value / 3, v = value % 3;
  return {h == 0 ? HAlign::Left : h == 2 ? HAlign::Right : HAlign::Centre,
          v == 0 ? VAlign::Top : v == 2 ? VAlign::Bottom : VAlign::Middle};
}

FontUnits font_units(common::ControlKind kind) {
  return common::kind_info(kind).plain ? FontUnits::Points : FontUnits::Pixels;
}

int pixel_size(int size, FontUnits units) {
  // Points become pixels at 96 dpi. For example, 9 points give 12 pixels.
  return units == FontUnits::Pixels ? size : static_cast<int>(std::lround(size * 96.0 / 72.0));
}

namespace {

Colour dimmed(Colour c) { return c.with_alpha(110); }

// A kit button: its picture, or a face that suits its caption's colour, and the caption.
void button(const ControlView& c, const Box& all, Steps& out) {
  // Hover counts only on an enabled button, and a press shows only while the mouse is still over
  // it.
  const bool hover = c.enabled && c.hover;
  const bool down = hover && c.pressed;
  // A half-pixel inset puts the 1-pixel edge on pixel centres.
  const Box r = all.inset(0.5);
  Colour caption = c.enabled ? c.colour : dimmed(c.colour);
  const bool flat = c.skin == "flat" || c.text_is_cross;

  // A shown picture takes precedence over any skin.
  if (c.picture_shown) {
    out.push_back(Picture{all});
    if (hover) out.push_back(Fill{all, kWhite.with_alpha(down ? 16 : 34)});
  } else if (c.skin == "close") {
    // The close mark of a kit frame: a cross that turns white on red under the mouse.
    const double side = std::min(r.width, r.height);
    if (hover) {
      const Colour red = down ? kClosePressed : kCloseHover;
      out.push_back(Shape{r.centred_square(side), Form::Rounded, 3, red, red});
    }
    // The cross is 42% of the shorter side, with a width of at least 1.5. A 28-pixel side gives a
    // width of 2. The early return means a close skin never draws its caption.
    out.push_back(Cross{r.centred_square(side * 0.42), hover ? kWhite : caption, std::max(1.5, side / 14)});
    return;
  } else if (flat) {
    if (hover) {
      const Colour glow = kWhite.with_alpha(down ? 18 : 30);
      out.push_back(Shape{r, Form::Rounded, 4, glow, glow});
      // A hovered flat button brightens its caption as well as adding the glow.
      caption = caption.lighter(135);
    }
  } else {
    // Dark captions sit on a light face, light captions on a dark one, so both stay readable.
    Colour top, bottom, edge;
    // A dark caption gets a light gradient and a light caption a dark one, each with its own hover
    // and pressed shades.
    if (!is_light(c.colour)) {
      top = down ? Colour{200, 203, 208} : hover ? Colour{255, 255, 255} : Colour{243, 244, 246};
      bottom = down ? Colour{232, 233, 235} : hover ? Colour{222, 226, 232} : Colour{211, 214, 219};
      edge = hover ? Colour{74, 144, 217} : Colour{141, 147, 156};
    } else {
      top = down ? Colour{34, 37, 43} : hover ? Colour{93, 101, 118} : Colour{75, 82, 96};
      bottom = down ? Colour{56, 62, 73} : hover ? Colour{53, 58, 68} : Colour{43, 47, 55};
      edge = hover ? kGold : Colour{104, 112, 128};
    }
    // A disabled button keeps its face but fades its edge.
    if (!c.enabled) edge = edge.with_alpha(120);
    out.push_back(Shape{r, Form::Rounded, 3, top, bottom, edge, 1});
  }
  if (!c.has_text) return;
  // While pressed, the caption drops one pixel.
  const Box text_box = down ? Box{all.x, all.y + 1, all.width, all.height} : all;
  out.push_back(Text{text_box, c.font, font_units(c.kind), caption, {}, false});
}

// A picture button: its picture, or a cross in a circle that turns red under the mouse.
void picture_button(const ControlView& c, const Box& all, Steps& out) {
  const bool hover = c.enabled && c.hover;
  if (c.picture_shown) {
    out.push_back(Picture{all});
    if (hover) out.push_back(Fill{all, kWhite.with_alpha(c.pressed ? 16 : 34)});
    return;
  }
  const Box r = all.inset(1.5);
  const double side = std::min(r.width, r.height);
  const Colour face = hover ? (c.pressed ? kClosePressed : kCloseHover) : kNone;
  // Without hover the circle has no fill and only a grey outline.
  out.push_back(Shape{r.centred_square(side), Form::Ellipse, 0, face, face, hover ? kWhite : Colour{184, 184, 184},
                      std::max(1.5, side / 16)});
  out.push_back(Cross{r.centred_square(side * 0.38), hover ? kWhite : Colour{200, 200, 200}, std::max(1.5, side / 14)});
}

}  // namespace

Steps control(const ControlView& c) {
  Steps out;
  const ControlLook kind_look = common::kind_info(c.kind).look;
  // An unseen kind paints nothing, not even its background.
  if (kind_look == ControlLook::Unseen) return out;
  const Box all{0, 0, c.width, c.height};
  // Buttons skip the template background because their painters draw their own face.
  if (c.background && !common::kind_info(c.kind).button()) out.push_back(Fill{all, *c.background});
  switch (kind_look) {
    case ControlLook::Button: button(c, all, out); break;
    case ControlLook::PictureButton: picture_button(c, all, out); break;
    case ControlLook::Picture:
      if (c.picture_shown) out.push_back(Picture{all});
      break;
    case ControlLook::Label:
      if (c.has_text) {
        // Lines break only when the box can show more than one; a one-line box clips instead.
        const bool wrap = c.text_breaks || c.height >= 2 * c.line_height;
        out.push_back(Text{all, c.font, font_units(c.kind), c.enabled ? c.colour : dimmed(c.colour),
                           label_alignment(c.align), wrap});
      }
      break;
    case ControlLook::Group: {
      // The group edge is translucent black on a light window and translucent white on a dark one.
      const Colour edge = is_light(c.window_background) ? Colour{0, 0, 0, 70} : Colour{255, 255, 255, 60};
      out.push_back(Shape{all.inset(0.5), Form::Rounded, 4, kNone, kNone, edge, 1});
      break;
    }
    case ControlLook::Edit:  // a text box widget of its own, never painted from steps
    case ControlLook::Unseen: break;
  }
  return out;
}

// The box is 30 by 24, 36 from the right edge. A 400-wide window puts it at x 364.
Box close_box(double window_width) { return {window_width - 36, 5, 30, 24}; }

Steps window(const WindowView& w) {
  // The background fill is always the first step, for skinned and plain windows alike.
  Steps out{Fill{{0, 0, w.width, w.height}, w.background}};
  if (!w.skin) return out;
  const bool light = is_light(w.background);
  const Box outer{0.5, 0.5, w.width - 1, w.height - 1};
  out.push_back(Shape{outer, Form::Rect, 0, kNone, kNone, light ? Colour{138, 138, 138} : Colour{8, 9, 11}, 1});
  out.push_back(Shape{outer.inset(1), Form::Rect, 0, kNone, kNone, kGold.with_alpha(light ? 160 : 120), 1});
  // The title box ends 46 pixels from the right, which leaves room for the close box.
  if (w.has_title)
    out.push_back(Text{{10, 5, w.width - 56, 24}, kTitleFont, FontUnits::Pixels,
                       light ? Colour{40, 40, 40} : Colour{232, 232, 232}, {HAlign::Left, VAlign::Middle}, false});
  if (w.close_box) {
    const Box box = close_box(w.width);
    if (w.close_hover) out.push_back(Fill{box, w.close_pressed ? kClosePressed : kCloseHover});
    out.push_back(Cross{box.centred_square(9), w.close_hover ? kWhite : Colour{200, 200, 200}, 1.6});
  }
  return out;
}

Font tip_font(const HoverTip& tip) {
  // A tip with no font name uses the kit font. A named font keeps the kit size, not bold or
  // italic.
  return tip.font.empty() ? kTipFont : Font{tip.font, kTipFont.size, false, false};
}

Point tip_place(int width, int height, Point cursor, int left, int top, int screen_width, int screen_height) {
  Point at{cursor.x, cursor.y + static_cast<int>(kTipBelowCursor)};
  // x is clamped inside the screen. The max() keeps a tip wider than the screen at the left edge.
  // For example, a 300-wide tip at cursor x 1800 on a 1920 screen goes to 1620.
  at.x = std::clamp(at.x, left, std::max(left, left + screen_width - width));
  // When the tip does not fit below, it flips above the cursor with a 4-pixel gap. The top edge is
  // not checked.
  if (at.y + height > top + screen_height) at.y = cursor.y - height - 4;  // no room below
  return at;
}

Steps tip(const HoverTip& t, double width, double height) {
  const Box all{0, 0, width, height};
  Steps out{Shape{all, t.corner > 0 ? Form::Rounded : Form::Rect, double(t.corner), Colour::argb(t.top_color),
                  Colour::argb(t.bottom_color), Colour::argb(t.border_color), 1}};
  // The inner border is drawn only when its alpha byte is nonzero.
  if (t.inner_border_color >> 24) out.push_back(Shape{all.inset(1.5), Form::Rect, 0, kNone, kNone, Colour::argb(t.inner_border_color), 1});
  out.push_back(Text{all.inset(kTipPadX, kTipPadY, kTipPadX, kTipPadY), tip_font(t), FontUnits::Points,
                     Colour::argb(t.text_color), {HAlign::Left, VAlign::Top}, true});
  return out;
}

EditLook edit(const common::ControlTemplate& t) {
  EditLook e;
  // A template without a background gets a dark grey base.
  e.base = t.background ? Colour::rgb(*t.background) : Colour{22, 24, 28};
  e.text = Colour::rgb(t.color);
  // A box taller than 40 pixels is multiline even without the template flag.
  e.multiline = t.multiline || t.height > 40;
  return e;
}

}  // namespace ui::look
