// The kit's picture cache: one scaled pixmap per picture and painted size, decoded side by side
// when a window is about to paint many at once.
#include "qt/qt_support.h"
#include "ui/qt/kit_style.h"

namespace qt_test {
namespace {

TEST(PictureCache, PreparedPicturesAreTheOnesPaintingWouldDecode) {
  std::vector<PictureBytes> pictures;
  for (int i = 0; i < 12; ++i) pictures.push_back(png(solid({40, 30}, QColor(20 * i, 255 - 20 * i, 7))));
  std::vector<std::pair<PictureBytes, QSize>> wanted;
  for (const auto& p : pictures) wanted.emplace_back(p, QSize(10, 12));
  wanted.emplace_back(pictures[0], QSize(10, 12));  // twice on one window
  wanted.emplace_back(EmptyPicture, QSize(10, 12));
  wanted.emplace_back(PictureBytes(std::vector<unsigned char>{1, 2, 3}), QSize(10, 12));  // undecodable

  ui::kit::PictureCache prepared, painted;
  prepared.prepare(wanted);
  EXPECT_EQ(prepared.entries(), 13u) << "each distinct picture once, the undecodable one as nothing";
  for (int i = 0; i < 12; ++i) {
    const QImage a = prepared.scaled(pictures[i], QSize(10, 12)).toImage();
    const QImage b = painted.scaled(pictures[i], QSize(10, 12)).toImage();
    ASSERT_EQ(a.size(), QSize(10, 12));
    EXPECT_EQ(a.convertToFormat(QImage::Format_ARGB32), b.convertToFormat(QImage::Format_ARGB32)) << i;
    EXPECT_EQ(a.pixelColor(5, 6), QColor(20 * i, 255 - 20 * i, 7)) << i;
  }
  EXPECT_EQ(prepared.entries(), 13u) << "painting found them all cached";
  EXPECT_TRUE(prepared.scaled(wanted.back().first, QSize(10, 12)).isNull());
}

}  // namespace
}  // namespace qt_test
