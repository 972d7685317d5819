// The kit's picture cache: one scaled pixmap per picture and painted size, decoded side by side
// when a window is about to paint many at once.
#include "qt/qt_support.h"
#include "ui/qt/kit_style.h"

namespace qt_test {
namespace {

// Compares a cache filled ahead of time by prepare() with one filled lazily by scaled(), so
// decoding side by side must give the same pixels as decoding on paint.
TEST(PictureCache, PreparedPicturesAreTheOnesPaintingWouldDecode) {
  std::vector<PictureBytes> pictures;
  // Each colour is distinct and within 0..255: i = 0 gives (0, 255, 7), and i = 11 gives (220, 35,
  // 7).
  for (int i = 0; i < 12; ++i) pictures.push_back(png(solid({40, 30}, QColor(20 * i, 255 - 20 * i, 7))));
  std::vector<std::pair<PictureBytes, QSize>> wanted;
  for (const auto& p : pictures) wanted.emplace_back(p, QSize(10, 12));
  wanted.emplace_back(pictures[0], QSize(10, 12));  // twice on one window
  wanted.emplace_back(EmptyPicture, QSize(10, 12));
  wanted.emplace_back(PictureBytes(std::vector<unsigned char>{1, 2, 3}), QSize(10, 12));  // undecodable

  ui::kit::PictureCache prepared, painted;
  prepared.prepare(wanted);
  // There are 15 requests and 14 distinct keys but 13 entries: the repeated pictures[0] adds
  // nothing, and the empty and undecodable pictures add one between them.
  EXPECT_EQ(prepared.entries(), 13u) << "each distinct picture once, the undecodable one as nothing";
  for (int i = 0; i < 12; ++i) {
    // Each cache hands back a pixmap, converted so both can be compared as ARGB32 images.
    const QImage a = prepared.scaled(pictures[i], QSize(10, 12)).toImage();
    const QImage b = painted.scaled(pictures[i], QSize(10, 12)).toImage();
    ASSERT_EQ(a.size(), QSize(10, 12));
    EXPECT_EQ(a.convertToFormat(QImage::Format_ARGB32), b.convertToFormat(QImage::Format_ARGB32)) << i;
    // (5, 6) is the centre of the 10 × 12 result, where scaling a solid picture must keep its
    // colour exactly.
    EXPECT_EQ(a.pixelColor(5, 6), QColor(20 * i, 255 - 20 * i, 7)) << i;
  }
  // An unchanged count shows that scaled() found each prepared picture and decoded nothing anew.
  EXPECT_EQ(prepared.entries(), 13u) << "painting found them all cached";
  EXPECT_TRUE(prepared.scaled(wanted.back().first, QSize(10, 12)).isNull());
}

class ClosedWindows : public QtTest {};

// Both windows show the same two pictures, so the cache holds one entry per picture and size,
// shared between the windows.
TEST_F(ClosedWindows, LargePicturesNoWindowShowsAreLetGoSmallOnesKept) {
  for (const char* name : {"A", "B"})
    ui.register_template(window(std::string(R"({"name": ")") + name + R"(", "rect": [0, 0, 300, 300], "border": "none",
      "skin": false, "controls": [{"name": "big", "kind": "picture", "rect": [0, 0, 200, 200]},
                                  {"name": "icon", "kind": "picture", "rect": [250, 0, 20, 20]}]})"));
  const PictureBytes big = png(solid({200, 200}, Qt::blue)), icon = png(solid({20, 20}, Qt::red));
  for (const char* name : {"A", "B"}) {
    ASSERT_TRUE(ui.load_window(name));
    ui.write_picture(name, "big", big);
    ui.write_picture(name, "icon", icon);
    // Grabbing paints the window, and painting is what fills the backend's cache.
    grab(widget(name));
  }
  EXPECT_EQ(backend.pictures().entries(), 2u);
  ui.destroy_window("A");
  // Lets the destroy complete before the cache is inspected.
  ui.process_events();
  EXPECT_EQ(backend.pictures().entries(), 2u) << "B still shows both";
  ui.destroy_window("B");
  ui.process_events();
  // Once no window shows them, the large picture is dropped while the small one is kept.
  EXPECT_EQ(backend.pictures().entries(), 1u) << "the 200 x 200 one went, the icon stays";
  ASSERT_TRUE(ui.load_window("A"));
  ui.write_picture("A", "big", big);
  // (100, 100) lies inside "big"'s 200 × 200 rect, so the blue comes from decoding again, not from
  // the cache.
  EXPECT_EQ(grab(widget("A")).pixelColor(100, 100), QColor(Qt::blue)) << "decoded again when shown again";
}

}  // namespace
}  // namespace qt_test
