// The kit's look without a toolkit: what each control draws in each state.
#include <gtest/gtest.h>

#include <variant>

#include "ui/look.h"
#include "ui/ui.h"

namespace {

using namespace ui::look;
using common::ControlKind;

// Copies out, in their original order, every step whose variant holds a T. Steps of other kinds
// are skipped, so a Steps with no T gives an empty vector and tests can assert on its size.
template <class T>
std::vector<T> steps_of(const Steps& steps) {
  std::vector<T> out;
  for (const auto& s : steps)
    if (auto* t = std::get_if<T>(&s)) out.push_back(*t);
  return out;
}

// A plain 80 by 24 button with a white caption. Tests change single fields of this view to reach
// each state. The skin is left at its default unless one is passed.
ControlView button(std::string_view skin = {}) {
  ControlView v;
  v.kind = ControlKind::Button;
  v.skin = skin;
  v.width = 80;
  v.height = 24;
  v.colour = Colour::rgb(0xFFFFFF);
  v.has_text = true;
  return v;
}

// Worked example: 5 is column 1 (Centre) times 3 plus row 2 (Bottom), and 8 is column 2 (Right)
// plus row 2. The out-of-range -1 falls back to centre and middle.
TEST(Look, LabelAlignmentIsColumnTimesThreePlusRow) {
  struct Case {
    int value;
    Align align;
  } cases[] = {
      {0, {HAlign::Left, VAlign::Top}},      {1, {HAlign::Left, VAlign::Middle}},
      {5, {HAlign::Centre, VAlign::Bottom}}, {8, {HAlign::Right, VAlign::Bottom}},
      {-1, {HAlign::Centre, VAlign::Middle}},
  };
  for (const auto& c : cases) EXPECT_EQ(label_alignment(c.value), c.align) << c.value;
}

// For the grey case, 128 times 1.35 is 172.8, which becomes 173. Where a channel would pass 255
// (200 times 1.35 is 270), the expected values cap it at 255 and raise the other channels further
// than plain scaling would. Black stays black.
TEST(Look, LighterKeepsTheHueAndPalesPastFullBrightness) {
  struct Case {
    Colour in, out;
  } cases[] = {
      {{200, 170, 110}, {255, 222, 155}}, {{10, 200, 30}, {28, 255, 52}}, {{255, 0, 0}, {255, 89, 89}},
      {{128, 128, 128}, {173, 173, 173}}, {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.in.lighter(135), c.out);
}

TEST(Look, AButtonShowsItsPictureOrAFaceThatSuitsItsCaption) {
  ControlView v = button();
  Steps s = ui::look::control(v);
  auto shapes = steps_of<Shape>(s);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_FALSE(is_light(shapes[0].top)) << "a light caption sits on a dark face";
  ASSERT_EQ(steps_of<Text>(s).size(), 1u);
  // The caption takes the whole 80 by 24 control because nothing is pressed yet.
  EXPECT_EQ(steps_of<Text>(s)[0].box, (Box{0, 0, 80, 24}));

  v.colour = Colour::rgb(0x000000);
  EXPECT_TRUE(is_light(steps_of<Shape>(ui::look::control(v))[0].top)) << "a dark caption sits on a light face";

  // With a picture shown, no face shape is drawn. While hovered and pressed, the picture is drawn
  // first, with one Fill veil over it and the caption one pixel lower.
  v.picture_shown = true;
  v.hover = v.pressed = true;
  s = ui::look::control(v);
  EXPECT_TRUE(std::holds_alternative<Picture>(s.front()));
  EXPECT_TRUE(steps_of<Shape>(s).empty());
  ASSERT_EQ(steps_of<Fill>(s).size(), 1u) << "a lighter veil while pressed";
  EXPECT_EQ(steps_of<Text>(s)[0].box.y, 1) << "the caption sinks a pixel while pressed";
}

TEST(Look, CloseMarksTurnRedUnderTheMouse) {
  // A close skin draws nothing but its mark until hovered. Hover adds a kCloseHover shape and
  // turns the cross white.
  ControlView v = button("close");
  EXPECT_TRUE(steps_of<Shape>(ui::look::control(v)).empty());
  EXPECT_TRUE(steps_of<Text>(ui::look::control(v)).empty()) << "a close mark has no caption";
  v.hover = true;
  EXPECT_EQ(steps_of<Shape>(ui::look::control(v)).at(0).top, kCloseHover);
  EXPECT_EQ(steps_of<Cross>(ui::look::control(v)).at(0).colour, kWhite);
  v.enabled = false;
  EXPECT_TRUE(steps_of<Shape>(ui::look::control(v)).empty()) << "a disabled control takes no hover";

  WindowView w{300, 200, Colour::rgb(0x202020), true, true, true, true, false};
  // The second of the window's two fills is the close-mark box for a 300 wide window, drawn in the
  // hover red.
  const auto fills = steps_of<Fill>(ui::look::window(w));
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[1].box, close_box(300));
  EXPECT_EQ(fills[1].colour, kCloseHover);
}

// With 16 pixel lines, two lines need 32 pixels. So a 20 high label wraps only when its text
// itself breaks, while a 32 high one wraps anyway. With no text, the label yields no steps at all.
TEST(Look, LabelsBreakLinesOnlyWhereTwoFit) {
  ControlView v;
  v.kind = ControlKind::Label;
  v.width = 100;
  v.has_text = true;
  v.line_height = 16;
  struct Case {
    double height;
    bool breaks, wrap;
  } cases[] = {{20, false, false}, {32, false, true}, {20, true, true}};
  for (const auto& c : cases) {
    v.height = c.height;
    v.text_breaks = c.breaks;
    EXPECT_EQ(steps_of<Text>(ui::look::control(v)).at(0).wrap, c.wrap) << c.height << " " << c.breaks;
  }
  v.has_text = false;
  EXPECT_TRUE(ui::look::control(v).empty());
}

// Worked example: at cursor 100,100 the 100 by 40 tip sits 22 below, at 100,122. At x 1900 it
// would end at 2000, past 1920, so it moves to 1820. At y 1070 it would end at 1132, past 1080, so
// it goes above, at 1026.
TEST(Look, TipsGoBelowTheCursorInsideTheScreen) {
  struct Case {
    Point cursor, at;
  } cases[] = {
      {{100, 100}, {100, 122}},   // below the cursor
      {{1900, 100}, {1820, 122}},  // kept inside on the right
      {{100, 1070}, {100, 1026}},  // above when there is no room below
  };
  for (const auto& c : cases) EXPECT_EQ(tip_place(100, 40, c.cursor, 0, 0, 1920, 1080), c.at);
  const Steps s = tip(ui::standard_tip("皇子"), 60, 30);
  EXPECT_EQ(steps_of<Shape>(s).at(0).top, Colour::argb(0xE6000000)) << "black, 90 % opaque at the top";
  EXPECT_FALSE(steps_of<Shape>(s).at(0).bottom.visible()) << "fading out at the bottom";
  // The caption is inset 8 across and 6 down: 8+44+8 is 60, and 6+18+6 is 30.
  EXPECT_EQ(steps_of<Text>(s).at(0).box, (Box{8, 6, 44, 18}));
}

}  // namespace
