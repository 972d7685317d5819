// The Qt backend, offscreen: opening a LineupPage with its pictures, a stage button's click with
// the repaint it causes (budget: one 60 Hz frame), and the heap kept by opening and closing every
// window, with the program's real templates and handlers.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "app/program.h"
#include "support/end_hook.h"
#include "support/qt_application.h"
#include "ui/qt/backend.h"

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
  ui::qt::QtBackend backend;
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

// Heap in use after opening and closing every window once more, after warm-up: about nothing when
// a closed window leaves nothing behind. Run it on X too (QT_QPA_PLATFORM=xcb, a display and a
// window manager), where Qt hands the desktop each window's icon and state.
void BM_QtOpenCloseEveryWindowHeapKept(benchmark::State& state) {
  Program p;
  QTimer dismiss;  // the start-up notices are modal boxes: each one goes as it comes
  QObject::connect(&dismiss, &QTimer::timeout, [&] {
    if (p.ui.is_window_loaded("NoticeBox")) p.ui.destroy_window("NoticeBox");
  });
  dismiss.start(1);
  p.ui.load_start_window("MainBar");
  dismiss.stop();
  std::vector<std::string> windows = p.ui.template_names();
  std::erase(windows, std::string("MainBar"));
  const auto round = [&] {
    for (const std::string& name : windows) {
      p.ui.load_window(name);
      QCoreApplication::processEvents();
      for (const ui::WindowState* w : p.ui.loaded_windows())
        if (w->tmpl->name != "MainBar" && !w->closing) p.ui.destroy_window(w->tmpl->name);
      p.ui.run_pending();
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  };
  const auto heap = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
  };
  for (int i = 0; i < 20; ++i) round();
  const double before = heap();
  for (auto _ : state) round();
  state.counters["heap_bytes_per_round"] = (heap() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_QtOpenCloseEveryWindowHeapKept)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
