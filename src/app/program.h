#pragma once
#include "ui/ui.h"

namespace app {

// Registers every template and every handler of the program with the layer.
void install(ui::Ui& ui);

}  // namespace app
