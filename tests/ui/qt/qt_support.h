#pragma once
// The Qt backend under test: one QApplication for the program (offscreen unless a platform is set),
// a layer on the Qt backend per test, and helpers that act as the user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

#include "common/window_template.h"
#include "support/qt_layer.h"
#include "ui/qt/backend.h"
#include "ui/ui.h"

using namespace common;

namespace qt_test {

// A template written the way the asset files are.
inline WindowTemplate window(const std::string& json) { return parse_window_template(json, "test"); }

// Encoded PNG bytes of an image.
inline PictureBytes png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return PictureBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

inline QImage solid(QSize size, QColor colour) {
  QImage img(size, QImage::Format_ARGB32);
  img.fill(colour);
  return img;
}

// What a window shows, as the screen would; written to $QINGWU_SHOTS/<name>.png when that is set.
inline QImage grab(QWidget* widget, const std::string& name = {}) {
  QImage img = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
  if (!dir.isEmpty() && !name.empty()) {
    QDir().mkpath(dir);
    img.save(dir + "/" + QString::fromStdString(name) + ".png");
  }
  return img;
}

// Pixels of `img` inside `area` that differ from `background`: their bounding box (empty: none).
inline QRect ink(const QImage& img, QRect area, QColor background) {
  QRect box;
  area &= img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) > 60)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

// A mouse event at `pos` (window coordinates), delivered to whatever lies there.
inline void send_mouse(QWidget* window, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
  QWidget* target = window->childAt(pos);
  if (!target) target = window;
  QMouseEvent e(type, target->mapFrom(window, QPointF(pos)), window->mapToGlobal(QPointF(pos)), button, held,
                Qt::NoModifier);
  QApplication::sendEvent(target, &e);
}

// A left click at `pos` (window coordinates), delivered to whatever lies there.
inline void click_at(QWidget* window, QPoint pos) {
  send_mouse(window, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
  send_mouse(window, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

inline void press_key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

// Runs the event loop until `done` holds or `ms` have passed, so a broken test cannot hang.
inline bool spin_until(const std::function<bool()>& done, int ms = 1000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class QtTest : public test_support::QtLayerTest {
 protected:
  QWidget* widget(const std::string& window) { return backend.widget(window); }
  QWidget* widget(const std::string& window, const std::string& control) { return backend.widget(window, control); }
  void spin_until(const std::function<bool()>& done) { qt_test::spin_until(done); }
};

}  // namespace qt_test
