// The layer's loops on Qt: modal loads inside handlers, deferred destroys, closing by keyboard and
// frame, message boxes and dragging.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <new>

#include "ui/qt/qt_support.h"

using namespace common;

namespace qt_test {
namespace {

const char* const kMain = R"({"name": "Main", "rect": [100, 100, 300, 120], "border": "none", "movable": true,
  "esc_closes": true, "controls": [
    {"name": "quit", "kind": "button", "rect": [10, 10, 80, 30], "text": "退出", "events": {"click": "quit"}},
    {"name": "label", "kind": "label", "rect": [10, 60, 80, 30], "text": "标签"},
    {"name": "edit", "kind": "edit", "rect": [100, 60, 80, 24]}]})";

// A modal box whose button opens another modal box before closing its own.
const char* const kBox = R"({"name": "Box", "rect": [0, 0, 200, 100], "topmost": true, "controls": [
    {"name": "ok", "kind": "button", "rect": [60, 60, 80, 30], "text": "确定", "events": {"click": "box_ok"}}]})";
const char* const kInner = R"({"name": "Inner", "rect": [0, 0, 160, 80], "controls": [
    {"name": "ok", "kind": "button", "rect": [40, 40, 80, 30], "text": "好", "events": {"click": "inner_ok"}}]})";

// For a control whose parent is the window, geometry() is in window coordinates, which is what
// click_at expects. For example, the quit button at [10, 10, 80, 30] gives (49, 24), because
// QRect's centre rounds (10 + 89) / 2 and (10 + 39) / 2 down.
QPoint centre(QWidget* w) { return w->geometry().center(); }

// Each test gets a fresh layer with Main, Box and Inner registered. The quit handler is installed
// here, and tests may register a handler under the same name to replace it.
class Loops : public QtTest {
 protected:
  void SetUp() override {
    // Box's click event is bound to the name box_ok, and Inner's to inner_ok. Each test that
    // clicks them registers its own handler for that name.
    for (const char* json : {kMain, kBox, kInner}) ui.register_template(window(json));
    ui.register_handler("quit", [this](const ui::Event&) {
      // still_there is read straight after destroy_window returns, inside the handler.
      // DeferredDestroyHappensFromTheLoopAndEndsIt expects it to be true.
      ui.destroy_window("Main");
      // Deferred: still loaded and on screen until the handler has returned to the loop.
      still_there = ui.is_window_loaded("Main") && widget("Main")->isVisible();
    });
  }
  // Clicks a window's button from the event loop, as a user would once the loop waits.
  void click_later(const std::string& window, const std::string& control) {
    // The strings are captured by value because the timer fires after this call has returned. A
    // zero-delay timer fires only when an event loop runs: run_message_loop, a modal load or a
    // message box. Because those calls block, the click must be queued before them. If the window
    // is not loaded when the timer fires, nothing is clicked.
    QTimer::singleShot(0, [this, window, control] {
      if (QWidget* w = widget(window)) click_at(w, centre(widget(window, control)));
    });
  }

  // Acts on the message box that shows next, from the loop it waits in.
  static void when_message_box(const std::function<void(QMessageBox&)>& act) {
    // The box is looked up only when the timer fires, which happens inside the loop the message
    // box runs.
    QTimer::singleShot(0, [act] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // ASSERT inside the lambda returns only from the lambda. The test is still marked failed,
      // and act is not called.
      ASSERT_NE(box, nullptr);
      act(*box);
    });
  }

  bool spin_until_active(const std::string& window) {
    // The QtTest wrapper gives up after 1000 ms. Activation arrives asynchronously from the window
    // system, so the result is checked again after spinning.
    spin_until([&] { return QApplication::activeWindow() == widget(window); });
    return QApplication::activeWindow() == widget(window);
  }

  // Set by the quit handler registered in SetUp; stays false if that handler never runs.
  bool still_there = false;
};

