// Lineup pages 14 to 19 inside the whole program: opened from the rows of catalogue page 2, with
// their stages, tips, plus signs, heights and play notes checked against values typed here.
#include <set>

#include "app/program.h"
#include "guide_fixture.h"
#include "shell/shell.h"

using namespace common;

namespace {

using guide_test::picture_name;
using ui::Prop;

// Fixture that runs the whole program with a recording backend. The helpers below read state back
// through the layer; hover also moves the backend's clock, so tests that hover see time pass.
class PageContentsAndPlayNotes : public test_support::LayerTest<guide_test::RecordingBackend> {
 protected:
  // The program as it starts (four notices confirmed, the appeal closed), then 查看阵容 and 下一页.
  PageContentsAndPlayNotes() {
    // The program is installed before any notice appears. The four scripted clicks are queued
    // ahead so that each startup notice finds its 按钮EX_确认 answer waiting.
    app::install(ui);
    for (int i = 0; i < 4; ++i) backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(ui);
    // The appeal may or may not be open after start-up, so it is closed only when loaded.
    // Processing events lets the close land before MainBar is clicked.
    if (ui.is_window_loaded("DonationAppeal")) {
      ui.close_box("DonationAppeal");
      ui.process_events();
    }
    // 按钮EX1 on MainBar opens catalogue page 1. Its 按钮EX11 then turns to catalogue page 2, whose
    // rows PagesTable clicks.
    click("MainBar", "按钮EX1");
    click("LineupCatalogue1", "按钮EX11");
  }

