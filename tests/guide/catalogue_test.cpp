/*
 * Drives the lineup catalogue through the GuideTest fixture. open_catalogue and click stand in for
 * the user's actions; the fixture's ui then holds each window's state, templates and native calls,
 * and backend counts the windows built and records each picture write. The tests fix where the two
 * catalogue pages open, which portrait and tip each slot of each row gets and in what order, and
 * how hover tips honour their delays. They also cover how page turns and row buttons show or hide
 * windows without building or filling them again, and the layout the templates carry. Most tests
 * click 按钮EX11 on page 1 first, so that page 2 is built as well.
 */
#include "guide_fixture.h"

#include <algorithm>

using namespace common;

namespace guide_test {
namespace {

using ui::Prop;

// Adds nothing to GuideTest except its own suite name.
class CatalogueTest : public GuideTest {};

TEST_F(CatalogueTest, ViewLineupsOpensPageOneAtItsPlaceAndShowsTheBarsCloseButton) {
  open_catalogue();
  const ui::WindowState* page = ui.window("LineupCatalogue1");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->visible);
  EXPECT_EQ(page->owner, "MainBar");
  EXPECT_EQ(page->tmpl->role, "LineupCatalogue");
  EXPECT_EQ(std::tie(page->x, page->y, page->width, page->height), std::tuple(64, 120, 813, 436));
  EXPECT_TRUE(page->topmost);
  const std::vector<ui::NativeCall> expected = {
      {"MoveWindow", "LineupCatalogue1", 64, 120, 813, 436},
      {"SetWindowPos", "LineupCatalogue1", 0, 0, 0, 0, ui::InsertAfter::TopMost, ui::SWP_NOSIZE | ui::SWP_NOMOVE}};
  EXPECT_EQ(ui.native_calls(), expected);  // placed and made top-most, never made the foreground
  // The bar now shows 按钮EX2. Page 2 is not loaded until the user turns to it.
  EXPECT_TRUE(bar_shows("按钮EX2"));
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue2"));
}

TEST_F(CatalogueTest, EachPageWritesItsPicturesAndAttachesItsTipsInItsOwnOrder) {
  struct Case {
    const char* window;
    int pictures, tips;
    bool tips_before_pictures;
  };
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  for (const Case& c : {Case{"LineupCatalogue1", 113, 103, true}, Case{"LineupCatalogue2", 93, 91, false}}) {
    SCOPED_TRACE(c.window);
    const auto writes = backend.picture_writes(c.window);
    // ASSERT on the count, so front() and back() below never run on an empty list.
    ASSERT_EQ(static_cast<int>(writes.size()), c.pictures);
    int tips = 0;
    // Counts the controls of the window that carry a tip once both pages are filled.
    for (const auto& control : ui.window(c.window)->controls) tips += control.tip.has_value();
    EXPECT_EQ(tips, c.tips);
    // Page 1 attaches every tip before its first picture; page 2 writes every picture first.
    EXPECT_EQ(writes.front().tips_in_window, c.tips_before_pictures ? c.tips : 0);
    // tips_in_window records how many tips the window held at each write. Page 1 already holds all
    // of its tips at the first and the last write, and page 2 holds none at either.
    EXPECT_EQ(writes.back().tips_in_window, c.tips_before_pictures ? c.tips : 0);
  }
}

TEST_F(CatalogueTest, PicturesGoRowByRowLineupThenNinthThenCoreSlots) {
  open_catalogue();
  std::vector<std::pair<std::string, std::string>> first;
  for (const auto& w : backend.picture_writes("LineupCatalogue1")) {
    // The first 23 writes are row 1's eleven written slots and row 2's twelve, its ninth slot
    // 图片框EX116 included. 图片框EX12 belongs to no row.
    if (first.size() == 23) break;
    // picture_name maps a written picture back to the portrait's name; the empty picture gives "".
    first.emplace_back(w.control, picture_name(w.picture));
  }
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"图片框EX1", "皇子"}, {"图片框EX2", "佐伊"}, {"图片框EX3", "狐狸"}, {"图片框EX4", "妮寇"},
      {"图片框EX5", "辛德拉"}, {"图片框EX6", "索拉卡"}, {"图片框EX7", "风女"}, {"图片框EX8", "泽拉斯"},
      // row 1's ninth slot is never written
      {"图片框EX9", "妮寇"}, {"图片框EX10", "辛德拉"}, {"图片框EX11", ""},
      {"图片框EX13", "皇子"}, {"图片框EX14", "洛"}, {"图片框EX15", "寒冰"}, {"图片框EX16", "卡尔玛"},
      {"图片框EX17", "小丑"}, {"图片框EX18", "烬"}, {"图片框EX19", "小鱼人"}, {"图片框EX20", "索拉卡"},
      {"图片框EX116", ""}, {"图片框EX21", "小丑"}, {"图片框EX22", "烬"}, {"图片框EX23", ""}};
  EXPECT_EQ(first, expected);
}

