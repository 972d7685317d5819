// The Guide shell through the real handlers on the headless layer.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "shell/notice_box.h"
#include "support/app_fixture.h"
#include "support/layer.h"
#include "support/program_end.h"

using namespace common;

namespace {

using ui::Prop;

class Shell : public AppFixture {
 protected:
  // Recording must be switched on for calls_for to see the placement calls, as ProgramAlone shows.
  Shell() { ui.record_native_calls(true); }
  // Which of a place's two buttons the user sees on top.
  std::string on_top(const char* open_button, const char* close_button) {
    // The close button is checked first, so if both are shown the close button counts as on top;
    // "none" means neither is shown.
    return shown("MainBar", close_button) ? close_button : (shown("MainBar", open_button) ? open_button : "none");
  }

  // Keeps the recorded calls for one window, in the order they were made.
  std::vector<ui::NativeCall> calls_for(const std::string& window) {
    std::vector<ui::NativeCall> out;
    for (const auto& c : ui.native_calls())
      if (c.window == window) out.push_back(c);
    return out;
  }
};

// Each scripted step runs when the next modal notice opens, in queue order, and answers it so
// start-up can go on.
TEST_F(Shell, StartUpShowsFourNoticesThenTheAppealThenTheBar) {
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i)
    backend.script([this, &seen, i] {
      const ui::WindowState* box = ui.window("NoticeBox");
      ASSERT_NE(box, nullptr);
      EXPECT_FALSE(ui.window("MainBar")->visible);
      EXPECT_FALSE(ui.is_window_loaded("DonationAppeal"));
      EXPECT_EQ(ui.read_text("NoticeBox", "标签EX_窗口标题"), "提示:");
      EXPECT_EQ(ui.read_text("NoticeBox", "按钮EX_确认"), "确定");
      EXPECT_TRUE(shown("NoticeBox", "按钮EX_确认"));
      EXPECT_FALSE(shown("NoticeBox", "按钮EX_取消"));
      EXPECT_EQ(ui.read_picture("NoticeBox", "图片框EX_提示图标"), shell::default_notice_icon());
      EXPECT_EQ(box->width, 408);
      // The box is centred across a width of 1920: (1920 − 408) / 2 = 756.
      EXPECT_EQ(box->x, (1920 - 408) / 2);
      seen.push_back(ui.read_text("NoticeBox", "标签EX_提示内容"));
      // Two by the confirm button, two by Esc: neither ends the program.
      if (i % 2) ui.press_escape("NoticeBox");
      else ui.click("NoticeBox", "按钮EX_确认");
    });
  // Blocks through the four notices, which the scripts answer, before the bar and the appeal
  // appear.
  ui.load_start_window("MainBar");

  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3], "使用前必看使用说明和视频教程,！主界面增加在线反馈功能,本版本为8.0版本请打开软件时确认与网页最新版本是否一致");
  const ui::WindowState* bar = ui.window("MainBar");
  EXPECT_TRUE(bar->visible);
  EXPECT_TRUE(bar->topmost);
  EXPECT_EQ(std::make_tuple(bar->x, bar->y, bar->width, bar->height), std::make_tuple(35, 15, 679, 95));
  const ui::WindowState* appeal = ui.window("DonationAppeal");
  ASSERT_NE(appeal, nullptr);
  EXPECT_TRUE(appeal->visible);
  EXPECT_TRUE(appeal->topmost);
  EXPECT_EQ(std::make_tuple(appeal->x, appeal->y, appeal->width, appeal->height), std::make_tuple(0, 0, 795, 892));
  EXPECT_EQ(ui.read_text("MainBar", "编辑框1"), "0");
  for (auto [open, close] : {std::pair{"按钮EX3", "按钮EX4"}, {"按钮EX1", "按钮EX2"}, {"按钮EX7", "按钮EX8"}, {"按钮EX5", "按钮EX6"}})
    EXPECT_EQ(on_top(open, close), open);
  // The bar gets exactly two calls, a move and a topmost placement that leaves size and position
  // unchanged, and nothing else.
  EXPECT_EQ(calls_for("MainBar"),
            (std::vector<ui::NativeCall>{{"MoveWindow", "MainBar", 35, 15, 679, 95},
                                         {"SetWindowPos", "MainBar", 0, 0, 0, 0, ui::InsertAfter::TopMost,
                                          ui::SWP_NOSIZE | ui::SWP_NOMOVE}}));
  // The appeal made itself the foreground window while it was created: the bar, shown after it,
  // leaves it active.
  EXPECT_EQ(ui.get_foreground_window(), ui.get_window_handle("DonationAppeal"));
  // Closing the appeal leaves the bar alone.
  ui.close_box("DonationAppeal");
  ui.process_events();
  EXPECT_TRUE(ui.window("MainBar")->visible);
}

