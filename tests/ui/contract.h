#pragma once
// What every backend owes the layer, checked by one suite over each: the headless one, Qt and
// Win32. A driver D acts as the user does on that backend's native windows and reads their native
// state back:
//   ui::Backend& backend(); void attach(ui::Ui& ui);   // the layer on that backend
//   void later(std::function<void()> step);          // runs once a loop waits for the user
//   bool spin_until(std::function<bool()> done, int ms);  // runs the loop until done, or ms pass
//   void escape(window); void system_close(window);  // the key, and the system's close request
//   void move(window, x, y); void press(window, x, y); void release(window, x, y);
//   void leave(window);                              // the pointer leaves the window
//   bool drag_at(window, x, y);                      // a press there would move the window
//   void answer_box(int answer, std::function<void()> while_open = {});
//                                                    // the next message box: a button, or closed
//                                                    // without one (mb::NO_ANSWER), after while_open
//                                                    // has run with the box on screen
//   void activate(window);                           // the user makes the window the active one
//   void type(window, text); std::string edit_text(window);  // the window's one edit box
//   bool enabled(window), topmost(window), active(window), visible(window), tip_visible();
//   bool in_front(window, other);                    // stacked above the other window
//   bool shows_inactive();  // whether the platform under test can show a window without activating it
// Points are in the window's client area.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/end_hook.h"
#include "ui/ui.h"

namespace contract {

inline common::WindowTemplate read(const char* json) { return common::parse_window_template(json, "contract"); }

// Main: movable, closed by Esc, a button under a picture, an edit box and a label with a tip.
inline const char* const kMain = R"({"name": "Main", "rect": [100, 100, 300, 200], "start": "template",
  "border": "none", "movable": true, "esc_closes": true, "controls": [
    {"name": "ok", "kind": "button", "rect": [10, 10, 80, 30], "text": "确定", "events": {"click": "clicked"}},
    {"name": "veil", "kind": "picture", "rect": [0, 0, 120, 60]},
    {"name": "entry", "kind": "edit", "rect": [10, 100, 120, 24]},
    {"name": "plain", "kind": "label", "rect": [150, 100, 100, 30], "text": "标签"}]})";
// Fixed: not movable, not closed by Esc.
inline const char* const kFixed = R"({"name": "Fixed", "rect": [500, 100, 200, 100], "start": "template",
  "border": "none"})";
inline const char* const kModal = R"({"name": "Modal", "rect": [300, 300, 200, 100], "start": "template",
  "border": "none", "esc_closes": true})";
// Top: top-most; its "created" handler opens Fixed, which keeps the activation, as the bar opens
// the donation appeal at start-up.
inline const char* const kTop = R"({"name": "Top", "rect": [800, 100, 200, 100], "start": "template",
  "border": "none", "topmost": true, "events": {"created": "open_fixed"}})";
// Covered: the skin's close box (164, 5, 30 x 24), partly under a button.
inline const char* const kCovered = R"({"name": "Covered", "rect": [500, 300, 200, 100], "start": "template",
  "border": "none", "skin_close": true, "controls": [
    {"name": "over", "kind": "button", "rect": [150, 0, 30, 20], "text": "×", "events": {"click": "clicked"}}]})";

template <class D>
class BackendContract : public ::testing::Test {
 protected:
  BackendContract() {
    d.attach(ui);
    test_support::throw_on_exit(ui);
    for (const char* json : {kMain, kFixed, kModal, kTop, kCovered}) ui.register_template(read(json));
    ui.register_handler("clicked", [this](const ui::Event& e) { clicks.push_back(e.control); });
    ui.register_handler("open_fixed", [this](const ui::Event&) { ui.load_window("Fixed"); });
  }
  ~BackendContract() override {
    for (const ui::WindowState* w : ui.loaded_windows())
      if (!w->closing) ui.destroy_window(w->tmpl->name);
    ui.run_pending();
  }
  void settle() { d.spin_until([] { return false; }, 50); }
  // Main and Fixed loaded, Main opened again: the active one.
  bool main_active_beside_fixed() {
    ui.load_window("Main");
    ui.load_window("Fixed");
    ui.load_window("Main");
    return d.spin_until([&] { return d.active("Main"); }, 3000);
  }

