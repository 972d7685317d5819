#include "shell/shell.h"

#include "common/shared_windows.h"
#include "shell/notice_box.h"

namespace shell {

State& register_handlers(ui::Ui& ui) {
  auto state = std::make_shared<State>();
  register_notice_box(ui, state);
  register_main_bar(ui, state);
  ui.register_exit_callback("release_globals", [state] { release_globals(state->notice); });
  return *state;
}

void start_program(ui::Ui& ui) {
  ui.load_start_window(shared::kMainBar);
}

int program_start(ui::Ui& ui) {
  start_program(ui);
  return ui.run_message_loop();
}

}  // namespace shell
