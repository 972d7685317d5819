#pragma once
// The window layer on user32 and gdi32: every loaded window a top-level window painted from the
// look (controls are drawn by their window; edit boxes are the system's own EDIT controls), the
// hover tip a layered window, the layer's loops nested message loops, message boxes MessageBoxW.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/ui.h"
#include "ui/win32/gdi_paint.h"

namespace ui::win32 {

class Win32Window;
class TipWindow;

class Win32Backend : public Backend {
 public:
  // `exe_icon`: the template icon the program carries as its own icon (resource 1). A window with
  // that icon shows the class's icon, which the system reads from the program once; only a window
  // with another icon has its own set.
  explicit Win32Backend(HINSTANCE instance, std::string exe_icon = {});
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  int screen_width() const override;
  int screen_height() const override;
  std::int64_t now_ms() const override;

  void window_built(WindowState& w) override;
  void window_closed(WindowState& w) override;
  void window_shown(WindowState& w) override;
  void window_geometry(WindowState& w) override;
  void window_state(WindowState& w) override;
  void window_activated(WindowState& w) override;
  void control_changed(WindowState& w, ControlState& c, Prop p) override;
  void repaint(WindowState& w, const Rect& area) override;
  void tip_shown(const WindowState& w, const ControlState& c, const HoverTip& tip) override;
  void tip_hidden() override;
  void tip_timer(int delay_ms) override;

  void run_until(const std::function<bool()>& done) override;
  void process_events() override;
  void wake() override;
  int message_box(const std::string& text, unsigned flags, const std::string& title,
                  const WindowState* owner) override;
  void shutdown() override;

  // The native window of a loaded window (nullptr when not loaded or not made yet).
  HWND hwnd(std::string_view window) const;
  HINSTANCE instance() const { return instance_; }
  const std::string& exe_icon() const { return exe_icon_; }
  // A template's window icon at one size (made once, kept with the process).
  HICON window_icon(const std::string& path, int pixels);
  Ui* ui() const { return ui_; }
  // The active window went away: whether that happened since last asked.
  void active_gone() { active_gone_ = true; }
  bool take_active_gone() { return std::exchange(active_gone_, false); }
  PictureCache& pictures() { return pictures_; }

 private:
  static LRESULT CALLBACK messages_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  void dispatch(MSG& m);
  void bury_dead();

  HINSTANCE instance_;
  std::string exe_icon_;
  HWND messages_ = nullptr;  // a message-only window: wake-ups and the tip's tick
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<Win32Window>> windows_;  // alive
  std::vector<std::unique_ptr<Win32Window>> dead_;     // destroyed, freed when no call of theirs runs
  std::unique_ptr<TipWindow> tip_;
  PictureCache pictures_;
  bool pending_posted_ = false;
  bool active_gone_ = false;
  bool ended_ = false;
  bool started_ = false;
  std::string start_window_;  // until it has shown
};

}  // namespace ui::win32
