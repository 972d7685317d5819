// The program: the window layer on Qt, every template and handler installed, then the shell's start.
#include <QApplication>

#ifdef QINGWU_PAINT_MARKS
#include "app/paint_marks.h"
#endif
#include "app/program.h"
#include "shell/shell.h"
#include "ui/process.h"
#include "ui/qt/backend.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // No display name: Qt would append it to every window and message box title.
  QApplication::setApplicationName(QStringLiteral("qingwu"));
  // The program's start on this platform: from its own folder, with its heap tuned.
  ui::process::start();
#ifdef QINGWU_PAINT_MARKS
  app::PaintMarks::install();
#endif
  ui::qt::QtBackend backend;
  ui::Ui ui(backend);
  app::install(ui);
  const int code = shell::run_program(ui);
  ui.end_program(code);
}
