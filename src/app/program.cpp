/*
 * Installs the whole program on one layer: built-in templates first, then the shell's, guide's and
 * feedback's handlers.
 */
#include "app/program.h"

#include "feedback/feedback_window.h"
#include "guide/guide.h"
#include "shell/shell.h"

namespace app {

shell::State& install(ui::Ui& ui) {
  ui.register_builtin_templates();
  shell::State& shell = shell::register_handlers(ui);
  guide::register_handlers(ui);
  feedback::register_handlers(ui);
  return shell;
}

}  // namespace app