  // Every click is followed by process_events, so handlers queued by the click have run before a
  // test reads any state.
  void click(const std::string& window, const std::string& control) {
    ui.click(window, control);
    ui.process_events();
  }
  // Opens a page the way its row's "使用" does, without the catalogue.
  void open_page(const std::string& page) {
    // Visible is written before load_window so that the page comes up shown, owned by MainBar like
    // a page opened from a catalogue row.
    ui.write_property(page, Prop::Visible, 1);
    ui.load_window(page, "MainBar");
  }
  std::string shows(const std::string& window, const std::string& control) {
    // An empty slot reads as "", which the tables use for slots a stage leaves blank.
    return picture_name(ui.read_picture(window, control));
  }
  std::string tip(const std::string& window, const std::string& control) {
    const auto& t = ui.window(window)->control(control)->tip;
    // "(none)" tells a control with no tip at all apart from one whose tip text is empty, which a
    // plain "" could not.
    return t ? t->text : "(none)";
  }
  std::string text(const std::string& window, const std::string& control) { return ui.read_text(window, control); }
  int height(const std::string& window) { return ui.read_property(window, Prop::Height); }
  const ui::ControlState& control(const std::string& window, const std::string& name) {
    return *ui.window(window)->control(name);
  }
  // What the kit's timer shows after hovering the control for half a second.
  std::string hover(const std::string& window, const std::string& control) {
    // Aligns the clock to the next 500 ms boundary before entering. For example, at 1230 ms it
    // advances 270 ms to 1500; at exactly 1000 ms it advances a full 500. The hover then starts on
    // a tick, and the 500 ms that follows covers exactly one period of the timer.
    backend.advance(500 - backend.now_ms() % 500);
    ui.mouse_enter(window, control);
    backend.advance(500);
    const auto& shown = ui.shown_tip();
    // A tip counts only if the one shown belongs to this control; a tip left from another control,
    // or none, yields "".
    std::string out = shown && shown->control == control ? shown->text : "";
    // Leaving the control clears the hover, so the next call starts with no tip shown.
    ui.mouse_leave(window, control);
    return out;
  }
};

// A stage, slot by slot along the row: "name" shows that portrait and gets the tip "name";
// "picture|tip" shows the picture with another tip ("|tip": nothing shown, a tip all the same);
// "" is a slot the stage leaves empty and untouched. Missing trailing slots are "".
using StageSlots = std::vector<std::string>;

// One row of the table per page. It holds the page's catalogue button, title, heights, the three
// stages and the plus signs, all typed by hand.
struct PageCase {
  const char* window;
  const char* use;    // its "使用" on catalogue page 2
  const char* title;
  const char* ninth;  // the ninth slot of the row; "" on an eight-slot row
  // Window heights for the collapsed, middle and full states, reached through 按钮EX5 and 按钮EX6.
  int collapsed, middle, full;
  const char* more_caption;  // 按钮EX6 as the template has it
  StageSlots early, mid, late;
  std::set<int> plus_signs;  // the 图片框EX numbers that show PlusSign
};

// Pages 14 to 19, in the order their rows are clicked. Page 19 has an eight-slot row, and its late
// stage has two slots that carry a tip but no picture.
const PageCase kPages[] = {
    {"LineupPage14", "按钮EX3", "圣盾龙王", "图片框EX51", 325, 685, 839, "查看玩法说明",
     {"皇子", "赵信", "洛"},
     {"皇子", "赵信", "洛", "卡尔玛", "蛇女", "妮寇"},
     {"厄加特", "龙王", "皇子", "赵信", "洛", "寒冰", "妮寇", "索拉卡", "璐璐"},
     {30, 31, 32, 33, 34, 35}},
    {"LineupPage15", "按钮EX5", "霞洛星神剑", "图片框EX50", 413, 724, 861, "查看玩法说明",
     {"皇子", "剑姬", "逆羽", "慎"},
     {"皇子", "剑姬", "逆羽", "慎", "洛", "伊泽瑞尔"},
     {"皇子", "剑姬", "逆羽", "洛", "刀妹", "艾克", "慎", "剑圣", "锐雯"},
     {30, 31, 32, 33, 34, 35, 39, 43, 47}},
    {"LineupPage16", "按钮EX6", "宇航员斗枪", "图片框EX49", 413, 653, 833, "查看玩法说明",
     {"日女", "男枪", "剑姬", "卢锡安"},
     {"日女", "机器人", "泰坦", "卢锡安", "伊泽瑞尔|伊泽", "皮城执法官"},
     {"伊泽瑞尔", "纳尔", "金克丝", "石头人", "泰坦", "巴德", "索拉卡", "猴子", "龙王"},
     {30, 31, 32, 33, 34, 35, 39, 43, 47}},
    {"LineupPage17", "按钮EX7", "源计划狙神", "图片框EX49", 413, 661, 826, "查看玩法说明",
     {"皮城女警", "波比", "日女", "剑姬", "薇恩"},
     {"日女", "剑姬", "卢锡安", "薇恩", "皮城执法官", "刀妹"},
     {"薇恩", "刀妹", "艾克", "日女", "剑姬", "寒冰", "皮城执法官", "猴子", "锤石"},
     {30, 31, 32, 33, 39}},
    {"LineupPage18", "按钮EX8", "新圣盾秘星神", "图片框EX50", 413, 660, 860, "查看玩法说明",
     {"卡牌大师", "皮城女警", "波比", "日女"},
     {"皇子", "赵信", "洛", "卡尔玛", "妮寇", "索拉卡"},
     {"赵信", "蛇女", "厄加特", "皇子", "洛", "寒冰", "卡尔玛", "索拉卡", "璐璐"},
     {30, 31, 32, 33, 34, 35, 39, 44, 47}},
    {"LineupPage19", "按钮EX9", "我不是锤神", "", 340, 628, 724, "查看可替换英雄",
     {"皮城女警", "日女", "波比"},
     {"皮城女警", "日女", "波比", "卡牌大师", "佐伊"},
     {"波比", "卡牌大师|卡牌", "佐伊", "|光辉", "辛德拉", "|大眼睛", "猴子", "泽拉斯"},
     {30, 31, 32, 33, 34, 35}},
};

// Builds the stage row in slot order: 图片框EX1 to 图片框EX8, then the ninth box if there is one. Page
// 14 gives nine boxes ending in 图片框EX51; page 19's "" stops at eight, because *c.ninth is the
// terminating zero.
std::vector<std::string> row_of(const PageCase& c) {
  std::vector<std::string> row;
  for (int k = 1; k <= 8; ++k) row.push_back("图片框EX" + std::to_string(k));
  if (*c.ninth) row.push_back(c.ninth);
  return row;
}

// Adds a row check shared by the table test; each page's row comes from row_of.
class PagesTable : public PageContentsAndPlayNotes {
 protected:
  // Checks the row as a stage leaves it: pictures, and tips on the stage's slots. Returns how many
  // slots the stage fills.
  std::size_t expect_row(const PageCase& c, const StageSlots& stage) {
    // A stage longer than the row fails here, before the loop reads past its end.
    const auto row = row_of(c);
    EXPECT_LE(stage.size(), row.size());
    std::vector<std::string> pictures, want_pictures, tips, want_tips;
    std::size_t filled = 0;
    for (std::size_t k = 0; k < row.size(); ++k) {
      // Slots beyond the stage's list count as "", meaning empty and untouched.
      const std::string entry = k < stage.size() ? stage[k] : "";
      const auto bar = entry.find('|');
      // The picture is whatever comes before '|'. So "伊泽瑞尔|伊泽" expects 伊泽瑞尔, and "|光辉" expects no
      // picture.
      want_pictures.push_back(bar == std::string::npos ? entry : entry.substr(0, bar));
      pictures.push_back(shows(c.window, row[k]));
      // Empty entries check only the picture. They take part in neither the tip list nor the
      // count.
      if (entry.empty()) continue;
      // Tip-only entries such as "|大眼睛" still count as filled, because the stage writes a tip
      // there.
      ++filled;
      // The tip is the part after '|', or the whole entry when there is no bar; "卡牌大师|卡牌" expects
      // the tip 卡牌.
      want_tips.push_back(bar == std::string::npos ? entry : entry.substr(bar + 1));
      tips.push_back(tip(c.window, row[k]));
    }
    // Comparing whole vectors reports every mismatched slot of the row in one failure.
    EXPECT_EQ(pictures, want_pictures);
    EXPECT_EQ(tips, want_tips);
    return filled;
  }
};

// Each row's 使用 is clicked on the same catalogue page 2 in turn, with no reset between pages, so
// the pages opened earlier stay loaded.
TEST_F(PagesTable, EachRowOpensItsPageWithItsStagesTipsPlusSignsAndHeights) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.window);
    click("LineupCatalogue2", c.use);
    const ui::WindowState* w = ui.window(c.window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible);
    // A page opened from its row belongs to MainBar, not to the catalogue it was clicked on.
    EXPECT_EQ(w->owner, "MainBar");
    EXPECT_EQ(text(c.window, "标签EX2"), c.title);
    EXPECT_EQ(height(c.window), c.collapsed);
    EXPECT_EQ(text(c.window, "标签EX1"), "前期过渡");

    // Set-up shows the early stage and leaves every other slot of the row untouched.
    const std::size_t early_slots = expect_row(c, c.early);
    // The early stages in the table have no blank entries, so early_slots is where they stop. On
    // page 14, slots 4 to 9 must carry no tip yet.
    for (std::size_t k = early_slots; k < row_of(c).size(); ++k) EXPECT_EQ(tip(c.window, row_of(c)[k]), "(none)");
    std::set<int> plus;
    // Collects the number after the prefix of every picture control showing PlusSign. For example,
    // 图片框EX30 gives 30. Comparing these as a set ignores control order.
    for (const auto& ctl : w->controls)
      if (ctl.tmpl->kind == ControlKind::Picture && picture_name(ctl.picture) == "PlusSign")
        plus.insert(std::stoi(ctl.tmpl->name.substr(std::string("图片框EX").size())));
    EXPECT_EQ(plus, c.plus_signs);

    struct Step {
      const char* button;
      const char* label;
      const StageSlots* stage;
    };
    // The steps reach each stage from a different predecessor: early to mid, mid to late, late to
    // early, early to late, then late to mid. A stage that depended on the one before it would
    // show up here.
    for (const Step& s : {Step{"按钮EX2", "中期过渡", &c.mid}, Step{"按钮EX3", "后期阵容", &c.late},
                          Step{"按钮EX1", "前期过渡", &c.early}, Step{"按钮EX3", "后期阵容", &c.late},
                          Step{"按钮EX2", "中期过渡", &c.mid}}) {
      SCOPED_TRACE(s.label);
      // The count is taken before the click, so only this click's writes are measured.
      const std::size_t before = backend.picture_writes(c.window).size();
      click(c.window, s.button);
      EXPECT_EQ(text(c.window, "标签EX1"), s.label);
      // filled is the stage's own slot count. Added to the row size, it gives the expected number
      // of writes; for page 14's mid stage that is 9 clears plus 6 writes, 15 in all.
      const std::size_t filled = expect_row(c, *s.stage);
      // The click clears the whole row, then writes the stage's slots.
      EXPECT_EQ(backend.picture_writes(c.window).size() - before, row_of(c).size() + filled);
    }

    // Every move of the height table: from collapsed 按钮EX6 only reaches the middle height.
    enum { C, M, F };
    // One click of the height buttons, the index of the height it should reach, and the captions
    // both buttons must show afterwards.
    struct Toggle {
      const char* button;
      int to;
      const char* expand_caption;
      const char* more_caption;
    };
    // Starting collapsed, the clicks reach M, F, C, M, F, M, C. 按钮EX6 moves between middle and
    // full, going up from middle and down from full. 按钮EX5 goes to collapsed from full or middle,
    // and to middle from collapsed. The expected captions follow each state.
    const Toggle toggles[] = {
        {"按钮EX6", M, "展开", "展开"}, {"按钮EX6", F, "展开", "收起"}, {"按钮EX5", C, "展开", "收起"},
        {"按钮EX5", M, "收起", "收起"}, {"按钮EX6", F, "收起", "收起"}, {"按钮EX6", M, "收起", "展开"},
        {"按钮EX5", C, "展开", "展开"},
    };
    // Indexed by the enum, so C, M and F pick the page's own collapsed, middle and full heights.
    const int heights[] = {c.collapsed, c.middle, c.full};
    // Before any toggle, 按钮EX5 reads 展开 and 按钮EX6 keeps its template caption, which is 查看可替换英雄 on
    // page 19.
    EXPECT_EQ(text(c.window, "按钮EX5"), "展开");
    EXPECT_EQ(text(c.window, "按钮EX6"), c.more_caption);
    for (const Toggle& t : toggles) {
      // The height before the click goes into failure messages, since the same button behaves
      // differently from different heights.
      const int from = height(c.window);
      click(c.window, t.button);
      EXPECT_EQ(height(c.window), heights[t.to]) << t.button << " at " << from;
      EXPECT_EQ(text(c.window, "按钮EX5"), t.expand_caption) << t.button << " at " << from;
      EXPECT_EQ(text(c.window, "按钮EX6"), t.more_caption) << t.button << " at " << from;
    }
  }
  // Each "使用" hid the page before it; all six stay loaded.
  for (const PageCase& c : kPages)
    EXPECT_EQ(ui.read_property(c.window, Prop::Visible), std::string(c.window) == "LineupPage19") << c.window;
}

