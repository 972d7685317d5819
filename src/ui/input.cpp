#include "ui/ui.h"

namespace ui {

namespace {

// Where a control lies in its window's client area: its own position plus its parents'.
std::pair<int, int> window_position(const WindowState& w, const ControlState& c) {
  int x = c.x, y = c.y;
  for (const ControlTemplate* p = c.tmpl; !p->parent.empty();) {
    const ControlState* parent = w.control(p->parent);
    if (!parent) break;
    x += parent->x;
    y += parent->y;
    p = parent->tmpl;
  }
  return {x, y};
}

}  // namespace

void Ui::click(std::string_view window, std::string_view control) {
  const WindowState* w = this->window(window);
  const ControlState* target = w ? w->control(control) : nullptr;
  if (!target) return;
  const auto [x, y] = window_position(*w, *target);
  click_at(window, x + target->width / 2, y + target->height / 2);
}

void Ui::click_at(std::string_view window, int x, int y) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || !w->visible || w->closing) return;
  // The one rule for every click: it reaches the topmost control under the point that takes
  // clicks; the others (group boxes, pictures, labels without a click event) let it through.
  ControlState* hit = nullptr;
  for (auto& c : w->controls) {  // later controls lie on top
    if (!c.on_screen() || !c.tmpl->takes_clicks()) continue;
    const auto [cx, cy] = window_position(*w, c);
    if (x >= cx && x < cx + c.width && y >= cy && y < cy + c.height) hit = &c;
  }
  if (!hit) return;
  hide_tip();
  const std::string name(window), hit_name = hit->tmpl->name;
  if (auto it = hit->tmpl->events.find("click"); it != hit->tmpl->events.end())
    dispatch(it->second, Event{name, hit_name, "click"});
  else if (hit->tmpl->info().edit())
    focus(name, hit_name);
}

void Ui::press_escape(std::string_view window) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || !w->tmpl->esc_closes || w->closing) return;
  destroy_window(std::string(window));
}

void Ui::close_box(std::string_view window) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || w->closing || !(w->tmpl->close_box || w->tmpl->skin_close)) return;
  destroy_window(std::string(window));
}

void Ui::system_close(std::string_view window) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || w->closing) return;
  destroy_window(std::string(window));
}

void Ui::focus(std::string_view window, std::string_view control) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled) return;
  ControlState* c = w->control(control);
  if (!c) return;
  if (auto it = c->tmpl->events.find("got_focus"); it != c->tmpl->events.end())
    dispatch(it->second, Event{std::string(window), std::string(control), "got_focus"});
}

void Ui::user_typed(std::string_view window, std::string_view control, std::string text) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled) return;
  if (ControlState* c = w->control(control)) c->text = std::move(text);
}

void Ui::user_moved(std::string_view window, int x, int y) {
  if (WindowState* w = this->window(window)) {
    w->x = x;
    w->y = y;
  }
}

}  // namespace ui
