#pragma once
// The Qt backend under test: one QApplication for the program (offscreen unless a platform is set),
// a layer on the Qt backend per test, and helpers that act as the user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <string>

#include "common/window_template.h"
#include "support/qt_layer.h"
#include "ui/qt/qt_backend.h"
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
QImage grab(QWidget* widget, const std::string& name = {});

// Pixels of `img` inside `area` that differ from `background`: their bounding box (empty: none).
QRect ink(const QImage& img, QRect area, QColor background);

// A left click at `pos` (window coordinates), delivered to whatever lies there.
void click_at(QWidget* window, QPoint pos);
void press_key(QWidget* target, int key, const QString& text = {});

class QtTest : public test_support::QtLayerTest {
 protected:
  QWidget* widget(const std::string& window) { return backend.widget(window); }
  QWidget* widget(const std::string& window, const std::string& control) { return backend.widget(window, control); }
  // Runs the event loop until `done` holds (or a second has passed, so a broken test cannot hang).
  void spin_until(const std::function<bool()>& done);
};

}  // namespace qt_test
