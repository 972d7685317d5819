// A made-up page with the rarer things the data can say, read through the same handlers as the
// nineteen real ones.
#include "guide/handlers.h"
#include "guide_fixture.h"

using namespace common;

namespace guide_test {
namespace {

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

// Heights 232, 270 and 413 drive the toggles. toggle_expand gives 270 from 232 and 232 from
// anything else; toggle_more gives 413 from 270 and 270 from anything else, so from 413 按钮EX6
// drops to 270. The middle stage's 图片框EX2 shows EmptyPicture yet has the tip 光辉, and the late
// stage gives it the tip 卡牌 over 卡牌大师. 图片框EX32 is in the template but not among plus_signs.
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

// Serves its own LineupData to the real handlers and opens the page in the constructor, so every
// test starts on a freshly opened page at the early stage.
class NotePageTest : public GuideTest {
 protected:
  NotePageTest() {
    // Data and template are both in place before the page opens. The data member must outlive the
    // handlers, which reach it through this.
    data.pages.emplace("LineupPageT", guide::parse_page_data(kNotePageData, "note page"));
    ui.register_template(parse_window_template(kNotePageTemplate, "note page"));
    guide::register_page_handlers(ui, [this]() -> const guide::LineupData& { return data; });
    open_page("LineupPageT");
  }
  guide::LineupData data;
};

TEST_F(NotePageTest, PlayNotesWriteTheirTextWholeAndNothingElseTouchesTheLabel) {
  // The template text, line ends included, stays until a note button is clicked.
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打\r\n工。\r\n");
  // Stage, expand and more clicks leave the label as it is.
  for (const char* b : {"按钮EX2", "按钮EX5", "按钮EX6", "按钮EX3"}) click("LineupPageT", b);
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打\r\n工。\r\n");
  // Notes can be picked in any order; here the second note comes first.
  click("LineupPageT", "按钮EX11");
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "三星再说。");
  click("LineupPageT", "按钮EX7");
  // The note comes from the data's text, which has no line ends, not from the template's label.
  EXPECT_EQ(text("LineupPageT", "标签EX4"), "先打工。");
  backend.changes.clear();
  click("LineupPageT", "按钮EX7");  // written again although the label already shows it
  ASSERT_EQ(backend.changes.size(), 1u);
  EXPECT_EQ(backend.changes[0].control, "标签EX4");
  // The button's caption is left as the template has it.
  EXPECT_EQ(text("LineupPageT", "按钮EX7"), "前期过度");
}

// Opening writes the portraits, then each recipe's item, left and right, then the plus signs, then
// the early stage. EmptyPicture entries are written as empty pictures, and 图片框EX32, which is not
// among plus_signs, gets no write.
TEST_F(NotePageTest, EmptyRecipesAreWrittenEmptyAndUnlistedPlusSignsStayEmpty) {
  std::vector<std::string> writes;
  for (const auto& w : backend.picture_writes("LineupPageT"))
    writes.push_back(w.control + "=" + picture_name(w.picture));
  const std::vector<std::string> expected = {
      "图片框EX9=卡牌大师", "图片框EX36=波比", "图片框EX13=窃贼手套", "图片框EX15=拳套",     "图片框EX18=拳套",
      "图片框EX14=",        "图片框EX26=",     "图片框EX27=",         "图片框EX30=PlusSign", "图片框EX1=卡牌大师"};
  EXPECT_EQ(writes, expected);
  EXPECT_EQ(shows("LineupPageT", "图片框EX32"), "");
  // This is the data's collapsed height, not the template's 413.
  EXPECT_EQ(height("LineupPageT"), 232);
}

TEST_F(NotePageTest, AnEmptySlotCanStillNameItsChampionAndAPortraitCanCarryAShortName) {
  // The middle stage writes 图片框EX2 empty but still gives it the tip 光辉.
  click("LineupPageT", "按钮EX2");
  EXPECT_EQ(shows("LineupPageT", "图片框EX2"), "");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX2"), "光辉");
  // The late stage shows 卡牌大师 in that box under the shorter tip name 卡牌.
  click("LineupPageT", "按钮EX3");
  EXPECT_EQ(shows("LineupPageT", "图片框EX2"), "卡牌大师");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX2"), "卡牌");
  // No stage lists a tip for 图片框EX3: the late stage gives it a picture only, and the earlier
  // stages give it none. So it has no tip at all.
  EXPECT_EQ(shows("LineupPageT", "图片框EX3"), "");
  EXPECT_FALSE(tip("LineupPageT", "图片框EX3"));
  // Back on the early stage, 图片框EX1 shows its early tip again.
  click("LineupPageT", "按钮EX1");
  EXPECT_EQ(hover_tip("LineupPageT", "图片框EX1"), "卡牌大师");
}

}  // namespace
}  // namespace guide_test
