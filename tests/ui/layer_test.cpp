// The window layer's own rules, on small templates made here.
#include <gtest/gtest.h>

#include "ui/headless/headless_backend.h"
#include "support/layer.h"
#include "support/program_end.h"

using namespace common;

namespace {

using ui::Prop;

ControlTemplate button(std::string name, int x, int y, std::string handler = "on_click") {
  ControlTemplate c;
  c.name = std::move(name);
  c.kind = ControlKind::Button;
  c.x = x;
  c.y = y;
  c.width = 80;
  c.height = 30;
  c.events["click"] = std::move(handler);
  return c;
}

WindowTemplate window(std::string name, std::vector<ControlTemplate> controls = {}) {
  WindowTemplate t;
  t.name = name;
  t.role = name;
  t.width = 300;
  t.height = 200;
  t.esc_closes = true;
  t.events["created"] = "on_created";
  t.controls = std::move(controls);
  return t;
}

class Layer : public test_support::HeadlessLayerTest {
 protected:
  Layer() {
    ui.record_native_calls(true);
    ui.register_handler("on_created", [this](const ui::Event& e) {
      created.push_back(e.window);
      if (on_created) on_created(e);
    });
    ui.register_handler("on_click", [this](const ui::Event& e) { clicks.push_back(e.window + "/" + e.control); });
    for (const char* name : {"A", "B", "C"}) ui.register_template(window(name, {button("b1", 10, 10), button("b2", 10, 10)}));
  }

  std::vector<std::string> created, clicks;
  std::function<void(const ui::Event&)> on_created;
};

TEST_F(Layer, LoadBuildsRunsCreatedThenShows) {
  bool visible_in_created = true;
  on_created = [&](const ui::Event& e) { visible_in_created = ui.window(e.window)->visible; };
  EXPECT_TRUE(ui.load_window("A"));
  EXPECT_FALSE(visible_in_created);
  EXPECT_TRUE(ui.window("A")->visible);
  EXPECT_EQ(ui.read_property("A", Prop::Left), (1920 - 300) / 2);  // centred
  EXPECT_FALSE(ui.load_window("Nope"));
}

TEST_F(Layer, LoadingALoadedWindowOnlyActivatesIt) {
  ui.load_window("A");
  ui.write_property("A", Prop::Visible, 0);
  EXPECT_TRUE(ui.load_window("A"));
  EXPECT_EQ(created.size(), 1u);
  EXPECT_FALSE(ui.window("A")->visible);  // a hidden window stays hidden
}

TEST_F(Layer, DestroyIsDeferredAndAPendingWindowIsBuiltAnew) {
  ui.load_window("A");
  const auto first = ui.window("A")->generation;
  ui.destroy_window("A");
  EXPECT_TRUE(ui.is_window_loaded("A"));  // until the loop reaches the request
  ui.destroy_window("A");                 // a second request changes nothing
  ui.load_window("A");
  EXPECT_EQ(created.size(), 2u);
  EXPECT_NE(ui.window("A")->generation, first);
  ui.process_events();  // the old request must not close the new window
  EXPECT_TRUE(ui.is_window_loaded("A"));
  ui.destroy_window("A");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("A"));
}

TEST_F(Layer, VisibleWrittenWhileNotLoadedDecidesTheNextLoad) {
  ui.write_property("A", Prop::Visible, 0);
  ui.load_window("A");
  EXPECT_EQ(created.size(), 1u);
  EXPECT_FALSE(ui.window("A")->visible);
  ui.write_property("A", Prop::Visible, 1);
  EXPECT_TRUE(ui.window("A")->visible);
  ui.write_property("A", Prop::Height, 123);
  EXPECT_EQ(ui.read_property("A", Prop::Height), 123);
  EXPECT_EQ(ui.read_property("A", Prop::Width), 300);
}

TEST_F(Layer, OwnedWindowsCloseWithTheirOwner) {
  ui.load_window("A");
  ui.load_window("B", "A");
  ui.load_window("C");
  ui.destroy_window("A");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("B"));
  EXPECT_TRUE(ui.is_window_loaded("C"));
}