// Checks, for pages 14 to 18, that the middle height cuts the window just above the play-note
// buttons. Page 19 is checked separately against its own middle height of 628.
TEST_F(PageContentsAndPlayNotes, MiddleHeightEndsAbovePlayNotesWhichShowOnlyAtFullHeight) {
  struct Case {
    const char* window;
    int middle, full, notes_y;
  };
  // notes_y is the shared y of the five play-note buttons on each page, typed here next to that
  // page's middle and full heights.
  for (const Case& c : {Case{"LineupPage14", 685, 839, 688}, Case{"LineupPage15", 724, 861, 728},
                        Case{"LineupPage16", 653, 833, 656}, Case{"LineupPage17", 661, 826, 664},
                        Case{"LineupPage18", 660, 860, 664}}) {
    SCOPED_TRACE(c.window);
    open_page(c.window);
    // From a freshly opened, collapsed page, 按钮EX5 leads to the middle height.
    click(c.window, "按钮EX5");
    ASSERT_EQ(height(c.window), c.middle);
    // All five play-note buttons sit on one line, 24 pixels high.
    for (const char* b : {"按钮EX7", "按钮EX8", "按钮EX9", "按钮EX10", "按钮EX11"}) {
      EXPECT_EQ(control(c.window, b).y, c.notes_y) << b;
      EXPECT_EQ(control(c.window, b).height, 24) << b;
    }
    // The middle height must end above the buttons; page 14 stops at 685, while they start at 688.
    EXPECT_LT(c.middle, c.notes_y);
    const ui::ControlState& note = control(c.window, "标签EX4");
    // The note label lies below the buttons yet fits inside the full height, so only full height
    // shows it.
    EXPECT_GT(note.y, c.notes_y);
    EXPECT_LE(note.y + note.height, c.full);
  }
  // Page 19's middle height shows the whole positioning board; "可替换" waits for the full one.
  open_page("LineupPage19");
  // The board must end within page 19's middle height of 628.
  const ui::ControlState& board = control("LineupPage19", "图片框EX37");
  EXPECT_LE(board.y + board.height, 628);
  // Both the note label and the bottom of 图片框EX11 reach past 628, so they only come into view at
  // full height.
  EXPECT_GT(control("LineupPage19", "标签EX4").y, 628);
  EXPECT_GT(control("LineupPage19", "图片框EX11").y + control("LineupPage19", "图片框EX11").height, 628);
}

