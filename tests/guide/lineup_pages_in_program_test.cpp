// The nineteen LineupPages inside the whole program, each opened from its catalogue row.
#include "app/program.h"
#include "guide_fixture.h"
#include "pages_table.h"
#include "shell/shell.h"

namespace guide_test {
namespace {

using ui::Prop;

// Installs the whole program rather than the page handlers alone, and reads state back through
// read_text, read_property and read_picture.
class LineupPagesInProgram : public test_support::LayerTest<RecordingBackend> {
 protected:
  // The program as it starts (four notices confirmed, the appeal closed), then 查看阵容.
  LineupPagesInProgram() {
    app::install(ui);
    for (int i = 0; i < 4; ++i) backend.script_click("NoticeBox", "按钮EX_确认");
    shell::load_main_bar(ui);
    // The appeal is closed only when start-up has loaded it, so the fixture holds either way.
    if (ui.is_window_loaded("DonationAppeal")) {
      ui.close_box("DonationAppeal");
      ui.process_events();
    }
    click("MainBar", "按钮EX1");
  }

  void click(const std::string& window, const std::string& control) {
    ui.click(window, control);
    ui.process_events();
  }
  // Visibility is read as a property, with nonzero meaning shown.
  bool visible(const std::string& window) { return ui.read_property(window, Prop::Visible) != 0; }
  std::vector<std::string> row_shows(const PageRow& p) {
    std::vector<std::string> out;
    for (int n : p.row) out.push_back(picture_name(ui.read_picture(p.window, box(n))));
    return out;
  }
  // The tips on the slots stage `s` gives one, against what it gives them.
  void expect_stage_tips(const PageRow& p, int s) {
    // Slots the stage gives no tip are skipped, so a tip kept from an earlier stage is not a
    // failure. A slot missing its tip records (none), so the mismatch reads clearly.
    std::vector<std::string> got, want;
    for (std::size_t k = 0; k < p.stages[s].size(); ++k) {
      if (slot_tip(p.stages[s][k]).empty()) continue;
      const auto& t = ui.window(p.window)->control(box(p.row[k]))->tip;
      got.push_back(t ? t->text : "(none)");
      want.push_back(slot_tip(p.stages[s][k]));
    }
    EXPECT_EQ(got, want);
  }
  // Returns the stage's pictures, padded with empty names to the row's length.
  std::vector<std::string> stage_row(const PageRow& p, int s) {
    std::vector<std::string> out(p.row.size());
    for (std::size_t k = 0; k < p.stages[s].size(); ++k) out[k] = slot_picture(p.stages[s][k]);
    return out;
  }
};

TEST_F(LineupPagesInProgram, EachRowOpensItsPageWithItsStagesTipsAndHeights) {
  const char* const buttons[] = {"按钮EX1", "按钮EX2", "按钮EX3"};
  const char* const labels[] = {"前期过渡", "中期过渡", "后期阵容"};
  // All nineteen pages are visited in table order within one program run, so each page opens while
  // the ones before it stay loaded.
  for (const PageRow& p : pages_table()) {
    SCOPED_TRACE(p.window);
    // The catalogue is open from the constructor, so only its visibility decides whether to turn
    // to the other page.
    if (!visible(p.catalogue))
      click(p.catalogue == std::string("LineupCatalogue1") ? "LineupCatalogue2" : "LineupCatalogue1", "按钮EX11");
    click(p.catalogue, p.use);
    const ui::WindowState* w = ui.window(p.window);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible);
    EXPECT_EQ(w->owner, "MainBar");
    EXPECT_EQ(ui.read_text(p.window, "标签EX2"), p.title);
    EXPECT_EQ(ui.read_property(p.window, Prop::Height), p.collapsed);
    EXPECT_EQ(ui.read_text(p.window, "标签EX1"), labels[0]);
    EXPECT_EQ(row_shows(p), stage_row(p, 0));
    expect_stage_tips(p, 0);
    // Goes middle, late, then back to early, so a return to the first stage is checked too.
    for (int s : {1, 2, 0}) {
      click(p.window, buttons[s]);
      EXPECT_EQ(ui.read_text(p.window, "标签EX1"), labels[s]);
      EXPECT_EQ(row_shows(p), stage_row(p, s));
      expect_stage_tips(p, s);
    }
    std::vector<int> heights;
    for (const char* b : {"按钮EX6", "按钮EX6", "按钮EX5", "按钮EX5", "按钮EX6", "按钮EX6", "按钮EX5"}) {
      click(p.window, b);
      heights.push_back(ui.read_property(p.window, Prop::Height));
    }
    // Traced: 按钮EX6 from collapsed reaches middle and from middle reaches full. 按钮EX5 from full
    // drops to collapsed and from collapsed rises to middle. 按钮EX6 from full returns to middle.
    EXPECT_EQ(heights, (std::vector<int>{p.middle, p.full, p.collapsed, p.middle, p.full, p.middle, p.collapsed}));
  }
  // Each "使用" hid the page before it; all nineteen stay loaded.
  for (const PageRow& p : pages_table()) {
    EXPECT_TRUE(ui.is_window_loaded(p.window)) << p.window;
    EXPECT_EQ(visible(p.window), std::string(p.window) == "LineupPage19") << p.window;
  }
}

}  // namespace
}  // namespace guide_test