TEST_F(Layer, ModalLoadsNestAndDisableTheOtherWindows) {
  ui.load_window("A");
  std::vector<std::string> trace;
  backend.script([&] {
    trace.push_back(std::string("B open, A enabled=") + (ui.window("A")->enabled ? "1" : "0"));
    on_created = nullptr;
    backend.script([&] {
      trace.push_back(std::string("C open, B enabled=") + (ui.window("B")->enabled ? "1" : "0"));
      ui.press_escape("C");
    });
    ui.load_window("C", {}, true);
    trace.push_back(std::string("C closed, B enabled=") + (ui.window("B")->enabled ? "1" : "0"));
    ui.press_escape("B");
  });
  ui.load_window("B", {}, true);
  trace.push_back(std::string("B closed, A enabled=") + (ui.window("A")->enabled ? "1" : "0"));
  EXPECT_EQ(trace, (std::vector<std::string>{"B open, A enabled=0", "C open, B enabled=0", "C closed, B enabled=1",
                                             "B closed, A enabled=1"}));
  ui.click("A", "b2");  // input reaches A again
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Layer, ClicksLandOnTheTopmostShownButton) {
  ui.load_window("A");
  ui.click("A", "b1");  // b2 lies over b1
  ui.write_property("A", "b2", Prop::Shown, 0);
  ui.click("A", "b1");
  ui.write_property("A", "b1", Prop::Visible, 0);
  ui.click("A", "b1");
  EXPECT_EQ(clicks, (std::vector<std::string>{"A/b2", "A/b1"}));
}

// A click at a point reaches the topmost control there that takes clicks; group boxes, pictures
// and labels without a click event let it through to what lies beneath or inside them.
TEST_F(Layer, AClickAtAPointPassesThroughControlsThatTakeNoClicks) {
  auto control = [](std::string name, ControlKind kind, std::string parent, int x, int y, int w, int h) {
    ControlTemplate c;
    c.name = std::move(name);
    c.kind = kind;
    c.parent = std::move(parent);
    std::tie(c.x, c.y, c.width, c.height) = std::tie(x, y, w, h);
    return c;
  };
  ControlTemplate ok = button("ok", 10, 10);
  ok.parent = "frame";
  ControlTemplate box = control("box", ControlKind::Edit, "", 20, 120, 100, 24);
  box.events["got_focus"] = "on_focus";
  ControlTemplate note = control("note", ControlKind::Label, "", 150, 120, 40, 20);
  note.events["click"] = "on_click";
  ui.register_template(window("P", {control("frame", ControlKind::Group, "", 20, 20, 200, 150), ok,
                                    control("cover", ControlKind::Picture, "", 25, 25, 120, 60), box,
                                    control("veil", ControlKind::PlainGroup, "", 10, 110, 120, 40), note}));
  ui.register_handler("on_focus", [this](const ui::Event& e) { clicks.push_back("focus " + e.control); });
  ui.load_window("P");
  const struct {
    int x, y;
    std::vector<std::string> reached;
  } cases[] = {
      {40, 40, {"P/ok"}},        // under the picture, inside the group box
      {130, 70, {}},             // the picture and the group box only
      {50, 130, {"focus box"}},  // an edit box under a group box takes the focus
      {160, 125, {"P/note"}},    // a label with a click event
      {5, 5, {}},                // the window itself
  };
  for (const auto& c : cases) {
    clicks.clear();
    ui.click_at("P", c.x, c.y);
    EXPECT_EQ(clicks, c.reached) << c.x << "," << c.y;
  }
  clicks.clear();
  ui.click("P", "cover");  // the centre of the picture lies over the button
  EXPECT_EQ(clicks, (std::vector<std::string>{"P/ok"}));
}

TEST_F(Layer, TheMainLoopEndsWithTheLastWindowButNotDuringStartUp) {
  // A window closed while the start window is being created does not end the program.
  on_created = [&](const ui::Event& e) {
    if (e.window != "A") return;
    on_created = nullptr;
    ui.load_window("B");
    ui.destroy_window("B");
    backend.script([&] { ui.press_escape("C"); });
    ui.load_window("C", {}, true);
  };
  ui.load_start_window("A");
  EXPECT_FALSE(ui.is_window_loaded("B"));
  backend.script([&] { ui.press_escape("A"); });
  EXPECT_EQ(ui.run_message_loop(), 0);
  EXPECT_TRUE(ui.loaded_windows().empty());
}

