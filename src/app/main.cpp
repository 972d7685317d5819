// The program: the window layer on Qt, every template and handler installed, then the shell's start.
#include <QApplication>

#include "app/program.h"
#include "shell/shell.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("qingwu"));
  QApplication::setApplicationDisplayName(QStringLiteral("青梧棋鉴"));
  ui::QtBackend backend;
  ui::Ui ui(backend);
  app::install(ui);
  const int code = shell::run_program(ui);
  ui.end_program(code);
}