// One play-note button, its caption, and pieces its note text must start with, contain and end
// with.
struct NoteCase {
  const char* window;
  const char* button;  // in on-screen order, left to right
  const char* caption;
  const char* head;
  // An empty odd never fails. std::string::find("") returns 0, which is never npos.
  const char* odd;  // a stretch with a blank or a half-width sign that must survive ("" if none)
  const char* tail;
};

// Grouped by page, in on-screen order from left to right. On pages 15 to 18, that order is not the
// order of the button numbers; page 15, for example, runs EX7, EX8, EX11, EX9, EX10.
const NoteCase kNotes[] = {
    {"LineupPage14", "按钮EX7", "前期过度", "前期利用圣盾牌打工，", "尽可能打连胜，", "经济血量要求很高"},
    {"LineupPage14", "按钮EX8", "搜牌节奏", "速八出至少一只龙王", "", "然后存钱上九追二星。"},
    {"LineupPage14", "按钮EX9", "阵型站位", "龙王顶在最边上，", "", "厄加特保证跟对面c位站对角。"},
    {"LineupPage14", "按钮EX10", "装备分析", "龙王纯肉当前排，", "", "水银保证持续输出。"},
    {"LineupPage14", "按钮EX11", "克制分析", "这个阵容非常依赖铲子，-定要", "", "血量以及经济的掌控"},
    {"LineupPage15", "按钮EX7", "前期过度", "出门优先抢攻速，", "", "如女警卡利息也可以卖。"},
    {"LineupPage15", "按钮EX8", "搜牌节奏", "前期不升人口，", "1星EZ， 比2星女警", "血量要是不稳，不上9也行。"},
    {"LineupPage15", "按钮EX11", "阵型站位", "皇子居中加攻速，", "", "优先对着提莫，维克托，纳尔，艾克这些单位。"},
    {"LineupPage15", "按钮EX9", "装备分析", "优先霞三件套:先轻语，", "装备要是满了,就给刀妹", "3源最好都带一个装备。"},
    {"LineupPage15", "按钮EX10", "克制分析", "没有天敌，", "2狙神， 走回之前", "也可以下6剑，上2秘或4秘来打。"},
    {"LineupPage16", "按钮EX7", "前期过度", "出门可抢攻速，", "大嘴+俄洛伊，", "2枪2斗士2战地机甲打工。"},
    {"LineupPage16", "按钮EX11", "搜牌节奏", "7人口已成型，", "", "每轮轮换上2秘术或3奥德赛。"},
    {"LineupPage16", "按钮EX8", "阵型站位", "如上图:纳尔和泰坦", "左右放巴德，EZ, 奶妈", "没火炮，金克丝就沉底即可。"},
    {"LineupPage16", "按钮EX9", "装备分析", "优先金克丝三件套:", "", "后期选秀有法强装就给龙王补输出。"},
    {"LineupPage16", "按钮EX10", "克制分析", "有猴子和泰坦2重装", "躲刺客位置， 找对面", "其次追三星纳尔。"},
    {"LineupPage17", "按钮EX7", "前期过度", "新版源计划对刀妹", "三源+ 2枪+2重装", "三源+ 2狙神+ 2重装在前期能让你特别强势。"},
    {"LineupPage17", "按钮EX11", "搜牌节奏", "由于VN的加入，", "每一源， 尽可能", "能享受更多羁绊带来的即时战斗力加成。"},
    {"LineupPage17", "按钮EX8", "阵型站位", "前排左右两边更容易被集火，", "完美落幕;刀妹", "锤石艾希掩护VN防钩;艾克FreeStyle。"},
    {"LineupPage17", "按钮EX9", "装备分析", "曙光、剑姬、蔚一人一件", "", "适合VN、刀妹、艾克携带的成品装。"},
    {"LineupPage17", "按钮EX10", "克制分析", "新版源计划狙神。", "过渡平滑， 装备", "速战速决。"},
    {"LineupPage18", "按钮EX7", "前期过度", "开局优先拿赵信装备，", "", "前期圣盾牌少可以重装过渡。"},
    {"LineupPage18", "按钮EX11", "搜牌节奏", "前期攒钱3-1上5人口，", "质量全2星，场. 上皇子", "9人口上艾希凑四星神。"},
    {"LineupPage18", "按钮EX8", "阵型站位", "皇子站前排给半场吃旗子，", "", "卡尔玛签赵信给盾。"},
    {"LineupPage18", "按钮EX9", "装备分析", "赵信:龙牙反甲狂徒/泰坦蛇女:", "", "伏击之爪复活甲/水银。"},
    {"LineupPage18", "按钮EX10", "克制分析", "阵容成型后能抗能J有肉有输出，", "", "打刺客注意洛赵信沉底。"},
};

