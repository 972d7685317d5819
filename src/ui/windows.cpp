#include "ui/ui.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "ui/process.h"

namespace ui {

ControlState* WindowState::control(std::string_view name) {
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
  handlers_["noop"] = [](const Event&) {};
  exit_hook_ = [this](int code) {
    backend_.shutdown();
    process::end_now(code);
  };
}

Ui::~Ui() = default;

// ---------------------------------------------------------------- set-up

void Ui::register_template(WindowTemplate t) {
  common::check_control_tree(t);
  const std::string name = t.name;
  templates_.insert_or_assign(name, TemplateSlot{{}, {}, std::move(t), {}});
}

void Ui::register_builtin_templates() {
  for (auto& s : common::builtin_template_sources())
    templates_.insert_or_assign(s.name, TemplateSlot{s.json, std::move(s.path), {}, {}});
}

void Ui::register_handler(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }

void Ui::register_template_source(const std::string& name, std::string json) {
  TemplateSlot& slot =
      templates_.insert_or_assign(name, TemplateSlot{{}, "templates/" + name + ".json", {}, std::move(json)})
          .first->second;
  slot.source = slot.owned;
}

bool Ui::has_handler(const std::string& name) const { return handlers_.count(name) > 0; }

const WindowTemplate* Ui::find_template(std::string_view window) const {
  auto it = templates_.find(window);
  if (it == templates_.end()) return nullptr;
  TemplateSlot& slot = it->second;
  if (!slot.parsed) {
    // A template that cannot be read builds no window: the load fails as for a missing one (the
    // data checks read every built-in template and say what is wrong with it).
    try {
      WindowTemplate t = common::parse_window_template(slot.source, slot.path);
      if (t.name != it->first) return nullptr;
      slot.parsed = std::move(t);
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return &*slot.parsed;
}

std::vector<std::string> Ui::template_names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : templates_) out.push_back(name);
  return out;
}

void Ui::set_exit_hook(std::function<void(int)> hook) { exit_hook_ = std::move(hook); }

// ---------------------------------------------------------------- windows

const WindowState* Ui::window(std::string_view name) const {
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
  if (!find_template(name)) fatal_fault("载入启动窗口失败");
  build(name, {}, false);
}

void Ui::build(const std::string& name, const std::string& owner, bool modal) {
  const WindowTemplate& t = *find_template(name);
  auto state = std::make_unique<WindowState>();
  WindowState& w = *state;
  w.tmpl = &t;
  w.handle = next_handle_++;
  w.generation = next_generation_++;
  w.owner = owner;
  w.modal = modal;
  w.width = t.width;
  w.height = t.height;
  if (t.start == StartPosition::Centred) {
    w.x = (backend_.screen_width() - t.width) / 2;
    w.y = (backend_.screen_height() - t.height) / 2;
  } else {
    w.x = t.x;
    w.y = t.y;
  }
  w.topmost = t.topmost;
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
    c.crlf = ct.text.find("\r\n") != std::string::npos;
    c.picture = ct.picture;
    w.controls.push_back(std::move(c));
  }
  scene::arrange(w);
  if (modal)
    if (const WindowState* from = active_window()) w.opened_from = from->tmpl->name;
  windows_.push_back(std::move(state));
  backend_.window_built(w);
  if (modal) update_enabled();

  const std::uint64_t generation = w.generation;
  auto still_here = [this, &name, generation]() -> WindowState* {
    WindowState* s = window(name);
    return s && s->generation == generation ? s : nullptr;
  };
  const Handle foreground_before = foreground_;
  if (auto it = t.events.find("created"); it != t.events.end()) dispatch(it->second, Event{name, {}, "created"});
  if (WindowState* s = still_here()) {
    s->created = true;
    // The flag as it stands now: the "created" handler may have written it.
    const Stored& st = stored_[name];
    const bool show_after = st.visible ? *st.visible : t.visible;
    if (show_after && !s->closing) {
      // A window that became the foreground while this one was created (one its handler loaded or
      // asked for) keeps the activation; this one shows behind it.
      WindowState* kept = nullptr;
      if (foreground_ != foreground_before && foreground_ != s->handle)
        if (WindowState* f = by_handle(foreground_).first; f && f->visible) kept = f;
      if (kept) s->shown_behind = kept->tmpl->name;
      show(*s, true);
      s->shown_behind.clear();
      if (!kept) activate(*s);
    }
  }
  if (modal) {
    backend_.run_until([&] { return still_here() == nullptr; });
    update_enabled();
  }
}

void Ui::update_enabled() {
  std::optional<std::string> only;
  if (!box_owners_.empty()) {
    only = box_owners_.back();
  } else {
    for (auto& w : windows_)
      if (w->modal && !w->closing) only = w->tmpl->name;
  }
  for (auto& w : windows_) {
    const bool enabled = !only || w->tmpl->name == *only;
    if (w->enabled == enabled) continue;
    w->enabled = enabled;
    if (!enabled) {
      // A press begun before the window had to wait clicks nothing when it is let go.
      repaint_control(*w, std::exchange(w->pointer.pressed, -1));
      if (w->pointer.close_pressed) set_close_state(*w, w->pointer.close_hover, false);
    }
    backend_.window_state(*w);
  }
}

void Ui::destroy_window(const std::string& name) {
  WindowState* w = window(name);
  if (!w) fatal_fault(kNoSuchWindow);
  if (w->closing) return;
  w->closing = true;
  pending_.push_back({name, w->generation});
  backend_.wake();
}

