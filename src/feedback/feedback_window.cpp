#include "feedback/feedback_window.h"

namespace feedback {

void register_handlers(ui::Ui&) {}

}  // namespace feedback
