// The program on Windows: the window layer on user32 and gdi32, every template and handler
// installed, then the shell's start.
#include "app/program.h"
#include "shell/shell.h"
#include "ui/process.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // The program's start on this platform: from its own folder.
  ui::process::start();
  ui::win32::Win32Backend backend(instance, QINGWU_EXE_ICON);
  ui::Ui ui(backend);
  app::install(ui);
  const int code = shell::run_program(ui);
  ui.end_program(code);
}
