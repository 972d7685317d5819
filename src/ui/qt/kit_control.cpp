#include "ui/qt/kit_control.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ui/qt/kit_style.h"
#include "ui/qt/kit_window.h"
#include "ui/qt/qt_backend.h"

namespace ui::kit {

namespace {

std::optional<QColor> optional_rgb(const std::optional<std::uint32_t>& c) {
  if (!c) return std::nullopt;
  return rgb(*c);
}

QColor dimmed(QColor c) {
  c.setAlpha(110);
  return c;
}

}  // namespace

KitControl::KitControl(KitWindow& window, const ControlTemplate& t, QWidget* parent)
    : QWidget(parent),
      window_(window),
      kind_(t.kind),
      skin_(QString::fromStdString(t.skin)),
      font_(kit::font(t.font, font_units(t.kind))),
      color_(rgb(t.color)),
      background_(optional_rgb(t.background)),
      clicks_(t.takes_clicks()) {
  if (!kind_info(kind_).shows()) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitControl::set_text(const std::string& text) {
  QString t = kit::text(text);
  if (t == text_) return;
  text_ = std::move(t);
  wrap_stale_ = true;
  update();
}

void KitControl::set_align(int align) {
  if (align == align_) return;
  align_ = align;
  update();
}

void KitControl::set_picture(const PictureBytes& picture) {
  if (picture == picture_ && !pixmap_stale_) return;
  picture_ = picture;
  pixmap_stale_ = true;
  update();
}

void KitControl::resizeEvent(QResizeEvent*) {
  wrap_stale_ = true;
  pixmap_stale_ = true;
}

void KitControl::enterEvent(QEnterEvent*) {
  if (clicks_) update();
}

void KitControl::leaveEvent(QEvent*) {
  if (clicks_) update();
}

void KitControl::mousePressEvent(QMouseEvent* e) {
  if (!clicks_ || e->button() != Qt::LeftButton) {
    e->ignore();  // the window may start a drag from here
    return;
  }
  pressed_ = true;
  update();
}

void KitControl::mouseReleaseEvent(QMouseEvent* e) {
  if (!clicks_ || e->button() != Qt::LeftButton) {
    e->ignore();
    return;
  }
  const bool was_pressed = pressed_;
  pressed_ = false;
  update();
  // Last statement: the handler may close this window (the widget then waits for deletion).
  const QPoint at = e->position().toPoint();
  if (was_pressed && rect().contains(at)) window_.clicked_at(mapTo(&window_, at));
}

void KitControl::paintEvent(QPaintEvent*) {
  const ControlLook look = kind_info(kind_).look;
  if (look == ControlLook::Unseen) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  if (background_ && !kind_info(kind_).button()) p.fillRect(rect(), *background_);
  switch (look) {
    case ControlLook::Button: paint_button(p); break;
    case ControlLook::PictureButton: paint_picture_button(p); break;
    case ControlLook::Picture: paint_picture(p); break;
    case ControlLook::Label: paint_label(p); break;
    case ControlLook::Group: paint_group(p); break;
    case ControlLook::Edit:  // a text box widget of its own, never a KitControl
    case ControlLook::Unseen: break;
  }
}

void KitControl::release_pixmap() {
  pixmap_ = QPixmap();
  pixmap_stale_ = true;
}

bool KitControl::paint_picture(QPainter& p) {
  if (picture_.empty()) return false;
  const qreal dpr = devicePixelRatioF();
  const QSize target = (QSizeF(size()) * dpr).toSize();
  if (pixmap_stale_ || pixmap_.size() != target) {
    pixmap_ = window_.backend().pictures().scaled(picture_, target);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_stale_ = false;
  }
  if (pixmap_.isNull()) return false;
  p.drawPixmap(0, 0, pixmap_);
  return true;
}

void KitControl::paint_button(QPainter& p) {
  const bool hover = isEnabled() && underMouse();
  const bool down = hover && pressed_;
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor caption = isEnabled() ? color_ : dimmed(color_);
  const bool flat = skin_ == QLatin1String("flat") || text_ == QStringLiteral("×");

  if (paint_picture(p)) {
    if (hover) p.fillRect(rect(), QColor(255, 255, 255, down ? 16 : 34));
  } else if (skin_ == QLatin1String("close")) {
    // The close mark of a kit frame: a cross that turns white on red under the mouse.
    const qreal side = std::min(r.width(), r.height());
    if (hover) {
      p.setPen(Qt::NoPen);
      p.setBrush(down ? kCloseHover.darker(120) : kCloseHover);
      p.drawRoundedRect(centred_square(r, side), 3, 3);
    }
    draw_cross(p, centred_square(r, side * 0.42), hover ? Qt::white : caption, std::max(1.5, side / 14));
    return;
  } else if (flat) {
    if (hover) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, down ? 18 : 30));
      p.drawRoundedRect(r, 4, 4);
      caption = caption.lighter(135);
    }
  } else {
    // Dark captions sit on a light face, light captions on a dark one, so both stay readable.
    const bool light_face = !is_light(color_);
    QColor top, bottom, edge;
    if (light_face) {
      top = down ? QColor(200, 203, 208) : hover ? QColor(255, 255, 255) : QColor(243, 244, 246);
      bottom = down ? QColor(232, 233, 235) : hover ? QColor(222, 226, 232) : QColor(211, 214, 219);
      edge = hover ? QColor(74, 144, 217) : QColor(141, 147, 156);
    } else {
      top = down ? QColor(34, 37, 43) : hover ? QColor(93, 101, 118) : QColor(75, 82, 96);
      bottom = down ? QColor(56, 62, 73) : hover ? QColor(53, 58, 68) : QColor(43, 47, 55);
      edge = hover ? kGold : QColor(104, 112, 128);
    }
    if (!isEnabled()) edge.setAlpha(120);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
  }
  if (text_.isEmpty()) return;
  p.setFont(font_);
  p.setPen(caption);
  p.drawText(rect().translated(0, down ? 1 : 0), Qt::AlignCenter, text_);
}