TEST_F(Layer, EndProgramRunsEachExitCallbackOnceInOrder) {
  std::vector<std::string> calls;
  ui.register_exit_callback("one", [&] { calls.push_back("one"); });
  ui.register_exit_callback("two", [&] { calls.push_back("two"); });
  ui.register_exit_callback("one", [&] { calls.push_back("again"); });
  EXPECT_EQ(end_code([&] { ui.end_program(0); }), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "two"}));
}

TEST_F(Layer, FatalFaultsShowOneBoxAndEndWithMinusOneWithoutExitCallbacks) {
  struct Case {
    std::function<void(ui::Ui&)> act;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](ui::Ui& u) { u.load_start_window("Nope"); }, "载入启动窗口失败"},
      {[](ui::Ui& u) { u.destroy_window("A"); }, "指定窗口或窗口组件不存在或尚未载入"},
      {[](ui::Ui& u) { u.get_window_handle("A"); }, "指定窗口或窗口组件不存在或尚未载入"},
      {[](ui::Ui& u) { u.write_text("A", "b1", "x"); }, "指定窗口尚未载入"},
      {[](ui::Ui& u) { u.write_property("A", "b1", Prop::Shown, 1); }, "指定窗口尚未载入"},
  };
  for (const auto& c : cases) {
    ui::HeadlessBackend b;
    ui::Ui u(b);
    u.register_template(window("A", {button("b1", 0, 0)}));
    bool called = false;
    u.register_exit_callback("x", [&] { called = true; });
    test_support::throw_on_exit(u);
    int code = 0;
    try {
      c.act(u);
    } catch (const ui::ProgramEnded& e) {
      code = e.code;
    }
    EXPECT_EQ(code, -1) << c.message;
    EXPECT_FALSE(called);
    ASSERT_EQ(b.message_boxes.size(), 1u);
    EXPECT_EQ(b.message_boxes[0].title, "错误");
    EXPECT_EQ(b.message_boxes[0].text, "运行时出错!\r\n\r\n错误信息：" + c.message + "\r\n");
  }
  EXPECT_EQ(ui::Ui::fatal_fault_text("m", 7), "运行时出错!\r\n\r\n错误代码：7\r\n\r\n错误信息：m\r\n");
}

// Which window is active when, decided here for every backend.
TEST_F(Layer, TheActivationGoesBackOnlyWhereTheUserLeftIt) {
  ui.load_window("A");
  ui.load_window("B");
  const ui::Handle a = ui.get_window_handle("A"), b = ui.get_window_handle("B");
  // A box belongs to the window active as it opens, and while it is open the others wait.
  ui.system_activated("A", true);
  backend.on_message_box = [&](const auto&) { EXPECT_FALSE(ui.window("B")->enabled); };
  ui.message_box("消息");
  backend.on_message_box = nullptr;
  EXPECT_EQ(backend.message_boxes.back().owner, "A");
  EXPECT_EQ(ui.get_foreground_window(), a);
  // Once the user has gone to another program, a box belongs to no window and activates none.
  ui.system_activated("A", false);
  ui.message_box("消息");
  EXPECT_EQ(backend.message_boxes.back().owner, "");
  EXPECT_EQ(ui.get_foreground_window(), 0u);
  // A modal window opened from B gives B the activation back, unless the user went to another
  // window of the program meanwhile.
  struct Case {
    const char* name;
    const char* goes_to;  // where the user goes while the modal window is open, or nothing
    ui::Handle active_after;
  };
  for (const Case& c : {Case{"stays", nullptr, b}, Case{"goes to A", "A", a}}) {
    SCOPED_TRACE(c.name);
    ui.load_window("B");
    backend.script([&] {
      if (c.goes_to) ui.system_activated(c.goes_to, true);
      ui.press_escape("C");
    });
    ui.load_window("C", {}, true);
    EXPECT_EQ(ui.get_foreground_window(), c.active_after);
    EXPECT_TRUE(ui.window("A")->enabled && ui.window("B")->enabled);
  }
}