bool Ui::run_pending() {
  if (pending_.empty()) return false;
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
  w.closing = true;
  if (shown_tip_ && shown_tip_->window == name) hide_tip();
  if (hover_ && hover_->window == name) hover_.reset();
  update_tip_timer();
  // A modal window gives the activation back to the window it was opened from, once it has gone
  // (a window manager gives a window that is going away no focus), unless the user went to
  // another window meanwhile.
  std::string back;
  std::uint64_t back_generation = 0;
  if (w.modal) {
    const WindowState* from = window(w.opened_from);
    const WindowState* now = by_handle(foreground_).first;
    if (from && (!now || now == &w || now == from)) {
      back = from->tmpl->name;
      back_generation = from->generation;
    }
  }
  if (foreground_ == w.handle) foreground_ = 0;
  // The windows it kept waiting take input before it goes, so that the system, as it goes, gives
  // the activation to one of them rather than to another program.
  if (w.modal) update_enabled();
  backend_.window_closed(w);
  windows_.erase(std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == &w; }));
  if (WindowState* b = window(back); b && b->generation == back_generation) activate(*b);
  backend_.wake();  // a loop waiting for this window to go checks again
}

void Ui::show(WindowState& w, bool visible) {
  if (w.visible == visible) return;
  w.visible = visible;
  if (!visible && shown_tip_ && shown_tip_->window == w.tmpl->name) hide_tip();
  backend_.window_shown(w);
}

void Ui::activate(WindowState& w) {
  if (!w.visible || !w.enabled || w.closing) return;
  foreground_ = w.handle;
  backend_.window_activated(w);
}

WindowState* Ui::active_window() {
  WindowState* w = by_handle(foreground_).first;
  return w && w->visible && w->enabled && !w->closing ? w : nullptr;
}

void Ui::system_activated(std::string_view window, bool active) {
  const WindowState* w = this->window(window);
  if (!w) return;
  if (active)
    foreground_ = w->handle;
  else if (foreground_ == w->handle)
    foreground_ = 0;
}

void Ui::dispatch(const std::string& handler, const Event& e) {
  if (handler.empty()) return;
  auto it = handlers_.find(handler);
  if (it == handlers_.end()) return;  // bound to nothing that does work
  Handler h = it->second;  // the handler may register others
  try {
    h(e);
  } catch (const std::bad_alloc&) {
    fatal_fault("内存不足");
  }
}

// ---------------------------------------------------------------- messages and the loop

int mb::closed_answer(unsigned flags) {
  switch (flags & 0x0F) {
    case mb::OK_CANCEL:
    case mb::YES_NO_CANCEL:
    case mb::RETRY_CANCEL: return mb::RESULT_CANCEL;
    case mb::ABORT_RETRY_IGNORE: return mb::RESULT_IGNORE;
    case mb::YES_NO: return mb::RESULT_NO;
    default: return mb::RESULT_OK;
  }
}

int Ui::message_box(const std::string& text, unsigned flags, const std::string& title) {
  // The box belongs to the window active as it opens: it stays above that window and that window
  // is active again when it goes. Every other window waits for it, as for a task-modal box.
  WindowState* owner = active_window();
  const std::string owner_name = owner ? owner->tmpl->name : std::string();
  const std::uint64_t owner_generation = owner ? owner->generation : 0;
  box_owners_.push_back(owner_name);
  update_enabled();
  struct Open {  // until the box goes, however the backend's call ends
    Ui& ui;
    ~Open() {
      ui.box_owners_.pop_back();
      ui.update_enabled();
    }
  };
  int answer = mb::NO_ANSWER;
  {
    Open open{*this};
    answer = backend_.message_box(text, flags, title.empty() ? std::string("信息：") : title, owner);
  }
  if (WindowState* back = window(owner_name); back && back->generation == owner_generation) activate(*back);
  return answer == mb::NO_ANSWER ? mb::closed_answer(flags) : answer;
}

void Ui::process_events() {
  backend_.process_events();
  run_pending();
}

void Ui::register_exit_callback(const std::string& id, std::function<void()> routine) {
  for (const auto& [key, r] : exit_callbacks_)
    if (key == id) return;
  exit_callbacks_.emplace_back(id, std::move(routine));
}

int Ui::run_message_loop() {
  backend_.run_until([this] { return windows_.empty(); });
  return 0;
}

void Ui::run_end_routine(bool call_callbacks) {
  auto callbacks = std::move(exit_callbacks_);
  exit_callbacks_.clear();
  if (call_callbacks)
    for (auto& [id, routine] : callbacks) routine();
}

void Ui::end_program(int code) {
  run_end_routine(true);
  exit_hook_(code);
  process::end_now(code);
}

std::string Ui::fatal_fault_text(const std::string& message, std::optional<int> error_number) {
  std::string text = "运行时出错!\r\n\r\n";
  if (error_number) text += "错误代码：" + std::to_string(*error_number) + "\r\n\r\n";
  if (!message.empty()) text += "错误信息：" + message + "\r\n";
  return text;
}

void Ui::fatal_fault(const std::string& message, std::optional<int> error_number) {
  backend_.message_box(fatal_fault_text(message, error_number), mb::OK | mb::ICON_ERROR, "错误", nullptr);
  run_end_routine(false);
  exit_hook_(-1);
  process::end_now(-1);
}

}  // namespace ui
