#pragma once
#include "ui/ui.h"

namespace shell {

void register_handlers(ui::Ui& ui);

}  // namespace shell

namespace shell {

// The program's own start-up: registers the exit routine, loads the MainBar, runs the message
// loop. Returns 0 once the loop has ended.
int program_start(ui::Ui& ui);

}  // namespace shell
