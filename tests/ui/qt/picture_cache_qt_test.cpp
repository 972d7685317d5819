// The kit's picture cache: one scaled pixmap per picture and painted size.
#include "ui/qt/qt_support.h"
#include "ui/qt/qt_paint.h"

using namespace common;

namespace qt_test {
namespace {

// Pixmaps are keyed by picture bytes and painted size. Asking again for a, 10 x 12 returns the
// same pixmap, which is shown by its equal cacheKey. A new size or a new picture adds an entry, so
// a at 10 x 12, a at 20 x 24 and b at 10 x 12 make three. Bytes that do not decode give a null
// pixmap, and so does EmptyPicture.
TEST(PictureCache, OnePixmapPerPictureAndSize) {
  // Pixmaps need a QApplication to exist before they are created.
  test_support::qt_application();
  const PictureBytes a = png(solid({40, 30}, QColor(20, 235, 7))), b = png(solid({40, 30}, Qt::blue));
  ui::qt::PictureCache cache;
  const QPixmap first = cache.scaled(a, QSize(10, 12));
  ASSERT_EQ(first.size(), QSize(10, 12));
  EXPECT_EQ(first.toImage().pixelColor(5, 6), QColor(20, 235, 7));
  EXPECT_EQ(cache.scaled(a, QSize(10, 12)).cacheKey(), first.cacheKey()) << "decoded once";
  EXPECT_EQ(cache.scaled(a, QSize(20, 24)).size(), QSize(20, 24));
  EXPECT_EQ(cache.scaled(b, QSize(10, 12)).toImage().pixelColor(5, 6), QColor(Qt::blue));
  EXPECT_EQ(cache.entries(), 3u);
  EXPECT_TRUE(cache.scaled(PictureBytes(std::vector<unsigned char>{1, 2, 3}), QSize(10, 12)).isNull());
  EXPECT_TRUE(cache.scaled(EmptyPicture, QSize(10, 12)).isNull());
}

class ClosedWindows : public QtTest {};

// A and B show the same bytes at the same sizes, so they share two cache entries. Destroying A
// keeps both because B still shows them. Closing B drops the 200 x 200 picture and keeps the 20 x
// 20 icon. Reloading A must decode the large one again.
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
    // Grabbing paints the window, and painting is what fills the cache.
    grab(widget(name));
  }
  EXPECT_EQ(backend.pictures().entries(), 2u);
  ui.destroy_window("A");
  // process_events lets the deferred destroy run before the cache is counted.
  ui.process_events();
  EXPECT_EQ(backend.pictures().entries(), 2u) << "B still shows both";
  ui.destroy_window("B");
  ui.process_events();
  EXPECT_EQ(backend.pictures().entries(), 1u) << "the 200 x 200 one went, the icon stays";
  ASSERT_TRUE(ui.load_window("A"));
  ui.write_picture("A", "big", big);
  EXPECT_EQ(grab(widget("A")).pixelColor(100, 100), QColor(Qt::blue)) << "decoded again when shown again";
}

}  // namespace
}  // namespace qt_test