// The note label's template text, shown until the first play-note click.
const std::pair<const char*, const char*> kNoteTemplates[] = {
    {"LineupPage14",
     "前期利用圣盾牌打工，或者用质量高的重装打工度过前期。尽可能打连\r\n胜，因为这个阵容需要两个五费大哥。"
     "经济血量要求很高\r\n"},
    {"LineupPage15", "出门优先抢攻速，拳套，大剑均可。3剑过度，只留体系内牌，其他吃利息。如女警卡利息也可以卖。"},
    {"LineupPage16",
     "出门]可抢攻速，拳套，大剑或红霸符散件。3源计划2枪，卢锡安带装备\r\n打工最佳。中期如能上EZ，蔚，机器人，"
     "配合3源2重装，过度基本无敌\r\n稳血。如没来卢锡安的3源，备选用大嘴+俄洛伊，2枪2斗士2战地机甲\r\n打工。\r\n"},
    {"LineupPage17",
     "新版源计划对刀妹的装备需求不再苛刻，首轮选秀可以无视装备选择曙\r\n"
     "光或剑姬，以提高三源的形成效率，如果要为VN拿大剑也是个不错的\r\n"
     "方案。前期过度路线并不是固定的，可以使用经典的卢锡安红BUFF、三\r\n"
     "源+ 2枪+2重装的方式，也可以2重装+2未来，具体取决于你的来牌。\r\n"
     "但如果VN来的早，三源+ 2狙神+ 2重装在前期能让你特别强势。\r\n"},
    {"LineupPage18", "开局优先拿赵信装备，护甲魔抗很好拿。前期圣盾牌少可以重装过渡。\r\n"},
};

