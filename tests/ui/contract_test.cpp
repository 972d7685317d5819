// The backend contract on the headless backend: the layer's own state is its native state.
#include "ui/contract.h"
#include "ui/headless/headless_backend.h"

namespace {

// Adapts the headless backend to the typed contract suite: each query reads the layer's own window
// record or foreground handle, and each input calls the layer's entry point directly. attach must
// run before any other call that touches ui_, which starts null.
class HeadlessDriver {
 public:
  ui::Backend& backend() { return backend_; }
  void attach(ui::Ui& ui) { ui_ = &ui; }
  // The step goes onto the backend's script queue and runs when the backend next takes a scripted
  // step, not at once.
  void later(std::function<void()> step) { backend_.script(std::move(step)); }
  // Works in 10 ms slices: first the layer's pending work, then the backend clock moves on. With
  // ms = 25 the loop runs at most three slices (t = 0, 10, 20), and done is asked once more
  // afterwards so a condition met in the last slice still counts.
  bool spin_until(const std::function<bool()>& done, int ms) {
    for (int t = 0; t < ms && !done(); t += 10) {
      ui_->run_pending();
      backend_.advance(10);
    }
    return done();
  }
  void escape(const std::string& w) { ui_->press_escape(w); }
  void system_close(const std::string& w) { ui_->system_close(w); }
  void move(const std::string& w, int x, int y) { ui_->pointer_moved(w, x, y); }
  void leave(const std::string& w) { ui_->pointer_left(w); }
  void press(const std::string& w, int x, int y) { ui_->pointer_pressed(w, x, y); }
  void release(const std::string& w, int x, int y) { ui_->pointer_released(w, x, y); }
  // Reports whether the press began a drag, then cancels the pointer so no release is delivered
  // for it.
  bool drag_at(const std::string& w, int x, int y) {
    const bool drag = ui_->pointer_pressed(w, x, y);
    ui_->pointer_cancelled(w);
    return drag;
  }
  void answer_box(int answer, std::function<void()> while_open = {}) {
    backend_.answer_message_boxes({answer});
    // The hook runs while_open at most once while the next box is open, then clears itself so
    // later boxes skip it.
    backend_.on_message_box = [this, while_open](const ui::HeadlessBackend::MessageBox&) {
      if (while_open) while_open();
      backend_.on_message_box = nullptr;
    };
  }
  void activate(const std::string& w) { ui_->system_activated(w, true); }
  void type(const std::string& w, const std::string& text) { ui_->user_typed(w, "entry", text); }
  std::string edit_text(const std::string& w) { return ui_->read_text(w, "entry"); }
  bool enabled(const std::string& w) { return ui_->window(w)->enabled; }
  bool topmost(const std::string& w) { return ui_->window(w)->topmost; }
  // A window is active only when its handle is the foreground handle, so a window with no
  // foreground match reads as inactive.
  bool active(const std::string& w) { return ui_->get_foreground_window() == ui_->get_window_handle(w); }
  bool visible(const std::string& w) { return ui_->window(w)->visible; }
  // This system stacks nothing but the active window at the front.
  bool in_front(const std::string& w, const std::string&) { return active(w); }
  bool tip_visible() { return ui_->shown_tip().has_value(); }
  // Always true on this backend, whatever the window.
  bool shows_inactive() { return true; }

 private:
  ui::HeadlessBackend backend_;
  ui::Ui* ui_ = nullptr;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, BackendContract, HeadlessDriver);
}
