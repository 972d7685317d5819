// The floor for the start-up benchmark: the least a Qt Widgets program does to show what 青梧棋鉴
// shows first, a frameless, always-on-top window with one CJK label. A click opens another such
// window (the floor for opening a window), placed where a lineup page opens.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include "app/paint_marks.h"

namespace {

QWidget* bare_window(const QString& text, QRect geometry) {
  auto* w = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  w->setObjectName(QStringLiteral("FloorWindow"));
  w->setGeometry(geometry);
  auto* label = new QLabel(text, w);
  QFont f(QStringLiteral("WenQuanYi Micro Hei"));
  f.setPixelSize(14);
  label->setFont(f);
  label->setGeometry(10, 10, geometry.width() - 20, 40);
  return w;
}

class Opener : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      bare_window(QStringLiteral("星守圣盾暗星魔法使"), QRect(1423, 0, 449, 328))->show();
      return true;
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app::PaintMarks::install();
  QWidget* first = bare_window(QStringLiteral("欢迎使用青梧棋鉴！"), QRect(1400, 880, 408, 185));
  Opener opener;
  first->installEventFilter(&opener);
  first->show();
  return app.exec();
}
