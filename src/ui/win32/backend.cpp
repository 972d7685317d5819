#include "ui/win32/backend.h"

#include <algorithm>
#include <map>
#include <utility>

#include "common/assets.h"
#include "ui/win32/tip_window.h"
#include "ui/win32/window.h"

namespace ui::win32 {

namespace {

constexpr UINT kWake = WM_APP + 1;  // the layer has deferred work
constexpr UINT_PTR kTipTimer = 1;
constexpr wchar_t kMessagesClass[] = L"QingwuMessages";

Win32Window* native(const WindowState& w) { return static_cast<Win32Window*>(w.native); }

}  // namespace

// ---------------------------------------------------------------- the backend

Win32Backend::Win32Backend(HINSTANCE instance, std::string exe_icon)
    : instance_(instance), exe_icon_(std::move(exe_icon)) {
  Win32Window::register_classes(instance);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = messages_proc;
  wc.hInstance = instance;
  wc.lpszClassName = kMessagesClass;
  RegisterClassExW(&wc);
  TipWindow::register_class(instance);
  messages_ = CreateWindowExW(0, kMessagesClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  SetWindowLongPtrW(messages_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Backend::~Win32Backend() {
  // Owned windows go with their owners: the newest first.
  while (!windows_.empty()) windows_.pop_back();
  dead_.clear();
  tip_.reset();
  if (messages_) DestroyWindow(messages_);
}

int Win32Backend::screen_width() const { return GetSystemMetrics(SM_CXSCREEN); }
int Win32Backend::screen_height() const { return GetSystemMetrics(SM_CYSCREEN); }

std::int64_t Win32Backend::now_ms() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

HWND Win32Backend::hwnd(std::string_view window) const {
  const WindowState* w = ui_ ? ui_->window(window) : nullptr;
  return w && w->native ? native(*w)->hwnd() : nullptr;
}

// ---------------------------------------------------------------- windows

// A window icon at one size: the picture drawn for that size when the template's icon comes with
// its other sizes beside it ("app_icon_16.png" ... "app_icon_48.png"), else the template's own.
HICON Win32Backend::window_icon(const std::string& path, int pixels) {
  static auto& cache = *new std::map<std::pair<std::string, int>, HICON>;  // icons live with the process
  const auto key = std::make_pair(path, pixels);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string chosen = path;
  const std::string suffix = "_" + std::to_string(pixels) + ".png";
  for (const std::string& p : assets::icon_pictures(path))
    if (p.ends_with(suffix)) chosen = p;
  HICON h = nullptr;
  if (auto bytes = assets::find(chosen)) h = icon(PictureBytes::constant(*bytes));
  return cache.emplace(key, h).first->second;
}

void Win32Backend::window_built(WindowState& w) {
  if (!started_) start_window_ = w.tmpl->name;  // the first window the program loads
  started_ = true;
  HWND owner = nullptr;
  if (!w.owner.empty())
    if (const WindowState* o = ui_->window(w.owner); o && o->native) owner = native(*o)->realize();
  auto window = std::make_unique<Win32Window>(*this, w, owner);
  w.native = window.get();
  windows_.push_back(std::move(window));
}

void Win32Backend::window_closed(WindowState& w) {
  Win32Window* window = native(w);
  w.native = nullptr;
  for (ControlState& c : w.controls) c.native = nullptr;
  if (!window) return;
  window->close_now();
  // Freed once no call of its window procedure is left on the stack (a handler that closed its
  // own window runs inside one).
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == window; });
  if (it != windows_.end()) {
    dead_.push_back(std::move(*it));
    windows_.erase(it);
  }
  wake();
}

void Win32Backend::bury_dead() {
  std::erase_if(dead_, [](const auto& w) { return !w->busy(); });
}

void Win32Backend::window_shown(WindowState& w) {
  Win32Window* window = native(w);
  if (!window) return;
  window->sync_shown(w);
  if (!w.visible) return;
  // A window the system refused to make would be waited on unseen: the program cannot go on. Until
  // the start window has shown, that is the start failing.
  if (!window->hwnd()) ui_->fatal_fault(start_window_.empty() ? "载入窗口失败" : "载入启动窗口失败");
  if (w.tmpl->name == start_window_) start_window_.clear();
}

void Win32Backend::window_geometry(WindowState& w) {
  if (Win32Window* window = native(w)) window->sync_geometry(w);
}

void Win32Backend::window_state(WindowState& w) {
  if (Win32Window* window = native(w)) window->sync_state(w);
}

void Win32Backend::window_activated(WindowState& w) {
  Win32Window* window = native(w);
  if (!window || !IsWindowVisible(window->hwnd())) return;
  window->come_forward();
}

void Win32Backend::control_changed(WindowState& w, ControlState& c, Prop p) {
  if (Win32Window* window = native(w)) window->sync_control(c, p);
}

void Win32Backend::repaint(WindowState& w, const Rect& area) {
  if (Win32Window* window = native(w)) window->invalidate(area);
}

void Win32Backend::tip_shown(const WindowState&, const ControlState&, const HoverTip& tip) {
  if (!tip_) tip_ = std::make_unique<TipWindow>(instance_);
  POINT cursor{};
  GetCursorPos(&cursor);
  tip_->show(tip, cursor);
}

void Win32Backend::tip_hidden() {
  if (tip_) tip_->hide();
}

void Win32Backend::tip_timer(int delay_ms) {
  if (delay_ms < 0)
    KillTimer(messages_, kTipTimer);
  else
    SetTimer(messages_, kTipTimer, static_cast<UINT>(std::max(1, delay_ms)), nullptr);
}

LRESULT CALLBACK Win32Backend::messages_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self || self->ended_) return DefWindowProcW(h, msg, wp, lp);
  switch (msg) {
    case kWake:
      self->pending_posted_ = false;
      self->ui_->run_pending();
      return 0;
    case WM_TIMER:
      if (wp != kTipTimer) break;
      KillTimer(h, kTipTimer);  // one tick: the layer arms the next
      self->ui_->timer_tick();
      return 0;
    default: break;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// ---------------------------------------------------------------- the loop

void Win32Backend::dispatch(MSG& m) {
  TranslateMessage(&m);
  DispatchMessageW(&m);
}

void Win32Backend::run_until(const std::function<bool()>& done) {
  // A nested loop is this same loop one call deeper: it returns once its condition holds, and the
  // loop around it then checks its own.
  while (!done()) {
    bury_dead();
    if (ui_->run_pending()) continue;
    MSG m;
    const BOOL got = GetMessageW(&m, nullptr, 0, 0);
    if (got == 0) {  // the session ends: the quit message is left for the outermost loop
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (got < 0) return;
    dispatch(m);
  }
  bury_dead();
}

void Win32Backend::process_events() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    dispatch(m);
  }
  bury_dead();
}

void Win32Backend::wake() {
  if (pending_posted_) return;
  pending_posted_ = true;
  PostMessageW(messages_, kWake, 0, 0);
}

int Win32Backend::message_box(const std::string& text, unsigned flags, const std::string& title,
                              const WindowState* owner) {
  // The system's own box, its buttons in the user's language, above the program's always-on-top
  // windows. Owned by its window, it stays above it whatever the window manager raises, keeps it
  // waiting and gives it the activation back as it goes.
  const HWND before = owner && owner->native ? native(*owner)->hwnd() : nullptr;
  const int id = MessageBoxW(before, wide(text).c_str(), wide(title).c_str(),
                             (flags & 0xFF) | (before ? MB_APPLMODAL : MB_TASKMODAL) | MB_TOPMOST | MB_SETFOREGROUND);
  active_gone();  // the box, active while it was open
  // IDOK .. IDNO are 1 .. 7; the layer counts its results from 0 in the same order. A box without
  // a Cancel button that was closed says IDCANCEL: that is no answer, which the layer gives.
  if (id == IDCANCEL && mb::closed_answer(flags) != mb::RESULT_CANCEL) return mb::NO_ANSWER;
  return id >= IDOK && id <= IDNO ? id - IDOK : mb::NO_ANSWER;
}

void Win32Backend::shutdown() {
  // No input reaches a handler any more while the program ends; the windows go with the process.
  ended_ = true;
  KillTimer(messages_, kTipTimer);
  if (tip_) tip_->hide();
  for (auto& w : windows_)
    if (w->hwnd()) ShowWindow(w->hwnd(), SW_HIDE);
}

}  // namespace ui::win32