TEST_F(Shell, NoticeBoxModesAlignmentAndResults) {
  struct Case {
    int buttons, alignment;
    std::string title;
    const char* press;  // nullptr: Esc
    bool confirm_shown, cancel_shown;
    int cancel_left, label_align, result;
  };
  // The order of the cases matters: the Esc case expects 2 only because the case before it left 2
  // in shell_state.notice, which persists between calls.
  const std::vector<Case> cases = {
      {0, 0, "", "按钮EX_确认", true, false, 195, 1, 0},
      {1, 4, "标题", "按钮EX_取消", false, true, 301, 3, 1},
      {2, 9, "", "按钮EX_结束", true, true, 195, 1, 2},
      {7, 5, "", "按钮EX_结束", false, false, 195, 6, 2},
      {2, 2, "", nullptr, true, true, 195, 7, 2},  // Esc leaves the last result
  };
  for (const auto& c : cases) {
    // Capturing c by reference is fine here, because the script runs inside show_notice_box during
    // the same iteration.
    backend.script([&] {
      EXPECT_EQ(shown("NoticeBox", "按钮EX_确认"), c.confirm_shown) << c.buttons;
      EXPECT_EQ(shown("NoticeBox", "按钮EX_取消"), c.cancel_shown) << c.buttons;
      EXPECT_EQ(ui.read_property("NoticeBox", "按钮EX_取消", Prop::Left), c.cancel_left) << c.buttons;
      EXPECT_EQ(ui.read_property("NoticeBox", "标签EX_提示内容", Prop::Align), c.label_align) << c.alignment;
      EXPECT_EQ(ui.read_text("NoticeBox", "标签EX_窗口标题"), c.title.empty() ? "提示:" : c.title);
      EXPECT_EQ(ui.read_text("NoticeBox", "按钮EX_取消"), "取消");
      if (c.press) ui.click("NoticeBox", c.press);
      else ui.press_escape("NoticeBox");
    });
    shell::NoticeRequest r;
    r.title = c.title;
    r.content = "内容";
    r.buttons = c.buttons;
    r.alignment = c.alignment;
    // show_notice_box returns only after the box is answered, and by then the box is unloaded.
    EXPECT_EQ(shell::show_notice_box(ui, shell_state.notice, r), c.result) << c.buttons;
    EXPECT_FALSE(ui.is_window_loaded("NoticeBox"));
  }
}

