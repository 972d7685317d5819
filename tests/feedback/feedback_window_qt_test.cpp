// The FeedbackWindow on the Qt backend (offscreen): what the user can reach with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "common/assets.h"
#include "common/window_template.h"
#include "feedback/feedback_window.h"
#include "support/qt_layer.h"
#include "ui/qt/backend.h"

using namespace common;

namespace {

constexpr const char* kWindow = "FeedbackWindow";

class FeedbackWindowQt : public test_support::QtLayerTest {
 protected:
  FeedbackWindowQt() {
    ui.register_template(parse_window_template(assets::text("templates/FeedbackWindow.json"), "FeedbackWindow.json"));
    feedback::register_handlers(ui, feedback::FeedbackConfig{"127.0.0.1:1", "owner"});
  }

  // The control's centre in window coordinates.
  QPoint centre(const std::string& control) {
    QWidget* w = backend.widget(kWindow, control);
    return w->mapTo(backend.widget(kWindow), w->rect().center());
  }
};

}  // namespace

TEST_F(FeedbackWindowQt, BoxesAndButtonLieOnTop) {
  ASSERT_TRUE(ui.load_window(kWindow));
  QWidget* window = backend.widget(kWindow);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(367, 560));
  for (const char* control : {"编辑框EX1", "编辑框EX3", "编辑框EX5", "按钮1"}) {
    SCOPED_TRACE(control);
    QWidget* target = backend.widget(kWindow, control);
    QWidget* hit = window->childAt(centre(control));
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == target || target->isAncestorOf(hit)) << hit->objectName().toStdString();
  }
}

// A click focuses whatever lies on top (the test above); focus given by the mouse then runs the
// box's handler.
TEST_F(FeedbackWindowQt, MouseFocusClearsThePrompt) {
  ASSERT_TRUE(ui.load_window(kWindow));
  QWidget* window = backend.widget(kWindow);
  window->activateWindow();
  for (int i = 0; i < 50 && !window->isActiveWindow(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(window->isActiveWindow());
  backend.widget(kWindow, "编辑框EX1")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(ui.read_text(kWindow, "编辑框EX1"), "");
  EXPECT_EQ(ui.read_text(kWindow, "编辑框EX3"), "请在这里输入您的联系方式");
}