// Removes every occurrence of part by searching again from the start after each erase. For
// example, "a\r\nb\r\n" without "\r\n" gives "ab".
std::string without(std::string s, const std::string& part) {
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
  return s;
}

// Walks the notes in table order and checks two things: that the buttons stand left to right, and
// that clicking one again rewrites its note.
TEST_F(PageContentsAndPlayNotes, PlayNotesStandInOrderAndWriteTheirTextWholeEvenWhenAlreadyShown) {
  // The x of the previous button on each page, used to check that the table's order matches the
  // screen.
  std::map<std::string, int> last_x;
  for (const NoteCase& n : kNotes) {
    SCOPED_TRACE(std::string(n.window) + " " + n.button);
    // Each page is opened once; its later notes reuse the window already loaded.
    if (!ui.is_window_loaded(n.window)) open_page(n.window);
    EXPECT_EQ(text(n.window, n.button), n.caption);
    const int x = control(n.window, n.button).x;
    if (last_x.count(n.window)) {
      // x must grow strictly, so two buttons at the same x, or a table row out of screen order,
      // fail here.
      EXPECT_GT(x, last_x[n.window]);
    }
    last_x[n.window] = x;

    click(n.window, n.button);
    // The written note is one line. The checks take its head, its odd stretch and its tail, and
    // reject any \n or \r.
    const std::string note = text(n.window, "标签EX4");
    EXPECT_TRUE(note.starts_with(n.head)) << note;
    EXPECT_NE(note.find(n.odd), std::string::npos) << note;
    EXPECT_TRUE(note.ends_with(n.tail)) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos);
    EXPECT_EQ(note.find('\r'), std::string::npos);

    // Changes are cleared so that only the repeated click's writes are counted.
    backend.changes.clear();
    click(n.window, n.button);  // the label already shows it: written again all the same
    // Exactly one change must follow, to 标签EX4, with the same text, even though the label already
    // shows it. The button's caption is left as it was.
    ASSERT_EQ(backend.changes.size(), 1u);
    EXPECT_EQ(backend.changes[0].control, "标签EX4");
    EXPECT_EQ(backend.changes[0].text, note);
    EXPECT_EQ(text(n.window, n.button), n.caption);
  }
  // Notes come from five pages, 14 to 18.
  EXPECT_EQ(last_x.size(), 5u);
}

