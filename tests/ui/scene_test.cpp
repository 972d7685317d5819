// A loaded window's controls as a scene: the tree, what is shown, paint order, and what a point
// finds, on one small window whose branches overlap; and the pointer moving over it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/layer.h"
#include "ui/scene.h"

using namespace common;

namespace {

ControlTemplate control(std::string name, ControlKind kind, ui::Rect r, std::string parent = {}) {
  ControlTemplate c;
  c.name = std::move(name);
  c.kind = kind;
  c.parent = std::move(parent);
  c.x = r.x;
  c.y = r.y;
  c.width = r.width;
  c.height = r.height;
  return c;
}

// The group is listed before its parent's sibling and after its own child, so neither the tree
// nor the order may lean on template order:
//   ok      button at 10,10 80x30 (window level, listed first)
//   photo   picture at 0,0 200x60 over ok: ok shows through it
//   inner   button inside group, at 20+10, 100+5
//   group   group at 20,100 150x60, holding inner and cap
//   cap     label inside group at 0,40 150x20 with a click event
//   off     button wholly outside its group's box (clipped away)
WindowTemplate scene_window() {
  WindowTemplate t;
  t.name = t.role = "S";
  t.width = 300;
  t.height = 200;
  t.skin = true;
  t.skin_close = true;
  t.movable = true;
  t.controls = {
      control("ok", ControlKind::Button, {10, 10, 80, 30}),
      control("photo", ControlKind::Picture, {0, 0, 200, 60}),
      control("inner", ControlKind::Button, {10, 5, 60, 30}, "group"),
      control("group", ControlKind::Group, {20, 100, 150, 60}),
      control("cap", ControlKind::Label, {0, 40, 150, 20}, "group"),
      control("off", ControlKind::Button, {160, 0, 20, 20}, "group"),
  };
  t.controls[4].events["click"] = "on_click";
  for (ControlTemplate& c : t.controls)
    if (c.kind == ControlKind::Button) c.events["click"] = "on_click";
  return t;
}

class Scene : public test_support::HeadlessLayerTest {
 protected:
  Scene() {
    ui.register_template(scene_window());
    ui.register_handler("on_click", [this](const ui::Event& e) { clicks.push_back(e.control); });
    ui.load_window("S");
    ui.attach_hover_tip(ui.get_control_handle("S", "photo"), ui::standard_tip("照片"));
  }
  const ui::WindowState& w() { return *ui.window("S"); }
  std::string name_at(int x, int y) {
    const int i = ui::scene::control_at(w(), x, y);
    return i < 0 ? "" : w().controls[i].tmpl->name;
  }
  std::string click_at(int x, int y) {
    clicks.clear();
    ui.click_at("S", x, y);
    return clicks.empty() ? "" : clicks.front();
  }
  std::string tip() { return ui.shown_tip() ? ui.shown_tip()->control : ""; }
  std::vector<std::string> clicks;
};

TEST(ControlTree, AParentLoopIsRefusedWhenTheTemplateIsRead) {
  const std::string json = R"({"name": "T", "rect": [0, 0, 100, 50], "controls": [
      {"name": "a", "kind": "group", "parent": "b", "rect": [0, 0, 10, 10]},
      {"name": "b", "kind": "button", "parent": "a", "rect": [0, 0, 10, 10]},
      {"name": "c", "kind": "group", "parent": "c", "rect": [0, 0, 10, 10]}]})";
  try {
    parse_window_template(json, "T.json");
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("among its own parents"), std::string::npos) << e.what();
  }
  // A template made in code meets the same rule.
  WindowTemplate t = scene_window();
  t.controls[3].parent = "inner";
  ui::HeadlessBackend backend;
  ui::Ui layer(backend);
  EXPECT_THROW(layer.register_template(t), std::runtime_error);
}

TEST_F(Scene, ControlsFormATreePaintedParentsFirstAndClickTakersAboveTheirSiblings) {
  std::vector<std::string> order;
  for (std::size_t i : w().paint_order) order.push_back(w().controls[i].tmpl->name);
  EXPECT_EQ(order, (std::vector<std::string>{"photo", "group", "inner", "cap", "off", "ok"}));
  EXPECT_EQ(ui::scene::rect(w(), 2), (ui::Rect{30, 105, 60, 30}));  // inner: its own place plus its group's
  EXPECT_EQ(ui::scene::visible_rect(w(), 5), ui::Rect{});           // off: clipped away by its group
}