TEST_F(Loops, DeferredDestroyHappensFromTheLoopAndEndsIt) {
  ui.load_window("Main");
  QPointer<QWidget> main = widget("Main");
  // The click is queued before run_message_loop, which blocks until its loop ends. The click then
  // reaches the quit handler from inside that loop.
  click_later("Main", "quit");
  // The loop returns 0 here once the destroy requested in the quit handler has been carried out.
  EXPECT_EQ(ui.run_message_loop(), 0);
  EXPECT_TRUE(still_there);
  EXPECT_FALSE(ui.is_window_loaded("Main"));
  // QPointer clears itself when the widget is deleted. While it is still set, the widget has been
  // hidden but not yet freed.
  ASSERT_TRUE(main);
  EXPECT_FALSE(main->isVisible()) << "off screen at once";
  // This flushes the deleteLater requests, after which the QPointer must be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(main) << "then deleted";
}

// Each modal load blocks in its own loop until its window is destroyed. The Box load clicks ok
// inside its loop. box_ok then loads Inner modally, and inner_ok runs inside that nested loop and
// destroys Inner. Only then does box_ok continue, record "inner returned" and destroy Box, which
// ends the outer load.
TEST_F(Loops, ModalLoadsNestAndEachReturnsOnceItsWindowHasClosed) {
  std::vector<std::string> steps;
  bool main_disabled = false;
  ui.register_handler("box_ok", [&](const ui::Event&) {
    main_disabled = !widget("Main")->isEnabled();
    // Queued before the nested load, because load_window with true does not return until Inner is
    // gone.
    click_later("Inner", "ok");
    ui.load_window("Inner", {}, true);
    steps.push_back("inner returned");
    ui.destroy_window("Box");
  });
  ui.register_handler("inner_ok", [&](const ui::Event&) {
    steps.push_back("inner ok");
    ui.destroy_window("Inner");
  });
  ui.load_window("Main");
  ASSERT_TRUE(spin_until_active("Main"));
  click_later("Box", "ok");
  ASSERT_TRUE(ui.load_window("Box", {}, true));
  steps.push_back("box returned");

  EXPECT_EQ(steps, (std::vector<std::string>{"inner ok", "inner returned", "box returned"}));
  EXPECT_TRUE(main_disabled);
  EXPECT_TRUE(widget("Main")->isEnabled());
  EXPECT_TRUE(spin_until_active("Main")) << "the window the boxes were opened from is active again";
  EXPECT_FALSE(ui.is_window_loaded("Box"));
  EXPECT_FALSE(ui.is_window_loaded("Inner"));
}

TEST_F(Loops, EscClosesOnlyWindowsThatAskForIt) {
  ui.load_window("Main");
  // Box's template has no esc_closes, so Escape sent to Box must leave it loaded.
  ui.load_window("Box");  // Esc does nothing here
  press_key(widget("Box"), Qt::Key_Escape);
  press_key(widget("Main", "edit"), Qt::Key_Escape);  // from the focused box up to its window
  // Closing may be deferred to the loop, so the test spins instead of checking at once.
  spin_until([&] { return !ui.is_window_loaded("Main"); });
  EXPECT_FALSE(ui.is_window_loaded("Main"));
  EXPECT_TRUE(ui.is_window_loaded("Box"));
}

