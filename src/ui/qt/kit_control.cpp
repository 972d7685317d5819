#include "ui/qt/kit_control.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ui/qt/kit_style.h"
#include "ui/qt/kit_window.h"
#include "ui/qt/qt_backend.h"

namespace ui::kit {

namespace {

std::optional<look::Colour> optional_rgb(const std::optional<std::uint32_t>& c) {
  if (!c) return std::nullopt;
  return look::Colour::rgb(*c);
}

}  // namespace

KitControl::KitControl(KitWindow& window, const ControlTemplate& t, QWidget* parent)
    : QWidget(parent),
      window_(window),
      kind_(t.kind),
      skin_(t.skin),
      font_(t.font),
      line_height_(QFontMetrics(kit::font(t.font, look::font_units(t.kind))).lineSpacing()),
      color_(look::Colour::rgb(t.color)),
      background_(optional_rgb(t.background)),
      clicks_(t.takes_clicks()) {
  if (!kind_info(kind_).shows()) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitControl::set_text(const std::string& text) {
  QString t = kit::text(text);
  if (t == text_) return;
  text_ = std::move(t);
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

void KitControl::resizeEvent(QResizeEvent*) { pixmap_stale_ = true; }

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
  const ControlLook shape = kind_info(kind_).look;
  if (shape == ControlLook::Unseen) return;
  look::ControlView v;
  v.kind = kind_;
  v.skin = skin_;
  v.width = width();
  v.height = height();
  v.colour = color_;
  v.background = background_;
  v.window_background = colour(window_.background());
  v.font = font_;
  v.has_text = !text_.isEmpty();
  v.text_is_cross = text_ == QStringLiteral("×");
  v.text_breaks = text_.contains(QLatin1Char('\n'));
  v.line_height = line_height_;
  v.picture_shown = (shape == ControlLook::Button || shape == ControlLook::PictureButton ||
                     shape == ControlLook::Picture) && ready_pixmap();
  v.align = align_;
  v.enabled = isEnabled();
  v.hover = underMouse();
  v.pressed = pressed_;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, look::control(v), text_, pixmap_);
}

void KitControl::release_pixmap() {
  pixmap_ = QPixmap();
  pixmap_stale_ = true;
}

bool KitControl::ready_pixmap() {
  if (picture_.empty()) return false;
  const qreal dpr = devicePixelRatioF();
  const QSize target = (QSizeF(size()) * dpr).toSize();
  if (pixmap_stale_ || pixmap_.size() != target) {
    pixmap_ = window_.backend().pictures().scaled(picture_, target);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_stale_ = false;
  }
  return !pixmap_.isNull();
}

}  // namespace ui::kit
