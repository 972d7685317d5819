#include "guide/guide.h"

#include "guide/handlers.h"

namespace guide {

void register_handlers(ui::Ui& ui) {
  register_page_handlers(ui);
  register_catalogue_handlers(ui);
}

}  // namespace guide
