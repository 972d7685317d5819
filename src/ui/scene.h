#pragma once
// A loaded window's controls as a scene: the tree, where each control lies, whether it is on
// screen, the order it is painted in, and which control the pointer or a click finds at a point.
// Every rule about where things are is here once; the backends paint in this order and ask here.
// Points and rectangles are in the window's client area.
#include <cstddef>
#include <vector>

#include "ui/look.h"

namespace ui {

struct WindowState;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  Rect intersected(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

namespace scene {

// Links each control to its parent and orders the window's controls for painting: children lie
// above their parent; among siblings the controls that take clicks lie above those that take
// none, and otherwise template order is bottom to top. The layer calls it when a window is built.
void arrange(WindowState& w);

// The control's rectangle: its own place plus its parents'.
Rect rect(const WindowState& w, std::size_t i);
// Shown: on screen by its own state and by every ancestor's.
bool shown(const WindowState& w, std::size_t i);
// What of it can be seen: its rectangle clipped by its parents'; empty when it is not shown.
Rect visible_rect(const WindowState& w, std::size_t i);
// Whether one is the other's ancestor.
bool related(const WindowState& w, std::size_t a, std::size_t b);
// Where a control that takes no clicks lets a click-taking control beneath it (in another branch)
// show through: it is neither painted nor found by the pointer there.
std::vector<Rect> holes(const WindowState& w, std::size_t i);
// The topmost control the pointer finds at a point (one that shows), or -1.
int control_at(const WindowState& w, int x, int y);
// That control and its ancestors, outermost first.
std::vector<int> chain_at(const WindowState& w, int x, int y);
// The topmost shown control at a point that takes clicks, or -1: the one a click there reaches.
int click_target(const WindowState& w, int x, int y);
// The skin's close box, where no control lies over it.
Rect close_box(const WindowState& w);
bool on_close_box(const WindowState& w, int x, int y);
// A press there may start moving the window: it is movable, and nothing there takes the press.
bool drag_allowed_at(const WindowState& w, int x, int y);

// The views the look paints from, built here once for every backend. The backend adds what only
// it can measure: the font's line spacing, and whether it has the picture ready at this size.
// Whether a control's look shows its picture (buttons and picture boxes).
bool shows_picture(const WindowState& w, std::size_t i);
look::ControlView control_view(const WindowState& w, std::size_t i, double line_height, bool picture_ready);
// The window's face, its client area `width` x `height`.
look::WindowView window_view(const WindowState& w, double width, double height);

}  // namespace scene
}  // namespace ui
