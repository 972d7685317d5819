#pragma once
// The whole program on the headless backend: every template and handler registered, ends of the
// program turned into ProgramEnded exceptions.
#include <gtest/gtest.h>

#include "app/program.h"
#include "shell/shell.h"
#include "support/layer.h"

class AppFixture : public test_support::HeadlessLayerTest {
 protected:
  AppFixture() : shell_state(app::install(ui)) {}

  // Starts as the program does (the MainBar, its four notices each dismissed with their confirm
  // button, the DonationAppeal), then closes the DonationAppeal so only the bar is left.
  void start(bool keep_appeal = false) {
    for (int i = 0; i < 4; ++i) backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(ui);
    if (!keep_appeal && ui.is_window_loaded("DonationAppeal")) {
      ui.close_box("DonationAppeal");
      ui.process_events();
    }
  }

  void click(const std::string& window, const std::string& control) {
    ui.click(window, control);
    ui.process_events();
  }

  bool shown(const std::string& window, const std::string& control) {
    return ui.read_property(window, control, ui::Prop::Shown) != 0;
  }

  shell::State& shell_state;
};
