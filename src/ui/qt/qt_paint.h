#pragma once
// The kit on Qt: fonts, the painting of the look's steps, text helpers and the cache of decoded,
// scaled pictures.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/look.h"
#include "ui/shown_pictures.h"
#include "ui/ui.h"  // the template and picture types by their short names

class QPainter;

namespace ui::qt {

// A template font on the installed families: the named face when present, then CJK fallbacks.
QFont font(const Font& f, look::FontUnits units = look::FontUnits::Pixels);
// The kit's own font (hover tips).
QFont default_font();

inline QColor qcolor(look::Colour c) { return QColor(c.r, c.g, c.b, c.a); }
inline look::Colour colour(const QColor& c) {
  return {std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()), std::uint8_t(c.alpha())};
}

inline QRectF qrect(const look::Box& b) { return QRectF(b.x, b.y, b.width, b.height); }

// Paints the kit's look: `text` and `picture` are what the steps' text and picture stand for.
void paint(QPainter& p, const look::Steps& steps, const QString& text, const QPixmap& picture = QPixmap());

// Layer text (UTF-8, Windows line breaks) for Qt, and back.
QString text(const std::string& utf8);
std::string utf8(const QString& s);

// Pictures as shown: each decoded when first painted, at the size it is painted, and kept only as
// that scaled pixmap (the full-size pixels are dropped at once). One entry per picture and size.
class PictureCache {
 public:
  // The picture as decoded, full size, uncached (window icons); null for empty or undecodable bytes.
  static QImage image(const PictureBytes& bytes);
  // The picture stretched to exactly `size` device pixels; null for empty or undecodable bytes.
  QPixmap scaled(const PictureBytes& bytes, QSize size);
  // Drops the large pixmaps that no control holds any more (their windows closed): one shown again
  // is decoded again, which costs less than keeping every closed window's pictures for the run.
  void release_unheld();
  std::size_t entries() const { return pictures_.entries(); }

  // A window icon with the other sizes drawn beside it ("app_icon_16.png" ... "app_icon_48.png"),
  // so the desktop shows the one drawn for its size instead of scaling one. Built once per path:
  // Qt caches the pixmaps it hands the desktop by their identity, so new pixmaps for every window
  // opened would fill its pixmap cache with copies of the same icon.
  QIcon icon(const std::string& path);

 private:
  ShownPictures<QPixmap> pictures_;
  std::unordered_map<std::string, QIcon> icons_;
};

}  // namespace ui::qt
