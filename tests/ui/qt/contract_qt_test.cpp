// The backend contract on Qt (offscreen): native input as events sent to the widgets, native
// state read back from them.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/contract.h"
#include "ui/qt/qt_support.h"

namespace {

class QtDriver {
 public:
  QtDriver() { test_support::qt_application(); }
  ui::Backend& backend() { return backend_; }
  void attach(ui::Ui&) {}
  void later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }
  bool spin_until(const std::function<bool()>& done, int ms) { return qt_test::spin_until(done, ms); }
  void escape(const std::string& w) { qt_test::press_key(widget(w), Qt::Key_Escape); }
  void system_close(const std::string& w) { widget(w)->close(); }
  void move(const std::string& w, int x, int y) {
    qt_test::send_mouse(widget(w), QEvent::MouseMove, {x, y}, Qt::NoButton, Qt::NoButton);
  }
  void leave(const std::string& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(widget(w), &e);
  }
  void press(const std::string& w, int x, int y) {
    qt_test::send_mouse(widget(w), QEvent::MouseButtonPress, {x, y}, Qt::LeftButton, Qt::LeftButton);
  }
  void release(const std::string& w, int x, int y) {
    qt_test::send_mouse(widget(w), QEvent::MouseButtonRelease, {x, y}, Qt::LeftButton, Qt::NoButton);
  }
  // Without a window manager the window follows the pointer itself once it has gone the drag
  // distance with the button down.
  bool drag_at(const std::string& w, int x, int y) {
    QWidget* window = widget(w);
    const QPoint before = window->pos();
    press(w, x, y);
    qt_test::send_mouse(window, QEvent::MouseMove, {x + 30, y + 20}, Qt::NoButton, Qt::LeftButton);
    const bool moved = window->pos() != before;
    release(w, x + 30, y + 20);
    window->move(before);
    return moved;
  }
  void answer_box(int answer, std::function<void()> while_open = {}) {
    QTimer::singleShot(0, [answer, while_open] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      if (while_open) while_open();
      if (answer == ui::mb::NO_ANSWER) {
        box->close();
        return;
      }
      static const char* const kTexts[] = {"确定", "取消", "中止", "重试", "忽略", "是", "否"};
      for (QAbstractButton* b : box->buttons())
        if (b->text() == QString::fromUtf8(kTexts[answer])) b->click();
    });
  }
  void type(const std::string& w, const std::string& text) {
    qt_test::press_key(edit(w), Qt::Key_End);
    QLineEdit* e = edit(w);
    e->selectAll();
    qt_test::press_key(e, 0, QString::fromStdString(text));
  }
  std::string edit_text(const std::string& w) { return edit(w)->text().toStdString(); }
  bool enabled(const std::string& w) { return widget(w)->isEnabled(); }
  bool topmost(const std::string& w) { return widget(w)->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }
  bool active(const std::string& w) {
    qt_test::spin_until([&] { return QApplication::activeWindow() == widget(w); }, 1000);
    return QApplication::activeWindow() == widget(w);
  }
  // The offscreen platform activates every window it shows; the desktop test sees the real one.
  bool shows_inactive() { return QGuiApplication::platformName() != QStringLiteral("offscreen"); }
  bool visible(const std::string& w) { return widget(w)->isVisible(); }
  void activate(const std::string& w) { widget(w)->activateWindow(); }
  // The offscreen platform keeps no stacking: the active window stands for the front one (the
  // desktop test sees the real stacking).
  bool in_front(const std::string& w, const std::string&) { return active(w); }
  bool tip_visible() { return backend_.tip_window() && backend_.tip_window()->isVisible(); }

 private:
  QWidget* widget(const std::string& w) { return backend_.widget(w); }
  QLineEdit* edit(const std::string& w) { return qobject_cast<QLineEdit*>(backend_.widget(w, "entry")); }
  ui::qt::QtBackend backend_;
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, BackendContract, QtDriver);
}