// Every row as the player sees it: each slot of the row in the order it is filled, with the
// portrait it shows and the name its tip gives.
TEST_F(CatalogueTest, RowsShowTheirPortraitsInOrderWithTheirNames) {
  struct Slot {
    const char* picture;        // nullptr: never written; "": EmptyPicture written
    const char* tip = nullptr;  // the tip's text when it is not the picture's name
    // The tip's show delay in milliseconds: 100 where the slot waits, otherwise 0.
    int delay = 0;
  };
  // kEmpty expects the empty picture to be written and kUnwritten expects no write at all. Neither
  // shows a portrait or carries a tip.
  constexpr Slot kEmpty{""}, kUnwritten{nullptr};
  struct Row {
    const char* window;
    int row;
    const char* ninth;  // the ninth slot's control, where the row has one
    std::vector<Slot> slots;  // lineup 1 to 8, the ninth where the row has one, core 1 to 3
  };
  auto delayed = [](const char* name) { return Slot{name, nullptr, 100}; };
  // Each row lists its slots in fill order, so the vector lines up with the control list built
  // below. A row with a ninth slot has twelve entries, one without has eleven.
  std::vector<Row> rows = {
      {"LineupCatalogue1", 1, "图片框EX117",
       {{"皇子"}, {"佐伊"}, {"狐狸"}, {"妮寇"}, {"辛德拉"}, {"索拉卡"}, {"风女"}, {"泽拉斯"}, kUnwritten,
        {"妮寇"}, {"辛德拉"}, kEmpty}},
      {"LineupCatalogue1", 2, "图片框EX116",
       {{"皇子"}, {"洛"}, {"寒冰"}, {"卡尔玛"}, {"小丑"}, {"烬"}, {"小鱼人"}, {"索拉卡"}, kEmpty,
        {"小丑"}, {"烬"}, kEmpty}},
      {"LineupCatalogue1", 3, "图片框EX115",
       {{"慎"}, {"亚索"}, {"劫"}, {"剑圣"}, {"小鱼人"}, {"刀妹"}, {"锐雯"}, kEmpty, kEmpty,
        {"劫"}, {"剑圣"}, {"亚索"}}},
      {"LineupCatalogue1", 4, "图片框EX112",
       {{"皇子"}, {"铁男"}, {"寒冰"}, {"卡尔玛"}, {"烬"}, {"猴子"}, {"璐璐"}, {"锤石"}, kEmpty,
        {"皇子"}, {"烬"}, kEmpty}},
      {"LineupCatalogue1", 5, nullptr,
       {{"洛"}, {"赵信"}, {"寒冰"}, {"蛇女"}, {"卡尔玛"}, {"索拉卡"}, {"璐璐"}, {"厄加特"},
        {"赵信"}, {"蛇女"}, kEmpty}},
      {"LineupCatalogue1", 6, nullptr,
       {{"剑姬"}, {"日女"}, {"慎"}, {"薇恩"}, {"皮城执法官"}, {"刀妹"}, {"艾克"}, {"锤石"},
        {"日女"}, {"刀妹"}, {"艾克"}}},
      {"LineupCatalogue1", 7, "图片框EX118",
       {{"石头人"}, {"炸弹人"}, {"机器人"}, {"亚索"}, {"伊泽瑞尔"}, {"剑圣"}, {"金克丝"}, {"龙王"}, {"船长"},
        {"金克丝"}, {"船长"}, kEmpty}},
      {"LineupCatalogue1", 8, "图片框EX113",
       {{"铁男"}, {"泰坦"}, {"杰斯"}, {"蛇女"}, {"卡尔玛"}, {"索拉卡"}, {"猴子"}, {"璐璐"}, kUnwritten,
        {"杰斯"}, {"蛇女"}, kUnwritten}},
      {"LineupCatalogue1", 9, nullptr,
       {{"皮城女警", "女警"}, {"泰坦"}, {"寒冰"}, {"纳尔"}, {"烬"}, {"提莫"}, {"猴子"}, {"璐璐"},
        {"烬"}, {"纳尔"}, delayed("提莫")}},
      {"LineupCatalogue1", 10, nullptr,
       {{"剑姬"}, {"皇子"}, {"逆羽"}, {"洛"}, {"慎"}, {"剑圣"}, {"刀妹"}, {"锐雯"},
        {"皇子"}, {"逆羽"}, kEmpty}},
      {"LineupCatalogue2", 1, nullptr,
       {delayed("安妮"), delayed("蛇女"), delayed("兰博"), delayed("小鱼人"), delayed("维克托"), delayed("索拉卡"), delayed("艾克"),
        delayed("船长"), delayed("兰博"), delayed("维克托"), delayed("船长")}},
      {"LineupCatalogue2", 2, nullptr,
       {{"铁男"}, {"寒冰"}, {"卡尔玛"}, {"烬"}, {"猴子"}, {"璐璐"}, {"锤石"}, {"泽拉斯"},
        {"烬"}, {"泽拉斯"}, kEmpty}},
      {"LineupCatalogue2", 3, nullptr,
       {{"俄洛伊", "俄洛依"}, {"魔腾"}, {"机器人"}, {"大嘴"}, {"蛇女"}, {"伊泽瑞尔"}, {"维克托", "机械先驱"},
        {"厄加特"}, {"俄洛伊", "俄洛依"}, {"大嘴"}, {"维克托", "机械先驱"}}},
      {"LineupCatalogue2", 4, "图片框EX112",
       {{"厄加特"}, {"龙王"}, {"皇子"}, {"赵信"}, {"洛"}, {"寒冰"}, {"妮寇"}, {"索拉卡"}, {"璐璐"},
        {"厄加特"}, {"龙王"}, kEmpty}},
      {"LineupCatalogue2", 5, "图片框EX116",
       {{"皇子"}, {"剑姬"}, {"逆羽"}, {"洛"}, {"刀妹"}, {"艾克"}, {"慎"}, {"剑圣"}, {"锐雯"},
        {"皇子"}, {"剑姬"}, {"逆羽"}}},
      {"LineupCatalogue2", 6, "图片框EX117",
       {{"伊泽瑞尔"}, {"纳尔"}, {"金克丝"}, {"石头人"}, {"泰坦"}, {"巴德"}, {"索拉卡"}, {"猴子"}, {"龙王"},
        {"伊泽瑞尔"}, {"纳尔"}, {"金克丝"}}},
      {"LineupCatalogue2", 7, "图片框EX113",
       {{"薇恩"}, {"刀妹"}, {"艾克"}, {"日女"}, {"剑姬"}, {"寒冰"}, {"皮城执法官"}, {"猴子"}, {"锤石"},
        {"薇恩"}, {"刀妹"}, delayed("艾克")}},
      {"LineupCatalogue2", 8, "图片框EX114",
       {{"赵信"}, {"蛇女", "蛇女人"}, {"厄加特"}, {"皇子"}, {"洛"}, {"寒冰"}, {"卡尔玛"}, {"索拉卡"}, {"璐璐"},
        {"赵信"}, {"蛇女"}, {"厄加特"}}},
  };
  // The blank rows 9 and 10 of page 2: nothing written, nothing shown.
  for (int row : {9, 10})
    rows.push_back({"LineupCatalogue2", row, nullptr, std::vector<Slot>(11, kUnwritten)});
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.window) + " row " + std::to_string(r.row));
    // Row 1 has the slots 图片框EX1 to EX11; each later row the next eleven from 图片框EX13.
    const int first = r.row == 1 ? 1 : 13 + 11 * (r.row - 2);
    std::vector<std::string> controls;
    for (int k = 0; k < 8; ++k) controls.push_back("图片框EX" + std::to_string(first + k));
    if (r.ninth) controls.push_back(r.ninth);
    for (int k = 8; k < 11; ++k) controls.push_back("图片框EX" + std::to_string(first + k));
    // Catches a row whose slot list does not fit whether it has a ninth control.
    ASSERT_EQ(controls.size(), r.slots.size());

    std::vector<std::pair<std::string, std::string>> expected, written;
    for (std::size_t i = 0; i < controls.size(); ++i)
      if (r.slots[i].picture) expected.emplace_back(controls[i], r.slots[i].picture);
    // Keeps only the writes to this row's controls, in the order the backend saw them. Comparing
    // with expected therefore checks the order within the row as well, and that an unwritten slot
    // got no write.
    for (const auto& w : backend.picture_writes(r.window))
      if (std::find(controls.begin(), controls.end(), w.control) != controls.end())
        written.emplace_back(w.control, picture_name(w.picture));
    EXPECT_EQ(written, expected);

    for (std::size_t i = 0; i < controls.size(); ++i) {
      const Slot& s = r.slots[i];
      SCOPED_TRACE(controls[i]);
      // Only a non-empty picture name counts as a champion; kEmpty and kUnwritten both show
      // nothing and carry no tip.
      const bool champion = s.picture && *s.picture;
      EXPECT_EQ(shows(r.window, controls[i]), champion ? s.picture : "");
      const auto& t = tip(r.window, controls[i]);
      ASSERT_EQ(t.has_value(), champion);
      if (!champion) continue;
      // The tip's text is the picture's name unless the slot names its own.
      EXPECT_EQ(t->text, s.tip ? s.tip : s.picture);
      EXPECT_EQ(t->show_delay_ms, s.delay);
    }
  }
}