TEST_F(Layer, WindowPropertiesOfAWindowNotLoadedAreNoError) {
  ui.write_property("A", Prop::Visible, 0);
  EXPECT_EQ(ui.read_property("A", Prop::Visible), 0);
  EXPECT_FALSE(ui.is_window_loaded("A"));
  EXPECT_TRUE(backend.message_boxes.empty());
}

TEST_F(Layer, MessageBoxTitleDefaultsAndAnswersComeBack) {
  backend.answer_message_boxes({ui::mb::RESULT_YES});
  EXPECT_EQ(ui.message_box("问", ui::mb::YES_NO), ui::mb::RESULT_YES);
  EXPECT_EQ(ui.message_box("好"), ui::mb::RESULT_OK);
  EXPECT_EQ(backend.message_boxes[0].title, "信息：");
}

TEST_F(Layer, NativeCallsPlaceWindowsAndAreRecorded) {
  ui.load_window("A");
  const auto h = ui.get_window_handle("A");
  ui.move_window(h, 64, 110, 300, 200, true);
  ui.set_window_pos(h, ui::InsertAfter::TopMost, 1, 2, 3, 4, ui::SWP_NOSIZE | ui::SWP_NOMOVE);
  EXPECT_EQ(ui.read_property("A", Prop::Left), 64);
  EXPECT_EQ(ui.read_property("A", Prop::Width), 300);
  EXPECT_TRUE(ui.window("A")->topmost);
  ASSERT_EQ(ui.native_calls().size(), 2u);
  EXPECT_EQ(ui.native_calls()[1].op, "SetWindowPos");
  EXPECT_FALSE(ui.move_window(0xdead, 0, 0, 1, 1, true));  // a stale handle does nothing
}

TEST_F(Layer, HoverTipsFollowTheKitTimer) {
  ui.load_window("A");
  ui.attach_hover_tip(ui.get_control_handle("A", "b2"), ui::standard_tip("first"));
  ui.attach_hover_tip(ui.get_control_handle("A", "b2"), ui::standard_tip("名字", 100));  // replaces
  auto tip = [&] { return ui.shown_tip() ? ui.shown_tip()->text : std::string("-"); };

  backend.advance(450);
  ui.mouse_enter("A", "b2");
  backend.advance(50);  // tick at 500: only 50 ms since entering, the delay is 100
  EXPECT_EQ(tip(), "-");
  backend.advance(500);  // tick at 1000
  EXPECT_EQ(tip(), "名字");
  backend.advance(1500);  // 1500 ms shown
  EXPECT_EQ(tip(), "名字");
  backend.advance(500);  // first tick after 2000 ms
  EXPECT_EQ(tip(), "-");

  ui.mouse_enter("A", "b2");
  backend.advance(500);
  EXPECT_EQ(tip(), "名字");
  ui.mouse_move("A", "b2");  // the next move hides it
  EXPECT_EQ(tip(), "-");
  backend.advance(500);
  EXPECT_EQ(tip(), "-");

  ui.mouse_enter("A", "b2");
  backend.advance(500);
  ui.mouse_leave("A", "b2");
  EXPECT_EQ(tip(), "-");

  ui.mouse_enter("A", "b1");  // no tip attached
  backend.advance(1000);
  EXPECT_EQ(tip(), "-");
}

