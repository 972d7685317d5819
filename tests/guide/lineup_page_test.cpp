#include "guide/handlers.h"
#include "guide_fixture.h"

using namespace common;

namespace guide_test {
namespace {

using ui::Prop;

class LineupPageTest : public GuideTest {
 protected:
  // Every page that has both its data and its window.
  std::vector<const guide::PageData*> pages() const {
    std::vector<const guide::PageData*> out;
    for (const auto& [window, page] : guide::lineup_data().pages)
      if (ui.find_template(window)) out.push_back(&page);
    return out;
  }
  void clicked(const guide::PageData& p, const std::string& button) { click(p.window, button); }
  // What the stage row shows, slot by slot.
  std::vector<std::string> stage_row(const guide::PageData& p) {
    std::vector<std::string> out;
    for (const auto& slot : p.stage_row) out.push_back(shows(p.window, slot));
    return out;
  }
  // The stage row as a stage leaves it: its pictures in its first slots, the rest empty.
  static std::vector<std::string> expected_row(const guide::PageData& p, const guide::Stage& s) {
    std::vector<std::string> out(p.stage_row.size());
    for (const auto& [slot, picture] : s.pictures) {
      auto at = std::find(p.stage_row.begin(), p.stage_row.end(), slot) - p.stage_row.begin();
      out[at] = picture == guide::kEmptyPicture ? "" : picture;
    }
    return out;
  }
  void expect_stage_tips(const guide::PageData& p, const guide::Stage& s) {
    for (const auto& [slot, text] : s.tips) {
      ASSERT_TRUE(tip(p.window, slot)) << slot;
      EXPECT_EQ(tip(p.window, slot)->text, text) << slot;
      EXPECT_EQ(tip(p.window, slot)->show_delay_ms, 0) << slot;
    }
  }
};

TEST_F(LineupPageTest, PagesOneToThreeHaveTheirWindows) {
  for (const char* page : {"LineupPage1", "LineupPage2", "LineupPage3"}) EXPECT_TRUE(ui.find_template(page)) << page;
  EXPECT_GE(pages().size(), 3u);
}

TEST_F(LineupPageTest, ANewPageOpensAtItsPlaceCollapsedWithTheEarlyStage) {
  for (const auto* p : pages()) {
    SCOPED_TRACE(p->window);
    ui.clear_native_calls();
    open_page(p->window);
    const ui::WindowState* w = ui.window(p->window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible);
    const std::vector<ui::NativeCall> expected = {
        {"MoveWindow", p->window, 1423, 0, p->template_width, p->template_height},
        {"SetWindowPos", p->window, 0, 0, 0, 0, ui::InsertAfter::TopMost, ui::SWP_NOSIZE | ui::SWP_NOMOVE}};
    EXPECT_EQ(ui.native_calls(), expected);
    EXPECT_EQ(std::tuple(w->x, w->y, w->width, w->height), std::tuple(1423, 0, p->template_width, p->collapsed));
    EXPECT_EQ(stage_row(*p), expected_row(*p, p->stages.front()));
    expect_stage_tips(*p, p->stages.front());
    const WindowTemplate& t = *ui.find_template(p->window);
    EXPECT_EQ(text(p->window, p->stage_label), t.control(p->stage_label)->text);
    EXPECT_EQ(text(p->window, p->stage_label), "前期过渡");
    EXPECT_EQ(text(p->window, "按钮EX5"), "展开");
    EXPECT_EQ(text(p->window, "按钮EX6"), t.control("按钮EX6")->text);
    for (const auto& c : backend.changes)  // set-up writes pictures only
      if (c.window == p->window) {
        EXPECT_EQ(c.prop, Prop::Picture) << c.control;
      }
  }
}

TEST_F(LineupPageTest, SetupWritesBandByBandThenPlusSignsThenTheEarlyStage) {
  open_page("LineupPage3");
  std::vector<std::string> writes;
  for (const auto& w : backend.picture_writes("LineupPage3"))
    writes.push_back(w.control.substr(std::string("图片框EX").size()) + ":" + picture_name(w.picture));
  const std::vector<std::string> expected = {
      "9:剑圣",      "13:鬼索的狂暴之刃", "15:反曲之弓", "18:无用大棒", "12:水银",     "22:负极斗篷",
      "23:拳套",     "14:疾射火炮",       "26:反曲之弓", "27:反曲之弓", "38:劫",       "16:亚索",
      "17:破败王者之刃", "24:金铲铲",     "25:暴风大剑", "41:守护天使", "42:暴风大剑", "44:锁子甲",
      "45:窃贼手套", "46:拳套",           "48:拳套",     "30:PlusSign", "31:PlusSign", "32:PlusSign",
      "34:PlusSign", "43:PlusSign",       "47:PlusSign", "1:魔腾",      "2:慎",        "3:亚索"};
  EXPECT_EQ(writes, expected);
}

TEST_F(LineupPageTest, StagesOfPagesOneToThree) {
  struct Case {
    const char* page;
    const char* button;
    const char* label;
    std::vector<std::string> row;
  };
  const Case cases[] = {
      {"LineupPage1", "按钮EX2", "中期过渡", {"卡牌大师", "佐伊", "狐狸", "辛德拉", "妮寇", "", "", ""}},
      {"LineupPage1", "按钮EX3", "后期阵容", {"皇子", "佐伊", "狐狸", "妮寇", "辛德拉", "索拉卡", "风女", "泽拉斯"}},
      {"LineupPage2", "按钮EX3", "后期阵容", {"皇子", "洛", "寒冰", "卡尔玛", "小丑", "烬", "小鱼人", "索拉卡", ""}},
      {"LineupPage2", "按钮EX2", "中期过渡", {"皇子", "洛", "寒冰", "小丑", "烬", "", "", "", ""}},
      {"LineupPage3", "按钮EX3", "后期阵容", {"慎", "亚索", "劫", "剑圣", "小鱼人", "刀妹", "锐雯", ""}},
      {"LineupPage3", "按钮EX1", "前期过渡", {"魔腾", "慎", "亚索", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.button);
    if (!ui.is_window_loaded(c.page)) open_page(c.page);
    click(c.page, c.button);
    const guide::PageData& p = *guide::lineup_data().page(c.page);
    EXPECT_EQ(stage_row(p), c.row);
    EXPECT_EQ(text(c.page, "标签EX1"), c.label);
    for (std::size_t k = 0; k < c.row.size(); ++k)
      if (!c.row[k].empty()) {
        EXPECT_EQ(hover_tip(c.page, p.stage_row[k]), c.row[k]);
      }
  }
}

TEST_F(LineupPageTest, EveryStageClearsTheWholeRowWritesItsLabelThenItsPicturesAndTips) {
  for (const auto* p : pages()) {
    open_page(p->window);
    // Late first, so every other stage has slots to clear.
    for (int i : {2, 0, 1, 2, 1, 0}) {
      const guide::Stage& s = p->stages[i];
      SCOPED_TRACE(p->window + " " + s.name);
      backend.changes.clear();
      click(p->window, s.button);
      std::vector<std::string> got, want;
      for (const auto& c : backend.changes)
        got.push_back(c.control + "=" + (c.prop == Prop::Picture ? picture_name(c.picture) : c.text));
      for (const auto& slot : p->stage_row) want.push_back(slot + "=");
      want.push_back(p->stage_label + "=" + s.label);
      for (const auto& [slot, picture] : s.pictures)
        want.push_back(slot + "=" + (picture == guide::kEmptyPicture ? "" : picture));
      EXPECT_EQ(got, want);
      EXPECT_EQ(stage_row(*p), expected_row(*p, s));
      expect_stage_tips(*p, s);
    }
  }
}

TEST_F(LineupPageTest, SlotsNoStageFillsNeverShowAPictureOrGetATip) {
  for (auto [page, slot] : {std::pair{"LineupPage2", "图片框EX40"}, std::pair{"LineupPage3", "图片框EX8"}}) {
    SCOPED_TRACE(page);
    open_page(page);
    for (const char* b : {"按钮EX3", "按钮EX2", "按钮EX1", "按钮EX3"}) click(page, b);
    for (const auto& w : backend.picture_writes(page))
      if (w.control == slot) {
        EXPECT_TRUE(w.picture.empty());
      }
    EXPECT_FALSE(tip(page, slot));
  }
  EXPECT_EQ(ui.window("LineupPage2")->control("图片框EX3")->x, -240);  // outside the window, never written
  for (const auto& w : backend.picture_writes("LineupPage2")) EXPECT_NE(w.control, "图片框EX3");
}

TEST_F(LineupPageTest, HeightTogglesFollowTheStateTable) {
  enum State { Collapsed, Middle, Full };
  struct Case {
    State from;
    const char* button;
    State to;
    const char* caption;
  };
  const Case cases[] = {
      {Collapsed, "按钮EX5", Middle, "收起"}, {Collapsed, "按钮EX6", Middle, "展开"},
      {Middle, "按钮EX5", Collapsed, "展开"}, {Middle, "按钮EX6", Full, "收起"},
      {Full, "按钮EX5", Collapsed, "展开"},   {Full, "按钮EX6", Middle, "展开"},
  };
  for (const auto* p : pages()) {
    const int heights[] = {p->collapsed, p->middle, p->full};
    for (const Case& c : cases) {
      SCOPED_TRACE(p->window + " from " + std::to_string(heights[c.from]) + " " + c.button);
      open_page(p->window);
      if (c.from != Collapsed) click(p->window, "按钮EX5");
      if (c.from == Full) click(p->window, "按钮EX6");
      ASSERT_EQ(height(p->window), heights[c.from]);
      const std::string other = c.button == std::string("按钮EX5") ? "按钮EX6" : "按钮EX5";
      const std::string other_caption = text(p->window, other);
      click(p->window, c.button);
      EXPECT_EQ(height(p->window), heights[c.to]);
      EXPECT_EQ(text(p->window, c.button), c.caption);
      EXPECT_EQ(text(p->window, other), other_caption);
      EXPECT_EQ(ui.window(p->window)->width, p->template_width);
      EXPECT_EQ(std::tuple(ui.window(p->window)->x, ui.window(p->window)->y), std::tuple(1423, 0));
      click(p->window, "按钮EX4");
    }
  }
}

TEST_F(LineupPageTest, HeightsOfPagesOneToThree) {
  struct Case {
    const char* page;
    std::vector<const char*> clicks;
    std::vector<int> heights;  // at opening, then after each click
  };
  const Case cases[] = {
      {"LineupPage1", {"按钮EX6", "按钮EX6", "按钮EX6"}, {328, 614, 769, 614}},
      {"LineupPage2", {"按钮EX5", "按钮EX6", "按钮EX5"}, {318, 616, 715, 318}},
      {"LineupPage3", {"按钮EX5", "按钮EX5", "按钮EX6", "按钮EX6"}, {325, 582, 325, 582, 821}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    open_page(c.page);
    std::vector<int> got = {height(c.page)};
    for (const char* b : c.clicks) {
      click(c.page, b);
      got.push_back(height(c.page));
    }
    EXPECT_EQ(got, c.heights);
  }
}

TEST_F(LineupPageTest, CorePortraitsItemsComponentsAndPlusSignsCarryNoTip) {
  for (const auto* p : pages()) {
    SCOPED_TRACE(p->window);
    open_page(p->window);
    std::vector<std::string> boxes = p->plus_signs;
    for (const auto& sp : p->setup_pictures()) boxes.push_back(sp.slot);
    for (const auto& stage : p->stages) {
      click(p->window, stage.button);
      for (const auto& box : boxes) EXPECT_FALSE(tip(p->window, box)) << box;
    }
  }
  // Both core portraits of page 3's second band show their champions and no tip on hover.
  for (auto [slot, champion] : {std::pair{"图片框EX38", "劫"}, std::pair{"图片框EX16", "亚索"}}) {
    EXPECT_EQ(shows("LineupPage3", slot), champion);
    EXPECT_EQ(hover_tip("LineupPage3", slot), "");
  }
  EXPECT_EQ(hover_tip("LineupPage3", "图片框EX13"), "");
  EXPECT_EQ(hover_tip("LineupPage3", "图片框EX30"), "");
  EXPECT_EQ(shows("LineupPage3", "图片框EX30"), "PlusSign");
}

TEST_F(LineupPageTest, PlayNoteButtonsShowTheirNotesAndTheLabelKeepsItsTemplateTextUntilThen) {
  for (const auto* p : pages()) {
    if (p->play_notes.empty()) continue;
    SCOPED_TRACE(p->window);
    open_page(p->window);
    const std::string template_text = ui.find_template(p->window)->control(p->note_label)->text;
    for (const auto& s : p->stages) click(p->window, s.button);
    click(p->window, "按钮EX5");
    click(p->window, "按钮EX6");
    EXPECT_EQ(text(p->window, p->note_label), template_text);
    for (const auto& note : p->play_notes) {
      click(p->window, note.button);
      EXPECT_EQ(text(p->window, p->note_label), note.text) << note.button;
    }
  }
}

TEST_F(LineupPageTest, AClosedPageOpensAfreshCollapsedOnTheEarlyStage) {
  for (bool by_escape : {false, true}) {
    SCOPED_TRACE(by_escape ? "Esc" : "close button");
    open_page("LineupPage1");
    click("LineupPage1", "按钮EX5");
    click("LineupPage1", "按钮EX6");
    click("LineupPage1", "按钮EX3");
    if (by_escape) {
      ui.press_escape("LineupPage1");
      ui.process_events();
    } else {
      click("LineupPage1", "按钮EX4");
    }
    EXPECT_FALSE(ui.is_window_loaded("LineupPage1"));
    open_page("LineupPage1");
    EXPECT_EQ(height("LineupPage1"), 328);
    EXPECT_EQ(text("LineupPage1", "标签EX1"), "前期过渡");
    EXPECT_EQ(text("LineupPage1", "按钮EX5"), "展开");
    EXPECT_EQ(text("LineupPage1", "按钮EX6"), "查看可替换英雄/装备优先");
    const std::vector<std::string> early = {"卡牌大师", "佐伊", "狐狸", "", "", "", "", ""};
    EXPECT_EQ(stage_row(*guide::lineup_data().page("LineupPage1")), early);
    EXPECT_FALSE(tip("LineupPage1", "图片框EX4"));
    click("LineupPage1", "按钮EX4");
  }
}

TEST_F(LineupPageTest, ASecondCloseWhileTheFirstIsPendingDoesNothingMore) {
  open_page("LineupPage2");
  ui.click("LineupPage2", "按钮EX4");
  ui.press_escape("LineupPage2");
  ui.destroy_window("LineupPage2");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("LineupPage2"));
  EXPECT_EQ(backend.windows_closed, 1);
}

// A page of the other kind, with the rarer things the data can say: a second core portrait
// standing among the items, empty recipes with unwritten plus signs, an empty slot that still
// names its champion, a second tip name, and play notes.
constexpr const char* kNotePageTemplate = R"({
  "name": "LineupPageT", "role": "LineupPage", "rect": [0, 0, 449, 413], "movable": true, "esc_closes": true,
  "taskbar": false, "events": {"created": "page_created"},
  "controls": [
    {"name": "标签EX2", "kind": "label", "rect": [96, 8, 264, 24], "text": "测试阵容"},
    {"name": "按钮EX4", "kind": "button", "rect": [404, 5, 40, 40], "events": {"click": "close_page"}},
    {"name": "按钮EX1", "kind": "button", "rect": [8, 40, 50, 25], "text": "前期", "events": {"click": "show_stage"}},
    {"name": "按钮EX2", "kind": "button", "rect": [64, 40, 50, 25], "text": "中期", "events": {"click": "show_stage"}},
    {"name": "按钮EX3", "kind": "button", "rect": [120, 40, 50, 25], "text": "后期", "events": {"click": "show_stage"}},
    {"name": "标签EX1", "kind": "label", "rect": [16, 85, 64, 24], "text": "前期过渡"},
    {"name": "图片框EX1", "kind": "picture", "rect": [88, 80, 35, 35]},
    {"name": "图片框EX2", "kind": "picture", "rect": [128, 80, 35, 35]},
    {"name": "图片框EX3", "kind": "picture", "rect": [168, 80, 35, 35]},
    {"name": "图片框EX9", "kind": "picture", "rect": [96, 144, 35, 35]},
    {"name": "图片框EX36", "kind": "picture", "rect": [272, 144, 35, 35]},
    {"name": "图片框EX13", "kind": "picture", "rect": [170, 128, 30, 30]},
    {"name": "图片框EX15", "kind": "picture", "rect": [148, 168, 25, 25]},
    {"name": "图片框EX30", "kind": "picture", "rect": [176, 168, 16, 25]},
    {"name": "图片框EX18", "kind": "picture", "rect": [196, 168, 25, 25]},
    {"name": "图片框EX14", "kind": "picture", "rect": [342, 128, 30, 30]},
    {"name": "图片框EX26", "kind": "picture", "rect": [320, 168, 25, 25]},
    {"name": "图片框EX32", "kind": "picture", "rect": [348, 168, 16, 25]},
    {"name": "图片框EX27", "kind": "picture", "rect": [368, 168, 25, 25]},
    {"name": "按钮EX5", "kind": "button", "rect": [8, 200, 248, 24], "text": "展开", "events": {"click": "toggle_expand"}},
    {"name": "按钮EX6", "kind": "button", "rect": [288, 200, 152, 24], "text": "查看玩法说明", "events": {"click": "toggle_more"}},
    {"name": "按钮EX7", "kind": "button", "rect": [8, 240, 80, 24], "text": "前期过度", "events": {"click": "show_play_note"}},
    {"name": "按钮EX11", "kind": "button", "rect": [96, 240, 80, 24], "text": "搜牌节奏", "events": {"click": "show_play_note"}},
    {"name": "标签EX4", "kind": "label", "rect": [8, 272, 432, 112], "text": "先打\r\n工。\r\n"}
  ]
})";

constexpr const char* kNotePageData = R"({
  "window": "LineupPageT", "title": "测试阵容", "kind": "11-button", "template_size": [449, 413],
  "heights": {"collapsed": 232, "middle": 270, "full": 413},
  "toggle_expand": {"if_height": 232, "then": 270, "else": 232},
  "toggle_more": {"if_height": 270, "then": 413, "else": 270},
  "stage_label": "标签EX1",
  "stage_row": ["图片框EX1", "图片框EX2", "图片框EX3"],
  "core_bands": [
    {"portraits": [["图片框EX9", "卡牌大师"], ["图片框EX36", "波比"]],
     "recipes": [
       {"item": ["图片框EX13", "窃贼手套"], "left": ["图片框EX15", "拳套"], "right": ["图片框EX18", "拳套"]},
       {"item": ["图片框EX14", "EmptyPicture"], "left": ["图片框EX26", "EmptyPicture"], "right": ["图片框EX27", "EmptyPicture"]}
     ]}
  ],
  "plus_signs": ["图片框EX30"],
  "stages": [
    {"name": "前期", "button": "按钮EX1", "label": "前期过渡",
     "pictures": [["图片框EX1", "卡牌大师"]], "tips": [["图片框EX1", "卡牌大师"]]},
    {"name": "中期", "button": "按钮EX2", "label": "中期过渡",
     "pictures": [["图片框EX1", "波比"], ["图片框EX2", "EmptyPicture"]],
     "tips": [["图片框EX1", "波比"], ["图片框EX2", "光辉"]]},
    {"name": "后期", "button": "按钮EX3", "label": "后期阵容",
     "pictures": [["图片框EX1", "波比"], ["图片框EX2", "卡牌大师"], ["图片框EX3", "EmptyPicture"]],
     "tips": [["图片框EX1", "波比"], ["图片框EX2", "卡牌"]]}
  ],
  "play_notes": {"label": "标签EX4", "notes": [
    {"button": "按钮EX7", "caption": "前期过度", "text": "先打工。"},
    {"button": "按钮EX11", "caption": "搜牌节奏", "text": "三星再说。"}
  ]}
})";

