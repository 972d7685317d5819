// The lineup windows painted by the Qt backend (offscreen unless a platform is set): portraits
// must tell champions apart at the catalogue's 25x25 and the stage row's 35x35. With
// QINGWU_SHOTS set, the windows are saved there as PNG for a look by eye.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include "guide_fixture.h"
#include "support/qt_layer.h"
#include "ui/qt/backend.h"

using namespace common;

namespace guide_test {
namespace {

class GuideOnScreen : public test_support::QtLayerTest {
 protected:
  GuideOnScreen() {
    for (const auto& path : assets::list("templates/Lineup"))
      if (path.ends_with(".json")) ui.register_template(parse_window_template(assets::text(path), path));
    ui.register_template(parse_window_template(kMainBarStub, "MainBar stub"));
    guide::register_handlers(ui);
    ui.load_start_window("MainBar");
  }

  QImage shot(const std::string& window, const std::string& control = {}) {
    QWidget* w = control.empty() ? backend.widget(window) : backend.widget(window, control);
    EXPECT_NE(w, nullptr) << window << " " << control;
    if (!w) return {};
    QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
    if (!dir.isEmpty() && control.empty()) {
      QDir().mkpath(dir);
      img.save(dir + "/" + QString::fromStdString(window) + ".png");
    }
    return img;
  }

  // How far apart two pictures of one size are: the mean difference per channel, 0..255.
  static double distance(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
      }
    return sum / (3.0 * a.width() * a.height());
  }

  // Each champion's picture at the given slots must stand clearly apart from every other's.
  void expect_told_apart(const std::string& window, const std::vector<std::pair<std::string, std::string>>& shown,
                         QSize size) {
    std::vector<std::pair<std::string, QImage>> seen;
    for (const auto& [slot, champion] : shown) {
      const QImage img = shot(window, slot);
      ASSERT_EQ(img.size(), size) << slot;
      for (const auto& [other, other_img] : seen) {
        if (other == champion) {
          EXPECT_LT(distance(img, other_img), 1.0) << champion << " looks different in two slots";
        } else {
          EXPECT_GT(distance(img, other_img), 12.0) << champion << " and " << other << " look alike at " << size.width();
        }
      }
      seen.emplace_back(champion, img);
    }
  }
};

TEST_F(GuideOnScreen, CataloguePortraitsTellChampionsApartAt25) {
  ui.write_property("LineupCatalogue1", ui::Prop::Visible, 1);
  ui.load_window("LineupCatalogue1", "MainBar");
  EXPECT_EQ(shot("LineupCatalogue1").size(), QSize(813, 436));
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& row : guide::lineup_data().catalogue("LineupCatalogue1")->rows)
    for (const auto& s : row.cells)
      if (s.picture && *s.picture != guide::kEmptyPicture) shown.emplace_back(s.slot, *s.picture);
  expect_told_apart("LineupCatalogue1", shown, QSize(25, 25));
}

TEST_F(GuideOnScreen, StagePortraitsTellChampionsApartAt35) {
  for (const char* page : {"LineupPage1", "LineupPage2", "LineupPage3"}) {
    SCOPED_TRACE(page);
    ui.write_property(page, ui::Prop::Visible, 1);
    ui.load_window(page, "MainBar");
    const guide::PageData& p = *guide::lineup_data().page(page);
    EXPECT_EQ(shot(page).size(), QSize(p.template_width, p.collapsed));
    ui.click(page, p.stages.back().button);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& [slot, picture] : p.stages.back().pictures) shown.emplace_back(slot, picture);
    expect_told_apart(page, shown, QSize(35, 35));
    ui.write_property(page, ui::Prop::Height, p.full);
    EXPECT_EQ(shot(page).size(), QSize(p.template_width, p.full));
  }
}

}  // namespace
}  // namespace guide_test