// A tip shows only on a control that is on screen: a kit button whose shown flag is off, or any
// control that is not visible, shows none, and loses the one it shows when it goes. The shown flag
// is a kit button's own: on a label it changes nothing.
TEST_F(Layer, OnlyAControlOnScreenShowsItsTip) {
  ControlTemplate label = button("l1", 10, 100);
  label.kind = ControlKind::Label;
  label.events.clear();
  ui.register_template(window("T", {button("b1", 10, 10), label}));
  const struct {
    const char* control;
    Prop flag;
    bool tip_stays;
  } cases[] = {
      {"b1", Prop::Shown, false},
      {"b1", Prop::Visible, false},
      {"l1", Prop::Visible, false},
      {"l1", Prop::Shown, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.control) + (c.flag == Prop::Shown ? " shown" : " visible"));
    ui.load_window("T");
    ui.attach_hover_tip(ui.get_control_handle("T", c.control), ui::standard_tip("名字"));

    ui.write_property("T", c.control, c.flag, 0);
    ui.mouse_enter("T", c.control);
    backend.advance(1000);
    EXPECT_EQ(ui.shown_tip().has_value(), c.tip_stays) << "hovered while off";
    ui.mouse_leave("T", c.control);

    ui.write_property("T", c.control, c.flag, 1);
    ui.mouse_enter("T", c.control);
    backend.advance(500);
    ASSERT_TRUE(ui.shown_tip());
    ui.write_property("T", c.control, c.flag, 0);
    EXPECT_EQ(ui.shown_tip().has_value(), c.tip_stays) << "turned off while its tip shows";

    ui.mouse_leave("T", c.control);
    ui.destroy_window("T");
    ui.process_events();
  }
}

// The layer arms the kit's tick only while a tip waits to show or is shown, each on the 500 ms grid.
class TimerLog : public ui::HeadlessBackend {
 public:
  void tip_timer(int delay_ms) override {
    if (delay_ms >= 0) armed_at.push_back(now_ms() + delay_ms);
    HeadlessBackend::tip_timer(delay_ms);
  }
  bool running() const { return tick_at().has_value(); }
  std::vector<std::int64_t> armed_at;
};

TEST(LayerTimer, TheTipTickRunsOnlyWhileATipIsPendingOrShown) {
  TimerLog backend;
  ui::Ui ui(backend);
  ui.register_template(window("A", {button("b1", 10, 10), button("b2", 100, 10)}));
  ui.load_window("A");
  ui.attach_hover_tip(ui.get_control_handle("A", "b2"), ui::standard_tip("名字", 600));
  EXPECT_FALSE(backend.running()) << "idle";

  ui.mouse_enter("A", "b1");  // no tip there
  EXPECT_FALSE(backend.running());
  ui.mouse_leave("A", "b1");
  ui.mouse_enter("A", "b2");
  EXPECT_TRUE(backend.running()) << "the tip waits for its delay";
  backend.advance(1000);
  ASSERT_TRUE(ui.shown_tip());
  EXPECT_TRUE(backend.running()) << "the shown tip waits for its hide";
  backend.advance(2000);
  EXPECT_FALSE(ui.shown_tip());
  EXPECT_FALSE(backend.running()) << "hidden after 2000 ms, until the mouse enters again";

  ui.mouse_enter("A", "b2");
  backend.advance(1000);
  ui.mouse_move("A", "b2");
  EXPECT_FALSE(backend.running()) << "a move hid it";
  ui.mouse_enter("A", "b2");
  ui.mouse_leave("A", "b2");
  EXPECT_FALSE(backend.running()) << "left before the delay";

  ui.mouse_enter("A", "b2");
  ui.destroy_window("A");
  ui.run_pending();
  EXPECT_FALSE(backend.running()) << "the hovered window closed";
  for (std::int64_t at : backend.armed_at) EXPECT_EQ(at % 500, 0) << at;
}

// Each toolkit's edit box reports its own line breaks; typed text comes back with those the
// program wrote.
TEST_F(Layer, TypedTextComesBackWithTheLineBreaksTheProgramWrote) {
  ControlTemplate box = button("box", 10, 100);
  box.kind = ControlKind::Edit;
  box.events.clear();
  ui.register_template(window("E", {box}));
  ui.load_window("E");
  const struct {
    const char* written;
    const char* typed;
    const char* read;
  } cases[] = {
      {"a\r\nb", "x\ny", "x\r\ny"},  {"a\r\nb", "x\r\ny", "x\r\ny"}, {"a\nb", "x\r\ny", "x\ny"},
      {"", "x\r\ny\nz", "x\ny\nz"}, {"ab", "x\ry", "x\ry"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.write_text("E", "box", c.written);
    ui.user_typed("E", "box", c.typed);
    EXPECT_EQ(ui.read_text("E", "box"), c.read);
  }
}

}  // namespace
