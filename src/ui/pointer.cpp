// The pointer over the program's windows: the hover chain, the pressed control, the close box,
// clicks and where a drag may start. The backend reports raw moves, presses and releases.
#include <algorithm>
#include <utility>

#include "ui/ui.h"

namespace ui {

void Ui::repaint_control(WindowState& w, int i) {
  // Only a control that takes clicks looks different under the pointer or pressed.
  if (i < 0 || !w.controls[static_cast<std::size_t>(i)].tmpl->takes_clicks()) return;
  const Rect r = scene::visible_rect(w, static_cast<std::size_t>(i));
  if (!r.empty()) backend_.repaint(w, r);
}

void Ui::set_hover(WindowState& w, std::vector<int> chain) {
  if (chain == w.pointer.hover) return;
  // Leaving first, innermost first; then entering, outermost first. A handler may close the
  // window: the names are kept, and each step looks the window up again.
  const std::string name = w.tmpl->name;
  const std::uint64_t generation = w.generation;
  std::vector<int> old = std::exchange(w.pointer.hover, chain);
  std::vector<std::string> left, entered;
  for (auto it = old.rbegin(); it != old.rend(); ++it)
    if (std::find(chain.begin(), chain.end(), *it) == chain.end()) {
      repaint_control(w, *it);
      left.push_back(w.controls[static_cast<std::size_t>(*it)].tmpl->name);
    }
  for (int i : chain)
    if (std::find(old.begin(), old.end(), i) == old.end()) {
      repaint_control(w, i);
      entered.push_back(w.controls[static_cast<std::size_t>(i)].tmpl->name);
    }
  auto still_here = [&] {
    const WindowState* s = window(name);
    return s && s->generation == generation;
  };
  for (const std::string& c : left) {
    if (!still_here()) return;
    mouse_leave(name, c);
  }
  for (const std::string& c : entered) {
    if (!still_here()) return;
    mouse_enter(name, c);
  }
}

void Ui::set_close_state(WindowState& w, bool hover, bool pressed) {
  if (hover == w.pointer.close_hover && pressed == w.pointer.close_pressed) return;
  w.pointer.close_hover = hover;
  w.pointer.close_pressed = pressed;
  backend_.repaint(w, scene::close_box(w));
}

void Ui::pointer_moved(std::string_view window, int x, int y) {
  WindowState* w = this->window(window);
  if (!w || w->closing) return;
  // The pointer is over one window at a time: one whose leave went unreported is left now.
  for (auto& other : windows_)
    if (other.get() != w && (!other->pointer.hover.empty() || other->pointer.close_hover))
      pointer_left(other->tmpl->name);
  w = this->window(window);
  if (!w) return;
  // A window waiting behind a modal one takes no pointer.
  const std::vector<int> chain = w->enabled ? scene::chain_at(*w, x, y) : std::vector<int>{};
  const bool moved = x != w->pointer.x || y != w->pointer.y;
  w->pointer.x = x;
  w->pointer.y = y;
  if (chain != w->pointer.hover) {
    set_hover(*w, chain);
  } else if (!chain.empty() && moved) {
    mouse_move(window, w->controls[static_cast<std::size_t>(chain.back())].tmpl->name);
  }
  if ((w = this->window(window)) && !w->closing)
    set_close_state(*w, w->enabled && scene::on_close_box(*w, x, y), w->pointer.close_pressed);
}

bool Ui::pointer_pressed(std::string_view window, int x, int y) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || !w->visible || w->closing) return false;
  if (scene::on_close_box(*w, x, y)) {
    set_close_state(*w, true, true);
    return false;
  }
  const int target = scene::click_target(*w, x, y);
  if (target >= 0) {
    // An edit box takes its own presses (the caret, a selection); the layer hears of its focus.
    if (!w->controls[static_cast<std::size_t>(target)].tmpl->info().edit()) {
      w->pointer.pressed = target;
      repaint_control(*w, target);
    }
    return false;
  }
  return scene::drag_allowed_at(*w, x, y);
}

void Ui::pointer_released(std::string_view window, int x, int y) {
  WindowState* w = this->window(window);
  if (!w) return;
  if (w->pointer.close_pressed) {
    set_close_state(*w, scene::on_close_box(*w, x, y), false);
    if (scene::close_box(*w).contains(x, y)) close_box(window);
    return;
  }
  const int was = std::exchange(w->pointer.pressed, -1);
  if (was < 0) return;
  repaint_control(*w, was);
  // A click is a press and a release on the same control.
  if (scene::visible_rect(*w, static_cast<std::size_t>(was)).contains(x, y)) click_at(window, x, y);
}

void Ui::pointer_left(std::string_view window) {
  WindowState* w = this->window(window);
  if (!w) return;
  set_hover(*w, {});
  if ((w = this->window(window))) set_close_state(*w, false, w->pointer.close_pressed);
}

void Ui::pointer_cancelled(std::string_view window) {
  WindowState* w = this->window(window);
  if (!w) return;
  repaint_control(*w, std::exchange(w->pointer.pressed, -1));
  set_close_state(*w, w->pointer.close_hover, false);
}

}  // namespace ui
