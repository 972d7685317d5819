#include "ui/headless/headless_backend.h"

#include <stdexcept>

namespace ui {

// Pending UI work always runs before any scripted step, so a step runs only once the loop is idle.
// Running out of steps while still waiting throws instead of hanging.
void HeadlessBackend::run_until(const std::function<bool()>& done) {
  while (!done()) {
    if (ui_->run_pending()) continue;
    if (script_.empty())
      throw std::runtime_error("a loop waits for the user and nothing more is scripted");
    auto step = std::move(script_.front());
    script_.pop_front();
    step();
  }
}

int HeadlessBackend::message_box(const std::string& text, unsigned flags, const std::string& title,
                                 const WindowState* owner) {
  message_boxes.push_back({text, title, flags, owner ? owner->tmpl->name : std::string()});
  if (on_message_box) on_message_box(message_boxes.back());
  // When the answer queue is empty, every further message box is answered OK.
  if (answers_.empty()) return mb::RESULT_OK;
  const int a = answers_.front();
  answers_.pop_front();
  return a;
}

void HeadlessBackend::script_click(std::string window, std::string control) {
  script([this, window, control] { ui_->click(window, control); });
}

void HeadlessBackend::script_escape(std::string window) {
  script([this, window] { ui_->press_escape(window); });
}

void HeadlessBackend::answer_message_boxes(std::vector<int> answers) {
  answers_.assign(answers.begin(), answers.end());
}

void HeadlessBackend::tip_timer(int delay_ms) {
  // A negative delay disarms the timer. Any other delay is measured from the current virtual time.
  if (delay_ms < 0)
    tick_at_.reset();
  else
    tick_at_ = now_ms_ + delay_ms;
}

void HeadlessBackend::advance(std::int64_t ms) {
  const std::int64_t end = now_ms_ + ms;
  // The loop re-checks after each tick, because timer_tick may re-arm the timer. Setting now_ms_
  // to the tick time first makes a re-arm count from there. For example, with now 0, a timer set
  // for 500 and advance(1000), the timer fires at 500; if it re-arms for 400 it fires again at
  // 900, and the clock ends at 1000.
  while (tick_at_ && *tick_at_ <= end) {
    now_ms_ = *tick_at_;
    tick_at_.reset();
    ui_->timer_tick();
  }
  now_ms_ = end;
}

}  // namespace ui