void KitControl::paint_picture_button(QPainter& p) {
  const bool hover = isEnabled() && underMouse();
  if (paint_picture(p)) {
    if (hover) p.fillRect(rect(), QColor(255, 255, 255, pressed_ ? 16 : 34));
    return;
  }
  // No picture: a cross in a circle, red under the mouse.
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const qreal side = std::min(r.width(), r.height());
  const QRectF circle = centred_square(r, side);
  p.setPen(QPen(hover ? Qt::white : QColor(184, 184, 184), std::max(1.5, side / 16)));
  p.setBrush(hover ? QBrush(pressed_ ? kCloseHover.darker(120) : kCloseHover) : QBrush(Qt::NoBrush));
  p.drawEllipse(circle);
  draw_cross(p, centred_square(r, side * 0.38), hover ? Qt::white : QColor(200, 200, 200), std::max(1.5, side / 14));
}

void KitControl::paint_label(QPainter& p) {
  if (text_.isEmpty()) return;
  p.setFont(font_);
  if (wrap_stale_) {
    // Break lines only when the box can show more than one; a one-line box clips instead. A text
    // that fits is drawn alike either way, so it is not measured first.
    wrap_ = text_.contains(QLatin1Char('\n')) || height() >= 2 * QFontMetrics(font_).lineSpacing();
    wrap_stale_ = false;
  }
  p.setPen(isEnabled() ? color_ : dimmed(color_));
  p.drawText(rect(), static_cast<int>(label_alignment(align_)) | (wrap_ ? Qt::TextWordWrap : 0), text_);
}

void KitControl::paint_group(QPainter& p) {
  const QColor edge = is_light(window_.background()) ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 60);
  p.setPen(QPen(edge, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace ui::kit
