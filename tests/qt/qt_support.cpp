/*
 * Shared helpers for the Qt tests. A global test environment creates the QApplication before the
 * first test runs. grab renders a widget to a fixed ARGB32 image and can save it for inspection.
 * ink measures where drawing differs from a background. click_at and press_key deliver synthetic
 * input synchronously with sendEvent. spin_until pumps the event loop under a one-second cap.
 */
#include "qt/qt_support.h"

#include <QDir>
#include <QElapsedTimer>

namespace qt_test {

namespace {

// Some tests here paint without a layer: the application is there before the first test.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { test_support::qt_application(); }
};

// Registered during static initialisation, so it is in place before main runs the tests; gtest
// takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QImage grab(QWidget* widget, const std::string& name) {
  // Converting to one format keeps pixelColor comparisons independent of the format grab happens
  // to produce.
  QImage img = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
  // The image is saved only when both the environment variable and a name are given; otherwise
  // nothing touches the disk.
  if (!dir.isEmpty() && !name.empty()) {
    QDir().mkpath(dir);
    img.save(dir + "/" + QString::fromStdString(name) + ".png");
  }
  return img;
}

QRect ink(const QImage& img, QRect area, QColor background) {
  QRect box;
  // Clipping first keeps every pixelColor call inside the image; an area wholly outside becomes
  // empty and yields an empty box.
  area &= img.rect();
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // The sum of per-channel differences must exceed 60, and alpha is ignored. Against white,
      // (230, 230, 230) differs by 75 and counts as ink, while (240, 240, 250) differs by 35 and
      // does not.
      if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
              std::abs(c.blue() - background.blue()) > 60)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

void click_at(QWidget* window, QPoint pos) {
  // childAt returns the deepest child under the point; with none there, the window itself gets the
  // click.
  QWidget* target = window->childAt(pos);
  if (!target) target = window;
  const QPointF local = target->mapFrom(window, pos);
  const QPointF global = window->mapToGlobal(QPointF(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  // The release reports NoButton as the buttons held, since the left button is up by then.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

void press_key(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

void QtTest::spin_until(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace qt_test
