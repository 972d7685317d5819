// What only one page or one pair of catalogue rows does; what every page does is in
// lineup_page_test.cpp over the table of the nineteen pages.
#include "guide_fixture.h"
#include "pages_table.h"

using namespace common;

namespace guide_test {
namespace {

// Every test here starts with the catalogue already open, so use() only has to turn to the row's
// catalogue page before clicking.
class PageOddities : public GuideTest {
 protected:
  PageOddities() { open_catalogue(); }

  // Clicks the row's "使用", turning the catalogue to its page first if need be.
  void use(const std::string& window) {
    const PageRow& p = page_row(window);
    // Two catalogue pages are assumed. When the row's page is unloaded or hidden, 按钮EX11 is
    // clicked on the other page, which is LineupCatalogue1 for any catalogue name but
    // LineupCatalogue1 itself.
    if (!ui.is_window_loaded(p.catalogue) || !visible(p.catalogue))
      click(p.catalogue == std::string("LineupCatalogue1") ? "LineupCatalogue2" : "LineupCatalogue1", "按钮EX11");
    click(p.catalogue, p.use);
  }
};

TEST_F(PageOddities, PageTwosThirdBoxLiesOutsideTheWindowAndIsNeverWritten) {
  open_page("LineupPage2");
  // The clicks end on the late stage after passing through every other stage, so a write to 图片框EX3
  // by any stage would appear in the writes checked below.
  for (const char* b : {"按钮EX3", "按钮EX2", "按钮EX1", "按钮EX3"}) click("LineupPage2", b);
  EXPECT_EQ(ui.window("LineupPage2")->control("图片框EX3")->x, -240);
  for (const auto& w : backend.picture_writes("LineupPage2")) EXPECT_NE(w.control, "图片框EX3");
}

TEST_F(PageOddities, TheTitleIsThePagesWhateverTheRowThatOpensItCalls) {
  EXPECT_EQ(text("LineupCatalogue1", "标签EX29"), "战地机甲未来强袭斗");
  // The catalogue row's label and the page's title differ, so the title must come from the page
  // and not from the row that opened it.
  use("LineupPage4");
  EXPECT_EQ(text("LineupPage4", "标签EX2"), "暗星重装未来狙星神师");

  // Page 10 from both catalogue pages: one window, the second time only brought forward.
  use("LineupPage10");
  click("LineupPage10", "按钮EX3");
  // Page 10 stays loaded at its late stage while the catalogue turns, so the click on 按钮EX10 must
  // find the existing window.
  click("LineupCatalogue1", "按钮EX11");
  // Comparing the count before and after the click proves the second opening built no new window.
  const int built = backend.windows_built;
  EXPECT_EQ(text("LineupCatalogue2", "标签EX25"), "");
  EXPECT_EQ(text("LineupCatalogue2", "标签EX35"), "");
  click("LineupCatalogue2", "按钮EX10");
  EXPECT_EQ(backend.windows_built, built);
  EXPECT_TRUE(visible("LineupPage10"));
  EXPECT_FALSE(visible("LineupPage4"));
  // The late-stage label set before the turn is still there, so the window was only raised and not
  // rebuilt.
  EXPECT_EQ(text("LineupPage10", "标签EX2"), "未来圣盾星剑士");
  EXPECT_EQ(text("LineupPage10", "标签EX1"), "后期阵容");
}

TEST_F(PageOddities, PageElevenShowsNoMotenOnceTheLateStageIsUp) {
  use("LineupPage11");
  click("LineupPage11", "按钮EX3");
  EXPECT_EQ(shows("LineupPage11", "图片框EX1"), "安妮");
  // Every control on the page is searched, not only the row.
  for (const auto& control : ui.window("LineupPage11")->controls)
    EXPECT_NE(picture_name(control.picture), "魔腾") << control.tmpl->name;
  click("LineupPage11", "按钮EX2");
  EXPECT_EQ(shows("LineupPage11", "图片框EX1"), "魔腾");
}

TEST_F(PageOddities, PageSeventeenLeavesFourPlusSignsOfItsEmptyRecipesUnwritten) {
  open_page("LineupPage17");
  // These four boxes get no write at all, not even an empty picture, and so show nothing.
  for (int n : {34, 35, 43, 47}) {
    for (const auto& w : backend.picture_writes("LineupPage17")) EXPECT_NE(w.control, box(n));
    EXPECT_EQ(shows("LineupPage17", box(n)), "") << n;
  }
}

TEST_F(PageOddities, PageNineteensMiddleHeightShowsTheWholeBoardAndLeavesTheReplaceablesForFullHeight) {
  open_page("LineupPage19");
  const ui::WindowState& w = *ui.window("LineupPage19");
  const ui::ControlState& board = *w.control("图片框EX37");
  // The board's bottom stays within 628 while the label and 图片框EX11 reach past it, so a window cut
  // at 628 shows the whole board and hides those two.
  EXPECT_LE(board.y + board.height, 628);
  EXPECT_GT(w.control("标签EX4")->y, 628);
  EXPECT_GT(w.control("图片框EX11")->y + w.control("图片框EX11")->height, 628);
}

TEST_F(PageOddities, PageNineteenMarksTheFirstItemOfEachBandFirstInRed) {
  open_page("LineupPage19");
  for (const char* label : {"标签EX7", "标签EX5"}) {
    const ui::ControlState& c = *ui.window("LineupPage19")->control(label);
    EXPECT_EQ(text("LineupPage19", label), "优先");
    EXPECT_EQ(c.x, 168);
    EXPECT_EQ(c.tmpl->color, 0xFF0000u);
  }
}

}  // namespace
}  // namespace guide_test
