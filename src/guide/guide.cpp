#include "guide/guide.h"

namespace guide {

void register_handlers(ui::Ui&) {}

}  // namespace guide
