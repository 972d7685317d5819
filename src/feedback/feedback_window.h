#pragma once
#include "ui/ui.h"

namespace feedback {

void register_handlers(ui::Ui& ui);

}  // namespace feedback
