// LineupPages 4 to 13, each opened by its catalogue row's "使用" and driven through its own
// buttons. The expected values are typed here, not read from the page data, so a slip in the data
// files shows up as a difference.
#include <algorithm>
#include <array>

#include "guide_fixture.h"

using namespace common;

namespace guide_test {
namespace {

// Control name for a numbered picture box; box(40) gives "图片框EX40".
std::string box(int n) { return "图片框EX" + std::to_string(n); }

// One row per page, typed by hand. Each row holds the page's row of boxes, three stages, core band
// pictures, plus signs, star labels and static pictures.
struct PageCase {
  const char* window;
  // Names which catalogue page holds the row; use turns to that page before clicking.
  const char* catalogue;  // the catalogue page and the "使用" of the row that opens it
  const char* use;
  const char* title;
  const char* more_caption;  // 按钮EX6 as the template has it
  int collapsed, middle, full;
  // Boxes in slot order. Most pages use 1 to 8; pages 4, 7 and 8 add a ninth box (40, 38 and 36).
  std::vector<int> row;  // the stage row's boxes, in slot order
  // What each stage writes after clearing the row, early, mid and late; "" writes EmptyPicture.
  // Every tip on these pages names the portrait of its slot, and an empty slot gets none.
  std::array<std::vector<std::string>, 3> stages;
  // (box, picture) pairs in the exact order the set-up writes them, checked write by write.
  std::vector<std::pair<int, std::string>> core;  // portraits, then item, left, right per recipe
  std::vector<int> plus;                          // boxes given PlusSign, in order
  // Numbers of the 标签EX labels reading "★★★"; their order does not matter.
  std::vector<int> stars;                         // the "★★★" labels
  // Box numbers in the order positioning, replace, priority; each must load page<NN>_<role>.png.
  std::array<int, 3> statics;                     // positioning, replaceable, priority pictures
};

// The plain eight-slot row, shared by most pages.
const std::vector<int> kEight = {1, 2, 3, 4, 5, 6, 7, 8};
// The plus-sign boxes on most pages. The others list their own, sometimes out of numeric order
// (page 8 writes 35 before 34).
const std::vector<int> kSixPlus = {30, 31, 32, 33, 34, 35};

// The table is built once, on the first call, and lives in a function-local static. References
// returned by page_case therefore stay valid for the whole run.
const std::vector<PageCase>& cases() {
  static const std::vector<PageCase> all = {
      {"LineupPage4", "LineupCatalogue1", "按钮EX3", "暗星重装未来狙星神师", "查看可替换英雄", 327, 634, 831,
       {1, 2, 3, 4, 5, 6, 7, 8, 40},
       {{{"铁男", "巴德", "杰斯"},
         {"铁男", "巴德", "杰斯", "卡尔玛", "烬"},
         {"皇子", "铁男", "寒冰", "卡尔玛", "烬", "猴子", "璐璐", "锤石", ""}}},
       {{9, "皇子"}, {13, "棘刺背心"}, {15, "锁子甲"}, {18, "锁子甲"}, {12, "狂徒铠甲"}, {22, "巨人腰带"},
        {23, "巨人腰带"}, {14, "兹若特传送门"}, {26, "巨人腰带"}, {27, "反曲之弓"}, {10, "烬"}, {16, "守护天使"},
        {20, "暴风大剑"}, {21, "锁子甲"}, {17, "无尽之刃"}, {24, "暴风大剑"}, {25, "拳套"}, {19, "最后的轻语"},
        {28, "反曲之弓"}, {29, "拳套"}},
       kSixPlus, {6, 7}, {11, 36, 37}},
      {"LineupPage5", "LineupCatalogue1", "按钮EX5", "战地圣盾秘术星神", "查看可替换英雄", 318, 592, 807,
       kEight,
       {{{"大嘴", "洛", "赵信"},
         {"大嘴", "洛", "赵信", "巴德", "蛇女"},
         {"洛", "赵信", "寒冰", "蛇女", "卡尔玛", "索拉卡", "璐璐", "厄加特"}}},
       {{9, "赵信"}, {13, "棘刺背心"}, {15, "锁子甲"}, {18, "锁子甲"}, {12, "巨龙之爪"}, {22, "负极斗篷"},
        {23, "负极斗篷"}, {14, "泰坦的坚决"}, {26, "锁子甲"}, {27, "反曲之弓"}, {39, "洛"}, {10, "蛇女"},
        {16, "蓝霸符"}, {20, "女神之泪"}, {21, "女神之泪"}, {17, "莫雷洛秘典"}, {24, "巨人腰带"}, {25, "无用大棒"},
        {19, "圣盾使的胸甲"}, {28, "金铲铲"}, {29, "巨人腰带"}},
       kSixPlus, {5, 6, 9}, {11, 37, 36}},
      {"LineupPage6", "LineupCatalogue1", "按钮EX6", "未来六源破法剑", "查看可替换英雄/装备优先", 325, 594, 824,
       kEight,
       {{{"日女", "机器人", "卢锡安"},
         {"日女", "机器人", "卢锡安", "伊泽瑞尔", "皮城执法官", ""},
         {"剑姬", "日女", "慎", "薇恩", "皮城执法官", "刀妹", "艾克", "锤石"}}},
       {{9, "刀妹"}, {13, "守护天使"}, {15, "暴风大剑"}, {18, "锁子甲"}, {12, "无尽之刃"}, {22, "暴风大剑"},
        {23, "拳套"}, {14, "最后的轻语"}, {26, "反曲之弓"}, {27, "拳套"}, {10, "日女"}, {36, "艾克"},
        {16, "离子火花"}, {20, "负极斗篷"}, {21, "无用大棒"}, {19, "红霸符"}, {28, "巨人腰带"}, {29, "锁子甲"}},
       {30, 31, 32, 33, 35}, {6}, {11, 44, 25}},
      {"LineupPage7", "LineupCatalogue1", "按钮EX7", "奥德赛爆破强袭未来斗", "查看可替换英雄/装备优先", 325, 636, 845,
       {1, 2, 3, 4, 5, 6, 7, 8, 38},
       {{{"炸弹人", "石头人", "机器人"},
         {"炸弹人", "石头人", "机器人", "伊泽瑞尔", "金克丝"},
         {"石头人", "炸弹人", "机器人", "亚索", "伊泽瑞尔", "剑圣", "金克丝", "龙王", "船长"}}},
       {{9, "金克丝"}, {13, "巨人杀手"}, {15, "暴风大剑"}, {18, "反曲之弓"}, {12, "守护天使"}, {22, "暴风大剑"},
        {23, "锁子甲"}, {14, "红霸符"}, {26, "巨人腰带"}, {27, "锁子甲"}, {10, "船长"}, {16, "守护天使"},
        {20, "暴风大剑"}, {21, "锁子甲"}, {17, "离子火花"}, {24, "无用大棒"}, {25, "负极斗篷"},
        {19, "灭世者的死亡之帽"}, {28, "无用大棒"}, {29, "无用大棒"}},
       kSixPlus, {5, 6}, {36, 11, 37}},
      {"LineupPage8", "LineupCatalogue1", "按钮EX8", "暗星重装秘术师", "查看可替换英雄", 326, 614, 816,
       {1, 2, 3, 4, 5, 6, 7, 8, 36},
       {{{"诺手", "铁男", "巴德"},
         {"诺手", "铁男", "巴德", "蛇女", "杰斯"},
         {"铁男", "泰坦", "杰斯", "蛇女", "卡尔玛", "索拉卡", "猴子", "璐璐", ""}}},
       {{9, "杰斯"}, {13, "巨龙之爪"}, {15, "负极斗篷"}, {18, "负极斗篷"}, {12, "守护天使"}, {22, "暴风大剑"},
        {23, "锁子甲"}, {14, "离子火花"}, {26, "无用大棒"}, {27, "负极斗篷"}, {10, "蛇女"}, {16, "蓝霸符"},
        {20, "女神之泪"}, {21, "女神之泪"}, {19, "莫雷洛秘典"}, {28, "巨人腰带"}, {29, "无用大棒"}, {17, "疾射火炮"},
        {24, "反曲之弓"}, {25, "反曲之弓"}},
       {30, 31, 32, 33, 35, 34}, {5, 8}, {37, 11, 38}},
      {"LineupPage9", "LineupCatalogue1", "按钮EX9", "宇航员重装狙星神", "查看可替换英雄/装备优选", 324, 606, 792,
       kEight,
       {{{"铁男", "泰坦", "巴德"},
         {"铁男", "泰坦", "巴德", "烬", "提莫"},
         {"皮城女警", "泰坦", "寒冰", "纳尔", "烬", "提莫", "猴子", "璐璐"}}},
       {{9, "烬"}, {13, "守护天使"}, {15, "暴风大剑"}, {18, "锁子甲"}, {12, "无尽之刃"}, {22, "暴风大剑"},
        {23, "拳套"}, {14, "最后的轻语"}, {26, "反曲之弓"}, {27, "拳套"}, {49, "提莫"}, {20, "纳尔"}, {19, "蓝霸符"},
        {28, "女神之泪"}, {29, "女神之泪"}, {37, "灭世者的死亡之帽"}, {40, "无用大棒"}, {41, "无用大棒"},
        {17, "离子火花"}, {24, "无用大棒"}, {34, "负极斗篷"}},
       {30, 31, 32, 35, 46, 25}, {8}, {11, 10, 16}},
      {"LineupPage10", "LineupCatalogue1", "按钮EX10", "未来圣盾星剑士", "查看可替换英雄", 318, 572, 735,
       kEight,
       {{{"皮城女警", "剑姬", "皇子"},
         {"皮城女警", "剑姬", "皇子", "逆羽", "慎"},
         {"剑姬", "皇子", "逆羽", "洛", "慎", "剑圣", "刀妹", "锐雯"}}},
       {{9, "皇子"}, {13, "棘刺背心"}, {15, "锁子甲"}, {18, "锁子甲"}, {12, "离子火花"}, {22, "无用大棒"},
        {23, "负极斗篷"}, {14, "狂徒铠甲"}, {26, "巨人腰带"}, {27, "巨人腰带"}, {37, "剑姬"}, {10, "逆羽"},
        {16, "无尽之刃"}, {20, "暴风大剑"}, {21, "拳套"}, {17, "最后的轻语"}, {24, "反曲之弓"}, {25, "拳套"},
        {19, "水银"}, {28, "负极斗篷"}, {29, "拳套"}},
       kSixPlus, {5, 6, 7}, {49, 11, 36}},
      {"LineupPage11", "LineupCatalogue2", "按钮EX4", "银河魔法爆破刺", "查看可替换英雄/装备优先", 324, 530, 695,
       kEight,
       {{{"魔腾", "安妮", "兰博"},
         {"魔腾", "安妮", "兰博", "小鱼人", "维克托"},
         {"安妮", "蛇女", "兰博", "小鱼人", "维克托", "索拉卡", "艾克", "船长"}}},
       {{9, "兰博"}, {13, "棘刺背心"}, {15, "锁子甲"}, {18, "锁子甲"}, {12, "离子火花"}, {22, "无用大棒"},
        {23, "负极斗篷"}, {14, "水银"}, {26, "负极斗篷"}, {27, "拳套"}, {10, "维克托"}, {38, "艾克"}, {16, "蓝霸符"},
        {20, "女神之泪"}, {21, "女神之泪"}, {17, "莫雷洛秘典"}, {24, "巨人腰带"}, {25, "无用大棒"}, {19, "窃贼手套"},
        {28, "拳套"}, {29, "拳套"}},
       kSixPlus, {}, {37, 11, 36}},
      {"LineupPage12", "LineupCatalogue2", "按钮EX1", "暗星重装未来战士", "查看可替换英雄/装备优先", 318, 591, 751,
       kEight,
       {{{"铁男", "巴德", "杰斯"},
         {"铁男", "巴德", "杰斯", "卡尔玛", "烬"},
         {"铁男", "寒冰", "卡尔玛", "烬", "猴子", "璐璐", "锤石", "泽拉斯"}}},
       {{9, "烬"}, {13, "守护天使"}, {15, "暴风大剑"}, {18, "锁子甲"}, {12, "无尽之刃"}, {22, "暴风大剑"},
        {23, "拳套"}, {14, "最后的轻语"}, {26, "反曲之弓"}, {27, "拳套"}, {37, "泽拉斯"}, {16, "鬼索的狂暴之刃"},
        {20, "反曲之弓"}, {21, "无用大棒"}, {17, "水银"}, {24, "负极斗篷"}, {25, "拳套"}, {19, "灭世者的死亡之帽"},
        {28, "无用大棒"}, {29, "无用大棒"}},
       kSixPlus, {8}, {11, 36, 10}},
      {"LineupPage13", "LineupCatalogue2", "按钮EX2", "未来战地机甲强袭斗", "查看替换英雄/装备优先", 325, 603, 720,
       kEight,
       {{{"俄洛伊", "机器人", "大嘴"},
         {"俄洛伊", "机器人", "大嘴", "巴德", "伊泽瑞尔"},
         {"俄洛伊", "魔腾", "机器人", "大嘴", "蛇女", "伊泽瑞尔", "维克托", "厄加特"}}},
       {{9, "大嘴"}, {13, "巨人杀手"}, {15, "暴风大剑"}, {18, "反曲之弓"}, {12, "红霸符"}, {22, "巨人腰带"},
        {23, "锁子甲"}, {14, "卢安娜的飓风"}, {26, "反曲之弓"}, {27, "负极斗篷"}, {10, "俄洛伊"}, {38, "维克托"},
        {16, "棘刺背心"}, {20, "锁子甲"}, {21, "锁子甲"}, {17, "离子火花"}, {24, "负极斗篷"}, {25, "无用大棒"},
        {19, "莫雷洛秘典"}, {28, "无用大棒"}, {29, "巨人腰带"}},
       kSixPlus, {4, 8}, {11, 37, 36}},
  };
  return all;
}

// Linear search by window name. An unknown name throws std::out_of_range rather than returning a
// bad reference.
const PageCase& page_case(const std::string& window) {
  for (const auto& c : cases())
    if (window == c.window) return c;
  throw std::out_of_range(window);
}

// Opens the catalogue on construction so that every test can click rows right away.
class PageContents : public GuideTest {
 protected:
  PageContents() { open_catalogue(); }