TEST_F(Shell, OpeningAPanelClosesTheOtherAndTogglesItsPair) {
  start();
  click("MainBar", "按钮EX3");
  ASSERT_TRUE(ui.is_window_loaded("ItemChart"));
  EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX4");
  EXPECT_EQ(ui.window("ItemChart")->owner, "MainBar");

  // Clearing the log leaves only the calls made by the next click to check.
  ui.clear_native_calls();
  click("MainBar", "按钮EX7");
  EXPECT_FALSE(ui.is_window_loaded("ItemChart"));
  EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX3");
  EXPECT_EQ(on_top("按钮EX7", "按钮EX8"), "按钮EX8");
  const auto* shop = ui.window("ShopOddsPanel");
  EXPECT_EQ(std::make_tuple(shop->x, shop->y, shop->width, shop->height), std::make_tuple(64, 110, 480, 353));
  const unsigned keep = ui::SWP_NOSIZE | ui::SWP_NOMOVE;
  // The panel is brought to the foreground and made topmost, then moved, then made topmost again.
  EXPECT_EQ(calls_for("ShopOddsPanel"),
            (std::vector<ui::NativeCall>{{"SetForegroundWindow", "ShopOddsPanel"},
                                         {"SetWindowPos", "ShopOddsPanel", 0, 0, 0, 0, ui::InsertAfter::TopMost, keep},
                                         {"MoveWindow", "ShopOddsPanel", 64, 110, 480, 353},
                                         {"SetWindowPos", "ShopOddsPanel", 0, 0, 0, 0, ui::InsertAfter::TopMost, keep}}));

  click("MainBar", "按钮EX5");
  EXPECT_FALSE(ui.is_window_loaded("ShopOddsPanel"));
  EXPECT_EQ(on_top("按钮EX5", "按钮EX6"), "按钮EX6");
  // Closing from the panel's own button must swap the pair back, just as the bar's close button
  // does.
  click("DonationPanel", "按钮_关闭窗口");  // the panel's own close button
  EXPECT_FALSE(ui.is_window_loaded("DonationPanel"));
  EXPECT_EQ(on_top("按钮EX5", "按钮EX6"), "按钮EX5");
}

TEST_F(Shell, APanelClosedWithEscKeepsItsCloseButtonUntilClicked) {
  start();
  click("MainBar", "按钮EX7");
  ui.press_escape("ShopOddsPanel");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("ShopOddsPanel"));
  EXPECT_EQ(on_top("按钮EX7", "按钮EX8"), "按钮EX8");
  // This click only swaps the pair back: it must neither reopen the panel nor raise an error box.
  click("MainBar", "按钮EX7");  // the user sees and clicks the close button on top
  EXPECT_EQ(on_top("按钮EX7", "按钮EX8"), "按钮EX7");
  EXPECT_FALSE(ui.is_window_loaded("ShopOddsPanel"));
  EXPECT_TRUE(backend.message_boxes.empty());

  // Esc-closed chart, then another place: the chart's pair is left as it is.
  click("MainBar", "按钮EX3");
  ui.press_escape("ItemChart");
  ui.process_events();
  click("MainBar", "按钮EX5");
  EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX4");
  EXPECT_TRUE(ui.is_window_loaded("DonationPanel"));
}

TEST_F(Shell, HidingTheCatalogueWithNoPageLoadedIsNoError) {
  start();
  // Shows the close button without any page loaded, so the click exercises hiding a catalogue that
  // is absent.
  ui.write_property("MainBar", "按钮EX2", Prop::Shown, 1);  // as if a page had been closed with Esc
  click("MainBar", "按钮EX2");
  EXPECT_EQ(on_top("按钮EX1", "按钮EX2"), "按钮EX1");
  EXPECT_EQ(ui.read_property("LineupCatalogue1", Prop::Visible), 0);
  EXPECT_TRUE(backend.message_boxes.empty());
}

// Each click raises the notice again, and 编辑框1 on the bar goes from "0" to "2" across the two
// clicks.
TEST_F(Shell, InstructionsShowTheNoticeOnEveryClickAndOneWindow) {
  start();
  int notices = 0;
  for (int i = 0; i < 2; ++i) {
    backend.script([&] {
      EXPECT_EQ(ui.read_text("NoticeBox", "标签EX_提示内容"), "一定要按照使用说明严格操作,不看必封号。");
      ++notices;
      ui.click("NoticeBox", "按钮EX_结束");
    });
    click("MainBar", "按钮EX11");
  }
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(ui.read_text("MainBar", "编辑框1"), "2");
  int windows = 0;
  // Counts by template name, so a second load of the instructions window would show up as 2.
  for (const auto* w : ui.loaded_windows()) windows += w->tmpl->name == "InstructionsWindow";
  EXPECT_EQ(windows, 1);

  // "了 解" shows a notice each time and the window stays; Esc does not close it.
  for (int i = 0; i < 2; ++i) {
    // script_click queues a confirm for the notice opened by the next click.
    backend.script_click("NoticeBox", "按钮EX_确认");
    click("InstructionsWindow", "按钮1");
  }
  EXPECT_EQ(ui.read_text("InstructionsWindow", "编辑框1"), "0");
  ui.press_escape("InstructionsWindow");
  ui.process_events();
  EXPECT_TRUE(ui.is_window_loaded("InstructionsWindow"));
}

