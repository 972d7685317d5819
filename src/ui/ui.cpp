/*
 * Holds the program's model of windows and controls and passes every change on to a Backend.
 * Templates are registered by name and parsed the first time they are looked up. build makes a
 * WindowState from a template and any stored properties, runs its "created" handler and shows it;
 * for a modal window it then runs a nested loop until that window is gone. destroy_window only
 * marks a window and queues it; run_pending, called from process_events, carries out the close
 * through close_now, which closes owned windows first. Faults show a message box and end the
 * program through exit_hook_.
 */
#include "ui/ui.h"

#include "common/assets.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace ui {

namespace {

// Fault texts passed to fatal_fault when a window, or a window's control, cannot be found.
constexpr const char* kNotLoaded = "指定窗口尚未载入";
constexpr const char* kNoSuchWindow = "指定窗口或窗口组件不存在或尚未载入";

}  // namespace

HoverTip standard_tip(std::string text, int show_delay_ms) {
  HoverTip t;
  t.text = std::move(text);
  t.show_delay_ms = show_delay_ms;
  t.top_color = make_argb(0x000000, 230);
  return t;
}

std::string to_text(long long value) { return std::to_string(value); }

void place_topmost(Ui& ui, std::string_view window, int x, int y) {
  // get_window_handle faults when the window is not loaded; otherwise the window keeps its size,
  // moves to (x, y), and is then raised topmost without being moved or resized again.
  const Handle h = ui.get_window_handle(window);
  const int width = ui.read_property(window, Prop::Width);
  const int height = ui.read_property(window, Prop::Height);
  ui.move_window(h, x, y, width, height, true);
  ui.set_window_pos(h, InsertAfter::TopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

ControlState* WindowState::control(std::string_view name) {
  // A linear search by template name that returns the first match.
  for (auto& c : controls)
    if (c.tmpl->name == name) return &c;
  return nullptr;
}

const ControlState* WindowState::control(std::string_view name) const {
  for (const auto& c : controls)
    if (c.tmpl->name == name) return &c;
  return nullptr;
}

Ui::Ui(Backend& backend) : backend_(backend) {
  backend_.attach(*this);
  // Bindings to "noop" find a handler and do nothing.
  handlers_["noop"] = [](const Event&) {};
  // The default hook shuts the backend down, flushes every C stream, and ends the process without
  // running destructors or atexit routines.
  exit_hook_ = [this](int code) {
    backend_.shutdown();
    std::fflush(nullptr);
    std::_Exit(code);
  };
}

Ui::~Ui() = default;

// ---------------------------------------------------------------- set-up

void Ui::register_template(WindowTemplate t) {
  // The name is copied before `t` is moved from. Any earlier entry with that name, built-in or
  // registered, is replaced.
  const std::string name = t.name;
  templates_.insert_or_assign(name, TemplateSlot{{}, {}, std::move(t)});
}

// The name is the path without its 10-character "templates/" prefix and 5-character ".json"
// suffix: "templates/main.json" (19 characters) gives substr(10, 4), which is "main".
void Ui::register_builtin_templates() {
  // templates/<name>.json holds the template called <name>.
  for (const auto& path : assets::list("templates/"))
    if (path.ends_with(".json"))
      templates_.insert_or_assign(path.substr(10, path.size() - 15), TemplateSlot{assets::text(path), path, {}});
}

void Ui::register_handler(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

bool Ui::has_handler(const std::string& name) const { return handlers_.count(name) > 0; }

const WindowTemplate* Ui::find_template(std::string_view window) const {
  auto it = templates_.find(window);
  if (it == templates_.end()) return nullptr;
  TemplateSlot& slot = it->second;
  // Parsed once on first lookup and cached in the slot. A name inside the file that differs from
  // the key throws rather than returning a template.
  if (!slot.parsed) {
    WindowTemplate t = parse_window_template(slot.source, slot.path);
    if (t.name != it->first)
      throw std::runtime_error("template " + slot.path + ": name \"" + t.name + "\" differs from its file name");
    slot.parsed = std::move(t);
  }
  return &*slot.parsed;
}

std::vector<std::string> Ui::template_names() const {
  std::vector<std::string> out;
  // Names come in the map's iteration order.
  for (const auto& [name, t] : templates_) out.push_back(name);
  return out;
}

void Ui::set_exit_hook(std::function<void(int)> hook) { exit_hook_ = std::move(hook); }

// ---------------------------------------------------------------- windows

const WindowState* Ui::window(std::string_view name) const {
  // A linear search by template name; at most one window is loaded per template.
  for (const auto& w : windows_)
    if (w->tmpl->name == name) return w.get();
  return nullptr;
}

WindowState* Ui::window(std::string_view name) {
  for (auto& w : windows_)
    if (w->tmpl->name == name) return w.get();
  return nullptr;
}

std::vector<const WindowState*> Ui::loaded_windows() const {
  std::vector<const WindowState*> out;
  for (const auto& w : windows_) out.push_back(w.get());
  return out;
}

bool Ui::is_window_loaded(std::string_view window) const { return this->window(window) != nullptr; }

bool Ui::load_window(const std::string& name, const std::string& owner, bool modal) {
  // Returns false only when no template exists. A window that is already loaded and not closing is
  // brought forward, not built twice.
  if (!find_template(name)) return false;
  if (WindowState* w = window(name)) {
    if (!w->closing) {
      activate(*w);
      return true;
    }
    close_now(name);  // a destroy is pending: carry it out, then build anew
  }
  build(name, owner, modal);
  return true;
}

void Ui::load_start_window(const std::string& name) {
  // A missing start template is fatal.
  if (!find_template(name)) fatal_fault("载入启动窗口失败");
  build(name, {}, false);
}

void Ui::build(const std::string& name, const std::string& owner, bool modal) {
  const WindowTemplate& t = *find_template(name);
  auto state = std::make_unique<WindowState>();
  WindowState& w = *state;
  w.tmpl = &t;
  // Windows and controls draw handles from one counter, so a handle names exactly one of them,
  // which by_handle relies on.
  w.handle = next_handle_++;
  // The generation tells a rebuilt window apart from an earlier one with the same name, so that
  // stale pending closes and still_here ignore it.
  w.generation = next_generation_++;
  w.owner = owner;
  w.modal = modal;
  w.width = t.width;
  w.height = t.height;
  if (t.start == StartPosition::Centred) {
    // For example, a 400-pixel-wide window on a 1920-pixel screen gets x = (1920 - 400) / 2 = 760.
    w.x = (backend_.screen_width() - t.width) / 2;
    w.y = (backend_.screen_height() - t.height) / 2;
  } else {
    w.x = t.x;
    w.y = t.y;
  }
  w.topmost = t.topmost;
  // Values written while the window was not loaded override the template's position and size.
  // Indexing creates an empty entry when there is none.
  const Stored& stored = stored_[name];
  if (stored.left) w.x = *stored.left;
  if (stored.top) w.y = *stored.top;
  if (stored.width) w.width = *stored.width;
  if (stored.height) w.height = *stored.height;
  w.controls.reserve(t.controls.size());
  for (const auto& ct : t.controls) {
    ControlState c;
    c.tmpl = &ct;
    c.handle = next_handle_++;
    c.x = ct.x;
    c.y = ct.y;
    c.width = ct.width;
    c.height = ct.height;
    c.shown = ct.shown;
    c.align = ct.align;
    c.text = ct.text;
    c.picture = ct.picture;
    w.controls.push_back(std::move(c));
  }
  // Added before the backend is told and before the handler runs, so window() can find it from
  // then on.
  windows_.push_back(std::move(state));
  backend_.window_built(w);
  // The other windows are disabled before "created" runs.
  if (modal) {
    ++modal_depth_;
    set_modal_disabled(name, true);
  }

  const std::uint64_t generation = w.generation;
  // Returns this build of the window only while it still exists, because the handler may destroy
  // it or close and reload it.
  auto still_here = [this, &name, generation]() -> WindowState* {
    WindowState* s = window(name);
    return s && s->generation == generation ? s : nullptr;
  };
  if (auto it = t.events.find("created"); it != t.events.end()) dispatch(it->second, Event{name, {}, "created"});
  if (WindowState* s = still_here()) {
    s->created = true;
    // The flag as it stands now: the "created" handler may have written it.
    const Stored& st = stored_[name];
    const bool show_after = st.visible ? *st.visible : t.visible;
    // A window that was asked to close during its handler is not shown.
    if (show_after && !s->closing) {
      show(*s, true);
      activate(*s);
    }
  }
  if (modal) {
    // The nested loop runs until this build is erased; the other windows are then enabled again.
    backend_.run_until([&] { return still_here() == nullptr; });
    --modal_depth_;
    set_modal_disabled({}, false);
  }
}

// When disabling, `except` is the new modal window. When enabling, the last non-closing modal
// window in windows_ takes input, and with none left every window is enabled. The backend hears
// only of windows whose state changed.
void Ui::set_modal_disabled(const std::string& except, bool disabled) {
  // The newest open modal window is the only one that takes input.
  std::string active_modal = except;
  if (!disabled) {
    for (auto& w : windows_)
      if (w->modal && !w->closing) active_modal = w->tmpl->name;
  }
  for (auto& w : windows_) {
    const bool enabled = active_modal.empty() || w->tmpl->name == active_modal;
    if (w->enabled != enabled) {
      w->enabled = enabled;
      backend_.window_state(*w);
    }
  }
}

void Ui::destroy_window(const std::string& name) {
  WindowState* w = window(name);
  // A window that is not loaded is fatal.
  if (!w) fatal_fault(kNoSuchWindow);
  // A second request while a close is already pending is ignored.
  if (w->closing) return;
  w->closing = true;
  pending_.push_back({name, w->generation});
  backend_.wake();
}

bool Ui::run_pending() {
  if (pending_.empty()) return false;
  // The batch is moved out first, so closes queued while it runs go into a fresh pending_ for the
  // next call. The result tells whether any work was queued.
  auto batch = std::move(pending_);
  pending_.clear();
  for (const auto& p : batch) {
    WindowState* w = window(p.window);
    if (w && w->generation == p.generation && w->closing) close_now(p.window);
  }
  return true;
}

void Ui::close_now(const std::string& name) {
  // Windows it owns go with it.
  for (;;) {
    std::string owned;
    for (auto& w : windows_)
      if (w->owner == name) {
        owned = w->tmpl->name;
        break;
      }
    if (owned.empty()) break;
    close_now(owned);
  }
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& w) { return w->tmpl->name == name; });
  if (it == windows_.end()) return;
  WindowState& w = **it;
  // Tip, hover and foreground state that refers to this window is cleared before it is erased.
  if (shown_tip_ && shown_tip_->window == name) hide_tip();
  if (hover_ && hover_->window == name) hover_.reset();
  update_tip_timer();
  if (foreground_ == w.handle) foreground_ = 0;
  backend_.window_closed(w);
  const bool was_modal = w.modal;
  windows_.erase(it);
  // Closing a modal window hands input on to the next modal window, or back to all windows.
  if (was_modal && modal_depth_ > 0) set_modal_disabled({}, false);
  backend_.wake();  // a loop waiting for this window to go checks again
}

void Ui::show(WindowState& w, bool visible) {
  // Nothing is sent to the backend when the visibility does not change.
  if (w.visible == visible) return;
  w.visible = visible;
  if (!visible && shown_tip_ && shown_tip_->window == w.tmpl->name) hide_tip();
  backend_.window_shown(w);
}

void Ui::activate(WindowState& w) {
  // A hidden window is never made the foreground window.
  if (!w.visible) return;
  foreground_ = w.handle;
  backend_.window_activated(w);
}

void Ui::dispatch(const std::string& handler, const Event& e) {
  if (handler.empty()) return;
  auto it = handlers_.find(handler);
  if (it == handlers_.end()) return;  // bound to nothing that does work
  // The copy keeps the callable alive even if the handler replaces its own map entry. Only
  // std::bad_alloc is caught here; any other exception reaches the caller.
  Handler h = it->second;  // the handler may register others
  try {
    h(e);
  } catch (const std::bad_alloc&) {
    fatal_fault("内存不足");
  }
}

// ---------------------------------------------------------------- properties

WindowState& Ui::loaded(std::string_view name, const char* fault) {
  WindowState* w = window(name);
  // fatal_fault ends the program, so the dereference below is reached only with a window.
  if (!w) fatal_fault(fault);
  return *w;
}

ControlState& Ui::control_of(std::string_view window, std::string_view control) {
  WindowState& w = loaded(window, kNotLoaded);
  ControlState* c = w.control(control);
  if (!c) fatal_fault(kNoSuchWindow);
  return *c;
}

int Ui::read_property(std::string_view name, Prop p) const {
  // A loaded window answers with its live values; only position, size and visibility have values,
  // and anything else reads as 0.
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
  // A local default lets reads of unknown names avoid adding entries to stored_. The fallback
  // order is stored value, then template value, then 0 when there is no template.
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

void Ui::write_property(std::string_view name, Prop p, int value) {
  // The stored entry is made even for a loaded window, because Visible is also kept there.
  Stored& st = stored_[std::string(name)];
  WindowState* w = window(name);
  if (!w) {
    switch (p) {
      case Prop::Left: st.left = value; break;
      case Prop::Top: st.top = value; break;
      case Prop::Width: st.width = value; break;
      case Prop::Height: st.height = value; break;
      case Prop::Visible: st.visible = value != 0; break;
      // Properties that are not window properties are fatal.
      default: fatal_fault(kNotLoaded);
    }
    return;
  }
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
  // The backend hears about geometry only for position and size changes.
  backend_.window_geometry(*w);
}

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
    // Any other property is ignored, and the backend is not told.
    default: return;
  }
  // A shown tip is hidden as soon as its control stops being both visible and shown.
  if ((p == Prop::Visible || p == Prop::Shown) && shown_tip_ && shown_tip_->window == window &&
      shown_tip_->control == control && !(c.visible && c.shown))
    hide_tip();
  backend_.control_changed(*this->window(window), c, p);
}