// For each page, checks that the note label keeps its template text, line ends included, until a
// play-note button is clicked.
TEST_F(PageContentsAndPlayNotes, NoteLabelShowsItsTemplateTextUntilTheFirstPlayNoteClick) {
  for (const auto& [window, template_text] : kNoteTemplates) {
    SCOPED_TRACE(window);
    open_page(window);
    EXPECT_EQ(text(window, "标签EX4"), template_text);
    // Stage and height clicks, including a full expand and collapse, must leave the note text
    // alone.
    for (const char* b : {"按钮EX2", "按钮EX3", "按钮EX1", "按钮EX5", "按钮EX6", "按钮EX6", "按钮EX5"}) click(window, b);
    EXPECT_EQ(text(window, "标签EX4"), template_text);
    // 按钮EX7 is the first note button on every page here.
    click(window, "按钮EX7");
    const std::string early_note = text(window, "标签EX4");
    // The early note is the template text without its line ends (and, on page 16, its stray "]").
    EXPECT_EQ(early_note, without(without(template_text, "\r\n"), "]"));
    // 按钮EX10 must switch to a different note, so that the template text can be seen coming back
    // later.
    click(window, "按钮EX10");
    EXPECT_NE(text(window, "标签EX4"), early_note);
    // 按钮EX4 closes the page, so the next open_page builds the window anew and its label starts
    // from the template again.
    click(window, "按钮EX4");
    open_page(window);  // built anew from the template
    EXPECT_EQ(text(window, "标签EX4"), template_text);
  }
}

// Counts page 17's picture writes at opening, grouped by control.
TEST_F(PageContentsAndPlayNotes, PageSeventeenWritesItsEmptyRecipesEmptyAndLeavesFourPlusSignsUnwritten) {
  open_page("LineupPage17");
  std::map<std::string, std::vector<std::string>> writes;
  // The writes are grouped by control in the order they happened, so a box written twice shows two
  // entries.
  for (const auto& w : backend.picture_writes("LineupPage17")) writes[w.control].push_back(picture_name(w.picture));
  // Exactly one write, and that write is empty.
  const std::vector<std::string> once_empty = {""};
  for (int n : {17, 24, 25, 19, 28, 29, 41, 42, 44, 45, 46, 48})
    EXPECT_EQ(writes["图片框EX" + std::to_string(n)], once_empty) << n;
  // These boxes carry plus signs on other pages. Page 17 must never write them and must show
  // nothing in them.
  for (int n : {34, 35, 43, 47}) {
    EXPECT_FALSE(writes.count("图片框EX" + std::to_string(n))) << n;
    EXPECT_EQ(shows("LineupPage17", "图片框EX" + std::to_string(n)), "") << n;
  }
  // Only the first recipe of bands 2 and 3 shows.
  const std::pair<const char*, const char*> first_recipes[] = {
      {"图片框EX10", "刀妹"},     {"图片框EX16", "窃贼手套"}, {"图片框EX20", "拳套"},     {"图片框EX21", "拳套"},
      {"图片框EX33", "PlusSign"}, {"图片框EX36", "艾克"},     {"图片框EX37", "红霸符"},   {"图片框EX38", "巨人腰带"},
      {"图片框EX40", "锁子甲"},   {"图片框EX39", "PlusSign"}};
  // Each of these boxes holds the picture of the first recipe of its band.
  for (const auto& [box, picture] : first_recipes) EXPECT_EQ(shows("LineupPage17", box), picture) << box;
}

