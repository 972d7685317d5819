/*
 * Wires the shell into a Ui. One shared State is created and handed to the notice box's handlers,
 * the main bar's handlers and the exit routine. run_program then loads the main bar and runs the
 * message loop.
 */
#include "shell/shell.h"

#include "common/shared_windows.h"
#include "shell/notice_box.h"

namespace shell {

State& register_handlers(ui::Ui& ui) {
  auto state = std::make_shared<State>();
  register_notice_box(ui, state);
  register_main_bar(ui, state);
  ui.register_exit_callback("release_globals", [state] { release_globals(state->notice); });
  // The reference stays valid only while the registered callbacks keep their shared_ptr copies.
  return *state;
}

void load_main_bar(ui::Ui& ui) { ui.load_start_window(shared::kMainBar); }

int run_program(ui::Ui& ui) {
  load_main_bar(ui);
  return ui.run_message_loop();
}

}  // namespace shell