std::string Ui::read_text(std::string_view window, std::string_view control) {
  return control_of(window, control).text;
}

void Ui::write_text(std::string_view window, std::string_view control, std::string text) {
  ControlState& c = control_of(window, control);
  c.text = std::move(text);
  // Buttons report a caption change; other controls report a text change.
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

// A window that is not loaded is fatal.
Handle Ui::get_window_handle(std::string_view name) { return loaded(name, kNoSuchWindow).handle; }

Handle Ui::get_control_handle(std::string_view window, std::string_view control) {
  WindowState& w = loaded(window, kNoSuchWindow);
  ControlState* c = w.control(control);
  if (!c) fatal_fault(kNoSuchWindow);
  return c->handle;
}

std::pair<WindowState*, ControlState*> Ui::by_handle(Handle h) {
  for (auto& w : windows_) {
    // A window's own handle is checked before its controls' handles; an unknown handle gives two
    // nulls.
    if (w->handle == h) return {w.get(), nullptr};
    for (auto& c : w->controls)
      if (c.handle == h) return {w.get(), &c};
  }
  return {nullptr, nullptr};
}

// ---------------------------------------------------------------- native stand-ins

bool Ui::move_window(Handle h, int x, int y, int width, int height, bool) {
  auto [w, c] = by_handle(h);
  // Handles of controls, or of nothing, return false. Calls are logged to native_calls_ only while
  // recording is on.
  if (!w || c) return false;
  if (record_native_calls_) native_calls_.push_back({"MoveWindow", w->tmpl->name, x, y, width, height});
  w->x = x;
  w->y = y;
  w->width = width;
  w->height = height;
  backend_.window_geometry(*w);
  return true;
}

bool Ui::set_window_pos(Handle h, InsertAfter after, int x, int y, int cx, int cy, unsigned flags) {
  auto [w, c] = by_handle(h);
  if (!w || c) return false;
  if (record_native_calls_) native_calls_.push_back({"SetWindowPos", w->tmpl->name, x, y, cx, cy, after, flags});
  // Other InsertAfter values leave topmost unchanged; SWP_NOMOVE and SWP_NOSIZE keep the old
  // position or size.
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
  foreground_ = h;
  // The foreground handle changes even for a hidden window, but the backend hears of it only when
  // the window is visible.
  if (w->visible) backend_.window_activated(*w);
  return true;
}

// ---------------------------------------------------------------- kit

void Ui::attach_hover_tip(Handle h, HoverTip tip) {
  auto [w, c] = by_handle(h);
  if (!c) return;
  c->tip = std::move(tip);
  update_tip_timer();
}

void Ui::hide_tip() {
  if (!shown_tip_) return;
  shown_tip_.reset();
  backend_.tip_hidden();
  update_tip_timer();
}

void Ui::update_tip_timer() {
  bool needed = shown_tip_.has_value();
  if (!needed && hover_) {
    const WindowState* w = window(hover_->window);
    const ControlState* c = w ? w->control(hover_->control) : nullptr;
    needed = c && c->tip;
  }
  if (needed == tip_timer_) return;
  tip_timer_ = needed;
  // The backend is given only whether the timer is needed.
  backend_.tip_timer(needed);
}

void Ui::mouse_enter(std::string_view window, std::string_view control) {
  hide_tip();
  hover_ = Hover{std::string(window), std::string(control), backend_.now_ms()};
  update_tip_timer();
}

void Ui::mouse_move(std::string_view window, std::string_view control) {
  if (shown_tip_ && shown_tip_->window == window && shown_tip_->control == control) {
    hover_.reset();  // shown once per entry
    hide_tip();
  }
}

void Ui::mouse_leave(std::string_view window, std::string_view control) {
  if (hover_ && hover_->window == window && hover_->control == control) hover_.reset();
  if (shown_tip_ && shown_tip_->window == window && shown_tip_->control == control) hide_tip();
  update_tip_timer();
}

// Here tip_timer_ is not cleared on a tick, and the timer is updated again only after a tip is
// shown.
void Ui::timer_tick() {
  const std::int64_t now = backend_.now_ms();
  if (shown_tip_) {
    const WindowState* w = window(shown_tip_->window);
    const ControlState* c = w ? w->control(shown_tip_->control) : nullptr;
    const int hide_after = c && c->tip ? c->tip->hide_after_ms : kTipHideAfterMs;
    if (now - tip_shown_ms_ >= hide_after) {
      hover_.reset();
      hide_tip();
    }
    return;
  }
  if (!hover_) return;
  WindowState* w = window(hover_->window);
  ControlState* c = w ? w->control(hover_->control) : nullptr;
  // Only the control's own visible flag is checked, not its shown flag or its ancestors.
  if (!c || !c->tip || !w->visible || !c->visible) return;
  if (now - hover_->entered_ms < c->tip->show_delay_ms) return;
  shown_tip_ = ShownTip{hover_->window, hover_->control, c->tip->text};
  tip_shown_ms_ = now;
  backend_.tip_shown(*w, *c, *c->tip);
  update_tip_timer();
}

// ---------------------------------------------------------------- messages and the loop

int Ui::message_box(const std::string& text, unsigned flags, const std::string& title) {
  // An empty title is replaced by the default title.
  return backend_.message_box(text, flags, title.empty() ? std::string("信息：") : title);
}

void Ui::process_events() {
  backend_.process_events();
  // Closes queued while events were handled are carried out right after.
  run_pending();
}

void Ui::register_exit_callback(const std::string& id, std::function<void()> routine) {
  // A repeated id is ignored, so the first routine registered under it is kept.
  for (const auto& [key, r] : exit_callbacks_)
    if (key == id) return;
  exit_callbacks_.emplace_back(id, std::move(routine));
}

int Ui::run_message_loop() {
  // Returns 0 once the last window has closed.
  backend_.run_until([this] { return windows_.empty(); });
  return 0;
}

void Ui::run_end_routine(bool call_callbacks) {
  // Moving the list out means each routine runs at most once, even if a routine reaches
  // end_program itself; with `call_callbacks` false the routines are dropped without running.
  auto callbacks = std::move(exit_callbacks_);
  exit_callbacks_.clear();
  if (call_callbacks)
    for (auto& [id, routine] : callbacks) routine();
}

void Ui::end_program(int code) {
  run_end_routine(true);
  exit_hook_(code);
  // Reached only if the hook returns.
  std::_Exit(code);
}

// Builds a header line, then an error-code line when a number is given, then a message line when
// the text is not empty, all with CRLF breaks.
std::string Ui::fatal_fault_text(const std::string& message, std::optional<int> error_number) {
  std::string text = "运行时出错!\r\n\r\n";
  if (error_number) text += "错误代码：" + std::to_string(*error_number) + "\r\n\r\n";
  if (!message.empty()) text += "错误信息：" + message + "\r\n";
  return text;
}

void Ui::fatal_fault(const std::string& message, std::optional<int> error_number) {
  backend_.message_box(fatal_fault_text(message, error_number), mb::OK | mb::ICON_ERROR, "错误");
  // Exit callbacks are dropped without running on a fault.
  run_end_routine(false);
  exit_hook_(-1);
  std::_Exit(-1);
}

// ---------------------------------------------------------------- input

void Ui::click(std::string_view window, std::string_view control) {
  WindowState* w = this->window(window);
  // A click is ignored on a window that is disabled, hidden or closing.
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
  // For example, a target at (10,20) sized 31x10 has its centre at (10 + 15, 20 + 5) = (25,25).
  const int cx = tx + target->width / 2, cy = ty + target->height / 2;
  ControlState* hit = nullptr;
  // The last match in template order wins, and paint_order plays no part. Hidden controls, buttons
  // that are not shown, and controls that take no clicks are skipped.
  for (auto& c : w->controls) {  // later controls lie on top
    if (!c.visible || (c.tmpl->info().button() && !c.shown) || !c.tmpl->takes_clicks()) continue;
    auto [x, y] = abs_pos(c);
    if (cx >= x && cx < x + c.width && cy >= y && cy < y + c.height) hit = &c;
  }
  if (!hit) return;
  hide_tip();
  const std::string name(window), hit_name = hit->tmpl->name;
  // The control's click handler runs when it has one; otherwise an edit control gets focus.
  if (auto it = hit->tmpl->events.find("click"); it != hit->tmpl->events.end())
    dispatch(it->second, Event{name, hit_name, "click"});
  else if (hit->tmpl->info().edit())
    focus(name, hit_name);
}

void Ui::press_escape(std::string_view window) {
  WindowState* w = this->window(window);
  // Only windows whose template has esc_closes close on Escape.
  if (!w || !w->enabled || !w->tmpl->esc_closes || w->closing) return;
  destroy_window(std::string(window));
}

void Ui::close_box(std::string_view window) {
  WindowState* w = this->window(window);
  // The window needs a close box, either its own or the skin's.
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
  // The text is stored without telling the backend.
  if (ControlState* c = w->control(control)) c->text = std::move(text);
}

void Ui::user_moved(std::string_view window, int x, int y) {
  // An unknown window name is ignored, and nothing is checked or sent to the backend.
  if (WindowState* w = this->window(window)) {
    w->x = x;
    w->y = y;
  }
}

}  // namespace ui