TEST_F(Scene, WhatAPointFindsAndWhatAClickThereReaches) {
  struct Case {
    int x, y;
    const char* pointer;  // the control the pointer finds
    const char* click;    // the control a click reaches
  };
  const Case cases[] = {
      {15, 15, "ok", "ok"},         // a button shows through the picture over it
      {150, 30, "photo", ""},       // the picture alone takes no click
      {40, 110, "inner", "inner"},  // a button inside a group
      {120, 145, "cap", "cap"},     // a label with a click event takes clicks
      {120, 120, "group", ""},
      {185, 105, "", ""},           // the clipped button is nowhere
      {270, 15, "", ""},            // the close box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(name_at(c.x, c.y), c.pointer);
    EXPECT_EQ(click_at(c.x, c.y), c.click);
  }
  EXPECT_EQ(ui::scene::chain_at(w(), 40, 110), (std::vector<int>{3, 2}));  // group, then inner
}

TEST_F(Scene, AControlIsShownOnlyWhileItAndEveryAncestorAre) {
  ui.write_property("S", "group", ui::Prop::Visible, 0);
  EXPECT_FALSE(ui::scene::shown(w(), 2));
  EXPECT_EQ(click_at(40, 110), "");  // the hidden group's button takes no click
  EXPECT_EQ(name_at(40, 110), "");
  ui.write_property("S", "group", ui::Prop::Visible, 1);
  ui.write_property("S", "inner", ui::Prop::Shown, 0);  // a button's own shown flag
  EXPECT_EQ(click_at(40, 110), "");
  EXPECT_EQ(name_at(40, 110), "group");
}

