// An idle program has nothing ticking: the tip timer runs only while a tip is pending or shown,
// and an edit box outside its window takes no focus, so no caret blinks there. A hidden window
// that stays loaded holds no native window and no backing store.
#include <QEnterEvent>
#include <QLineEdit>
#include <QWindow>

#include "qt/qt_support.h"

namespace qt_test {
namespace {

// The window is 300 × 60, so "seen" (top 10, bottom 34) lies inside it, while "unseen" starts at
// top 224, far below the window's bottom edge at 60: that placement is what makes it an edit box
// outside its window.
const char* const kBar = R"({
  "name": "Bar", "rect": [40, 40, 300, 60], "border": "none", "skin": false,
  "controls": [
    {"name": "icon", "kind": "picture", "rect": [10, 10, 40, 40]},
    {"name": "plain", "kind": "label", "rect": [60, 10, 40, 40], "text": "无"},
    {"name": "seen", "kind": "edit", "rect": [110, 10, 100, 24]},
    {"name": "unseen", "kind": "plain_edit", "rect": [250, 224, 80, 20]}
  ]})";

class Idle : public QtTest {
 protected:
  void SetUp() override {
    ui.register_template(window(kBar));
    ASSERT_TRUE(ui.load_window("Bar"));
  }
  // Sends the enter event straight to the control with sendEvent, so it is handled before the call
  // returns. Its local point is (5, 5), and its global point is mapped from the same spot, so
  // hover handling sees one consistent position.
  void enter(const char* control) {
    QWidget* w = widget("Bar", control);
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
  }
  // A bare Leave event, sent synchronously, as the pointer moving off the control would send it.
  void leave(const char* control) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(widget("Bar", control), &e);
  }
};

// Only "icon" gets a tip, so entering "plain" must leave the timer idle; entering "icon" arms it
// for the delay, and showing the tip keeps it armed for the hide.
TEST_F(Idle, TheTipTimerIsArmedOnlyWhileATipWaitsOrShows) {
  ui.attach_hover_tip(ui.get_control_handle("Bar", "icon"), ui::standard_tip("剑姬"));
  EXPECT_FALSE(backend.tip_timer_armed());
  enter("plain");
  EXPECT_FALSE(backend.tip_timer_armed()) << "no tip to wait for";
  leave("plain");
  enter("icon");
  EXPECT_TRUE(backend.tip_timer_armed());
  // spin_until gives up after a second, so a tip that never comes fails at the next assertion
  // instead of hanging the test.
  spin_until([&] { return ui.shown_tip().has_value(); });
  ASSERT_TRUE(ui.shown_tip()) << "the tick came";
  EXPECT_TRUE(backend.tip_timer_armed()) << "to hide it after 2000 ms";
  leave("icon");
  EXPECT_FALSE(ui.shown_tip());
  EXPECT_FALSE(backend.tip_timer_armed());
}

TEST_F(Idle, AnEditBoxOutsideItsWindowTakesNoFocus) {
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(widget("Bar", "seen")->focusPolicy(), Qt::StrongFocus);
  // With top 20 and height 20 the box spans 20..40, which fits within the window's height of 60.
  ui.write_property("Bar", "unseen", ui::Prop::Top, 20);  // moved into view: reachable again
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::StrongFocus);
  ui.write_property("Bar", "unseen", ui::Prop::Top, 224);
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::NoFocus);
}

TEST_F(Idle, AHiddenWindowKeepsNoNativeWindowAndComesBackAsItWas) {
  ui.write_picture("Bar", "icon", png(solid({8, 8}, Qt::red)));
  ui.write_property("Bar", ui::Prop::Visible, 1);
  QWidget* bar = widget("Bar");
  ASSERT_TRUE(bar->isVisible());
  ASSERT_NE(bar->windowHandle(), nullptr);
  // Taken while shown, so the geometry after the window is shown again can be compared with it.
  const QRect where = bar->geometry();

  ui.write_property("Bar", ui::Prop::Visible, 0);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->windowHandle(), nullptr) << "native window and backing store released";
  EXPECT_EQ(widget("Bar"), bar) << "still loaded";

  ui.write_text("Bar", "plain", "有");  // written while hidden
  ui.write_property("Bar", ui::Prop::Visible, 1);
  ASSERT_TRUE(bar->isVisible());
  ASSERT_NE(bar->windowHandle(), nullptr);
  EXPECT_EQ(bar->windowRole(), QStringLiteral("Bar"));
  EXPECT_EQ(bar->geometry(), where);
  // The Left and Top properties must agree with where the widget actually sits.
  EXPECT_EQ(bar->geometry().topLeft(), QPoint(ui.read_property("Bar", ui::Prop::Left), ui.read_property("Bar", ui::Prop::Top)));
  const QImage shot = grab(bar);
  // (30, 30) lies inside the icon's rect, which spans 10..49 on both axes.
  EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red)) << "the picture is painted again";
  // (1, 1) is outside every control (they all start at 10), so its colour serves as the window's
  // background. Any ink in the label's rect then means the text written while hidden was painted.
  EXPECT_FALSE(ink(shot, QRect(60, 10, 40, 40), shot.pixelColor(1, 1)).isEmpty()) << "the new text is painted";
}

TEST_F(Idle, HidingAnOwnerLeavesTheWindowsItOwnsOnScreen) {
  // Loaded with "Bar" as its owner; it needs its own native window to stay on screen while Bar
  // gives up Bar's.
  ui.register_template(window(R"({"name": "Owned", "rect": [400, 40, 100, 60], "border": "none", "skin": false})"));
  ui.write_property("Bar", ui::Prop::Visible, 1);
  ASSERT_TRUE(ui.load_window("Owned", "Bar"));
  QWidget* owned = widget("Owned");
  ASSERT_TRUE(owned->isVisible());
  ui.write_property("Bar", ui::Prop::Visible, 0);
  EXPECT_EQ(widget("Bar")->windowHandle(), nullptr);
  EXPECT_TRUE(owned->isVisible());
  ASSERT_NE(owned->windowHandle(), nullptr);
  EXPECT_TRUE(owned->windowHandle()->isVisible());
  ui.write_property("Bar", ui::Prop::Visible, 1);
  EXPECT_TRUE(owned->isVisible());
}

}  // namespace
}  // namespace qt_test