  D d;
  ui::Ui ui{d.backend()};
  std::vector<std::string> clicks;
};

TYPED_TEST_SUITE_P(BackendContract);

TYPED_TEST_P(BackendContract, AModalLoadDisablesTheOtherWindowsNativelyUntilItsWindowCloses) {
  auto& d = this->d;
  auto& ui = this->ui;
  ASSERT_TRUE(ui.load_window("Main"));
  bool main_enabled = true, modal_enabled = false;
  d.later([&] {
    main_enabled = d.enabled("Main");
    modal_enabled = d.enabled("Modal");
    d.escape("Modal");
  });
  ASSERT_TRUE(ui.load_window("Modal", {}, true));  // returns once the window has closed
  EXPECT_FALSE(ui.is_window_loaded("Modal"));
  EXPECT_FALSE(main_enabled) << "the others wait for the modal window";
  EXPECT_TRUE(modal_enabled);
  EXPECT_TRUE(d.enabled("Main")) << "and take input again";
  d.later([&] { ui.destroy_window("Main"); });
  EXPECT_EQ(ui.run_message_loop(), 0) << "the loop ends with the last window";
}

TYPED_TEST_P(BackendContract, EscClosesOnlyWhereTheTemplateSaysAndTheSystemClosesAnyWindow) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.load_window("Fixed");
  d.escape("Fixed");
  this->settle();
  EXPECT_TRUE(ui.is_window_loaded("Fixed"));
  d.escape("Main");
  d.system_close("Fixed");
  EXPECT_TRUE(d.spin_until([&] { return !ui.is_window_loaded("Main") && !ui.is_window_loaded("Fixed"); }, 5000));
}

TYPED_TEST_P(BackendContract, MessageBoxesAnswerWithTheButtonOrAsClosedWithoutOne) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {ui::mb::YES_NO, ui::mb::RESULT_NO},       {ui::mb::YES_NO_CANCEL, ui::mb::RESULT_YES},
      {ui::mb::OK_CANCEL, ui::mb::NO_ANSWER},    {ui::mb::OK, ui::mb::NO_ANSWER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    d.answer_box(c.answer);
    EXPECT_EQ(ui.message_box("问题", c.flags, "标题"), c.answer == ui::mb::NO_ANSWER ? ui::mb::closed_answer(c.flags) : c.answer);
  }
}

TYPED_TEST_P(BackendContract, AClickPassesThroughWhatTakesNoClicksAndNeedsPressAndReleaseOnTheControl) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  d.move("Main", 30, 20);  // the button, under the picture
  d.press("Main", 30, 20);
  d.release("Main", 30, 20);
  EXPECT_EQ(this->clicks, std::vector<std::string>{"ok"});
  d.press("Main", 30, 20);
  d.move("Main", 200, 150);
  d.release("Main", 200, 150);
  d.press("Main", 200, 150);  // the background
  d.release("Main", 200, 150);
  this->settle();
  EXPECT_EQ(this->clicks.size(), 1u);
}

TYPED_TEST_P(BackendContract, AnEditBoxShowsTheLayersTextAndTellsItWhatIsTyped) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.write_text("Main", "entry", "青梧");
  EXPECT_EQ(d.edit_text("Main"), "青梧");
  d.type("Main", "棋鉴");
  EXPECT_EQ(ui.read_text("Main", "entry"), "棋鉴");
}

// The tip waits a second: a timer that ticks once, or not on the grid, never shows it.
TYPED_TEST_P(BackendContract, ATipShowsAfterItsDelayAndGoesAfterItsTime) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.attach_hover_tip(ui.get_control_handle("Main", "plain"), ui::standard_tip("提示", 1000));
  d.move("Main", 200, 110);
  EXPECT_TRUE(d.spin_until([&] { return d.tip_visible(); }, 10000)) << "shown";
  EXPECT_TRUE(d.spin_until([&] { return !d.tip_visible(); }, 10000)) << "gone";
  EXPECT_FALSE(ui.shown_tip());
}