TEST_F(Scene, TheCloseBoxAndWhereADragMayStart) {
  const ui::Rect box = ui::scene::close_box(w());
  EXPECT_EQ(box, (ui::Rect{264, 5, 30, 24}));
  EXPECT_TRUE(ui::scene::on_close_box(w(), 270, 15));
  struct Case {
    int x, y;
    bool drag;
  };
  for (const Case& c : {Case{150, 30, true}, Case{120, 120, true}, Case{15, 15, false}, Case{120, 145, false},
                        Case{270, 15, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ui::scene::drag_allowed_at(w(), c.x, c.y), c.drag);
  }
  // A window whose template is not movable never drags.
  WindowTemplate fixed = scene_window();
  fixed.name = "F";
  fixed.movable = false;
  ui.register_template(fixed);
  ui.load_window("F");
  EXPECT_FALSE(ui::scene::drag_allowed_at(*ui.window("F"), 150, 30));
}

TEST_F(Scene, TheHoverChainFollowsThePointerAndDrivesTheTips) {
  ui.pointer_moved("S", 40, 110);
  EXPECT_EQ(w().pointer.hover, (std::vector<int>{3, 2}));  // group, inner
  ui.pointer_moved("S", 150, 30);
  EXPECT_EQ(w().pointer.hover, (std::vector<int>{1}));
  backend.advance(500);
  EXPECT_EQ(tip(), "photo");
  ui.pointer_moved("S", 151, 30);  // the next move hides it, once per entry
  backend.advance(1000);
  EXPECT_EQ(tip(), "");
  ui.pointer_left("S");
  EXPECT_TRUE(w().pointer.hover.empty());
}

// Leaving a window straight from a picture and coming back shows its tip again: after the tip
// went by a move or by its time, and also when the leave was never reported but the pointer
// moved over another window of the program.
TEST_F(Scene, ATipShowsAgainWhenThePointerComesBackToThePicture) {
  WindowTemplate other = scene_window();
  other.name = "O";
  ui.register_template(other);
  ui.load_window("O");
  struct Case {
    const char* name;
    std::function<void()> tip_goes, leave;
  };
  const Case cases[] = {
      {"a move", [&] { ui.pointer_moved("S", 151, 31); }, [&] { ui.pointer_left("S"); }},
      {"its time", [&] { backend.advance(2500); }, [&] { ui.pointer_left("S"); }},
      {"unreported leave", [&] { backend.advance(2500); }, [&] { ui.pointer_moved("O", 250, 150); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.pointer_moved("S", 150, 30);
    backend.advance(500);
    ASSERT_EQ(tip(), "photo");
    c.tip_goes();
    ASSERT_EQ(tip(), "");
    c.leave();
    ui.pointer_moved("S", 150, 30);
    backend.advance(500);
    EXPECT_EQ(tip(), "photo");
    ui.pointer_left("S");
    EXPECT_EQ(tip(), "");
  }
}

TEST_F(Scene, AClickIsAPressAndAReleaseOnTheSameControl) {
  ui.pointer_moved("S", 40, 110);
  EXPECT_FALSE(ui.pointer_pressed("S", 40, 110));
  EXPECT_EQ(w().pointer.pressed, 2);
  const ui::look::ControlView v = ui::scene::control_view(w(), 2, 0, false);
  EXPECT_TRUE(v.hover && v.pressed) << "the pressed look";
  EXPECT_EQ(backend.repainted.back(), (ui::Rect{30, 105, 60, 30}));
  ui.pointer_released("S", 40, 110);
  EXPECT_EQ(clicks, std::vector<std::string>{"inner"});
  EXPECT_EQ(w().pointer.pressed, -1);

  clicks.clear();
  ui.pointer_pressed("S", 40, 110);
  ui.pointer_moved("S", 15, 15);
  ui.pointer_released("S", 15, 15);  // let go over another button
  ui.pointer_pressed("S", 40, 110);
  ui.pointer_cancelled("S");         // the press went to another window
  ui.pointer_released("S", 40, 110);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(Scene, WhereAPressMayStartADrag) {
  struct Case {
    int x, y;
    bool drag;
  };
  for (const Case& c : {Case{150, 30, true}, Case{120, 120, true}, Case{15, 15, false}, Case{270, 15, false}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(ui.pointer_pressed("S", c.x, c.y), c.drag);
    ui.pointer_cancelled("S");
  }
  ui.write_property("S", ui::Prop::Visible, 0);
  EXPECT_FALSE(ui.pointer_pressed("S", 150, 30)) << "a hidden window";
}

TEST_F(Scene, TheCloseBoxLightsUnderThePointerAndClosesOnARelease) {
  ui.pointer_moved("S", 270, 15);
  EXPECT_TRUE(ui::scene::window_view(w(), 300, 200).close_hover);
  ui.pointer_pressed("S", 270, 15);
  EXPECT_TRUE(ui::scene::window_view(w(), 300, 200).close_pressed);
  ui.pointer_released("S", 100, 150);  // let go elsewhere: nothing
  EXPECT_FALSE(w().pointer.close_pressed);
  EXPECT_FALSE(w().closing);
  ui.pointer_left("S");
  EXPECT_FALSE(w().pointer.close_hover);
  ui.pointer_moved("S", 270, 15);
  ui.pointer_pressed("S", 270, 15);
  ui.pointer_released("S", 270, 15);
  EXPECT_TRUE(w().closing);
}

TEST_F(Scene, AWindowWaitingBehindAModalOneTakesNoPointer) {
  WindowTemplate modal = scene_window();
  modal.name = "M";
  modal.controls.clear();
  ui.register_template(modal);
  backend.script([&] {
    ui.pointer_moved("S", 40, 110);
    EXPECT_TRUE(w().pointer.hover.empty());
    EXPECT_FALSE(ui.pointer_pressed("S", 150, 30));
    ui.pointer_released("S", 40, 110);
    EXPECT_TRUE(clicks.empty());
    ui.destroy_window("M");
  });
  ui.load_window("M", {}, true);
}

TEST(MessageBox, ABoxClosedWithoutAnAnswerAnswersCancelOrLetsTheMatterDrop) {
  struct Case {
    unsigned flags;
    int answer;
  };
  const Case cases[] = {
      {ui::mb::OK, ui::mb::RESULT_OK},          {ui::mb::OK_CANCEL, ui::mb::RESULT_CANCEL},
      {ui::mb::YES_NO_CANCEL, ui::mb::RESULT_CANCEL}, {ui::mb::RETRY_CANCEL, ui::mb::RESULT_CANCEL},
      {ui::mb::YES_NO, ui::mb::RESULT_NO},      {ui::mb::ABORT_RETRY_IGNORE, ui::mb::RESULT_IGNORE},
  };
  ui::HeadlessBackend backend;
  ui::Ui layer(backend);
  for (const Case& c : cases) {
    backend.answer_message_boxes({ui::mb::NO_ANSWER, ui::mb::RESULT_RETRY});
    EXPECT_EQ(layer.message_box("?", c.flags | ui::mb::ICON_QUESTION), c.answer) << c.flags;
    EXPECT_EQ(layer.message_box("?", c.flags), ui::mb::RESULT_RETRY) << "an answer is passed on";
  }
}

}  // namespace
