#include "ui/qt/qt_paint.h"

#include <QFontDatabase>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <variant>

#include "common/assets.h"

namespace ui::qt {

using common::decode_for_size;
using common::Image;

namespace {

// Installed families, looked up once.
bool installed(const QString& family) {
  static const QStringList families = QFontDatabase::families();
  return families.contains(family, Qt::CaseInsensitive);
}

const QStringList& cjk_fallbacks() {
  static const QStringList list = {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC",
                                   "Droid Sans Fallback"};
  return list;
}

// Families to try for a template family, best first; `genuine` tells whether the named face itself
// is installed (a heavy face stood in for by a regular one is drawn bold).
QStringList families_for(const std::string& family, bool& genuine) {
  QStringList wanted;
  if (family == "微软雅黑") {
    wanted = {"Microsoft YaHei", "微软雅黑", "Microsoft YaHei UI"};
  } else if (family == "微软雅黑 Light") {
    wanted = {"Microsoft YaHei Light", "Microsoft YaHei UI Light", "微软雅黑 Light"};
  } else if (family == "宋体") {
    wanted = {"SimSun", "宋体", "NSimSun", "Noto Serif CJK SC", "AR PL UMing CN"};
  } else if (family == "方正粗黑宋简体") {
    wanted = {"FZCuHeiSongS-B-GB", "方正粗黑宋简体"};
  } else {
    wanted = {QString::fromStdString(family)};
  }
  QStringList out;
  for (const auto& f : wanted)
    if (installed(f)) out << f;
  genuine = !out.isEmpty();
  if (family == "微软雅黑 Light")  // the regular face is the next best thing
    for (const QString f : {"Microsoft YaHei", "微软雅黑"})
      if (installed(f)) out << f;
  for (const auto& f : cjk_fallbacks())
    if (!out.contains(f) && installed(f)) out << f;
  if (out.isEmpty()) out << wanted.front();  // let the system substitute
  return out;
}

}  // namespace

QFont font(const Font& f, look::FontUnits units) {
  using Key = std::tuple<std::string, int, bool, bool>;
  // Never destroyed: fonts must not outlive the application object at exit.
  static auto& cache = *new std::map<Key, QFont>;
  const int px = std::max(1, look::pixel_size(f.size, units));
  const Key key{f.family, px, f.bold, f.underline};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  bool genuine = false;
  QFont q;
  q.setFamilies(families_for(f.family, genuine));
  q.setPixelSize(px);
  QFont::Weight weight = f.bold ? QFont::Bold : QFont::Normal;
  if (!f.bold && f.family == "微软雅黑 Light") weight = QFont::Light;
  if (!genuine && f.family == "方正粗黑宋简体") weight = QFont::Black;
  q.setWeight(weight);
  q.setUnderline(f.underline);
  q.setStyleStrategy(QFont::PreferAntialias);
  // The CJK faces carry no hints, so hinting means FreeType's autohinter on every new glyph: most of
  // a first paint's text cost, for outlines that look the same at these sizes without it.
  q.setHintingPreference(QFont::PreferNoHinting);
  return cache.emplace(key, q).first->second;
}

QFont default_font() { return font(look::kTipFont, look::FontUnits::Points); }

namespace {

Qt::Alignment qalign(look::Align a) {
  Qt::Alignment q = a.h == look::HAlign::Left ? Qt::AlignLeft : a.h == look::HAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
  return q | (a.v == look::VAlign::Top ? Qt::AlignTop : a.v == look::VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter);
}

struct Painter {
  QPainter& p;
  const QString& text;
  const QPixmap& picture;