TEST_F(CatalogueTest, TipTextsAndDelays) {
  struct Case {
    const char* window;
    const char* slot;
    const char* picture;
    const char* tip;
    int delay;
  };
  const Case cases[] = {
      {"LineupCatalogue1", "图片框EX1", "皇子", "皇子", 0},
      {"LineupCatalogue1", "图片框EX90", "皮城女警", "女警", 0},
      {"LineupCatalogue1", "图片框EX100", "提莫", "提莫", 100},
      {"LineupCatalogue1", "图片框EX118", "船长", "船长", 0},  // row 7's ninth slot
      {"LineupCatalogue2", "图片框EX1", "安妮", "安妮", 100},
      {"LineupCatalogue2", "图片框EX5", "维克托", "维克托", 100},
      {"LineupCatalogue2", "图片框EX11", "船长", "船长", 100},
      {"LineupCatalogue2", "图片框EX24", "俄洛伊", "俄洛依", 0},
      {"LineupCatalogue2", "图片框EX32", "俄洛伊", "俄洛依", 0},
      {"LineupCatalogue2", "图片框EX30", "维克托", "机械先驱", 0},
      {"LineupCatalogue2", "图片框EX34", "维克托", "机械先驱", 0},
      {"LineupCatalogue2", "图片框EX78", "艾克", "艾克", 100},
      {"LineupCatalogue2", "图片框EX80", "蛇女", "蛇女人", 0},
      {"LineupCatalogue2", "图片框EX88", "蛇女", "蛇女", 0},
  };
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.slot);
    EXPECT_EQ(shows(c.window, c.slot), c.picture);
    ASSERT_TRUE(tip(c.window, c.slot));
    // standard_tip builds the expected style for the given text and delay. Every style field of
    // the attached tip must equal it.
    const ui::HoverTip expected = ui::standard_tip(c.tip, c.delay);
    const ui::HoverTip& t = *tip(c.window, c.slot);
    EXPECT_EQ(t.text, expected.text);
    EXPECT_EQ(t.show_delay_ms, c.delay);
    EXPECT_EQ(std::tie(t.max_width, t.trigger_mode, t.hide_after_ms, t.user_value, t.font, t.text_color, t.corner,
                       t.top_color, t.bottom_color, t.border_color, t.inner_border_color),
              std::tie(expected.max_width, expected.trigger_mode, expected.hide_after_ms, expected.user_value,
                       expected.font, expected.text_color, expected.corner, expected.top_color, expected.bottom_color,
                       expected.border_color, expected.inner_border_color));
  }
  // Fixes one style value outright, so a change inside standard_tip itself also fails here.
  EXPECT_EQ(tip("LineupCatalogue1", "图片框EX1")->top_color, 0xE6000000u);
}

