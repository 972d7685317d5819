#pragma once
#include "ui/ui.h"

namespace guide {

void register_handlers(ui::Ui& ui);

}  // namespace guide