// Framed is unskinned with a close box, Skinned has a skin close box, and Plain has neither. Both
// clicks land at (179, 17) in a 200-wide window; only Skinned should react.
TEST_F(Loops, CloseBoxesCloseWhereTheTemplateHasThemAndTheSystemClosesAnyWindow) {
  ui.register_template(window(R"({"name": "Framed", "caption": "捐助", "rect": [0, 0, 200, 120], "skin": false,
    "close_box": true, "background": "#FFFFFF"})"));
  ui.register_template(window(R"({"name": "Skinned", "rect": [0, 0, 200, 120], "skin_close": true})"));
  ui.register_template(window(R"({"name": "Plain", "rect": [0, 0, 200, 120]})"));
  for (const char* name : {"Framed", "Skinned", "Plain", "Box"}) ui.load_window(name);
  click_at(widget("Skinned"), QPoint(200 - 21, 17));  // the skin's close box
  click_at(widget("Plain"), QPoint(200 - 21, 17));    // nothing there
  spin_until([&] { return !ui.is_window_loaded("Skinned"); });
  EXPECT_FALSE(ui.is_window_loaded("Skinned"));
  EXPECT_TRUE(ui.is_window_loaded("Plain"));

  // A close request from the system (the frame's close box, Alt+F4, the taskbar) closes a window
  // whether or not its template has a close box, and runs no handler.
  widget("Framed")->close();
  // QWidget::close() stands for the system's close request. It must close Box too, although Box's
  // template has no close box.
  widget("Box")->close();
  spin_until([&] { return !ui.is_window_loaded("Framed") && !ui.is_window_loaded("Box"); });
  EXPECT_FALSE(ui.is_window_loaded("Framed"));
  EXPECT_FALSE(ui.is_window_loaded("Box"));

  // Not while a modal window of the program is open: only that one takes it.
  bool plain_stayed = false;
  // Queued before the modal load of Box, so this runs inside Box's loop. The lambda captures
  // locals by reference, which holds because load_window blocks until the lambda has run.
  // processEvents lets any deferred close complete before Plain's state is read. Closing Box at
  // the end is what lets the modal load return.
  QTimer::singleShot(0, [&] {
    widget("Plain")->close();
    QCoreApplication::processEvents();
    // closing is checked too, so a close that was only scheduled would also fail the test.
    plain_stayed = ui.is_window_loaded("Plain") && !ui.window("Plain")->closing;
    widget("Box")->close();
  });
  ui.load_window("Box", {}, true);
  EXPECT_TRUE(plain_stayed);
  EXPECT_FALSE(ui.is_window_loaded("Box"));
  EXPECT_TRUE(widget("Plain")->isVisible());
}