TEST_F(CatalogueTest, SlotsWithoutAChampionShowNothingAndCarryNoTip) {
  struct Case {
    std::string window, slot;
    bool written;  // EmptyPicture written, or left as in the template
  };
  std::vector<Case> cases = {
      {"LineupCatalogue1", "图片框EX117", false}, {"LineupCatalogue1", "图片框EX113", false},
      {"LineupCatalogue1", "图片框EX89", false},  {"LineupCatalogue1", "图片框EX11", true},
      {"LineupCatalogue1", "图片框EX31", true},   {"LineupCatalogue1", "图片框EX115", true},
      {"LineupCatalogue2", "图片框EX23", true},
  };
  // Page 2's blank rows 9 and 10 span 图片框EX90 to EX111 (13 + 11 × 7 = 90) and are never written.
  for (int n = 90; n <= 111; ++n) cases.push_back({"LineupCatalogue2", "图片框EX" + std::to_string(n), false});
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.slot);
    EXPECT_EQ(shows(c.window, c.slot), "");
    EXPECT_FALSE(tip(c.window, c.slot));
    bool written = false;
    // Any write to the slot counts, a write of the empty picture included.
    for (const auto& w : backend.picture_writes(c.window)) written |= w.control == c.slot;
    EXPECT_EQ(written, c.written);
    EXPECT_EQ(hover_tip(c.window, c.slot), "");
  }
}

