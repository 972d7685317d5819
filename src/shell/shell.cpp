#include "shell/shell.h"

namespace shell {

void register_handlers(ui::Ui&) {}

int program_start(ui::Ui& ui) {
  ui.load_start_window("MainBar");
  return ui.run_message_loop();
}

}  // namespace shell
