/*
 * register_guarded wraps a handler so that a std::runtime_error it throws, such as a lineup data
 * fault, becomes one warning box and the event ends there. register_handlers registers the page
 * and catalogue families with their default source.
 */
#include "guide/guide.h"

#include <stdexcept>

#include "guide/handlers.h"

namespace guide {

void register_guarded(ui::Ui& ui, const std::string& name, ui::Handler handler) {
  ui.register_handler(name, [&ui, handler = std::move(handler)](const ui::Event& e) {
    try {
      handler(e);
    } catch (const std::runtime_error& fault) {
      ui.message_box(
          "阵容数据有误，这个窗口无法完整显示；其他窗口照常使用。\r\n\r\n错误信息：" + std::string(fault.what()),
          ui::mb::OK | ui::mb::ICON_WARNING, "阵容数据错误");
    }
  });
}

void register_handlers(ui::Ui& ui) {
  register_page_handlers(ui);
  register_catalogue_handlers(ui);
}

}  // namespace guide