TEST_F(Shell, CloseButtonEndsTheProgramWithZeroAndFreesTheNoticeState) {
  start(true);  // the DonationAppeal stays open
  backend.script_click("NoticeBox", "按钮EX_确认");
  click("MainBar", "按钮EX11");
  click("MainBar", "按钮EX3");
  ASSERT_TRUE(shell_state.notice.content.has_value());
  // end_code gives the code the program ends with when the click closes the bar; the notice state
  // must be freed on the way out.
  EXPECT_EQ(end_code([&] { ui.click("MainBar", "按钮_关闭窗口"); }), 0);
  EXPECT_FALSE(shell_state.notice.content.has_value());
  EXPECT_FALSE(shell_state.notice.title.has_value());
}

TEST_F(Shell, TheLoopEndsWithZeroWhenTheLastWindowIsGone) {
  start(true);
  // The queued scripts run in order inside run_message_loop, which returns 0 once no window is
  // loaded.
  backend.script([&] {
    ui.destroy_window("MainBar");  // owned panels go with the bar
  });
  backend.script([&] { ui.close_box("DonationAppeal"); });
  EXPECT_EQ(ui.run_message_loop(), 0);
  EXPECT_TRUE(ui.loaded_windows().empty());
}

TEST_F(Shell, ItemChartTipsAndReopening) {
  start();
  // Two rounds check that reopening the chart after closing it rebuilds the same tips and places.
  for (int round = 0; round < 2; ++round) {
    click("MainBar", "按钮EX3");
    ASSERT_TRUE(ui.is_window_loaded("ItemChart"));
    const auto* chart = ui.window("ItemChart");
    EXPECT_EQ(std::make_tuple(chart->x, chart->y), std::make_tuple(64, 110));
    int tips = 0;
    for (const auto& c : chart->controls) tips += c.tip.has_value();
    EXPECT_EQ(tips, 63);
    auto tip = [&](const char* control) {
      const auto* c = chart->control(control);
      return c && c->tip ? c->tip->text : std::string("-");
    };
    EXPECT_EQ(tip("图片框7"), "反曲之弓\r\n+15%攻速");  // top row, column 3
    EXPECT_EQ(tip("图片框5"), "反曲之弓\r\n+15%攻速");  // left column, row 3
    EXPECT_EQ(tip("图片框78"), "朔极之矛\r\n在使用技能后，携带者的每次攻击回复18%最大法力值。");
    EXPECT_EQ(tip("图片框81"), "-");  // the corner
    // The icons sit on a 45-pixel grid from (5, 60): column 5, row 2 gives x = 230 and y = 150.
    EXPECT_EQ(chart->control("图片框78")->x, 5 + 45 * 5);
    EXPECT_EQ(chart->control("图片框78")->y, 60 + 45 * 2);
    EXPECT_EQ(chart->control("图片框81")->picture, EmptyPicture);
    EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX4");
    const auto& style = *chart->control("图片框7")->tip;
    EXPECT_EQ(style.top_color, 0xE6000000u);
    EXPECT_EQ(style.bottom_color, 0u);
    EXPECT_EQ(style.trigger_mode, 2);
    EXPECT_EQ(style.hide_after_ms, 2000);
    click("ItemChart", "按钮_关闭窗口");
    EXPECT_FALSE(ui.is_window_loaded("ItemChart"));
    EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX3");
  }
}

