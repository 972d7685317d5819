// Template numbers: whole numbers in the int range, or a clear error naming the template and field.
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/window_template.h"

using namespace common;

namespace {

std::string page_with_control(const std::string& control_fields) {
  return R"({"name": "T", "rect": [0, 0, 100, 50], "controls": [{"name": "b", "kind": "label", )" + control_fields + "}]}";
}

TEST(WindowTemplate, NumbersOutOfTheIntRangeAreRejectedByName) {
  struct Case {
    std::string json, field;
  };
  const Case cases[] = {
      {R"({"name": "T", "rect": [0, 0, 1e20, 50]})", "rect width 1e+20"},
      {R"({"name": "T", "rect": [-3000000000, 0, 10, 50]})", "rect x -3000000000"},
      {page_with_control(R"("rect": [0, 0, 10, 1.5e300])"), "control \"b\" rect height"},
      {page_with_control(R"("rect": [0, 0, 10, 10], "font": {"size": 4294967296})"), "control \"b\" font size"},
      {page_with_control(R"("rect": [0, 0, 10, 10], "align": -1e10)"), "control \"b\" align"},
      {page_with_control(R"("rect": [0, 0, 10, 10], "align": 2.5)"), "control \"b\" align 2.5"},
      {page_with_control(R"("rect": [0, "7", 10, 10])"), "control \"b\" rect y must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      parse_window_template(c.json, "T.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("template T.json: "), std::string::npos) << message;
      EXPECT_NE(message.find(c.field), std::string::npos) << message;
    }
  }
}

TEST(WindowTemplate, WholeNumbersAtTheEndsOfTheRangeAreKept) {
  const WindowTemplate t = parse_window_template(
      page_with_control(R"("rect": [-2147483648, 2147483647, 10.0, 3], "align": 8, "font": {"size": 12})"), "T.json");
  ASSERT_EQ(t.controls.size(), 1u);
  EXPECT_EQ(t.controls[0].x, -2147483648);
  EXPECT_EQ(t.controls[0].y, 2147483647);
  EXPECT_EQ(t.controls[0].width, 10);
  EXPECT_EQ(t.controls[0].align, 8);
  EXPECT_EQ(t.controls[0].font.size, 12);
}

// The layer reads a template only when its window is first needed, and a template it cannot read
// builds no window; so every built-in one is read here, and what is wrong with one is said here.
TEST(WindowTemplate, EveryBuiltInTemplateReadsAndIsNamedAsItsFile) {
  const auto sources = builtin_template_sources();
  EXPECT_EQ(sources.size(), 29u);
  for (const TemplateSource& s : sources) {
    SCOPED_TRACE(s.path);
    try {
      EXPECT_EQ(parse_window_template(s.json, s.path).name, s.name);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