TEST_F(CatalogueTest, HoveringAPortraitShowsItsName) {
  open_catalogue();
  // 图片框EX90 and EX101 are the first slots of rows 9 and 10 on page 1. The first tip gives a name
  // other than the picture's.
  EXPECT_EQ(hover_tip("LineupCatalogue1", "图片框EX90"), "女警");
  EXPECT_EQ(hover_tip("LineupCatalogue1", "图片框EX101"), "剑姬");
}

TEST_F(CatalogueTest, FirstRowOfPageTwoWaitsAHundredMillisecondsBeforeItsTip) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  // Entered 50 ms before a tick of the 500 ms timer: too early for a 100 ms delay, not for 0 ms.
  EXPECT_EQ(hover_tip("LineupCatalogue2", "图片框EX1", 450, 50), "");
  // Staying until the following tick, 550 ms in all, passes the 100 ms delay.
  EXPECT_EQ(hover_tip("LineupCatalogue2", "图片框EX1", 450, 550), "安妮");
  // 图片框EX13 starts row 2, whose tips have no delay, so 50 ms is enough.
  EXPECT_EQ(hover_tip("LineupCatalogue2", "图片框EX13", 450, 50), "铁男");
  EXPECT_EQ(hover_tip("LineupCatalogue2", "图片框EX11", 450, 50), "");
  // Entered 150 ms before the tick, so the 100 ms delay has passed by then.
  EXPECT_EQ(hover_tip("LineupCatalogue2", "图片框EX11", 350, 150), "船长");
}