  // Clicks the row's "使用", turning the catalogue to its page first if need be.
  void use(const PageCase& c) {
    // If the row's catalogue page is not loaded and visible, this clicks 按钮EX11 on the other
    // catalogue page to turn to it. For example, page 11 needs LineupCatalogue2, so
    // LineupCatalogue1's 按钮EX11 is clicked.
    if (!ui.is_window_loaded(c.catalogue) || !visible(c.catalogue))
      click(c.catalogue == std::string("LineupCatalogue1") ? "LineupCatalogue2" : "LineupCatalogue1", "按钮EX11");
    click(c.catalogue, c.use);
  }
  // Opens the page afresh from its row.
  void reopen(const PageCase& c) {
    // Closing the page with 按钮EX4 first makes use build it anew from its template. use alone would
    // only bring a loaded page forward, keeping its stage.
    if (ui.is_window_loaded(c.window)) click(c.window, "按钮EX4");
    use(c);
  }
  std::vector<std::string> row_shows(const PageCase& c) {
    std::vector<std::string> out;
    // Reads each slot's picture name in row order, giving "" for an empty slot.
    for (int n : c.row) out.push_back(shows(c.window, box(n)));
    return out;
  }
  // The row after a stage wrote `stage`, on a page whose earlier stages wrote no more slots.
  void expect_stage_shown(const PageCase& c, const std::vector<std::string>& stage) {
    // The expected row is sized to the slots, with the stage copied into the front and "" after
    // it. The stage must not be longer than the row, or the copy would run past the end.
    std::vector<std::string> row(c.row.size());
    std::copy(stage.begin(), stage.end(), row.begin());
    EXPECT_EQ(row_shows(c), row);
    for (std::size_t k = 0; k < c.row.size(); ++k) {
      const auto& t = tip(c.window, box(c.row[k]));
      // A tip must exist exactly where a picture is expected. It must name that picture and appear
      // with no delay.
      EXPECT_EQ(t.has_value(), !row[k].empty()) << box(c.row[k]);
      if (t && !row[k].empty()) {
        EXPECT_EQ(t->text, row[k]) << box(c.row[k]);
        EXPECT_EQ(t->show_delay_ms, 0);
      }
    }
  }
  // Writes are formatted as "number:picture"; an empty write to 图片框EX40 reads "40:".
  std::vector<std::string> picture_writes(const std::string& window) {
    std::vector<std::string> out;
    for (const auto& w : backend.picture_writes(window))
      out.push_back(w.control.substr(std::string("图片框EX").size()) + ":" + picture_name(w.picture));
    return out;
  }
};

// Walks every page in the table through opening, set-up writes, stars, static pictures, height
// toggles and each stage on a fresh page.
TEST_F(PageContents, EachRowOpensItsPageWithItsSetupStagesTipsAndHeights) {
  const char* const stage_buttons[] = {"按钮EX1", "按钮EX2", "按钮EX3"};
  const char* const stage_labels[] = {"前期过渡", "中期过渡", "后期阵容"};
  for (const PageCase& c : cases()) {
    SCOPED_TRACE(c.window);
    // Recorded changes are cleared first, so the writes compared below are this opening's alone.
    backend.changes.clear();
    reopen(c);
    const ui::WindowState* w = ui.window(c.window);
    ASSERT_TRUE(w && w->visible);
    // Every page opens at x 1423, y 0, at its collapsed height.
    EXPECT_EQ(std::tuple(w->x, w->y, w->height), std::tuple(1423, 0, c.collapsed));
    EXPECT_EQ(text(c.window, "标签EX2"), c.title);
    EXPECT_EQ(text(c.window, "按钮EX6"), c.more_caption);

    // Set-up: the bands in order, the plus signs, then the early stage.
    std::vector<std::string> setup;
    // Expected set-up order: core pairs, then plus signs, then early stage entry k written to row
    // box k. Page 4 starts "9:皇子", has "30:PlusSign" after the core, and ends "3:杰斯".
    for (const auto& [n, name] : c.core) setup.push_back(std::to_string(n) + ":" + name);
    for (int n : c.plus) setup.push_back(std::to_string(n) + ":PlusSign");
    for (std::size_t k = 0; k < c.stages[0].size(); ++k)
      setup.push_back(std::to_string(c.row[k]) + ":" + c.stages[0][k]);
    EXPECT_EQ(picture_writes(c.window), setup);
    expect_stage_shown(c, c.stages[0]);

    std::vector<std::string> stars;
    // Star labels are found by their template text and must be yellow, 0xFFFF00.
    for (const auto& ct : ui.find_template(c.window)->controls)
      if (ct.text == "★★★") {
        stars.push_back(ct.name);
        EXPECT_EQ(ct.color, 0xFFFF00u) << ct.name;
      }
    std::vector<std::string> want_stars;
    for (int n : c.stars) want_stars.push_back("标签EX" + std::to_string(n));
    // Both lists are sorted, so only which labels are stars is checked, not their template order.
    std::sort(stars.begin(), stars.end());
    std::sort(want_stars.begin(), want_stars.end());
    EXPECT_EQ(stars, want_stars);
    const char* const roles[] = {"positioning", "replace", "priority"};
    // The page number is padded to two digits. "LineupPage4" gives "04", so the path is
    // pictures/lineups/page04_positioning.png; page 10 stays "10".
    std::string number = std::string(c.window).substr(std::string("LineupPage").size());
    if (number.size() == 1) number = "0" + number;
    for (int i = 0; i < 3; ++i) {
      const ControlTemplate* t = ui.find_template(c.window)->control(box(c.statics[i]));
      ASSERT_TRUE(t) << roles[i];
      EXPECT_EQ(t->picture_path, "pictures/lineups/page" + number + "_" + roles[i] + ".png");
    }

    // Every move of the height table, with the caption each click writes.
    std::vector<std::string> heights;
    // Heights are turned into strings, so each click can be recorded as "height button caption"
    // and the whole sequence compared at once.
    const std::string C = std::to_string(c.collapsed), M = std::to_string(c.middle), F = std::to_string(c.full);
    // From collapsed, the clicks reach M, F, M, C, M, F, C. Here 按钮EX6 drops from full to middle,
    // while 按钮EX5 rises from collapsed to middle and falls from middle to collapsed.
    for (const char* b : {"按钮EX6", "按钮EX6", "按钮EX6", "按钮EX5", "按钮EX5", "按钮EX6", "按钮EX5"}) {
      click(c.window, b);
      heights.push_back(std::to_string(height(c.window)) + " " + b + " " + text(c.window, b));
    }
    const std::vector<std::string> want_heights = {
        M + " 按钮EX6 展开", F + " 按钮EX6 收起", M + " 按钮EX6 展开", C + " 按钮EX5 展开",
        M + " 按钮EX5 收起", F + " 按钮EX6 收起", C + " 按钮EX5 展开"};
    EXPECT_EQ(heights, want_heights);

    // Each stage on a fresh page, so a slot it leaves without a tip has never had one.
    for (int s = 0; s < 3; ++s) {
      SCOPED_TRACE(stage_buttons[s]);
      reopen(c);
      // Changes are cleared after reopen, so the set-up writes are not counted as the stage's.
      backend.changes.clear();
      click(c.window, stage_buttons[s]);
      EXPECT_EQ(text(c.window, "标签EX1"), stage_labels[s]);
      std::vector<std::string> written;
      const auto writes = backend.picture_writes(c.window);
      ASSERT_GE(writes.size(), c.row.size());  // the whole row cleared first
      // Writes after the first row.size() clears are the stage's own. Page 4's late stage, for
      // example, gives 9 clears, then 9 writes ending in "" for 图片框EX40.
      for (std::size_t k = c.row.size(); k < writes.size(); ++k) written.push_back(picture_name(writes[k].picture));
      EXPECT_EQ(written, c.stages[s]);
      expect_stage_shown(c, c.stages[s]);
    }
    // The page is closed so the next case starts with only the catalogue open.
    click(c.window, "按钮EX4");
  }
}

// Checks template geometry for controls that sit away from the common layout.
TEST_F(PageContents, TemplatesPlaceTheOddControls) {
  struct Case {
    const char* window;
    const char* control;
    int x, y, w, h;
  };
  const Case cases[] = {
      {"LineupPage4", "图片框EX40", 416, 80, 35, 35},  // ninth slot
      {"LineupPage4", "按钮EX6", 240, 296, 208, 24},
      {"LineupPage5", "图片框EX39", 32, 232, 35, 35},  // second portrait left of the first
      {"LineupPage5", "标签EX9", 24, 208, 48, 16},
      {"LineupPage5", "图片框EX13", 170, 144, 30, 30},
      {"LineupPage6", "图片框EX36", 272, 248, 35, 35},  // where the middle recipe would be
      {"LineupPage6", "图片框EX19", 342, 224, 30, 30},
      {"LineupPage7", "标签EX2", 104, 8, 264, 24},
      {"LineupPage7", "按钮EX1", 8, 48, 72, 24},
      {"LineupPage7", "按钮EX3", 168, 48, 72, 24},
      {"LineupPage7", "按钮EX4", 412, 5, 40, 40},
      {"LineupPage7", "图片框EX38", 416, 80, 35, 35},
      {"LineupPage7", "图片框EX35", 348, 256, 16, 24},  // plus signs one pixel shorter
      {"LineupPage7", "图片框EX36", 8, 328, 448, 304},
      {"LineupPage8", "标签EX2", 144, 5, 184, 24},
      {"LineupPage8", "按钮EX4", 420, 3, 40, 40},
      {"LineupPage8", "图片框EX19", 258, 216, 30, 30},  // middle item, four pixels right
      {"LineupPage8", "图片框EX35", 260, 256, 16, 25},
      {"LineupPage8", "图片框EX17", 342, 216, 30, 30},
      {"LineupPage9", "图片框EX13", 170, 128, 30, 30},
      {"LineupPage9", "图片框EX49", 96, 224, 35, 35},
      {"LineupPage9", "图片框EX20", 296, 208, 35, 35},  // in the item row
      {"LineupPage9", "图片框EX37", 250, 216, 30, 30},
      {"LineupPage9", "图片框EX34", 368, 256, 25, 25},
      {"LineupPage10", "图片框EX37", 16, 208, 35, 35},  // at the left edge
      {"LineupPage10", "标签EX5", 8, 184, 48, 16},
      {"LineupPage10", "图片框EX16", 170, 222, 30, 30},
      {"LineupPage11", "图片框EX37", 8, 325, 432, 198},
      {"LineupPage11", "图片框EX38", 296, 208, 35, 35},
      {"LineupPage12", "标签EX5", 16, 600, 128, 32},  // item priority above the replaceable champions
      {"LineupPage12", "图片框EX36", 160, 656, 280, 88},
      {"LineupPage13", "图片框EX38", 400, 216, 35, 35},  // beyond the third recipe
      {"LineupPage13", "按钮EX6", 272, 296, 168, 24},
  };
  for (const Case& c : cases) {
    // The control is looked up in the template, not the live window, so no page needs to be
    // opened.
    const ControlTemplate* t = ui.find_template(c.window)->control(c.control);
    ASSERT_NE(t, nullptr) << c.window << " " << c.control;
    EXPECT_EQ(std::tie(t->x, t->y, t->width, t->height), std::tie(c.x, c.y, c.w, c.h)) << c.window << " " << c.control;
  }
}

// Checks that ninth slots no stage fills stay empty and tipless through late, early, mid and late.
TEST_F(PageContents, NinthSlotsThatNoStageFillsStayEmptyAndTipless) {
  for (auto [window, slot] : {std::pair{"LineupPage4", "图片框EX40"}, std::pair{"LineupPage8", "图片框EX36"}}) {
    SCOPED_TRACE(window);
    const PageCase& c = page_case(window);
    reopen(c);
    // Clearing after reopen keeps the early set-up, which never touches the ninth slot, out of the
    // count.
    backend.changes.clear();
    for (const char* b : {"按钮EX3", "按钮EX1", "按钮EX2", "按钮EX3"}) {
      click(window, b);
      EXPECT_EQ(shows(window, slot), "");
      EXPECT_EQ(hover_tip(window, slot), "");
    }
    int writes = 0;
    for (const auto& w : backend.picture_writes(window))
      if (w.control == slot) {
        ++writes;
        EXPECT_TRUE(w.picture.empty());
      }
    // Four clicks clear the row four times, and the two late clicks each write the ninth slot
    // empty once more, making 6. Every one of these writes is empty.
    EXPECT_EQ(writes, 4 + 2);  // each clearing, and each 后期 once more
    // The late stage's eighth slot keeps its tip: 锤石 on page 4, 璐璐 on page 8.
    EXPECT_EQ(hover_tip(window, "图片框EX8"), window == std::string("LineupPage4") ? "锤石" : "璐璐");
  }
  // Page 6's 中期 writes its sixth slot empty and gives it no tip.
  reopen(page_case("LineupPage6"));
  click("LineupPage6", "按钮EX2");
  EXPECT_EQ(shows("LineupPage6", "图片框EX6"), "");
  EXPECT_EQ(hover_tip("LineupPage6", "图片框EX6"), "");
  EXPECT_EQ(hover_tip("LineupPage6", "图片框EX5"), "皮城执法官");
}

// Checks that a page's title comes from the page, and that a page opened from both catalogue pages
// is one window.
TEST_F(PageContents, TheTitleIsThePagesWhateverTheRowThatOpensItCalls) {
  // The catalogue row's label differs from page 4's title, which must not pick up the row's
  // wording.
  EXPECT_EQ(text("LineupCatalogue1", "标签EX29"), "战地机甲未来强袭斗");
  use(page_case("LineupPage4"));
  EXPECT_EQ(text("LineupPage4", "标签EX2"), "暗星重装未来狙星神师");

  // Page 10 from both catalogue pages: one window, the second time only brought forward.
  use(page_case("LineupPage10"));
  click("LineupPage10", "按钮EX3");
  click("LineupCatalogue1", "按钮EX11");
  // The count of built windows is kept, so the second opening can be shown to build nothing.
  const int built = backend.windows_built;
  EXPECT_EQ(text("LineupCatalogue2", "标签EX25"), "");
  EXPECT_EQ(text("LineupCatalogue2", "标签EX35"), "");
  // 按钮EX10 on catalogue page 2 also opens page 10. The window count stays the same, page 4 is
  // hidden, and the late stage is kept, so the existing window was only brought forward.
  click("LineupCatalogue2", "按钮EX10");
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_TRUE(visible("LineupPage10"));
  EXPECT_FALSE(visible("LineupPage4"));
  EXPECT_EQ(text("LineupPage10", "标签EX2"), "未来圣盾星剑士");
  EXPECT_EQ(text("LineupPage10", "标签EX1"), "后期阵容");
}

// Checks that core portraits carry no tip, while the same champion in the row has one.
TEST_F(PageContents, CorePortraitsShowNoTipEvenForChampionsTheRowNames) {
  struct Case {
    const char* window;
    const char* core;
    const char* slot;  // where 后期 puts the same champion
    const char* champion;
  };
  const Case cases[] = {
      {"LineupPage9", "图片框EX49", "图片框EX6", "提莫"},
      {"LineupPage9", "图片框EX20", "图片框EX4", "纳尔"},
      {"LineupPage11", "图片框EX10", "图片框EX5", "维克托"},
      {"LineupPage13", "图片框EX38", "图片框EX7", "维克托"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.core);
    // The page is opened only when needed, so page 9's two cases share one window.
    if (!ui.is_window_loaded(c.window) || !visible(c.window)) use(page_case(c.window));
    // The late stage is the one that places the same champion in the row.
    click(c.window, "按钮EX3");
    EXPECT_EQ(shows(c.window, c.core), c.champion);
    EXPECT_EQ(hover_tip(c.window, c.core), "");
    EXPECT_EQ(hover_tip(c.window, c.slot), c.champion);
  }
}

// Checks that page 11's late stage drops 魔腾 from every control, and that the mid stage brings it
// back to slot 1.
TEST_F(PageContents, PageElevenShowsNoMotenOnceTheLateStageIsUp) {
  use(page_case("LineupPage11"));
  click("LineupPage11", "按钮EX3");
  EXPECT_EQ(shows("LineupPage11", "图片框EX1"), "安妮");
  // Scans every live control, core bands included, so 魔腾 shown anywhere on the page fails.
  for (const auto& control : ui.window("LineupPage11")->controls)
    EXPECT_NE(picture_name(control.picture), "魔腾") << control.tmpl->name;
  click("LineupPage11", "按钮EX2");
  EXPECT_EQ(shows("LineupPage11", "图片框EX1"), "魔腾");
}

// Checks controls whose only event is a mouse_move bound to noop.
TEST_F(PageContents, ControlsBoundToNothingChangeNothing) {
  for (auto [window, control] : {std::pair{"LineupPage4", "标签EX7"}, std::pair{"LineupPage4", "图片框EX36"},
                                 std::pair{"LineupPage13", "图片框EX37"}}) {
    SCOPED_TRACE(std::string(window) + " " + control);
    const ControlTemplate* t = ui.find_template(window)->control(control);
    ASSERT_TRUE(t);
    // The template must bind exactly one event, mouse_move to "noop".
    EXPECT_EQ(t->events, (std::map<std::string, std::string>{{"mouse_move", "noop"}}));
    reopen(page_case(window));
    backend.changes.clear();
    // Enters, moves, waits a full second and leaves, then processes events. Nothing may be
    // written, no tip may show, and the page stays collapsed.
    ui.mouse_enter(window, control);
    ui.mouse_move(window, control);
    backend.advance(1000);
    ui.mouse_leave(window, control);
    ui.process_events();
    EXPECT_TRUE(backend.changes.empty());
    EXPECT_FALSE(ui.shown_tip());
    EXPECT_EQ(height(window), page_case(window).collapsed);
  }
}

}  // namespace
}  // namespace guide_test