// Left straight from a picture once its tip had gone, the window shows the tip again when the
// pointer comes back.
TYPED_TEST_P(BackendContract, ATipShowsAgainWhenThePointerComesBackToAPicture) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.attach_hover_tip(ui.get_control_handle("Main", "veil"), ui::standard_tip("图片"));
  d.move("Main", 100, 50);
  ASSERT_TRUE(d.spin_until([&] { return d.tip_visible(); }, 10000)) << "shown";
  ASSERT_TRUE(d.spin_until([&] { return !d.tip_visible(); }, 10000)) << "gone after its time";
  d.leave("Main");
  d.move("Main", 101, 50);
  EXPECT_TRUE(d.spin_until([&] { return d.tip_visible(); }, 10000)) << "shown again";
}

TYPED_TEST_P(BackendContract, ADragStartsOnlyWhereTheLayerAllowsIt) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.load_window("Fixed");
  EXPECT_TRUE(d.drag_at("Main", 200, 150)) << "the background of a movable window";
  EXPECT_TRUE(d.drag_at("Main", 100, 50)) << "a picture";
  EXPECT_FALSE(d.drag_at("Main", 30, 20)) << "a button, even under a picture";
  EXPECT_FALSE(d.drag_at("Fixed", 100, 50)) << "a window whose template is not movable";
}

TYPED_TEST_P(BackendContract, TopMostFollowsTheLayerAndAWindowShownInactiveKeepsIt) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  EXPECT_TRUE(d.active("Main"));
  EXPECT_FALSE(d.topmost("Main"));
  ui.load_window("Top");  // shown behind the plain window its handler opened
  EXPECT_TRUE(d.visible("Top"));
  if (d.shows_inactive()) {
    EXPECT_TRUE(d.active("Fixed")) << "shown without the activation";
  }
  EXPECT_FALSE(d.topmost("Fixed"));
  EXPECT_TRUE(d.topmost("Top")) << "still top-most";
  const ui::Handle main = ui.get_window_handle("Main");
  ui.set_window_pos(main, ui::InsertAfter::TopMost, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
  EXPECT_TRUE(d.topmost("Main"));
  ui.set_window_pos(main, ui::InsertAfter::NoTopMost, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
  EXPECT_FALSE(d.topmost("Main"));
}


TYPED_TEST_P(BackendContract, OpeningAnOpenWindowAgainMakesItActiveAtTheFront) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  ui.load_window("Fixed");
  ASSERT_TRUE(d.active("Fixed"));
  ASSERT_TRUE(ui.load_window("Main"));
  EXPECT_TRUE(d.spin_until([&] { return d.active("Main"); }, 3000)) << "active";
  EXPECT_TRUE(d.in_front("Main", "Fixed")) << "in front";
  // What the system does is what the layer then knows: the user goes to the other window.
  d.activate("Fixed");
  EXPECT_TRUE(d.spin_until([&] { return ui.get_foreground_window() == ui.get_window_handle("Fixed"); }, 3000));
  ui.load_window("Main");
  EXPECT_TRUE(d.spin_until([&] { return d.active("Main"); }, 3000)) << "active once more";
  EXPECT_EQ(ui.get_foreground_window(), ui.get_window_handle("Main"));
}

TYPED_TEST_P(BackendContract, AModalWindowGivesTheActivationBackToTheWindowItWasOpenedFrom) {
  auto& d = this->d;
  auto& ui = this->ui;
  ASSERT_TRUE(this->main_active_beside_fixed());
  bool modal_active = false, fixed_enabled = true;
  d.later([&] {
    modal_active = d.spin_until([&] { return d.active("Modal"); }, 3000);
    fixed_enabled = d.enabled("Fixed");
    d.escape("Modal");
  });
  ui.load_window("Modal", {}, true);
  EXPECT_TRUE(modal_active);
  EXPECT_FALSE(fixed_enabled);
  EXPECT_TRUE(d.enabled("Main"));
  EXPECT_TRUE(d.enabled("Fixed")) << "every window takes input again";
  EXPECT_TRUE(d.spin_until([&] { return d.active("Main"); }, 3000)) << "the window it was opened from is active";
  this->settle();
  EXPECT_TRUE(d.active("Main")) << "and stays so";
  EXPECT_TRUE(d.in_front("Main", "Fixed"));
}

