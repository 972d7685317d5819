#include "shell/shell.h"

#include "common/shared_windows.h"
#include "shell/notice_box.h"

namespace shell {

void register_handlers(ui::Ui& ui) {
  register_notice_box(ui);
  register_main_bar(ui);
}

void start_program(ui::Ui& ui) {
  ui.register_exit_callback("release_globals", [&ui] { release_globals(ui); });
  ui.load_start_window(shared::kMainBar);
}

int program_start(ui::Ui& ui) {
  start_program(ui);
  return ui.run_message_loop();
}

}  // namespace shell
