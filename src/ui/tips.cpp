/*
 * Shows and hides hover tips. Entering a control records the time, and a backend timer is kept
 * armed only while a tip is shown or the hovered control has one. On each tick timer_tick shows
 * the tip once its delay has passed and hides a shown tip once its hide delay has passed.
 * update_tip_timer is called after every change to the hover or the shown tip so the timer matches
 * what is needed.
 */
#include "ui/ui.h"

namespace ui {

HoverTip standard_tip(std::string text, int show_delay_ms) {
  HoverTip t;
  t.text = std::move(text);
  t.show_delay_ms = show_delay_ms;
  t.top_color = make_argb(0x000000, 230);
  return t;
}

void Ui::attach_hover_tip(Handle h, HoverTip tip) {
  auto [w, c] = by_handle(h);
  // A handle that names a window, or nothing, is ignored.
  if (!c) return;
  c->tip = std::move(tip);
  // Arms the timer at once if the pointer already rests on this control.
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
  // The backend is only told about changes, and tip_timer_ mirrors what it was last asked for. For
  // example, with now_ms() at 1234 the delay is 500 - 234 = 266 ms, so the tick falls at 1500.
  if (needed == tip_timer_) return;
  tip_timer_ = needed;
  // The next tick falls on the clock's 500 ms grid, as an endless 500 ms timer's would.
  backend_.tip_timer(needed ? static_cast<int>(500 - backend_.now_ms() % 500) : -1);
}

void Ui::mouse_enter(std::string_view window, std::string_view control) {
  hide_tip();
  hover_ = Hover{std::string(window), std::string(control), backend_.now_ms()};
  update_tip_timer();
}

void Ui::mouse_move(std::string_view window, std::string_view control) {
  // Moving inside a control whose tip is showing hides the tip, and dropping the hover keeps it
  // from coming back until the pointer enters again.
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

void Ui::timer_tick() {
  // Cleared first so that the update_tip_timer call at the end arms a new tick whenever one is
  // still needed.
  tip_timer_ = false;  // the tick that was armed has come
  const std::int64_t now = backend_.now_ms();
  if (shown_tip_) {
    const WindowState* w = window(shown_tip_->window);
    const ControlState* c = w ? w->control(shown_tip_->control) : nullptr;
    // When the control or its tip is gone, the default hide delay applies.
    const int hide_after = c && c->tip ? c->tip->hide_after_ms : kTipHideAfterMs;
    if (now - tip_shown_ms_ >= hide_after) {
      hover_.reset();
      hide_tip();
    }
  } else if (hover_) {
    WindowState* w = window(hover_->window);
    ControlState* c = w ? w->control(hover_->control) : nullptr;
    // The control's index is its offset in the controls vector, so it can be checked with
    // scene::shown together with its ancestors.
    if (c && c->tip && w->visible && scene::shown(*w, static_cast<std::size_t>(c - w->controls.data())) &&
        now - hover_->entered_ms >= c->tip->show_delay_ms) {
      shown_tip_ = ShownTip{hover_->window, hover_->control, c->tip->text};
      tip_shown_ms_ = now;
      backend_.tip_shown(*w, *c, *c->tip);
    }
  }
  update_tip_timer();
}

}  // namespace ui
