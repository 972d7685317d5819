#include "ui/qt/tip_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>

#include "ui/qt/kit_style.h"

namespace ui::kit {

TipWindow::TipWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("HoverTip"));
}

void TipWindow::show_tip(const HoverTip& tip, const QString& text, QPoint cursor) {
  constexpr int kPadX = 8, kPadY = 6, kBelowCursor = 22;
  style_ = tip;
  text_ = text;
  font_ = tip.font.empty() ? default_font() : kit::font(Font{tip.font, 9, false, false}, FontUnits::Points);
  const QFontMetrics fm(font_);
  const int max_text = tip.max_width > 0 ? std::max(1, tip.max_width - 2 * kPadX) : 100000;
  const QRect r = fm.boundingRect(QRect(0, 0, max_text, 100000), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  const QSize size(r.width() + 2 * kPadX, r.height() + 2 * kPadY);
  QPoint at = cursor + QPoint(0, kBelowCursor);
  if (const QScreen* screen = QGuiApplication::screenAt(cursor) ? QGuiApplication::screenAt(cursor)
                                                                 : QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    if (at.y() + size.height() > area.bottom() + 1) at.setY(cursor.y() - size.height() - 4);  // no room below
  }
  setFixedSize(size);
  move(at);
  update();
  show();
  raise();
}

void TipWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  const QRectF r(rect());
  if (style_.corner > 0)
    shape.addRoundedRect(r, style_.corner, style_.corner);
  else
    shape.addRect(r);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, argb(style_.top_color));
  g.setColorAt(1, argb(style_.bottom_color));
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  p.fillPath(shape, g);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (style_.border_color >> 24) {
    p.setPen(QPen(argb(style_.border_color), 1));
    p.drawPath(shape);
  }
  if (style_.inner_border_color >> 24) {
    p.setPen(QPen(argb(style_.inner_border_color), 1));
    p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
  }
  p.setFont(font_);
  p.setPen(argb(style_.text_color));
  p.drawText(rect().adjusted(8, 6, -8, -6), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

}  // namespace ui::kit