TEST_F(Shell, ShopOddsPanelShowsEveryCellAsQuoted) {
  start();
  click("MainBar", "按钮EX7");
  const auto* panel = ui.window("ShopOddsPanel");
  ASSERT_NE(panel, nullptr);
  // Finds a control by its exact position, taking the first match.
  auto at = [&](int x, int y) -> const ui::ControlState* {
    for (const auto& c : panel->controls)
      if (c.x == x && c.y == y) return &c;
    return nullptr;
  };
  struct Row {
    int y;
    const char* label;
    std::array<const char*, 5> cells;
  };
  const Row rows[] = {
      {45, "Max", {"29", "22", "16", "12", "10"}},
      {77, "Level 1", {"100%", "  0%", "  0%", "  0%", "  0%"}},
      {109, "Level 2", {"100%", "  0%", "  0%", "  0%", "  0%"}},
      {140, "Level 3", {" 75%", " 25%", "  0%", "  0%", "  0%"}},
      {172, "Level 4", {" 55%", " 30%", " 15%", "  0%", "  0%"}},
      {204, "Level 5", {" 40%", " 35%", " 20%", "  5%", "  0%"}},
      {236, "Level 6", {" 25%", " 35%", " 30%", " 10%", "  0%"}},
      {268, "Level 7", {" 19%", " 30%", " 35%", " 15%", "  1%"}},
      {300, "Level 8", {" 14%", " 20%", " 35%", " 25%", "  6%"}},
      {332, "Level 9", {" 10%", " 15%", " 30%", " 30%", " 15%"}},
  };
  const std::uint32_t column_colours[] = {0xFFFFFF, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFF8000};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const bool max_row = r.y == 45;
    const auto* label = at(10, r.y);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, r.label);
    EXPECT_EQ(label->width, max_row ? 48 : 62);
    EXPECT_EQ(label->tmpl->color, 0xFFFFD9u);
    int sum = 0;
    for (int k = 0; k < 5; ++k) {
      // Cells are 80 apart, starting at 80, or at 90 on the Max row: column 5 (k = 4) is at 400,
      // or at 410 on the Max row.
      const auto* cell = at((max_row ? 90 : 80) + 80 * k, r.y);
      ASSERT_NE(cell, nullptr) << "column " << k + 1;
      EXPECT_EQ(cell->text, r.cells[k]) << "column " << k + 1;
      EXPECT_EQ(std::make_pair(cell->width, cell->height), std::make_pair(max_row ? 32 : 56, 15));
      EXPECT_EQ(cell->tmpl->color, column_colours[k]) << "column " << k + 1;
      // The first three characters hold the padded number: " 75%" gives " 75", which is 75, and
      // "100%" gives 100.
      if (!max_row) sum += std::stoi(cell->text.substr(0, 3));
    }
    if (!max_row) {
      EXPECT_EQ(sum, 100);
    }
  }
}

// What a close request from the system (Alt+F4, the taskbar's close) does to each kind of window.
TEST_F(Shell, ASystemCloseActsAsEscOrAsThePlatformsClose) {
  // A start-up notice: the result stays as it was, as after Esc, and the next notice follows.
  int notices = 0;
  // Only the second notice is closed by the system; the other three are answered with 按钮EX_结束,
  // which leaves 编辑框1 at "2".
  for (int i = 0; i < 4; ++i)
    backend.script([&, i] {
      ++notices;
      if (i == 1) ui.system_close("NoticeBox");
      else ui.click("NoticeBox", "按钮EX_结束");
    });
  shell::load_main_bar(ui);
  EXPECT_EQ(notices, 4);
  EXPECT_EQ(ui.read_text("MainBar", "编辑框1"), "2");
  ui.system_close("DonationAppeal");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("DonationAppeal"));

  // A panel: gone, its pair left as after Esc.
  click("MainBar", "按钮EX3");
  ui.system_close("ItemChart");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("ItemChart"));
  EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX4");

  // While a notice is open the other windows take no close request.
  backend.script([&] {
    // Ignored while the notice is modal; the confirm then lets the click on 按钮EX11 finish.
    ui.system_close("MainBar");
    ui.click("NoticeBox", "按钮EX_确认");
  });
  click("MainBar", "按钮EX11");
  EXPECT_TRUE(ui.window("MainBar")->visible);

  // The bar: its owned windows go with it; the instructions window keeps the loop running.
  click("MainBar", "按钮EX7");
  // The two scripts run one after the other inside run_message_loop: the first closes the bar, and
  // the second checks what remains and then closes the last window.
  backend.script([&] { ui.system_close("MainBar"); });
  backend.script([&] {
    EXPECT_FALSE(ui.is_window_loaded("MainBar"));
    EXPECT_FALSE(ui.is_window_loaded("ShopOddsPanel"));
    EXPECT_TRUE(ui.is_window_loaded("InstructionsWindow"));
    ui.system_close("InstructionsWindow");
  });
  EXPECT_EQ(ui.run_message_loop(), 0);
  EXPECT_TRUE(ui.loaded_windows().empty());
}

