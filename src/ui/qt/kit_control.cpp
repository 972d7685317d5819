/*
 * Paints one control of a KitWindow from the view the scene builds for it, and keeps its picture
 * as a pixmap scaled to the widget's size in device pixels. set_picture and resizeEvent mark the
 * pixmap stale. paintEvent rescales it through the backend's picture cache only when it is stale
 * or its pixel size has changed, and release_pixmap drops it so the next paint scales anew.
 */
#include "ui/qt/kit_control.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/qt/kit_style.h"
#include "ui/qt/kit_window.h"
#include "ui/qt/qt_backend.h"

namespace ui::kit {

KitControl::KitControl(KitWindow& window, std::size_t index, const ControlTemplate& t, QWidget* parent)
    : QWidget(parent),
      window_(window),
      index_(index),
      line_height_(QFontMetrics(kit::font(t.font, look::font_units(t.kind))).lineSpacing()) {
  // The pointer's events pass on to the window, which forwards them to the layer.
  if (!t.info().shows()) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void KitControl::set_picture(const PictureBytes& picture) {
  // Equal bytes skip the repaint only while the pixmap is current, so after a resize or a release
  // the same picture still triggers an update.
  if (picture == picture_ && !pixmap_stale_) return;
  picture_ = picture;
  pixmap_stale_ = true;
  update();
}

void KitControl::resizeEvent(QResizeEvent*) { pixmap_stale_ = true; }

void KitControl::paintEvent(QPaintEvent*) {
  const WindowState* w = window_.state();
  if (!w || !w->controls[index_].tmpl->info().shows()) return;
  const bool picture = scene::shows_picture(*w, index_) && ready_pixmap();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, look::control(scene::control_view(*w, index_, line_height_, picture)), text(w->controls[index_].text),
        pixmap_);
}

void KitControl::release_pixmap() {
  pixmap_ = QPixmap();
  pixmap_stale_ = true;
}

bool KitControl::ready_pixmap() {
  if (picture_.empty()) return false;
  const qreal dpr = devicePixelRatioF();
  // For example, a 100×40 widget at ratio 1.5 needs a 150×60 pixmap.
  const QSize target = (QSizeF(size()) * dpr).toSize();
  if (pixmap_stale_ || pixmap_.size() != target) {
    pixmap_ = window_.backend().pictures().scaled(picture_, target);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_stale_ = false;
  }
  return !pixmap_.isNull();
}

}  // namespace ui::kit
