// An idle program has nothing ticking: the tip timer runs only while a tip is pending or shown,
// and an edit box outside its window takes no focus, so no caret blinks there. A hidden window
// that stays loaded keeps no pixels in its backing store.
#include <QEnterEvent>
#include <QLineEdit>
#include <QBackingStore>
#include <QScreen>
#include <QWindow>

#include "ui/qt/qt_support.h"

using namespace common;

namespace qt_test {
namespace {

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
  // The pointer comes onto a control from outside the window, and leaves the window.
  void enter(const char* control) {
    QWidget* w = widget("Bar", control);
    QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void leave() {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(widget("Bar"), &e);
  }
};

TEST_F(Idle, TheTipTimerIsArmedOnlyWhileATipWaitsOrShows) {
  ui.attach_hover_tip(ui.get_control_handle("Bar", "icon"), ui::standard_tip("剑姬"));
  EXPECT_FALSE(backend.tip_timer_armed());
  enter("plain");
  EXPECT_FALSE(backend.tip_timer_armed()) << "no tip to wait for";
  leave();
  enter("icon");
  EXPECT_TRUE(backend.tip_timer_armed());
  spin_until([&] { return ui.shown_tip().has_value(); });
  ASSERT_TRUE(ui.shown_tip()) << "the tick came";
  EXPECT_TRUE(backend.tip_timer_armed()) << "to hide it after 2000 ms";
  leave();
  EXPECT_FALSE(ui.shown_tip());
  EXPECT_FALSE(backend.tip_timer_armed());
}

TEST_F(Idle, AnEditBoxOutsideItsWindowTakesNoFocus) {
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(widget("Bar", "seen")->focusPolicy(), Qt::StrongFocus);
  ui.write_property("Bar", "unseen", ui::Prop::Top, 20);  // moved into view: reachable again
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::StrongFocus);
  ui.write_property("Bar", "unseen", ui::Prop::Top, 224);
  EXPECT_EQ(widget("Bar", "unseen")->focusPolicy(), Qt::NoFocus);
}

TEST_F(Idle, AHiddenWindowKeepsNoPixelsAndComesBackAsItWas) {
  ui.write_picture("Bar", "icon", png(solid({8, 8}, Qt::red)));
  ui.write_property("Bar", ui::Prop::Visible, 1);
  QWidget* bar = widget("Bar");
  ASSERT_TRUE(bar->isVisible());
  spin_until([&] { return bar->backingStore() && bar->backingStore()->size() == bar->size(); });
  const WId native = bar->winId();
  const QRect where = bar->geometry();

  ui.write_property("Bar", ui::Prop::Visible, 0);
  EXPECT_FALSE(bar->isVisible());
  ASSERT_NE(bar->backingStore(), nullptr);
  EXPECT_TRUE(bar->backingStore()->size().isEmpty()) << "its pixels let go";
  EXPECT_EQ(widget("Bar"), bar) << "still loaded";

  ui.write_text("Bar", "plain", "有");  // written while hidden
  ui.write_property("Bar", ui::Prop::Visible, 1);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->winId(), native) << "the same native window";
  EXPECT_EQ(bar->geometry(), where);
  EXPECT_EQ(bar->backingStore()->size(), bar->size());
  QImage shot;
  spin_until([&] {
    shot = bar->screen()->grabWindow(native).toImage();
    return shot.size() == bar->size() && shot.pixelColor(30, 30) == QColor(Qt::red);
  });
  EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red)) << "the picture is on screen again";
  EXPECT_FALSE(ink(shot, QRect(60, 10, 40, 40), shot.pixelColor(1, 1)).isEmpty()) << "the new text too";
}

}  // namespace
}  // namespace qt_test
