#pragma once
#include "shell/state.h"
#include "ui/ui.h"

namespace app {

// Registers every template and every handler of the program with the layer, and the shell's exit
// routine. Returns the shell's state, which lives as long as the layer's handlers.
shell::State& install(ui::Ui& ui);

}  // namespace app
