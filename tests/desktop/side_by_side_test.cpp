// The two programs' windows side by side: the Windows program (qingwu.exe) under Wine and the
// Linux program, each on a desktop of its own under openbox, walked down the same road; every
// window they meet is compared pixel by pixel outside its texts.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "desktop/desktop_fixture.h"

using namespace common;
using namespace std::chrono_literals;

namespace {

using desktop::Program;
using desktop::Rect;
using desktop::XWindow;

// ------------------------------------------------------------ the two builds side by side

struct Shot {
  std::string name;
  QImage image;
};

// Each window in the order the road below meets it, and its template.
struct ShotOf {
  const char* name;
  const char* window;
};
const ShotOf kShots[] = {{"bar", "MainBar"},
                         {"item_chart", "ItemChart"},
                         {"catalogue", "LineupCatalogue1"},
                         {"lineup_page", "LineupPage1"},
                         {"feedback", "FeedbackWindow"}};

class SideBySide : public desktop::DesktopBase {
 protected:
  std::vector<Shot> road(Program program) {
    std::vector<Shot> shots;
    if (!start({program, desktop::Wm::Openbox})) return shots;
    const XWindow bar = start_up();
    if (!bar) return shots;
    close_appeal();
    auto take = [&](const char* name, XWindow w) {
      rest_pointer();
      std::this_thread::sleep_for(300ms);
      shots.push_back({name, settled(w)});
    };
    take("bar", bar);
    press_bar(bar, "按钮EX3");
    const XWindow chart = await(of("ItemChart"));
    take("item_chart", chart);
    press_bar(bar, "按钮EX4");
    gone(chart);
    press_bar(bar, "按钮EX1");
    const XWindow catalogue = await(of("LineupCatalogue1"));
    take("catalogue", catalogue);
    click(catalogue, "LineupCatalogue1", "按钮EX4");
    const XWindow page = await(of("LineupPage1"));
    take("lineup_page", page);
    close_request(page);
    gone(page);
    press_bar(bar, "按钮EX2");
    gone(catalogue);
    press_bar(bar, "按钮EX9");
    const XWindow feedback = await(of("FeedbackWindow"));
    take("feedback", feedback);
    session_.reset();
    return shots;
  }
};

// What a pixel of a window shows, for the comparison of the two builds.
enum class Area {
  Other,    // fills, frames, edges, shapes: compared pixel by pixel
  Picture,  // inside a picture, which each build scales with its own filter: compared where smooth
  Text,     // the two builds draw texts in different fonts: not compared
};

struct Region {
  QRect rect;
  Area area;
  std::string control;
};

// A window's regions, innermost last: every label, a titled skin's title and a titled group's
// head are text; so is the inside of every button and edit box, whose edge (the outer two pixels)
// is compared with the rest.
std::vector<Region> regions(const WindowTemplate& t) {
  std::vector<std::pair<int, Region>> deep;  // by how deep the control sits in others
  std::vector<Region> out;
  for (const ControlTemplate& c : t.controls) {
    QRect r(c.x, c.y, c.width, c.height);
    int depth = 1;
    for (const ControlTemplate* p = &c; !p->parent.empty(); ++depth) {
      p = t.control(p->parent);
      r.translate(p->x, p->y);
    }
    out.clear();
    switch (c.info().look) {
      case ControlLook::Label:
        out.push_back({r, Area::Text, c.name});
        break;
      case ControlLook::Button:
      case ControlLook::Edit:
        out.push_back({r, Area::Other, c.name});
        out.push_back({r.adjusted(2, 2, -2, -2), Area::Text, c.name});
        break;
      case ControlLook::Picture:
      case ControlLook::PictureButton:
        out.push_back({r, Area::Other, c.name});
        out.push_back({r.adjusted(1, 1, -1, -1), Area::Picture, c.name});
        break;
      case ControlLook::Group:
        out.push_back({r, Area::Other, c.name});
        if (!c.text.empty()) out.push_back({QRect(r.x(), r.y() - 10, r.width(), 22), Area::Text, c.name});
        break;
      default:
        break;
    }
    for (Region& region : out) deep.emplace_back(depth, std::move(region));
  }
  std::stable_sort(deep.begin(), deep.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  for (auto& [depth, region] : deep) out.push_back(std::move(region));
  if (!t.skin_title.empty()) out.push_back({QRect(10, 5, t.width - 56, 24), Area::Text, "title"});
  return out;
}

int distance(const QColor& p, const QColor& q) {
  return std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
}

// How far a colour is from the nearest one within a pixel of x, y in the other picture: an edge
// smoothed a little differently, or half a pixel over, still finds its colour.
int nearest(const QColor& c, const QImage& other, int x, int y) {
  int best = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (other.valid(x + dx, y + dy)) best = std::min(best, distance(c, other.pixelColor(x + dx, y + dy)));
  return best;
}

// No edge or detail at x, y: its neighbours have its colour.
bool smooth(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.valid(x + dx, y + dy) && distance(c, img.pixelColor(x + dx, y + dy)) > 8) return false;
  return true;
}

struct Comparison {
  int compared = 0, differing = 0, worst = 0;
  std::map<std::string, int> by_control;  // differing pixels, by the innermost control there
  QImage marked;  // the Windows build's picture: what is not compared dimmed, differing pixels red
};

Comparison compare(const QImage& qt, const QImage& wine, const std::vector<Region>& parts, int tolerance) {
  Comparison out;
  out.marked = wine.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < qt.height(); ++y)
    for (int x = 0; x < qt.width(); ++x) {
      const Region* in = nullptr;
      for (const Region& r : parts)
        if (r.rect.contains(x, y)) in = &r;
      const Area area = in ? in->area : Area::Other;
      const QColor p = qt.pixelColor(x, y), q = wine.pixelColor(x, y);
      if (area == Area::Text || (area == Area::Picture && !smooth(qt, x, y))) {
        out.marked.setPixelColor(x, y, QColor(q.red() / 3, q.green() / 3, q.blue() / 3));
        continue;
      }
      ++out.compared;
      const int d = std::max(nearest(p, wine, x, y), nearest(q, qt, x, y));
      out.worst = std::max(out.worst, d);
      if (d > tolerance) {
        ++out.differing;
        ++out.by_control[in ? in->control : "window"];
        out.marked.setPixelColor(x, y, Qt::red);
      }
    }
  return out;
}

