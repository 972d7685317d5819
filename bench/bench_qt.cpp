// The Qt backend, offscreen: opening a LineupPage with its pictures, and a stage button's click with
// the repaint it causes (budget: one 60 Hz frame), with the program's real templates and handlers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "app/program.h"
#include "support/end_hook.h"
#include "support/qt_application.h"
#include "ui/qt/qt_backend.h"

namespace {

struct Program {
  Program() : ui((test_support::qt_application(), backend)) {
    test_support::throw_on_exit(ui);
    app::install(ui);
  }
  void close(const std::string& window) {
    ui.destroy_window(window);
    ui.process_events();
  }
  ui::QtBackend backend;
  ui::Ui ui;
};

constexpr const char* kPage = "LineupPage2";

void BM_QtOpenLineupPage(benchmark::State& state) {
  Program p;
  if (!p.ui.find_template(kPage)) return state.SkipWithError("no LineupPage2 template");
  for (auto _ : state) {
    p.ui.load_window(kPage);
    QCoreApplication::processEvents();  // shown, exposed and painted
    state.PauseTiming();
    p.close(kPage);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_QtOpenLineupPage)->Unit(benchmark::kMicrosecond);

void BM_QtStageClickAndRepaint(benchmark::State& state) {
  Program p;
  if (!p.ui.find_template(kPage)) return state.SkipWithError("no LineupPage2 template");
  p.ui.load_window(kPage);
  QWidget* page = p.backend.widget(kPage);
  QCoreApplication::processEvents();
  if (!page->testAttribute(Qt::WA_Mapped)) return state.SkipWithError("the page is not on screen");
  const char* stages[] = {"按钮EX1", "按钮EX2", "按钮EX3"};
  int i = 0;
  for (auto _ : state) {
    p.ui.click(kPage, stages[i++ % 3]);
    page->repaint();
  }
}
BENCHMARK(BM_QtStageClickAndRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