// Records, in order, the shown flags the handlers write on the bar and the destroys they ask for.
class RecordingBackend : public ui::HeadlessBackend {
 public:
  void control_changed(ui::WindowState& w, ui::ControlState& c, Prop p) override {
    // The base runs first so the control's state is current; only Shown changes on the bar are
    // logged, as "name=1" or "name=0".
    HeadlessBackend::control_changed(w, c, p);
    if (p == Prop::Shown && w.tmpl->name == "MainBar") log.push_back(c.tmpl->name + (c.shown ? "=1" : "=0"));
  }
  void wake() override {  // every destroy request wakes the loop
    // A closing window can stay loaded across several wakes, so each one is logged once, keyed by
    // its generation.
    for (const ui::WindowState* w : ui_->loaded_windows())
      if (w->closing && destroyed.insert(w->generation).second) log.push_back("destroy " + w->tmpl->name);
  }
  std::vector<std::string> log;
  std::set<std::uint64_t> destroyed;
};

// Each case builds its own backend and Ui, so no log or window carries over from one case to the
// next.
TEST(OpenButtons, ResetTheOtherPlacesInTheirOwnOrder) {
  struct Case {
    const char* open_button;
    const char* panel;
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"按钮EX3", "ItemChart",
       {"按钮EX2=0", "按钮EX1=1", "destroy LineupCatalogue1", "destroy LineupCatalogue2", "按钮EX6=0", "按钮EX5=1",
        "destroy DonationPanel", "按钮EX8=0", "按钮EX7=1", "destroy ShopOddsPanel", "按钮EX4=1", "按钮EX3=1"}},
      {"按钮EX1", "LineupCatalogue1",
       {"按钮EX4=0", "按钮EX3=1", "destroy ItemChart", "按钮EX6=0", "按钮EX5=1", "destroy DonationPanel", "按钮EX8=0",
        "按钮EX7=1", "destroy ShopOddsPanel", "destroy LineupCatalogue2", "destroy LineupCatalogue1", "按钮EX2=1",
        "按钮EX1=1"}},
      {"按钮EX7", "ShopOddsPanel",
       {"按钮EX2=0", "按钮EX1=1", "destroy LineupCatalogue1", "按钮EX6=0", "按钮EX5=1", "destroy DonationPanel",
        "按钮EX4=0", "按钮EX3=1", "destroy ItemChart", "destroy LineupCatalogue2", "按钮EX8=1", "按钮EX7=1"}},
      {"按钮EX5", "DonationPanel",
       {"按钮EX4=0", "按钮EX3=1", "destroy ItemChart", "按钮EX2=0", "按钮EX1=1", "destroy LineupCatalogue1",
        "destroy LineupCatalogue2", "按钮EX8=0", "按钮EX7=1", "destroy ShopOddsPanel", "按钮EX6=1", "按钮EX5=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.open_button);
    RecordingBackend backend;
    ui::Ui ui(backend);
    test_support::throw_on_exit(ui);
    app::install(ui);
    // Queues answers for the four start-up notices shown by load_main_bar.
    for (int i = 0; i < 4; ++i) backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(ui);
    // Every other panel open at once, so each reset step shows; the catalogue's own pages are
    // loaded but hidden, as "关闭阵容查看" leaves them.
    for (const char* panel : {"LineupCatalogue1", "LineupCatalogue2", "ItemChart", "ShopOddsPanel", "DonationPanel"})
      if (std::string(panel) != c.panel) ui.load_window(panel, "MainBar");
    // For the catalogue case its pages are loaded, then hidden by clicking 按钮EX2, so the click
    // under test starts from that state.
    if (std::string(c.panel) == "LineupCatalogue1") {
      ui.load_window("LineupCatalogue1", "MainBar");
      ui.load_window("LineupCatalogue2", "MainBar");
      ui.click("MainBar", "按钮EX2");
    }
    // Clearing the log leaves only the shown flags and destroys caused by the click under test.
    backend.log.clear();
    ui.click("MainBar", c.open_button);
    EXPECT_EQ(backend.log, c.log);
    // Lets the requested destroys complete before checking that the opened panel is loaded and
    // visible.
    ui.process_events();
    ASSERT_TRUE(ui.is_window_loaded(c.panel));
    EXPECT_TRUE(ui.window(c.panel)->visible);
  }
}

// A window whose template cannot be read cannot be built: the start window is a fatal fault, any
// other load simply fails and its opener goes on as after any failed load.
TEST_F(Shell, AStartWindowThatCannotBeBuiltIsAFatalFault) {
  // A rect of only three numbers cannot be read, so the start window cannot be built.
  ui.register_template_source("MainBar", R"({"name": "MainBar", "rect": [0, 0, 10]})");
  EXPECT_EQ(end_code([&] { shell::run_program(ui); }), -1);
  ASSERT_EQ(backend.message_boxes.size(), 1u);
  // The one message box shown before the program ends with -1.
  EXPECT_EQ(backend.message_boxes[0].text, "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n");
  EXPECT_EQ(backend.message_boxes[0].title, "错误");
}

TEST_F(Shell, AWindowThatCannotBeBuiltLeavesItsOpenerAsItWas) {
  struct Case {
    const char* broken;
    const char* window;  // what the user clicks to open it
    const char* button;
  };
  const Case cases[] = {
      {"ItemChart", "MainBar", "按钮EX3"},
      {"LineupCatalogue1", "MainBar", "按钮EX1"},
      {"FeedbackWindow", "MainBar", "按钮EX9"},
      {"LineupPage3", "LineupCatalogue1", "按钮EX2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.broken);
    ui::HeadlessBackend backend;
    ui::Ui ui(backend);
    test_support::throw_on_exit(ui);
    app::install(ui);
    // Cut off after "controls": [, so this template cannot be parsed.
    ui.register_template_source(c.broken, "{\"name\": \"" + std::string(c.broken) + "\", \"controls\": [");
    for (int i = 0; i < 4; ++i) backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(ui);
    // The page is opened from the catalogue, so the catalogue is opened first.
    if (std::string(c.window) != "MainBar") ui.click("MainBar", "按钮EX1");
    auto toggles = [&ui] {  // the shown flags of the bar's eight toggle buttons
      std::vector<int> flags;
      for (int n = 1; n <= 8; ++n) flags.push_back(ui.read_property("MainBar", "按钮EX" + std::to_string(n), Prop::Shown));
      return flags;
    };
    const std::vector<int> before = toggles();
    ui.click(c.window, c.button);
    ui.process_events();
    EXPECT_FALSE(ui.is_window_loaded(c.broken));
    // A failed load must leave all eight toggle buttons as they were, with no error box shown.
    EXPECT_EQ(toggles(), before);
    EXPECT_TRUE(backend.message_boxes.empty());
    EXPECT_TRUE(ui.window("MainBar")->visible);  // the program goes on
  }
}

// Without a test asking for it the layer keeps no log of the placements, however long the program runs.
class ProgramAlone : public AppFixture {};

TEST_F(ProgramAlone, KeepsNoLogOfNativeCalls) {
  start();
  for (int round = 0; round < 3; ++round)
    for (const char* open : {"按钮EX3", "按钮EX1", "按钮EX7", "按钮EX5"}) click("MainBar", open);
  const ui::WindowState* panel = ui.window("DonationPanel");
  ASSERT_NE(panel, nullptr);
  // Placement still happens with recording off; only the log is absent.
  EXPECT_EQ(std::tuple(panel->x, panel->y, panel->topmost), std::tuple(64, 110, true));  // placed all the same
  EXPECT_TRUE(ui.native_calls().empty());
}

}  // namespace
