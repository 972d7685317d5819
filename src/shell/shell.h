#pragma once
// The Guide shell: start-up and the end of the program, the MainBar, the NoticeBox and the panels.
#include "ui/ui.h"

namespace shell {

void register_handlers(ui::Ui& ui);

// The program's own start-up: registers the exit routine, loads the MainBar (whose "created"
// handler shows the start-up notices and the DonationAppeal) and runs the message loop.
// Returns 0 once the loop has ended.
int program_start(ui::Ui& ui);
// Everything of program_start before the message loop.
void start_program(ui::Ui& ui);

// With topmost, makes the window the foreground window first.
void set_window_topmost(ui::Ui& ui, ui::Handle window, bool topmost = false);

void register_main_bar(ui::Ui& ui);

}  // namespace shell
