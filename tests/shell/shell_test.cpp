// The Guide shell through the real handlers on the headless layer.
#include <gtest/gtest.h>

#include "shell/notice_box.h"
#include "support/app_fixture.h"
#include "support/program_end.h"

namespace {

using ui::Prop;

class Shell : public AppFixture {
 protected:
  // Which of a place's two buttons the user sees on top.
  std::string on_top(const char* open_button, const char* close_button) {
    return shown("MainBar", close_button) ? close_button : (shown("MainBar", open_button) ? open_button : "none");
  }

  std::vector<ui::NativeCall> calls_for(const std::string& window) {
    std::vector<ui::NativeCall> out;
    for (const auto& c : ui.native_calls())
      if (c.window == window) out.push_back(c);
    return out;
  }
};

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
      EXPECT_EQ(box->x, (1920 - 408) / 2);
      seen.push_back(ui.read_text("NoticeBox", "标签EX_提示内容"));
      // Two by the confirm button, two by Esc: neither ends the program.
      if (i % 2) ui.press_escape("NoticeBox");
      else ui.click("NoticeBox", "按钮EX_确认");
    });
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
  EXPECT_EQ(calls_for("MainBar"),
            (std::vector<ui::NativeCall>{{"MoveWindow", "MainBar", 35, 15, 679, 95},
                                         {"SetWindowPos", "MainBar", 0, 0, 0, 0, ui::InsertAfter::TopMost,
                                          ui::SWP_NOSIZE | ui::SWP_NOMOVE}}));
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
  const std::vector<Case> cases = {
      {0, 0, "", "按钮EX_确认", true, false, 195, 1, 0},
      {1, 4, "标题", "按钮EX_取消", false, true, 301, 3, 1},
      {2, 9, "", "按钮EX_结束", true, true, 195, 1, 2},
      {7, 5, "", "按钮EX_结束", false, false, 195, 6, 2},
      {2, 2, "", nullptr, true, true, 195, 7, 2},  // Esc leaves the last result
  };
  for (const auto& c : cases) {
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

  ui.clear_native_calls();
  click("MainBar", "按钮EX7");
  EXPECT_FALSE(ui.is_window_loaded("ItemChart"));
  EXPECT_EQ(on_top("按钮EX3", "按钮EX4"), "按钮EX3");
  EXPECT_EQ(on_top("按钮EX7", "按钮EX8"), "按钮EX8");
  const auto* shop = ui.window("ShopOddsPanel");
  EXPECT_EQ(std::make_tuple(shop->x, shop->y, shop->width, shop->height), std::make_tuple(64, 110, 480, 353));
  const unsigned keep = ui::SWP_NOSIZE | ui::SWP_NOMOVE;
  EXPECT_EQ(calls_for("ShopOddsPanel"),
            (std::vector<ui::NativeCall>{{"SetForegroundWindow", "ShopOddsPanel"},
                                         {"SetWindowPos", "ShopOddsPanel", 0, 0, 0, 0, ui::InsertAfter::TopMost, keep},
                                         {"MoveWindow", "ShopOddsPanel", 64, 110, 480, 353},
                                         {"SetWindowPos", "ShopOddsPanel", 0, 0, 0, 0, ui::InsertAfter::TopMost, keep}}));

  click("MainBar", "按钮EX5");
  EXPECT_FALSE(ui.is_window_loaded("ShopOddsPanel"));
  EXPECT_EQ(on_top("按钮EX5", "按钮EX6"), "按钮EX6");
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
  ui.write_property("MainBar", "按钮EX2", Prop::Shown, 1);  // as if a page had been closed with Esc
  click("MainBar", "按钮EX2");
  EXPECT_EQ(on_top("按钮EX1", "按钮EX2"), "按钮EX1");
  EXPECT_EQ(ui.read_property("LineupCatalogue1", Prop::Visible), 0);
  EXPECT_TRUE(backend.message_boxes.empty());
}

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
  for (const auto* w : ui.loaded_windows()) windows += w->tmpl->name == "InstructionsWindow";
  EXPECT_EQ(windows, 1);

  // "了 解" shows a notice each time and the window stays; Esc does not close it.
  for (int i = 0; i < 2; ++i) {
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
  EXPECT_EQ(end_code([&] { ui.click("MainBar", "按钮_关闭窗口"); }), 0);
  EXPECT_FALSE(shell_state.notice.content.has_value());
  EXPECT_FALSE(shell_state.notice.title.has_value());
}

TEST_F(Shell, TheLoopEndsWithZeroWhenTheLastWindowIsGone) {
  start(true);
  backend.script([&] {
    ui.destroy_window("MainBar");  // owned panels go with the bar
  });
  backend.script([&] { ui.close_box("DonationAppeal"); });
  EXPECT_EQ(ui.run_message_loop(), 0);
  EXPECT_TRUE(ui.loaded_windows().empty());
}

TEST_F(Shell, ItemChartTipsAndReopening) {
  start();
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

TEST_F(Shell, ShopOddsRowsAddUp) {
  start();
  click("MainBar", "按钮EX7");
  const auto* panel = ui.window("ShopOddsPanel");
  // Each level row: its label followed by five percentages.
  int rows = 0;
  for (size_t i = 0; i < panel->controls.size(); ++i) {
    const auto& c = panel->controls[i];
    if (c.text.rfind("Level ", 0) != 0) continue;
    ++rows;
    int sum = 0;
    for (size_t k = 1; k <= 5; ++k) {
      const std::string& v = panel->controls[i + k].text;
      ASSERT_EQ(v.size(), 4u) << c.text;
      sum += std::stoi(v.substr(0, 3));
    }
    EXPECT_EQ(sum, 100) << c.text;
  }
  EXPECT_EQ(rows, 9);
}

}  // namespace
