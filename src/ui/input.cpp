/*
 * Turns user input, real or scripted, into effects on the Ui's windows. A click by control name
 * aims at the control's centre and goes through the same hit test as a click by position. That hit
 * test either dispatches the click event or focuses an edit. Escape, the close box and a system
 * close destroy the window when the window and its template allow it. Typed text replaces a
 * control's text with normalised line breaks.
 */
#include "ui/ui.h"

namespace ui {

void Ui::click(std::string_view window, std::string_view control) {
  const WindowState* w = this->window(window);
  const ControlState* target = w ? w->control(control) : nullptr;
  if (!target) return;
  // The control's index comes from its pointer offset into the window's controls vector.
  const Rect r = scene::rect(*w, static_cast<std::size_t>(target - w->controls.data()));
  // The click lands on the rectangle's centre, with integer halves. For example, x 10 and width 81
  // give 50.
  click_at(window, r.x + r.width / 2, r.y + r.height / 2);
}

void Ui::click_at(std::string_view window, int x, int y) {
  WindowState* w = this->window(window);
  // Clicks on disabled, hidden or closing windows are dropped.
  if (!w || !w->enabled || !w->visible || w->closing) return;
  // The one rule for every click: it reaches the topmost shown control there that takes clicks;
  // the others (group boxes, pictures, labels without a click event) let it through.
  const int i = scene::click_target(*w, x, y);
  if (i < 0) return;
  const ControlState* hit = &w->controls[static_cast<std::size_t>(i)];
  hide_tip();
  // The names are copied before dispatch so the event does not point into the window's controls,
  // which a handler may close.
  const std::string name(window), hit_name = hit->tmpl->name;
  // A click handler takes precedence. Without one, an edit control only takes focus, and any other
  // control does nothing.
  if (auto it = hit->tmpl->events.find("click"); it != hit->tmpl->events.end())
    dispatch(it->second, Event{name, hit_name, "click"});
  else if (hit->tmpl->info().edit())
    focus(name, hit_name);
}

void Ui::press_escape(std::string_view window) {
  WindowState* w = this->window(window);
  // Escape closes only windows whose template sets esc_closes.
  if (!w || !w->enabled || !w->tmpl->esc_closes || w->closing) return;
  destroy_window(std::string(window));
}

void Ui::close_box(std::string_view window) {
  WindowState* w = this->window(window);
  // The close box needs either a plain close box or a skinned one in the template.
  if (!w || !w->enabled || w->closing || !(w->tmpl->close_box || w->tmpl->skin_close)) return;
  destroy_window(std::string(window));
}

void Ui::system_close(std::string_view window) {
  WindowState* w = this->window(window);
  // A close from the system ignores the template's close flags and checks only enabled and
  // closing.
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
  ControlState* c = w->control(control);
  if (!c) return;
  // Each toolkit's box has its own line breaks; the text comes back with those it was given.
  c->text.clear();
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    if (text[k] == '\n' && c->crlf) c->text += '\r';
    c->text += text[k];
  }
}

void Ui::user_moved(std::string_view window, int x, int y) {
  if (WindowState* w = this->window(window)) {
    w->x = x;
    w->y = y;
  }
}

}  // namespace ui