  void operator()(const look::Fill& f) { p.fillRect(qrect(f.box), qcolor(f.colour)); }
  void operator()(const look::Shape& s) {
    if (!s.top.visible() && !s.bottom.visible()) {
      p.setBrush(Qt::NoBrush);
    } else if (s.top == s.bottom) {
      p.setBrush(qcolor(s.top));
    } else {
      const double half = s.edge.visible() ? s.edge_width / 2 : 0;  // the edge is painted over too
      QLinearGradient g(0, s.box.y - half, 0, s.box.y + s.box.height + half);
      g.setColorAt(0, qcolor(s.top));
      g.setColorAt(1, qcolor(s.bottom));
      p.setBrush(g);
    }
    p.setPen(s.edge.visible() ? QPen(qcolor(s.edge), s.edge_width) : QPen(Qt::NoPen));
    switch (s.form) {
      case look::Form::Rect: {
        // Rectangles lie on whole pixels: unsmoothed, their corners are as sharp as their sides. An
        // unsmoothed edge covers the pixels right and below its line, so it moves back half a pixel.
        const bool smooth = p.testRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::Antialiasing, false);
        const double back = s.edge.visible() ? s.edge_width / 2 : 0;
        p.drawRect(qrect(s.box).translated(-back, -back));
        p.setRenderHint(QPainter::Antialiasing, smooth);
        break;
      }
      case look::Form::Rounded: p.drawRoundedRect(qrect(s.box), s.radius, s.radius); break;
      case look::Form::Ellipse: p.drawEllipse(qrect(s.box)); break;
    }
  }
  void operator()(const look::Cross& c) {
    const QRectF box = qrect(c.box);
    p.setPen(QPen(qcolor(c.colour), c.width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(box.topLeft(), box.bottomRight());
    p.drawLine(box.topRight(), box.bottomLeft());
  }
  void operator()(const look::Text& t) {
    p.setFont(font(t.font, t.units));
    p.setPen(qcolor(t.colour));
    p.drawText(qrect(t.box), static_cast<int>(qalign(t.align)) | (t.wrap ? Qt::TextWordWrap : 0), text);
  }
  void operator()(const look::Picture& pic) {
    if (!picture.isNull()) p.drawPixmap(QPointF(pic.box.x, pic.box.y), picture);
  }
};

}  // namespace

void paint(QPainter& p, const look::Steps& steps, const QString& text, const QPixmap& picture) {
  Painter painter{p, text, picture};
  for (const auto& step : steps) std::visit(painter, step);
}

QString text(const std::string& utf8) {
  QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (s.contains(QLatin1Char('\r'))) s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return s;
}

std::string utf8(const QString& s) { return s.toStdString(); }

// ---------------------------------------------------------------- pictures

namespace {

// The decoded pixels as a QImage, without a copy; the QImage keeps them alive.
QImage wrap(Image&& decoded) {
  if (decoded.empty()) return {};
  auto* keep = new Image(std::move(decoded));
  return QImage(reinterpret_cast<const uchar*>(keep->pixels.data()), keep->width, keep->height,
                static_cast<qsizetype>(keep->width) * 4, QImage::Format_ARGB32,
                [](void* p) { delete static_cast<Image*>(p); }, keep);
}

}  // namespace

QImage PictureCache::image(const PictureBytes& bytes) { return wrap(decode_for_size(bytes.bytes(), 0, 0)); }

namespace {

// The picture decoded for `size` and stretched to it exactly; null for undecodable bytes.
QImage decode_scaled(const PictureBytes& bytes, QSize size) {
  const QImage decoded = wrap(decode_for_size(bytes.bytes(), size.width(), size.height()));
  if (decoded.isNull() || decoded.size() == size) return decoded;
  return decoded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QPixmap PictureCache::scaled(const PictureBytes& bytes, QSize size) {
  if (bytes.empty() || size.isEmpty()) return {};
  return pictures_.get(bytes, size.width(), size.height(), [](const PictureBytes& b, int width, int height) {
    const QImage scaled = decode_scaled(b, QSize(width, height));
    return scaled.isNull() ? QPixmap() : QPixmap::fromImage(scaled);
  });
}

void PictureCache::release_unheld() {
  constexpr qint64 kLarge = 64 * 1024;  // bytes of pixels; icons and portraits stay
  pictures_.release_if([](const QPixmap& pix) {
    return !pix.isNull() && pix.isDetached() && qint64(pix.width()) * pix.height() * 4 >= kLarge;
  });
}

QIcon PictureCache::icon(const std::string& path) {
  if (auto it = icons_.find(path); it != icons_.end()) return it->second;
  QIcon icon;
  for (const std::string& p : assets::icon_pictures(path))
    if (auto bytes = assets::find(p)) {
      const QImage decoded = image(PictureBytes::constant(*bytes));
      if (!decoded.isNull()) icon.addPixmap(QPixmap::fromImage(decoded));
    }
  return icons_.emplace(path, icon).first->second;
}

}  // namespace ui::qt
