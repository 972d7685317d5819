#pragma once
// The Guide shell: start-up and the end of the program, the MainBar, the NoticeBox and the panels.
#include <memory>

#include "shell/state.h"
#include "ui/ui.h"

namespace shell {

// Registers the shell's handlers and its exit routine (release_globals), all holding one new State,
// and returns that state; it lives as long as the layer's handlers.
State& register_handlers(ui::Ui& ui);

// The start-up the user sees: loads the MainBar, whose "created" handler shows the start-up
// notices and the DonationAppeal before the bar is first shown.
void load_main_bar(ui::Ui& ui);
// The program's own start-up and its message loop: load_main_bar, then the loop until the last
// window is gone. Returns 0.
int run_program(ui::Ui& ui);

// With topmost, makes the window the foreground window first.
void set_window_topmost(ui::Ui& ui, ui::Handle window, bool topmost = false);

void register_main_bar(ui::Ui& ui, const std::shared_ptr<State>& state);

}  // namespace shell
