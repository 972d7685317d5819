/*
 * Works out where a window's controls lie and which one a point finds. arrange fills each
 * control's parent index and the window's paint_order, and every other query here reads both, so
 * it must run before them. Positions and visibility come from walking each control's parent chain
 * up to a top-level control. Point queries walk paint_order from its end, so the control painted
 * last is tried first. holes lets a control that takes no clicks give way to a click-taking
 * control beneath it in another branch. The view builders copy control and window state into the
 * look's views.
 */
#include "ui/scene.h"

#include <algorithm>

#include "ui/look.h"
#include "ui/ui.h"

namespace ui {

// An overlap with no area gives the empty rectangle. For example {0,0,10,10} with {5,5,10,10}
// gives left 5, top 5, right 10, bottom 10, so {5,5,5,5}; rectangles that only share an edge give
// right == left and so {}.
Rect Rect::intersected(const Rect& o) const {
  const int left = std::max(x, o.x), top = std::max(y, o.y);
  const int right = std::min(x + width, o.x + o.width), bottom = std::min(y + height, o.y + o.height);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

namespace scene {

// Parents are found by template name, and the inner loop does not stop early, so when several
// controls carry that name the last one in template order becomes the parent. A parent name that
// matches nothing leaves -1, and the control is treated as top level.
void arrange(WindowState& w) {
  const std::size_t n = w.controls.size();
  for (std::size_t i = 0; i < n; ++i) {
    ControlState& c = w.controls[i];
    c.parent = -1;
    if (c.tmpl->parent.empty()) continue;
    for (std::size_t j = 0; j < n; ++j)
      if (w.controls[j].tmpl->name == c.tmpl->parent) c.parent = static_cast<int>(j);
  }
  w.paint_order.clear();
  w.paint_order.reserve(n);
  // The lambda takes itself as a parameter so it can recurse. For one parent it visits the
  // children that take no clicks, then those that do, and follows each child at once with its own
  // subtree, so a subtree lies above its parent. Controls whose parent chain never reaches a
  // top-level control are never added, so the point queries never find them.
  auto add = [&](auto& self, int parent) -> void {
    for (const bool takers : {false, true})
      for (std::size_t i = 0; i < n; ++i)
        if (w.controls[i].parent == parent && w.controls[i].tmpl->takes_clicks() == takers) {
          w.paint_order.push_back(i);
          self(self, static_cast<int>(i));
        }
  };
  add(add, -1);
}

// Offsets add up along the chain: a child at (5,5) inside a top-level parent at (10,20) lies at
// (15,25). The size is the control's own and is not clipped.
Rect rect(const WindowState& w, std::size_t i) {
  const ControlState& c = w.controls[i];
  int x = c.x, y = c.y;
  for (int p = c.parent; p >= 0; p = w.controls[p].parent) {
    x += w.controls[p].x;
    y += w.controls[p].y;
  }
  return {x, y, c.width, c.height};
}

// The walk starts at the control itself, so its own state counts as well as each ancestor's.
bool shown(const WindowState& w, std::size_t i) {
  for (int p = static_cast<int>(i); p >= 0; p = w.controls[p].parent)
    if (!w.controls[p].on_screen()) return false;
  return true;
}

Rect visible_rect(const WindowState& w, std::size_t i) {
  if (!shown(w, i)) return {};
  Rect r = rect(w, i);
  // Each ancestor's absolute rectangle clips in turn, so a child that sticks out of its parent
  // loses the part that lies outside.
  for (int p = w.controls[i].parent; p >= 0; p = w.controls[p].parent) r = r.intersected(rect(w, p));
  return r;
}

// Only proper ancestors count, so a control is not related to itself.
bool related(const WindowState& w, std::size_t a, std::size_t b) {
  for (int p = w.controls[a].parent; p >= 0; p = w.controls[p].parent)
    if (p == static_cast<int>(b)) return true;
  for (int p = w.controls[b].parent; p >= 0; p = w.controls[p].parent)
    if (p == static_cast<int>(a)) return true;
  return false;
}

std::vector<Rect> holes(const WindowState& w, std::size_t i) {
  std::vector<Rect> out;
  // A click-taking control never has holes.
  if (w.controls[i].tmpl->takes_clicks()) return out;
  // The control's whole rectangle is used, not its clipped one.
  const Rect own = rect(w, i);
  for (std::size_t j : w.paint_order) {
    if (j == i) break;  // only those beneath it
    if (!w.controls[j].tmpl->takes_clicks() || !shown(w, j) || related(w, i, j)) continue;
    const Rect r = rect(w, j).intersected(own);
    if (!r.empty()) out.push_back(r);
  }
  return out;
}

// A control is passed over where the point lies outside its visible part or inside one of its
// holes, so the search falls through to what is painted beneath it.
int control_at(const WindowState& w, int x, int y) {
  for (auto it = w.paint_order.rbegin(); it != w.paint_order.rend(); ++it) {
    const std::size_t i = *it;
    if (!visible_rect(w, i).contains(x, y)) continue;
    const std::vector<Rect> through = holes(w, i);
    if (std::none_of(through.begin(), through.end(), [&](const Rect& h) { return h.contains(x, y); }))
      return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> chain_at(const WindowState& w, int x, int y) {
  std::vector<int> chain;
  // Inserting at the front turns the upward walk into outermost-first order; the chain is empty
  // when control_at finds nothing.
  for (int i = control_at(w, x, y); i >= 0; i = w.controls[i].parent) chain.insert(chain.begin(), i);
  return chain;
}

// Unlike control_at, holes play no part here, and controls that take no clicks are never the
// answer.
int click_target(const WindowState& w, int x, int y) {
  for (auto it = w.paint_order.rbegin(); it != w.paint_order.rend(); ++it)
    if (w.controls[*it].tmpl->takes_clicks() && visible_rect(w, *it).contains(x, y)) return static_cast<int>(*it);
  return -1;
}

Rect close_box(const WindowState& w) {
  if (!w.tmpl->skin || !w.tmpl->skin_close) return {};
  const look::Box b = look::close_box(w.width);
  // The look's box is converted to whole pixels by casts that truncate toward zero.
  return {static_cast<int>(b.x), static_cast<int>(b.y), static_cast<int>(b.width), static_cast<int>(b.height)};
}

bool on_close_box(const WindowState& w, int x, int y) {
  // A control found at the point covers the close box there.
  return close_box(w).contains(x, y) && control_at(w, x, y) < 0;
}

bool drag_allowed_at(const WindowState& w, int x, int y) {
  return w.tmpl->movable && click_target(w, x, y) < 0 && !on_close_box(w, x, y);
}

bool shows_picture(const WindowState& w, std::size_t i) {
  const common::ControlLook shape = w.controls[i].tmpl->info().look;
  return shape == common::ControlLook::Button || shape == common::ControlLook::PictureButton ||
         shape == common::ControlLook::Picture;
}

// The backend supplies line_height and picture_ready, and picture_shown needs both the ready
// picture and a look that shows one. hover is true when this control appears anywhere in the
// pointer's hover list, while pressed needs an exact match. enabled is taken from the window as a
// whole.
look::ControlView control_view(const WindowState& w, std::size_t i, double line_height, bool picture_ready) {
  const ControlState& s = w.controls[i];
  const ControlTemplate& t = *s.tmpl;
  look::ControlView v;
  v.kind = t.kind;
  v.skin = t.skin;
  v.width = s.width;
  v.height = s.height;
  v.colour = look::Colour::rgb(t.color);
  if (t.background) v.background = look::Colour::rgb(*t.background);
  v.window_background = look::Colour::rgb(w.tmpl->background);
  v.font = t.font;
  v.has_text = !s.text.empty();
  // Set only when the whole text is the single multiplication-sign character.
  v.text_is_cross = s.text == "\u00D7";
  v.text_breaks = s.text.find('\n') != std::string::npos;
  v.line_height = line_height;
  v.picture_shown = picture_ready && shows_picture(w, i);
  v.align = s.align;
  v.enabled = w.enabled;
  const auto& hover = w.pointer.hover;
  v.hover = std::find(hover.begin(), hover.end(), static_cast<int>(i)) != hover.end();
  v.pressed = w.pointer.pressed == static_cast<int>(i);
  return v;
}

look::WindowView window_view(const WindowState& w, double width, double height) {
  look::WindowView v;
  // The size comes from the backend's client area, not from the window's stored width and height.
  v.width = width;
  v.height = height;
  v.background = look::Colour::rgb(w.tmpl->background);
  v.skin = w.tmpl->skin;
  v.has_title = !w.tmpl->skin_title.empty();
  v.close_box = w.tmpl->skin && w.tmpl->skin_close;
  v.close_hover = w.pointer.close_hover;
  v.close_pressed = w.pointer.close_pressed;
  return v;
}

}  // namespace scene
}  // namespace ui
