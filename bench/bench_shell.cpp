// Building the shell's windows headless, and the start-up sequence.
#include <benchmark/benchmark.h>

#include "app/program.h"
#include "shell/shell.h"
#include "support/end_hook.h"
#include "ui/headless/headless_backend.h"

namespace {

// Holds the headless backend and the Ui built on it; the backend is declared first so it exists
// before `ui` is constructed with it.
struct Program {
  ui::HeadlessBackend backend;
  ui::Ui ui{backend};
  Program() {
    test_support::throw_on_exit(ui);
    app::install(ui);
  }
  void close_all() {
    // Reads the list afresh each pass and processes events after each destroy, so the loop stops
    // only once no window is still loaded.
    while (!ui.loaded_windows().empty()) {
      ui.destroy_window(ui.loaded_windows().front()->tmpl->name);
      ui.process_events();
    }
  }
};

void BM_RegisterAllTemplatesAndHandlers(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh Program each iteration, so the time covers installing every template and handler and
    // tearing them down.
    Program p;
    benchmark::DoNotOptimize(p.ui.template_names().size());
  }
}
BENCHMARK(BM_RegisterAllTemplatesAndHandlers)->Unit(benchmark::kMillisecond);

void BM_StartUpSequence(benchmark::State& state) {
  Program p;
  for (auto _ : state) {
    // The NoticeBox confirm clicks are scripted before load_main_bar runs, and close_all
    // afterwards lets each iteration start with no window loaded.
    for (int i = 0; i < 4; ++i) p.backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(p.ui);
    p.close_all();
  }
}
BENCHMARK(BM_StartUpSequence)->Unit(benchmark::kMicrosecond);

// The main bar is loaded once, outside timing. Each iteration times building `window` under
// `owner` and destroying it, with events processed so the next load starts from a closed window.
void BM_BuildWindow(benchmark::State& state, const char* window, const char* owner) {
  Program p;
  for (int i = 0; i < 4; ++i) p.backend.script_click("NoticeBox", "按钮EX_确认");
  shell::load_main_bar(p.ui);
  for (auto _ : state) {
    p.ui.load_window(window, owner);
    p.ui.destroy_window(window);
    p.ui.process_events();
  }
}
BENCHMARK_CAPTURE(BM_BuildWindow, ItemChart, "ItemChart", "MainBar")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildWindow, ShopOddsPanel, "ShopOddsPanel", "MainBar")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildWindow, DonationPanel, "DonationPanel", "MainBar")->Unit(benchmark::kMicrosecond);
// An empty owner string builds the window without one.
BENCHMARK_CAPTURE(BM_BuildWindow, DonationAppeal, "DonationAppeal", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildWindow, InstructionsWindow, "InstructionsWindow", "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildWindow, NoticeBox, "NoticeBox", "")->Unit(benchmark::kMicrosecond);

}  // namespace
