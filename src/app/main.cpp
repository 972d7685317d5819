// The program: the window layer on Qt, every template and handler installed, then the shell's start.
#include <QApplication>
#include <QDir>

#include "app/paint_marks.h"
#include "app/program.h"
#include "shell/shell.h"
#include "ui/qt/qt_backend.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // No display name: Qt would append it to every window and message box title.
  QApplication::setApplicationName(QStringLiteral("qingwu"));
  // The layer's start: the program works from the folder that holds it, wherever it was started.
  QDir::setCurrent(QCoreApplication::applicationDirPath());
  app::PaintMarks::install_if_asked();
  ui::QtBackend backend;
  ui::Ui ui(backend);
  app::install(ui);
  const int code = shell::run_program(ui);
  ui.end_program(code);
}