QImage side_by_side(const QImage& a, const QImage& b) {
  QImage both(a.width() + b.width() + 8, std::max(a.height(), b.height()), QImage::Format_RGB32);
  both.fill(Qt::magenta);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) both.setPixel(x, y, a.pixel(x, y));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) both.setPixel(a.width() + 8 + x, y, b.pixel(x, y));
  return both;
}

TEST_F(SideBySide, TheWindowsLookAsTheQtBuildsDo) {
  if (desktop::env_or_empty("QINGWU_WIN_BUILD").empty())
    GTEST_SKIP() << "needs the Windows build: scripts/test-windows.sh runs it";
  const std::vector<Shot> qt = road(Program::Linux);
  ASSERT_EQ(qt.size(), std::size(kShots)) << "the Qt build's road";
  const std::vector<Shot> wine = road(Program::Windows);
  ASSERT_EQ(wine.size(), std::size(kShots)) << "the Windows build's road";
  const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
  constexpr int kTolerance = 24;  // per channel: smoothing of edges differs a little
  for (std::size_t i = 0; i < qt.size(); ++i) {
    const QImage& a = qt[i].image;
    const QImage& b = wine[i].image;
    SCOPED_TRACE(qt[i].name);
    ASSERT_EQ(a.size(), b.size());
    const Comparison c = compare(a, b, regions(templates_.at(kShots[i].window)), kTolerance);
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      const QString base = dir + "/" + QString::fromStdString(qt[i].name);
      a.save(base + "_qt.png");
      b.save(base + "_wine.png");
      side_by_side(a, b).save(base + "_side_by_side.png");  // Qt on the left
      c.marked.save(base + "_differences.png");
    }
    std::cerr << qt[i].name << ": " << a.width() << "x" << a.height() << ", " << c.compared
              << " pixels compared outside the texts, " << c.differing << " differ by more than " << kTolerance
              << ", largest difference " << c.worst << "\n";
    std::string where;
    for (const auto& [control, n] : c.by_control) where += " " + control + " " + std::to_string(n);
    EXPECT_LE(c.differing * 2000, c.compared) << "differing pixels by control:" << where;
  }
}

}  // namespace