TEST_F(CatalogueTest, TurningPagesShowsTheOtherPageAndNeverFillsAPageTwice) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");  // 下一页
  EXPECT_FALSE(visible("LineupCatalogue1"));
  EXPECT_TRUE(ui.is_window_loaded("LineupCatalogue1"));
  EXPECT_TRUE(visible("LineupCatalogue2"));
  EXPECT_EQ(ui.window("LineupCatalogue2")->owner, "MainBar");
  EXPECT_EQ(std::tie(ui.window("LineupCatalogue2")->x, ui.window("LineupCatalogue2")->y), std::tuple(64, 120));
  const auto built = backend.windows_built;
  // These snapshots let the checks below show that turning pages back and forth neither builds a
  // window nor writes a change.
  const auto writes = backend.changes.size();

  click("LineupCatalogue2", "按钮EX11");  // 上一页
  EXPECT_TRUE(visible("LineupCatalogue1"));
  EXPECT_FALSE(visible("LineupCatalogue2"));
  click("LineupCatalogue1", "按钮EX11");
  EXPECT_TRUE(visible("LineupCatalogue2"));
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_EQ(backend.changes.size(), writes);
  // Page 1 keeps its portrait and tip from the first fill.
  EXPECT_EQ(shows("LineupCatalogue1", "图片框EX1"), "皇子");
  EXPECT_EQ(tip("LineupCatalogue1", "图片框EX90")->text, "女警");
}

TEST_F(CatalogueTest, UseBeforePageTwoWasLoadedMarksItHiddenYetNextPageStillShowsIt) {
  open_catalogue();
  // Row 1's button is used while page 2 does not exist yet.
  click("LineupCatalogue1", "按钮EX4");
  EXPECT_FALSE(visible("LineupCatalogue2"));
  EXPECT_TRUE(visible("LineupCatalogue1"));
  click("LineupCatalogue1", "按钮EX11");
  EXPECT_TRUE(visible("LineupCatalogue2"));
  // Page 2 is filled when first shown, with the same 93 writes as when built directly.
  EXPECT_EQ(backend.picture_writes("LineupCatalogue2").size(), 93u);
}

TEST_F(CatalogueTest, EveryUseHidesTheOtherLineupWindowsAndOpensItsPageIfItExists) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX11");
  const auto& data = guide::lineup_data();
  ASSERT_EQ(data.lineup_pages.size(), 19u);
  for (const char* window : {"LineupCatalogue1", "LineupCatalogue2"}) {
    for (const auto& row : data.catalogue(window)->rows) {
      SCOPED_TRACE(std::string(window) + " row " + std::to_string(row.row));
      // Forces this catalogue page visible before each click, so the check below sees the click
      // itself leave it shown.
      ui.write_property(window, Prop::Visible, 1);
      click(window, row.button);
      EXPECT_TRUE(visible(window));  // the page of the clicked row stays shown
      EXPECT_FALSE(visible(window == std::string("LineupCatalogue1") ? "LineupCatalogue2" : "LineupCatalogue1"));
      for (const auto& page : data.lineup_pages)
        if (page != row.opens) {
          EXPECT_FALSE(visible(page)) << page;
        }
      // Pages not built yet have no window: their row opens nothing.
      EXPECT_EQ(ui.is_window_loaded(row.opens), ui.find_template(row.opens) != nullptr);
      if (ui.is_window_loaded(row.opens)) {
        EXPECT_TRUE(visible(row.opens));
        EXPECT_EQ(ui.window(row.opens)->owner, "MainBar");
      }
    }
  }
  EXPECT_TRUE(bar_shows("按钮EX2"));  // nothing else is written on the bar
}

