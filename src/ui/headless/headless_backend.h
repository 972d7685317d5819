#pragma once
// A backend without a screen, for tests and benchmarks: a virtual clock, recorded message boxes,
// and scripted user input that runs whenever a loop waits for the user.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace ui {

class HeadlessBackend : public Backend {
 public:
  struct MessageBox {
    std::string text, title;
    unsigned flags = 0;
    std::string owner;  // the window it belongs to, empty for none
  };

  int screen_width() const override { return 1920; }
  int screen_height() const override { return 1080; }
  std::int64_t now_ms() const override { return now_ms_; }

  void window_built(WindowState&) override { ++windows_built; }
  void window_closed(WindowState&) override { ++windows_closed; }
  void window_shown(WindowState&) override {}
  void window_geometry(WindowState&) override {}
  void window_state(WindowState&) override {}
  // The system does as it is asked, at once.
  void window_activated(WindowState& w) override { ui_->system_activated(w.tmpl->name, true); }
  void control_changed(WindowState&, ControlState&, Prop p) override {
    if (p == Prop::Picture) ++pictures_written;
  }
  void tip_shown(const WindowState&, const ControlState&, const HoverTip&) override {}
  void tip_hidden() override {}
  void tip_timer(int delay_ms) override;
  void repaint(WindowState&, const Rect& area) override { repainted.push_back(area); }

  void run_until(const std::function<bool()>& done) override;
  void process_events() override {}
  void wake() override {}
  int message_box(const std::string& text, unsigned flags, const std::string& title,
                  const WindowState* owner) override;

  // What the user does next when a loop waits; steps run in order, one per idle turn.
  void script(std::function<void()> step) { script_.push_back(std::move(step)); }
  void script_click(std::string window, std::string control);
  void script_escape(std::string window);
  bool script_empty() const { return script_.empty(); }
  // Answers for the coming message boxes (default: OK, 0; mb::NO_ANSWER: closed without one). A
  // step may also run when one shows.
  void answer_message_boxes(std::vector<int> answers);
  std::function<void(const MessageBox&)> on_message_box;

  // Moves the virtual clock, firing the tip timer on the way whenever it is armed.
  void advance(std::int64_t ms);
  std::optional<std::int64_t> tick_at() const { return tick_at_; }

  std::vector<MessageBox> message_boxes;
  int windows_built = 0;
  int windows_closed = 0;
  int pictures_written = 0;
  std::vector<Rect> repainted;

 private:
  std::deque<std::function<void()>> script_;
  std::deque<int> answers_;
  std::int64_t now_ms_ = 0;
  std::optional<std::int64_t> tick_at_;
};

}  // namespace ui