class NotePageTest : public GuideTest {
 protected:
  NotePageTest() {
    data.pages.emplace("LineupPageT", guide::parse_page_data(kNotePageData, "note page"));
    ui.register_template(parse_window_template(kNotePageTemplate, "note page"));
    guide::register_page_handlers(ui, [this]() -> const guide::LineupData& { return data; });
    open_page("LineupPageT");
  }
  guide::LineupData data;
};

TEST_F(NotePageTest, PlayNotesWriteTheirTextWholeAndNothingElseTouchesTheLabel) {
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打\r\n工。\r\n");
  for (const char* b : {"按钮EX2", "按钮EX5", "按钮EX6", "按钮EX3"}) click("LineupPageT", b);
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打\r\n工。\r\n");
  click("LineupPageT", "按钮EX11");
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "三星再说。");
  click("LineupPageT", "按钮EX7");
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打工。");
  backend.changes.clear();
  click("LineupPageT", "按钮EX7");  // written again although the label already shows it
  ASSERT_EQ(backend.changes.size(), 1u);
  EXPECT_EQ(backend.changes[0].control, "标签EX4");
  EXPECT_EQ(text("LineupPageT", "按钮EX7"), "前期过度");
}

TEST_F(NotePageTest, EmptyRecipesAreWrittenEmptyAndUnlistedPlusSignsStayEmpty) {
  std::vector<std::string> writes;
  for (const auto& w : backend.picture_writes("LineupPageT")) writes.push_back(w.control + "=" + picture_name(w.picture));
  const std::vector<std::string> expected = {
      "图片框EX9=卡牌大师", "图片框EX36=波比", "图片框EX13=窃贼手套", "图片框EX15=拳套", "图片框EX18=拳套",
      "图片框EX14=",        "图片框EX26=",     "图片框EX27=",         "图片框EX30=PlusSign",
      "图片框EX1=卡牌大师"};
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(shows("LineupPageT", "图片框EX32"), "");
  EXPECT_EQ(height("LineupPageT"), 232);
}

TEST_F(NotePageTest, AnEmptySlotCanStillNameItsChampionAndAPortraitCanCarryAShortName) {
  click("LineupPageT", "按钮EX2");
  EXPECT_EQ(shows("LineupPageT", "图片框EX2"), "");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX2"), "光辉");
  click("LineupPageT", "按钮EX3");
  EXPECT_EQ(shows("LineupPageT", "图片框EX2"), "卡牌大师");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX2"), "卡牌");
  EXPECT_EQ(shows("LineupPageT", "图片框EX3"), "");
  EXPECT_FALSE(tip("LineupPageT", "图片框EX3"));
  click("LineupPageT", "按钮EX1");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX1"), "卡牌大师");
}

}  // namespace
}  // namespace guide_test