// Checks controls whose placement or naming breaks the usual pattern, by position and by the
// picture each shows.
TEST_F(PageContentsAndPlayNotes, CoreBandOddities) {
  struct Case {
    const char* window;
    const char* box;
    int x, y;
    const char* picture;
  };
  const Case cases[] = {
      // The middle item of band 3 stands at x 256 on pages 15 to 17.
      {"LineupPage15", "图片框EX41", 256, 304, "无尽之刃"},
      {"LineupPage16", "图片框EX41", 256, 304, "最后的轻语"},
      {"LineupPage17", "图片框EX41", 256, 304, ""},
      // Page 18's band 3 names its boxes out of x order.
      {"LineupPage18", "图片框EX45", 254, 304, "朔极之矛"},
      {"LineupPage18", "图片框EX41", 342, 304, "伏击之爪"},
      {"LineupPage18", "图片框EX43", 320, 344, "巨人腰带"},
      {"LineupPage18", "图片框EX49", 368, 344, "拳套"},
      {"LineupPage18", "图片框EX47", 260, 344, "PlusSign"},
      {"LineupPage18", "图片框EX44", 348, 344, "PlusSign"},
      // Page 19's items stand level with their core portrait; band 2 names 朔极之矛 twice.
      {"LineupPage19", "图片框EX13", 170, 144, "棘刺背心"},
      {"LineupPage19", "图片框EX10", 96, 240, "卡牌大师"},
      {"LineupPage19", "图片框EX17", 254, 240, "朔极之矛"},
      {"LineupPage19", "图片框EX19", 342, 240, "朔极之矛"},
      {"LineupPage19", "图片框EX35", 348, 280, "PlusSign"},
  };
  for (const Case& c : cases) {
    // Each page is opened on first use and kept for its later cases.
    if (!ui.is_window_loaded(c.window)) open_page(c.window);
    // Position is compared as one (x, y) pair, so a failure shows both coordinates.
    EXPECT_EQ(std::tuple(control(c.window, c.box).x, control(c.window, c.box).y), std::tuple(c.x, c.y))
        << c.window << " " << c.box;
    EXPECT_EQ(shows(c.window, c.box), c.picture) << c.window << " " << c.box;
  }
  // The window caption matches the title on page 18 and is empty on pages 15, 17 and 19.
  EXPECT_EQ(ui.window("LineupPage18")->tmpl->caption, "新圣盾秘星神");
  for (const char* page : {"LineupPage15", "LineupPage17", "LineupPage19"}) EXPECT_EQ(ui.window(page)->tmpl->caption, "");
  // "优先" in red over the first item of each band of page 19.
  for (const char* label : {"标签EX7", "标签EX5"}) {
    EXPECT_EQ(text("LineupPage19", label), "优先");
    EXPECT_EQ(control("LineupPage19", label).x, 168);
    EXPECT_EQ(control("LineupPage19", label).tmpl->color, 0xFF0000u);
  }
}

// Checks page 19's late stage: a shortened tip, and two slots named in tips with no portrait
// shown.
TEST_F(PageContentsAndPlayNotes, PageNineteenNamesTwoChampionsItHasNoPortraitOfAndShortensOneName) {
  open_page("LineupPage19");
  // In the mid stage, slot 4 shows 卡牌大师 with the full name as its tip.
  click("LineupPage19", "按钮EX2");
  EXPECT_EQ(shows("LineupPage19", "图片框EX4"), "卡牌大师");
  EXPECT_EQ(hover("LineupPage19", "图片框EX4"), "卡牌大师");
  // The late stage moves 卡牌大师 to slot 2 and shortens its tip to 卡牌, as "卡牌大师|卡牌" in the table
  // says.
  click("LineupPage19", "按钮EX3");
  EXPECT_EQ(shows("LineupPage19", "图片框EX2"), "卡牌大师");
  EXPECT_EQ(hover("LineupPage19", "图片框EX2"), "卡牌");
  // Slots 4 and 6 show no picture but still give the tips 光辉 and 大眼睛.
  for (auto [slot, name] : {std::pair{"图片框EX4", "光辉"}, std::pair{"图片框EX6", "大眼睛"}}) {
    EXPECT_EQ(shows("LineupPage19", slot), "");
    EXPECT_EQ(hover("LineupPage19", slot), name);
  }
  // Going back to mid must clear slots 6 to 8 that the late stage filled, since mid fills only
  // five slots.
  click("LineupPage19", "按钮EX2");
  for (const char* slot : {"图片框EX6", "图片框EX7", "图片框EX8"}) EXPECT_EQ(shows("LineupPage19", slot), "") << slot;
}

// Checks that slot 5's tip follows the stage and that the early stage clears slots the mid stage
// filled.
TEST_F(PageContentsAndPlayNotes, PageSixteensEzrealTipChangesWithTheStage) {
  open_page("LineupPage16");
  // In mid, slot 5 shows 伊泽瑞尔 but its tip is 伊泽.
  click("LineupPage16", "按钮EX2");
  EXPECT_EQ(hover("LineupPage16", "图片框EX5"), "伊泽");
  // In late, slot 5 holds 泰坦 with its own tip, and 伊泽瑞尔, now in slot 1, gets the full name.
  click("LineupPage16", "按钮EX3");
  EXPECT_EQ(hover("LineupPage16", "图片框EX5"), "泰坦");
  EXPECT_EQ(hover("LineupPage16", "图片框EX1"), "伊泽瑞尔");
  click("LineupPage16", "按钮EX2");
  // The early stage fills four slots, so the clear before it leaves slots 5 and 6 empty.
  click("LineupPage16", "按钮EX1");
  EXPECT_EQ(shows("LineupPage16", "图片框EX5"), "");
  EXPECT_EQ(shows("LineupPage16", "图片框EX6"), "");
}

}  // namespace