TYPED_TEST_P(BackendContract, AMessageBoxKeepsTheOtherWindowsWaitingAndGivesTheActivationBack) {
  auto& d = this->d;
  auto& ui = this->ui;
  ASSERT_TRUE(this->main_active_beside_fixed());
  bool fixed_enabled = true;
  d.answer_box(ui::mb::RESULT_OK, [&] { fixed_enabled = d.enabled("Fixed"); });
  EXPECT_EQ(ui.message_box("消息"), ui::mb::RESULT_OK);
  EXPECT_FALSE(fixed_enabled) << "the other windows wait for the box";
  EXPECT_TRUE(d.enabled("Main"));
  EXPECT_TRUE(d.enabled("Fixed")) << "and take input again";
  EXPECT_TRUE(d.spin_until([&] { return d.active("Main"); }, 3000)) << "the window it belonged to is active";
  this->settle();
  EXPECT_TRUE(d.active("Main")) << "and stays so";
}

TYPED_TEST_P(BackendContract, APressBegunBeforeAModalWindowOpenedClicksNothingBehindIt) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Main");
  d.move("Main", 30, 20);
  d.press("Main", 30, 20);  // the button
  d.later([&] {
    d.release("Main", 30, 20);
    d.escape("Modal");
  });
  ui.load_window("Modal", {}, true);
  this->settle();
  EXPECT_TRUE(this->clicks.empty()) << "the release reached a window that waits";
  d.press("Main", 30, 20);
  d.release("Main", 30, 20);
  EXPECT_EQ(this->clicks, std::vector<std::string>{"ok"}) << "a new press clicks";
}

TYPED_TEST_P(BackendContract, TheCloseBoxTakesNoPressMeantForAControlDrawnOverIt) {
  auto& d = this->d;
  auto& ui = this->ui;
  ui.load_window("Covered");
  d.move("Covered", 170, 10);
  d.press("Covered", 170, 10);
  d.release("Covered", 170, 10);
  this->settle();
  EXPECT_EQ(this->clicks, std::vector<std::string>{"over"});
  EXPECT_TRUE(ui.is_window_loaded("Covered"));
  d.move("Covered", 188, 25);  // the close box where nothing lies over it
  d.press("Covered", 188, 25);
  d.release("Covered", 188, 25);
  EXPECT_TRUE(d.spin_until([&] { return !ui.is_window_loaded("Covered"); }, 3000));
}

REGISTER_TYPED_TEST_SUITE_P(BackendContract, AModalLoadDisablesTheOtherWindowsNativelyUntilItsWindowCloses,
                            EscClosesOnlyWhereTheTemplateSaysAndTheSystemClosesAnyWindow,
                            MessageBoxesAnswerWithTheButtonOrAsClosedWithoutOne,
                            AClickPassesThroughWhatTakesNoClicksAndNeedsPressAndReleaseOnTheControl,
                            AnEditBoxShowsTheLayersTextAndTellsItWhatIsTyped, ATipShowsAfterItsDelayAndGoesAfterItsTime,
                            ATipShowsAgainWhenThePointerComesBackToAPicture,
                            ADragStartsOnlyWhereTheLayerAllowsIt,
                            TopMostFollowsTheLayerAndAWindowShownInactiveKeepsIt,
                            OpeningAnOpenWindowAgainMakesItActiveAtTheFront,
                            AModalWindowGivesTheActivationBackToTheWindowItWasOpenedFrom,
                            AMessageBoxKeepsTheOtherWindowsWaitingAndGivesTheActivationBack,
                            APressBegunBeforeAModalWindowOpenedClicksNothingBehindIt,
                            TheCloseBoxTakesNoPressMeantForAControlDrawnOverIt);

}  // namespace contract