TEST_F(Loops, MessageBoxAnswersWithTheButtonNumbers) {
  enum Action { Click, Close };
  struct Case {
    unsigned flags;
    Action action;
    QMessageBox::StandardButton button;
    int result;
    QStringList texts;  // the buttons' texts, in the order of the standard buttons
  };
  const Case cases[] = {
      {ui::mb::OK, Click, QMessageBox::Ok, ui::mb::RESULT_OK, {"确定"}},
      {ui::mb::OK | ui::mb::ICON_ERROR, Close, QMessageBox::NoButton, ui::mb::RESULT_OK, {"确定"}},
      {ui::mb::OK_CANCEL, Click, QMessageBox::Cancel, ui::mb::RESULT_CANCEL, {"确定", "取消"}},
      {ui::mb::OK_CANCEL | ui::mb::ICON_QUESTION, Close, QMessageBox::NoButton, ui::mb::RESULT_CANCEL,
       {"确定", "取消"}},
      {ui::mb::ABORT_RETRY_IGNORE, Click, QMessageBox::Abort, ui::mb::RESULT_ABORT, {"中止", "重试", "忽略"}},
      {ui::mb::ABORT_RETRY_IGNORE, Click, QMessageBox::Ignore, ui::mb::RESULT_IGNORE, {"中止", "重试", "忽略"}},
      {ui::mb::YES_NO_CANCEL | ui::mb::ICON_WARNING, Click, QMessageBox::No, ui::mb::RESULT_NO, {"是", "否", "取消"}},
      {ui::mb::YES_NO_CANCEL, Close, QMessageBox::NoButton, ui::mb::RESULT_CANCEL, {"是", "否", "取消"}},
      {ui::mb::YES_NO | ui::mb::ICON_INFO, Click, QMessageBox::Yes, ui::mb::RESULT_YES, {"是", "否"}},
      {ui::mb::RETRY_CANCEL, Click, QMessageBox::Retry, ui::mb::RESULT_RETRY, {"重试", "取消"}},
      {ui::mb::RETRY_CANCEL, Close, QMessageBox::NoButton, ui::mb::RESULT_CANCEL, {"重试", "取消"}},
  };
  for (const Case& c : cases) {
    // The trace tags each failure with its case's flags and action, since the cases share one
    // body.
    SCOPED_TRACE(std::to_string(c.flags) + (c.action == Click ? " click" : " close"));
    QString text, title;
    QStringList texts;
    // Queued before message_box, because message_box blocks in its own loop until the box is
    // answered.
    when_message_box([&](QMessageBox& box) {
      text = box.text();
      title = box.windowTitle();
      for (QMessageBox::StandardButton b : {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Abort,
                                            QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Cancel})
        if (box.button(b)) texts << box.button(b)->text();
      if (c.action == Close) {
        // Closing the box without a button exercises the answer given on close, which is listed in
        // the case.
        box.close();
      } else {
        ASSERT_NE(box.button(c.button), nullptr);
        box.button(c.button)->click();
      }
    });
    // The test expects the layer to turn the \r\n line break into \n in the box's text.
    EXPECT_EQ(ui.message_box("第一行\r\n第二行", c.flags, "反馈提示"), c.result);
    EXPECT_EQ(text, QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(title, QStringLiteral("反馈提示"));
    EXPECT_EQ(texts, c.texts);
  }
}

// Box is loaded last, so it is the active window when the message box opens. The test checks that
// activation goes back to Box rather than to Main.
TEST_F(Loops, TheWindowThatOpenedAMessageBoxIsActiveAgainWhenItCloses) {
  ui.load_window("Main");
  ui.load_window("Box");  // active after its load
  ASSERT_TRUE(spin_until_active("Box"));
  when_message_box([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  ui.message_box("已保存");
  EXPECT_TRUE(spin_until_active("Box"));
}

TEST_F(Loops, MemoryExhaustedInAHandlerIsAFatalFault) {
  // This replaces SetUp's quit handler. The test expects the layer to show an error box and then
  // end the program by throwing ui::ProgramEnded.
  ui.register_handler("quit", [](const ui::Event&) { throw std::bad_alloc(); });
  ui.load_window("Main");
  QString title, text;
  QStringList buttons;
  when_message_box([&](QMessageBox& box) {
    title = box.windowTitle();
    text = box.text();
    for (const QAbstractButton* b : box.buttons()) buttons << b->text();
    box.close();
  });
  // Starts at 0, so if no ProgramEnded is thrown the check for -1 fails.
  int code = 0;
  try {
    ui.click("Main", "quit");
  } catch (const ui::ProgramEnded& e) {
    code = e.code;
  }
  EXPECT_EQ(code, -1);
  EXPECT_EQ(title, QStringLiteral("错误"));
  EXPECT_TRUE(text.startsWith(QStringLiteral("运行时出错!"))) << text.toStdString();
  EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
}

// Each case presses at a point in window coordinates, moves by (30, 20) with the button held, and
// releases. A window that moves goes from (100, 100) to (130, 120); one that stays is still at
// (100, 100). Buttons and edit boxes take the press, and Fixed is not movable.
TEST_F(Loops, DraggingMovesMovableWindowsFromAnyPointThatTakesNoClicks) {
  ui.register_template(window(R"({"name": "Anywhere", "rect": [100, 100, 300, 120], "border": "none",
    "movable": true, "drag_anywhere": true, "controls": [
      {"name": "label", "kind": "label", "rect": [10, 60, 80, 30], "text": "标签"},
      {"name": "quit", "kind": "button", "rect": [10, 10, 80, 30], "text": "退出"}]})"));
  ui.register_template(window(R"({"name": "Fixed", "rect": [100, 100, 300, 120], "border": "none"})"));
  ui.register_template(window(R"({"name": "Covered", "rect": [100, 100, 300, 120], "movable": true, "controls": [
      {"name": "skin", "kind": "picture", "rect": [0, 0, 300, 120], "background": "#203040"},
      {"name": "title", "kind": "label", "rect": [10, 10, 200, 24], "text": "提示:"},
      {"name": "ok", "kind": "button", "rect": [210, 85, 80, 25], "text": "确定"}]})"));
  struct Case {
    const char* window;
    QPoint press;
    bool moves;
  };
  const Case cases[] = {
      {"Main", {200, 100}, true},      // the background of a movable window
      {"Main", {40, 70}, true},        // a label
      {"Main", {40, 20}, false},       // a button takes the press
      {"Main", {140, 70}, false},      // so does an edit box
      {"Covered", {200, 100}, true},   // a picture that covers the whole window, as a skin's
      {"Covered", {60, 20}, true},     // a label on it
      {"Covered", {250, 95}, false},   // a button on it
      {"Anywhere", {40, 70}, true},
      {"Anywhere", {40, 20}, false},
      {"Fixed", {200, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.press.x()) + "," + std::to_string(c.press.y()));
    // Left and Top are written before the load, so each case starts from (100, 100) even after an
    // earlier case moved the window.
    ui.write_property(c.window, ui::Prop::Left, 100);  // stored for the load
    ui.write_property(c.window, ui::Prop::Top, 100);
    ui.load_window(c.window);
    QWidget* w = widget(c.window);
    // The events go to the child under the point, as a real press would. Its local point is mapped
    // from window coordinates.
    QWidget* target = w->childAt(c.press) ? w->childAt(c.press) : w;
    const QPointF local = target->mapFrom(w, c.press), global = w->mapToGlobal(QPointF(c.press));
    const QPointF by(30, 20);
    // One event at a time: Qt's events of one pointer share their point until they are sent.
    auto send = [target](QEvent::Type type, QPointF local, QPointF global, Qt::MouseButton button,
                         Qt::MouseButtons held) {
      QMouseEvent e(type, local, global, button, held, Qt::NoModifier);
      QApplication::sendEvent(target, &e);
    };
    send(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, local + by, global + by, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, local + by, global + by, Qt::LeftButton, Qt::NoButton);
    const ui::WindowState& state = *ui.window(c.window);
    EXPECT_EQ(QPoint(state.x, state.y), c.moves ? QPoint(130, 120) : QPoint(100, 100));
    EXPECT_EQ(w->pos(), QPoint(state.x, state.y));
    ui.destroy_window(c.window);
    // This runs the deferred destroy, so the next case's load builds a fresh window.
    ui.run_pending();
  }
}

// far is 20 past the drag distance, and near is a third of it. If startDragDistance() returned 10,
// far would be 30 and near 3. Only the third case moves the window, and it moves by the full
// offset from the press, (far, 12), not by far minus near.
TEST_F(Loops, AWindowMovesOnlyOnceThePointerHasGoneTheDragDistanceWithTheButtonDown) {
  const int far = QApplication::startDragDistance() + 20, near = QApplication::startDragDistance() / 3;
  enum Step { Press, Release, Move };
  struct Case {
    const char* what;
    // Each offset is measured from the press point at (200, 100), for both the local and the
    // global position.
    std::vector<std::pair<Step, QPoint>> steps;  // moves with the button down between press and release
    QPoint moved_by;
  };
  const Case cases[] = {
      {"a click, then the pointer moves", {{Press, {}}, {Release, {}}, {Move, {far, far}}}, {0, 0}},
      {"a move shorter than the drag distance", {{Press, {}}, {Move, {near, 0}}, {Release, {near, 0}}}, {0, 0}},
      {"a drag that goes on past it", {{Press, {}}, {Move, {near, 0}}, {Move, {far, 12}}, {Release, {far, 12}}},
       {far, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.write_property("Main", ui::Prop::Left, 100);
    ui.write_property("Main", ui::Prop::Top, 100);
    ui.load_window("Main");
    QWidget* w = widget("Main");
    const QPoint press(200, 100);  // the background
    const QPointF global = w->mapToGlobal(QPointF(press));
    bool down = false;
    for (const auto& [step, by] : c.steps) {
      const QPointF local = QPointF(press + by), at = global + QPointF(by);
      QEvent::Type type = step == Press ? QEvent::MouseButtonPress
                          : step == Release ? QEvent::MouseButtonRelease
                                            : QEvent::MouseMove;
      // A press starts holding the button. A move keeps it held only if it was held before, and a
      // release ends it. So in the first case the move after the release carries no held button.
      down = step == Press || (step == Move && down);
      // A move names no button that changed, only the held ones. Press and release name the left
      // button.
      QMouseEvent e(type, local, at, step == Move ? Qt::NoButton : Qt::LeftButton,
                    down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(w, &e);
    }
    const ui::WindowState& state = *ui.window("Main");
    EXPECT_EQ(QPoint(state.x, state.y), QPoint(100, 100) + c.moved_by);
    EXPECT_EQ(w->pos(), QPoint(state.x, state.y));
    ui.destroy_window("Main");
    ui.run_pending();
  }
}

}  // namespace
}  // namespace qt_test
