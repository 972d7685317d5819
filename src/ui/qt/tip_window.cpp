/*
 * Shows the hover tip in a frameless, always-on-top tool window that never takes activation or
 * mouse input. show_tip keeps the style, text and font, sizes the window to the wrapped text plus
 * padding, places it with look::tip_place on the cursor's screen (else the primary one) and shows
 * it. paintEvent then paints the tip's look at the window's current size.
 */
#include "ui/qt/tip_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "ui/qt/qt_paint.h"

namespace ui::qt {

TipWindow::TipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("HoverTip"));
}

void TipWindow::show_tip(const HoverTip& tip, const QString& text, QPoint cursor) {
  style_ = tip;
  text_ = text;
  font_ = qt::font(look::tip_font(tip), look::FontUnits::Points);
  const int pad_x = static_cast<int>(look::kTipPadX), pad_y = static_cast<int>(look::kTipPadY);
  // Without a positive max_width the text is measured unwrapped, 100000 pixels wide. Otherwise the
  // wrap width is the maximum less both paddings, at least 1: max_width 300 with pad_x 8 wraps at
  // 284.
  const int max_text = tip.max_width > 0 ? std::max(1, tip.max_width - 2 * pad_x) : 100000;
  const QRect r = QFontMetrics(font_).boundingRect(QRect(0, 0, max_text, 100000),
                                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  const QSize size(r.width() + 2 * pad_x, r.height() + 2 * pad_y);
  // Used only when no screen is found: the tip just goes below the cursor.
  look::Point at{cursor.x(), cursor.y() + static_cast<int>(look::kTipBelowCursor)};
  if (const QScreen* screen = QGuiApplication::screenAt(cursor) ? QGuiApplication::screenAt(cursor)
                                                                 : QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    at = look::tip_place(size.width(), size.height(), {cursor.x(), cursor.y()}, area.left(), area.top(),
                         area.width(), area.height());
  }
  setFixedSize(size);
  move(at.x, at.y);
  update();
  show();
  raise();
}

void TipWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The window is see-through where the tip's shape leaves it.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paint(p, look::tip(style_, width(), height()), text_);
}

}  // namespace ui::qt
