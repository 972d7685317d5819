/*
 * Reads and writes the properties of windows and their controls by name, and stands in for a few
 * native window calls addressed by handle. A window property goes to the live WindowState when the
 * window is loaded; otherwise it goes to the stored_ map, which read_property consults before the
 * template. Control access goes through control_of, which hands a missing window or control to
 * fatal_fault, and every accepted control write is passed on to the backend. The handle calls find
 * their window through by_handle, log themselves in native_calls_ when record_native_calls_ is
 * set, and update the same WindowState fields the property writes use.
 */
#include "ui/ui.h"

namespace ui {

std::string to_text(long long value) { return std::to_string(value); }

// The window keeps its current size and moves to x, y, then is made topmost; SWP_NOSIZE |
// SWP_NOMOVE make set_window_pos ignore its zero position and size.
void place_topmost(Ui& ui, std::string_view window, int x, int y) {
  const Handle h = ui.get_window_handle(window);
  const int width = ui.read_property(window, Prop::Width);
  const int height = ui.read_property(window, Prop::Height);
  ui.move_window(h, x, y, width, height, true);
  ui.set_window_pos(h, InsertAfter::TopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

// A missing window goes to fatal_fault with whichever fault the caller names.
WindowState& Ui::loaded(std::string_view name, const char* fault) {
  WindowState* w = window(name);
  if (!w) fatal_fault(fault);
  return *w;
}

// A missing window reports kNotLoaded and a missing control reports kNoSuchWindow.
ControlState& Ui::control_of(std::string_view window, std::string_view control) {
  WindowState& w = loaded(window, kNotLoaded);
  ControlState* c = w.control(control);
  if (!c) fatal_fault(kNoSuchWindow);
  return *c;
}

// A loaded window answers from its live fields. Otherwise the order is stored value, then
// template, then 0 when there is no template. For example, with a template width of 300 and a
// stored width of 500 the read gives 500; with nothing stored it gives 300. Properties outside
// these five read 0.
int Ui::read_property(std::string_view name, Prop p) const {
  if (const WindowState* w = window(name)) {
    switch (p) {
      case Prop::Left: return w->x;
      case Prop::Top: return w->y;
      case Prop::Width: return w->width;
      case Prop::Height: return w->height;
      case Prop::Visible: return w->visible ? 1 : 0;
      default: return 0;
    }
  }
  const WindowTemplate* t = find_template(name);
  auto s = stored_.find(name);
  const Stored none;
  const Stored& st = s == stored_.end() ? none : s->second;
  switch (p) {
    case Prop::Left: return st.left.value_or(t ? t->x : 0);
    case Prop::Top: return st.top.value_or(t ? t->y : 0);
    case Prop::Width: return st.width.value_or(t ? t->width : 0);
    case Prop::Height: return st.height.value_or(t ? t->height : 0);
    case Prop::Visible: return st.visible.value_or(t && t->visible ? 1 : 0);
    default: return 0;
  }
}

// The stored_ entry is created even for a loaded window. For an unloaded window, the value is only
// kept for read_property, and a property outside the five goes to fatal_fault.
void Ui::write_property(std::string_view name, Prop p, int value) {
  Stored& st = stored_[std::string(name)];
  WindowState* w = window(name);
  if (!w) {
    switch (p) {
      case Prop::Left: st.left = value; break;
      case Prop::Top: st.top = value; break;
      case Prop::Width: st.width = value; break;
      case Prop::Height: st.height = value; break;
      case Prop::Visible: st.visible = value != 0; break;
      default: fatal_fault(kNotLoaded);
    }
    return;
  }
  // A loaded window takes its geometry directly and then tells the backend. Visible records the
  // flag in stored_ and returns before the geometry update.
  switch (p) {
    case Prop::Left: w->x = value; break;
    case Prop::Top: w->y = value; break;
    case Prop::Width: w->width = value; break;
    case Prop::Height: w->height = value; break;
    case Prop::Visible:
      st.visible = value != 0;
      // Inside its "created" handler the window is not on screen yet: the flag stored here
      // decides whether it is shown when the handler returns.
      if (w->created) show(*w, value != 0);
      return;
    default: fatal_fault(kNoSuchWindow);
  }
  backend_.window_geometry(*w);
}

// Properties the switch does not name read 0.
int Ui::read_property(std::string_view window, std::string_view control, Prop p) {
  ControlState& c = control_of(window, control);
  switch (p) {
    case Prop::Left: return c.x;
    case Prop::Top: return c.y;
    case Prop::Width: return c.width;
    case Prop::Height: return c.height;
    case Prop::Visible: return c.visible ? 1 : 0;
    case Prop::Shown: return c.shown ? 1 : 0;
    case Prop::Align: return c.align;
    default: return 0;
  }
}

// Properties the switch does not name are ignored, and the backend is not told.
void Ui::write_property(std::string_view window, std::string_view control, Prop p, int value) {
  ControlState& c = control_of(window, control);
  switch (p) {
    case Prop::Left: c.x = value; break;
    case Prop::Top: c.y = value; break;
    case Prop::Width: c.width = value; break;
    case Prop::Height: c.height = value; break;
    case Prop::Visible: c.visible = value != 0; break;
    case Prop::Shown: c.shown = value != 0; break;
    case Prop::Align: c.align = value; break;
    default: return;
  }
  // control_of has already looked this window up through loaded.
  WindowState& w = *this->window(window);
  // Hiding a control takes its tip with it, and the tips of the controls inside it.
  if ((p == Prop::Visible || p == Prop::Shown) && shown_tip_ && shown_tip_->window == window)
    if (const ControlState* t = w.control(shown_tip_->control);
        t && !scene::shown(w, static_cast<std::size_t>(t - w.controls.data())))
      hide_tip();
  backend_.control_changed(w, c, p);
}

std::string Ui::read_text(std::string_view window, std::string_view control) {
  return control_of(window, control).text;
}

void Ui::write_text(std::string_view window, std::string_view control, std::string text) {
  ControlState& c = control_of(window, control);
  // Checked before the text is moved into the control. Buttons report the change as Caption and
  // other controls as Text.
  c.crlf = text.find("\r\n") != std::string::npos;
  c.text = std::move(text);
  backend_.control_changed(*this->window(window), c, c.tmpl->info().button() ? Prop::Caption : Prop::Text);
}

PictureBytes Ui::read_picture(std::string_view window, std::string_view control) {
  return control_of(window, control).picture;
}

void Ui::write_picture(std::string_view window, std::string_view control, PictureBytes picture) {
  ControlState& c = control_of(window, control);
  c.picture = std::move(picture);
  backend_.control_changed(*this->window(window), c, Prop::Picture);
}

// A missing window reports kNoSuchWindow here, not kNotLoaded as in control_of.
Handle Ui::get_window_handle(std::string_view name) { return loaded(name, kNoSuchWindow).handle; }

Handle Ui::get_control_handle(std::string_view window, std::string_view control) {
  WindowState& w = loaded(window, kNoSuchWindow);
  ControlState* c = w.control(control);
  if (!c) fatal_fault(kNoSuchWindow);
  return c->handle;
}

// Searches the windows in order, checking each window's own handle before its controls. A control
// match returns both pointers, and no match returns two nulls.
std::pair<WindowState*, ControlState*> Ui::by_handle(Handle h) {
  for (auto& w : windows_) {
    if (w->handle == h) return {w.get(), nullptr};
    for (auto& c : w->controls)
      if (c.handle == h) return {w.get(), &c};
  }
  return {nullptr, nullptr};
}

// ---------------------------------------------------------------- native stand-ins

bool Ui::move_window(Handle h, int x, int y, int width, int height, bool) {
  // Only a window handle is accepted: a control handle or an unknown one returns false with
  // nothing changed.
  auto [w, c] = by_handle(h);
  if (!w || c) return false;
  if (record_native_calls_) native_calls_.push_back({"MoveWindow", w->tmpl->name, x, y, width, height});
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  backend_.window_geometry(*w);
  return true;
}

// TopMost and NoTopMost set or clear the flag, while other InsertAfter values leave it. Each SWP
// flag keeps its part unchanged, and the backend hears of the state before the geometry.
bool Ui::set_window_pos(Handle h, InsertAfter after, int x, int y, int cx, int cy, unsigned flags) {
  auto [w, c] = by_handle(h);
  if (!w || c) return false;
  if (record_native_calls_) native_calls_.push_back({"SetWindowPos", w->tmpl->name, x, y, cx, cy, after, flags});
  if (after == InsertAfter::TopMost) w->topmost = true;
  if (after == InsertAfter::NoTopMost) w->topmost = false;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
  }
  if (!(flags & SWP_NOSIZE)) {
    w->width = cx;
    w->height = cy;
  }
  backend_.window_state(*w);
  backend_.window_geometry(*w);
  return true;
}

bool Ui::set_foreground_window(Handle h) {
  auto [w, c] = by_handle(h);
  if (!w || c) return false;
  if (record_native_calls_) native_calls_.push_back({"SetForegroundWindow", w->tmpl->name});
  // Asked of a window not shown yet, it is the foreground one as it shows.
  foreground_ = h;
  activate(*w);
  return true;
}

}  // namespace ui
