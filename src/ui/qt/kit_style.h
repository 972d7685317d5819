#pragma once
// Look of the kit on Qt: fonts, colours, text helpers and the cache of decoded, scaled pictures.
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

#include "ui/ui.h"  // the template and picture types by their short names

class QPainter;

namespace ui::kit {

// How a template's font size is counted. The skinned kit's controls size their fonts in pixels (the
// character height; every kit layout is made for that); the layer's plain controls use points at 96 dpi.
enum class FontUnits { Pixels, Points };
inline FontUnits font_units(ControlKind k) { return kind_info(k).plain ? FontUnits::Points : FontUnits::Pixels; }

// A template font on the installed families: the named face when present, then CJK fallbacks.
QFont font(const Font& f, FontUnits units = FontUnits::Pixels);
// The kit's default font (hover tips, skin titles): 微软雅黑 9 points.
QFont default_font();
int pixel_size(int size, FontUnits units);

inline QColor rgb(std::uint32_t rgb) { return QColor::fromRgb(0xFF000000u | (rgb & 0xFFFFFFu)); }
inline QColor argb(std::uint32_t argb) { return QColor::fromRgba(argb); }
bool is_light(const QColor& c);

// The kit's palette: dark panels with a thin gold edge.
inline const QColor kGold(200, 170, 110);
inline const QColor kCloseHover(196, 43, 28);

// An "×" of two strokes in the middle of `box`.
void draw_cross(QPainter& p, const QRectF& box, const QColor& colour, qreal width);
QRectF centred_square(const QRectF& r, qreal side);

// Layer text (UTF-8, Windows line breaks) for Qt, and back.
QString text(const std::string& utf8);
std::string utf8(const QString& s);

// Label alignment 0..8: horizontal = value / 3, vertical = value % 3; anything else centres.
Qt::Alignment label_alignment(int align);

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
  std::size_t entries() const { return entries_.size(); }

  // A window icon with the other sizes drawn beside it ("app_icon_16.png" ... "app_icon_48.png"),
  // so the desktop shows the one drawn for its size instead of scaling one. Built once per path:
  // Qt caches the pixmaps it hands the desktop by their identity, so new pixmaps for every window
  // opened would fill its pixmap cache with copies of the same icon.
  QIcon icon(const std::string& path);

 private:
  struct Key {
    const unsigned char* data;
    std::size_t bytes;
    int width, height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.data) ^ (k.bytes * 0x9E3779B97F4A7C15ull) ^
             (std::size_t(k.width) << 16 ^ std::size_t(k.height)) * 0xC2B2AE3D27D4EB4Full;
    }
  };
  struct Entry {
    PictureBytes bytes;  // keeps owned bytes alive so their address stays a valid key
    QPixmap pixmap;
  };

  static Key key(const PictureBytes& bytes, QSize size) {
    return {bytes.data(), bytes.size(), size.width(), size.height()};
  }
  QPixmap insert(const PictureBytes& bytes, QSize size, const QImage& scaled);

  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<std::string, QIcon> icons_;
  std::size_t owned_ = 0;  // entries over bytes written at run time (not embedded)
};

}  // namespace ui::kit
