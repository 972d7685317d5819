// The Windows backend's painting without GDI: a picture stretched to the size a control shows it
// (shrunk, as a lineup page's portraits and maps are, and grown), and a window's smoothed shapes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "ui/look.h"
#include "ui/raster/pictures.h"
#include "ui/raster/shapes.h"

namespace {

using namespace ui;

raster::Pixels picture(int width, int height) {
  raster::Pixels p{width, height, {}};
  p.data.reserve(std::size_t(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.data.push_back(0xFF000000u | (std::uint32_t(x * 7 ^ y * 13) & 0xFFFFFFu));
  return p;
}

void BM_StretchDown(benchmark::State& state) {
  const raster::Pixels source = picture(1024, 768);
  for (auto _ : state) benchmark::DoNotOptimize(raster::stretch(source, 449, 328));
}
BENCHMARK(BM_StretchDown)->Unit(benchmark::kMillisecond);

void BM_StretchUp(benchmark::State& state) {
  const raster::Pixels source = picture(64, 64);
  for (auto _ : state) benchmark::DoNotOptimize(raster::stretch(source, 150, 150));
}
BENCHMARK(BM_StretchUp)->Unit(benchmark::kMillisecond);

// A skinned window's face: a rounded panel with a gradient and a gold edge, a close box's circle
// and its cross.
void BM_WindowShapes(benchmark::State& state) {
  raster::Pixels canvas{450, 510, std::vector<std::uint32_t>(450 * 510)};
  const look::Steps steps{
      look::Shape{look::Box{0, 0, 450, 510}.inset(0.5), look::Form::Rounded, 8, look::Colour{40, 40, 48},
                  look::Colour{20, 20, 24}, look::kGold, 1},
      look::Shape{look::Box{418, 6, 24, 24}, look::Form::Ellipse, 0, look::kCloseHover, look::kCloseHover, look::kNone, 1},
      look::Cross{look::Box{425, 13, 10, 10}, look::kWhite, 1.5}};
  for (auto _ : state) {
    raster::paint(canvas.surface(), steps, nullptr, nullptr);
    benchmark::DoNotOptimize(canvas.data.data());
  }
}
BENCHMARK(BM_WindowShapes)->Unit(benchmark::kMillisecond);

}  // namespace
