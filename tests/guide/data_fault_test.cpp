// A fault in the lineup data stops only the lineup handler that met it: one message each time,
// and every other window stays as it was.
#include <stdexcept>

#include "guide/handlers.h"
#include "guide_fixture.h"

namespace guide_test {
namespace {

constexpr const char* kFault = "lineup data lineups/page03.json: missing field \"title\"";

class DataFaultTest : public GuideTest {
 protected:
  DataFaultTest() {
    const guide::LineupSource faulty = []() -> const guide::LineupData& { throw std::runtime_error(kFault); };
    guide::register_page_handlers(ui, faulty);
    guide::register_catalogue_handlers(ui, faulty);
  }
};

TEST_F(DataFaultTest, EachLineupHandlerSaysSoAndTheOtherWindowsStayAsTheyWere) {
  open_catalogue();                       // catalogue_created
  click("LineupCatalogue1", "按钮EX4");   // open_lineup_page
  click("LineupCatalogue1", "按钮EX11");  // turn_catalogue_page
  open_page("LineupPage3");               // page_created
  click("LineupPage3", "按钮EX2");        // show_stage
  click("LineupPage3", "按钮EX5");        // toggle_expand
  ASSERT_EQ(backend.message_boxes.size(), 6u);
  for (const auto& box : backend.message_boxes) {
    EXPECT_EQ(box.title, "阵容数据错误");
    EXPECT_EQ(box.flags, ui::mb::OK | ui::mb::ICON_WARNING);
    EXPECT_NE(box.text.find(kFault), std::string::npos) << box.text;
  }
  // The bar was never written: its catalogue pair still shows "查看阵容".
  EXPECT_TRUE(ui.is_window_loaded("MainBar"));
  EXPECT_TRUE(bar_shows("按钮EX1"));
  EXPECT_FALSE(bar_shows("按钮EX2"));
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue2"));
  // The windows that met the fault still close as ever.
  click("LineupPage3", "按钮EX4");
  EXPECT_FALSE(ui.is_window_loaded("LineupPage3"));
  ui.press_escape("LineupCatalogue1");
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded("LineupCatalogue1"));
}

}  // namespace
}  // namespace guide_test