TEST_F(CatalogueTest, RowsOfBothPagesOpenTheirLineupPages) {
  const auto& data = guide::lineup_data();
  std::vector<std::string> opened;
  for (const char* window : {"LineupCatalogue1", "LineupCatalogue2"})
    for (const auto& row : data.catalogue(window)->rows) opened.push_back(row.button + ">" + row.opens);
  // The row buttons follow the same order on both pages, 按钮EX4 first, and row 10 of both pages
  // opens LineupPage10.
  const std::vector<std::string> expected = {
      "按钮EX4>LineupPage1",  "按钮EX1>LineupPage2",  "按钮EX2>LineupPage3",  "按钮EX3>LineupPage4",
      "按钮EX5>LineupPage5",  "按钮EX6>LineupPage6",  "按钮EX7>LineupPage7",  "按钮EX8>LineupPage8",
      "按钮EX9>LineupPage9",  "按钮EX10>LineupPage10", "按钮EX4>LineupPage11", "按钮EX1>LineupPage12",
      "按钮EX2>LineupPage13", "按钮EX3>LineupPage14", "按钮EX5>LineupPage15", "按钮EX6>LineupPage16",
      "按钮EX7>LineupPage17", "按钮EX8>LineupPage18", "按钮EX9>LineupPage19", "按钮EX10>LineupPage10"};
  EXPECT_EQ(opened, expected);
}

TEST_F(CatalogueTest, AHiddenPageIsShownAgainAsItWasLeft) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX2");  // row 3: LineupPage3
  click("LineupPage3", "按钮EX3");       // 后期
  click("LineupPage3", "按钮EX5");       // 展开
  click("LineupPage3", "按钮EX6");       // full height
  click("LineupCatalogue1", "按钮EX4");  // row 1 hides page 3
  // Taken after page 3 was built and changed, so the second click must add no build.
  const int built = backend.windows_built;
  EXPECT_FALSE(visible("LineupPage3"));
  EXPECT_TRUE(ui.is_window_loaded("LineupPage3"));
  // Cleared so the check below sees only the calls the second row click makes.
  ui.clear_native_calls();
  click("LineupCatalogue1", "按钮EX2");
  EXPECT_TRUE(visible("LineupPage3"));
  EXPECT_FALSE(visible("LineupPage1"));
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_TRUE(ui.native_calls().empty());  // its "created" handler did not run again
  // The full height, the label and the button texts set by the earlier clicks are all still there.
  EXPECT_EQ(height("LineupPage3"), 821);
  EXPECT_EQ(text("LineupPage3", "标签EX1"), "后期阵容");
  EXPECT_EQ(shows("LineupPage3", "图片框EX7"), "锐雯");
  EXPECT_EQ(text("LineupPage3", "按钮EX5"), "收起");
  EXPECT_EQ(text("LineupPage3", "按钮EX6"), "收起");
}

TEST_F(CatalogueTest, UsingTheSameRowTwiceOnlyBringsThePageForward) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX1");
  click("LineupPage2", "按钮EX2");
  click("LineupPage2", "按钮EX5");
  const int built = backend.windows_built;
  const auto changes = backend.changes.size();
  click("LineupCatalogue1", "按钮EX1");
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_EQ(backend.changes.size(), changes);
  // The height left by the earlier clicks survives the second use of the row.
  EXPECT_EQ(height("LineupPage2"), 616);
  EXPECT_EQ(text("LineupPage2", "标签EX1"), "中期过渡");
  // Instead of building or writing, the second click only makes page 2 the foreground window.
  EXPECT_EQ(ui.get_foreground_window(), ui.get_window_handle("LineupPage2"));
}

TEST_F(CatalogueTest, ClosingAPageGivesTheBarItsViewButtonBackAndLeavesTheRestAlone) {
  open_catalogue();
  click("LineupCatalogue1", "按钮EX4");  // LineupPage1 opens
  click("LineupCatalogue1", "按钮EX11");
  click("LineupCatalogue2", "图片按钮EX6");
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue2"));
  EXPECT_TRUE(ui.is_window_loaded("LineupCatalogue1"));
  EXPECT_FALSE(visible("LineupCatalogue1"));
  EXPECT_TRUE(visible("LineupPage1"));
  // Closing page 2 swaps the bar back from 按钮EX2 to 按钮EX1, while LineupPage1 stays shown.
  EXPECT_FALSE(bar_shows("按钮EX2"));
  EXPECT_TRUE(bar_shows("按钮EX1"));
  // The next "查看阵容" builds page 1 anew.
  open_catalogue();
  EXPECT_TRUE(visible("LineupCatalogue1"));
  EXPECT_TRUE(bar_shows("按钮EX2"));
}

