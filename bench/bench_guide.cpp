// Lineup windows on the headless backend: opening a LineupPage (with its pictures decoded from
// scratch, and with the decoded pictures cached), switching its stage, and building a catalogue
// page with its fills.
#include <benchmark/benchmark.h>

#include <map>

#include "common/assets.h"
#include "common/picture.h"
#include "common/window_template.h"
#include "guide/guide.h"
#include "guide/lineup_data.h"

using namespace common;
#include "ui/headless/headless_backend.h"

namespace {

constexpr const char* kMainBar = R"({"name": "MainBar", "rect": [35, 15, 679, 95], "start": "template",
  "controls": [{"name": "按钮EX1", "kind": "button", "rect": [189, 51, 150, 35]},
               {"name": "按钮EX2", "kind": "button", "rect": [189, 51, 150, 35], "shown": false}]})";

// The lineup windows and a bare MainBar, loaded.
struct Guide {
  ui::HeadlessBackend backend;
  ui::Ui ui{backend};
  Guide() {
    for (const auto& path : assets::list("templates/Lineup"))
      if (path.ends_with(".json")) ui.register_template(parse_window_template(assets::text(path), path));
    ui.register_template(parse_window_template(kMainBar, "MainBar"));
    guide::register_handlers(ui);
    ui.load_start_window("MainBar");
  }
  void close(const std::string& window) {
    ui.destroy_window(window);
    ui.process_events();
  }
};

// What painting the page needs of its pictures: every picture box's pixels.
template <typename Decode>
std::size_t decode_pictures(const ui::WindowState& w, Decode decode) {
  std::size_t pixels = 0;
  for (const auto& c : w.controls)
    if (!c.picture.empty()) pixels += decode(c.picture);
  return pixels;
}

void open_page(Guide& g, const char* page) {
  g.ui.write_property(page, ui::Prop::Visible, 1);
  g.ui.load_window(page, "MainBar");
}

void BM_OpenLineupPage_Cold(benchmark::State& state) {
  Guide g;
  for (auto _ : state) {
    open_page(g, "LineupPage2");
    // An empty cache decodes each distinct picture once.
    std::map<const unsigned char*, std::size_t> decoded;
    benchmark::DoNotOptimize(decode_pictures(*g.ui.window("LineupPage2"), [&](const PictureBytes& p) {
      auto [it, fresh] = decoded.try_emplace(p.data(), 0);
      if (fresh) it->second = decode_png(p.bytes()).pixels.size();
      return it->second;
    }));
    state.PauseTiming();
    g.close("LineupPage2");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLineupPage_Cold)->Unit(benchmark::kMicrosecond);

void BM_OpenLineupPage_Warm(benchmark::State& state) {
  Guide g;
  // What a cache of the shown pictures holds once the page has been painted.
  std::map<const unsigned char*, std::size_t> cached;
  auto from_cache = [&](const PictureBytes& p) {
    auto [it, fresh] = cached.try_emplace(p.data(), 0);
    if (fresh) it->second = decode_png(p.bytes()).pixels.size();
    return it->second;
  };
  open_page(g, "LineupPage2");
  decode_pictures(*g.ui.window("LineupPage2"), from_cache);
  g.close("LineupPage2");
  for (auto _ : state) {
    open_page(g, "LineupPage2");
    benchmark::DoNotOptimize(decode_pictures(*g.ui.window("LineupPage2"), from_cache));
    state.PauseTiming();
    g.close("LineupPage2");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenLineupPage_Warm)->Unit(benchmark::kMicrosecond);

void BM_StageSwitch(benchmark::State& state) {
  Guide g;
  open_page(g, "LineupPage2");
  bool late = false;
  for (auto _ : state) {
    late = !late;
    g.ui.click("LineupPage2", late ? "按钮EX3" : "按钮EX1");
  }
}
BENCHMARK(BM_StageSwitch)->Unit(benchmark::kMicrosecond);

void BM_BuildCataloguePage(benchmark::State& state) {
  Guide g;
  for (auto _ : state) {
    g.ui.write_property("LineupCatalogue1", ui::Prop::Visible, 1);
    g.ui.load_window("LineupCatalogue1", "MainBar");  // 113 pictures written, 103 tips attached
    state.PauseTiming();
    g.close("LineupCatalogue1");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildCataloguePage)->Unit(benchmark::kMicrosecond);

void BM_ReadLineupData(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(guide::load_lineup_data());
}
BENCHMARK(BM_ReadLineupData)->Unit(benchmark::kMicrosecond);

}  // namespace
