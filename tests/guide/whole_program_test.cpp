// The lineup guide inside the whole program, from the real MainBar.
#include "support/app_fixture.h"

namespace {

using ui::Prop;

// Runs the real program through AppFixture. visible() reads a window's Visible property, and any
// nonzero value counts as shown.
class GuideInProgram : public AppFixture {
 protected:
  bool visible(const std::string& window) { return ui.read_property(window, Prop::Visible) != 0; }
};

TEST_F(GuideInProgram, FromTheBarThroughTheCatalogueToALineupPageAndBack) {
  start();
  click("MainBar", "按钮EX1");  // 查看阵容
  const ui::WindowState* cat = ui.window("LineupCatalogue1");
  ASSERT_NE(cat, nullptr);
  EXPECT_TRUE(cat->visible);
  EXPECT_EQ(cat->tmpl->role, "LineupCatalogue");
  EXPECT_EQ(std::tuple(cat->x, cat->y, cat->width, cat->height), std::tuple(64, 120, 813, 436));
  EXPECT_TRUE(shown("MainBar", "按钮EX2"));

  // 按钮EX11 is the paging button on both catalogue pages: on page 1 it moves forward, and on page 2
  // it moves back, hiding the page it was clicked on.
  click("LineupCatalogue1", "按钮EX11");  // 下一页
  EXPECT_TRUE(visible("LineupCatalogue2"));
  EXPECT_FALSE(visible("LineupCatalogue1"));
  click("LineupCatalogue2", "按钮EX11");  // 上一页
  EXPECT_TRUE(visible("LineupCatalogue1"));

  click("LineupCatalogue1", "按钮EX1");  // 使用 on row 2
  const ui::WindowState* page = ui.window("LineupPage2");
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->visible);
  EXPECT_EQ(page->owner, "MainBar");
  // The lineup page opens at the top of the screen, 318 high; one click on 按钮EX5 makes it 616
  // high.
  EXPECT_EQ(std::tuple(page->x, page->y, page->height), std::tuple(1423, 0, 318));
  click("LineupPage2", "按钮EX5");
  EXPECT_EQ(ui.read_property("LineupPage2", Prop::Height), 616);

  click("MainBar", "按钮EX2");  // 关闭阵容查看 hides both pages and keeps them
  EXPECT_FALSE(visible("LineupCatalogue1"));
  EXPECT_TRUE(ui.is_window_loaded("LineupCatalogue1"));
  EXPECT_TRUE(visible("LineupPage2"));  // lineup pages are not the catalogue's to hide

  // Reopening from the bar loads only page 1, because catalogue page 2 was dropped. 图片按钮EX6 then
  // unloads page 1 and swaps the bar's buttons back, while the lineup page stays loaded.
  click("MainBar", "按钮EX1");  // a fresh page 1
  EXPECT_TRUE(visible("LineupCatalogue1"));
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue2"));
  click("LineupCatalogue1", "图片按钮EX6");
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue1"));
  EXPECT_FALSE(shown("MainBar", "按钮EX2"));
  EXPECT_TRUE(shown("MainBar", "按钮EX1"));
  EXPECT_TRUE(ui.is_window_loaded("LineupPage2"));
}

TEST_F(GuideInProgram, HoveringACataloguePortraitShowsTheChampionsName) {
  start();
  click("MainBar", "按钮EX1");
  // Moves the clock to the next multiple of 500 ms: at 1230 it advances 270 to 1500. The hover
  // then starts on that boundary, and the 500 ms advance after it ends on the next one.
  backend.advance(500 - backend.now_ms() % 500);
  ui.mouse_enter("LineupCatalogue1", "图片框EX90");
  backend.advance(500);
  ASSERT_TRUE(ui.shown_tip());
  EXPECT_EQ(ui.shown_tip()->text, "女警");
}

}  // namespace