TEST_F(CatalogueTest, EscapeClosesAPageWithoutTouchingTheBar) {
  open_catalogue();
  ui.press_escape("LineupCatalogue1");
  // Processes the events the Escape press queued, so the close has taken effect before the checks.
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue1"));
  EXPECT_TRUE(bar_shows("按钮EX2"));
  click("MainBar", "按钮EX2");  // 关闭阵容查看 on pages that are gone is no error
  EXPECT_FALSE(bar_shows("按钮EX2"));
  open_catalogue();
  EXPECT_TRUE(visible("LineupCatalogue1"));
}

TEST_F(CatalogueTest, RowTenOfBothPagesOpensOneWindowThatKeepsItsState) {
  if (!ui.find_template("LineupPage10"))  // until page 10 is built, a bare window stands in
    ui.register_template(parse_window_template(
        R"({"name": "LineupPage10", "role": "LineupPage", "rect": [0, 0, 449, 318], "esc_closes": true})", "stub"));
  open_catalogue();
  click("LineupCatalogue1", "按钮EX10");
  // A height written here is the state the page has to keep through the page turn.
  ui.write_property("LineupPage10", Prop::Height, 500);
  click("LineupCatalogue1", "按钮EX11");
  const int built = backend.windows_built;
  click("LineupCatalogue2", "按钮EX10");
  EXPECT_TRUE(visible("LineupPage10"));
  EXPECT_EQ(backend.windows_built, built);
  // The click on page 2's row 10 showed the same window, neither built anew nor reset.
  EXPECT_EQ(height("LineupPage10"), 500);
}

TEST_F(CatalogueTest, TemplatesCarryTheRowLayout) {
  struct Case {
    const char* window;
    const char* control;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"LineupCatalogue1", "图片框EX118", 568, 256, 25, 25},  // row 7's ninth slot, a pixel higher
      {"LineupCatalogue1", "图片框EX68", 326, 257, 25, 25},
      {"LineupCatalogue2", "图片框EX113", 568, 256, 25, 25},
      {"LineupCatalogue1", "图片框EX111", 672, 362, 25, 25},
      {"LineupCatalogue2", "标签EX19", 8, 155, 64, 20},  // narrow tier labels of rows 4 to 8
      {"LineupCatalogue2", "标签EX29", 64, 155, 256, 20},
      {"LineupCatalogue1", "标签EX27", 144, 260, 176, 20},
      {"LineupCatalogue1", "按钮EX10", 722, 362, 80, 27},
      {"LineupCatalogue2", "图片框EX115", 8, 405, 16, 16},  // the version icon
  };
  for (const Case& c : cases) {
    // Each named control must exist in its window's template before its rectangle is compared.
    const ControlTemplate* t = ui.find_template(c.window)->control(c.control);
    ASSERT_NE(t, nullptr) << c.window << " " << c.control;
    EXPECT_EQ(std::tie(t->x, t->y, t->width, t->height), std::tie(c.x, c.y, c.w, c.h)) << c.window << " " << c.control;
  }
  EXPECT_EQ(ui.find_template("LineupCatalogue2")->control("标签EX19")->align, 1);
  EXPECT_EQ(ui.find_template("LineupCatalogue1")->control("标签EX12")->text,
            "版本：Ver8.0              当前版本支持,国服 10.18");
  EXPECT_EQ(ui.find_template("LineupCatalogue1")->control("标签EX7")->text, " 鼠标放在头像上就能看见英雄名字哦");
}

}  // namespace
}  // namespace guide_test
