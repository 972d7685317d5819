// The FeedbackWindow on the Qt backend (offscreen): what the user can reach with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "common/assets.h"
#include "common/window_template.h"
#include "feedback/feedback_window.h"
#include "support/http_test_server.h"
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

// Boxes filled to their bound and an emoji pasted on: what the guestbook gets holds each emoji
// whole or not at all, never the "?" of half of one.
TEST_F(FeedbackWindowQt, AnEmojiAtTheBoundIsSentWholeOrNotAtAll) {
  test_http::HttpTestServer server(
      [](const std::string&) { return test_http::Reply{test_http::response(200, "OK", "<html>ok</html>")}; });
  feedback::register_handlers(ui, feedback::FeedbackConfig{"127.0.0.1:" + std::to_string(server.port()), "owner"});
  ASSERT_TRUE(ui.load_window(kWindow));
  auto* content = qobject_cast<QPlainTextEdit*>(backend.widget(kWindow, "编辑框EX1"));
  auto* contact = qobject_cast<QLineEdit*>(backend.widget(kWindow, "编辑框EX3"));
  ASSERT_TRUE(content && contact);
  const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
  content->setPlainText(QString(499, QLatin1Char('a')));  // one unit of room: no emoji fits
  content->moveCursor(QTextCursor::End);
  content->insertPlainText(emoji);
  contact->setText(QString(497, QLatin1Char('b')));  // three units: one of two emoji fits
  contact->end(false);
  contact->insert(emoji + emoji);

  // The answer shows in a message box, closed from the loop it waits in.
  std::string told;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&told] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
    }
  });
  closer.start(10);
  ui.click(kWindow, "按钮1");
  ui.process_events();
  EXPECT_EQ(told, "反馈成功！");

  const std::string raw = server.last_request();
  EXPECT_EQ(raw.find("%3F"), std::string::npos) << "half an emoji sent as \"?\"";
  const std::string query = "&sm=" + std::string(497, 'b') + "%F0%9F%98%80&nr=" + std::string(499, 'a') + " ";
  EXPECT_NE(raw.find(query), std::string::npos) << raw.substr(0, raw.find("\r\n"));
}
