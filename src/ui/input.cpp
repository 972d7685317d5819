#include "ui/ui.h"

namespace ui {

void Ui::click(std::string_view window, std::string_view control) {
  WindowState* w = this->window(window);
  if (!w || !w->enabled || !w->visible || w->closing) return;
  ControlState* target = w->control(control);
  if (!target) return;
  // The click lands on the topmost clickable control under the centre of the named one.
  auto abs_pos = [w](const ControlState& c) {
    int x = c.x, y = c.y;
    for (const ControlTemplate* p = c.tmpl; !p->parent.empty();) {
      const ControlState* parent = w->control(p->parent);
      if (!parent) break;
      x += parent->x;
      y += parent->y;
      p = parent->tmpl;
    }
    return std::pair{x, y};
  };
  auto [tx, ty] = abs_pos(*target);
  const int cx = tx + target->width / 2, cy = ty + target->height / 2;
  ControlState* hit = nullptr;
  for (auto& c : w->controls) {  // later controls lie on top
    if (!c.visible || (c.tmpl->info().button() && !c.shown) || !c.tmpl->takes_clicks()) continue;
    auto [x, y] = abs_pos(c);
    if (cx >= x && cx < x + c.width && cy >= y && cy < y + c.height) hit = &c;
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
