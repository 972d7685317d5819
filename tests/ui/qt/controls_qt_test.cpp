// Controls on the Qt backend: what they paint, how they follow the layer, what input they report.
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/qt/qt_support.h"
#include "ui/qt/qt_paint.h"

using namespace common;

namespace qt_test {
namespace {

// A borderless black panel: anything not black was painted by a control.
const char* const kPanel = R"({
  "name": "Panel", "rect": [100, 100, 300, 200], "background": "#000000", "border": "none", "skin": false,
  "controls": [
    {"name": "label", "kind": "label", "rect": [10, 10, 120, 60], "text": "中",
     "font": {"family": "微软雅黑", "size": 16}, "color": "#FFFFFF", "align": 0},
    {"name": "picture", "kind": "picture", "rect": [150, 10, 40, 40]},
    {"name": "child", "kind": "picture", "parent": "picture", "rect": [20, 20, 10, 10]},
    {"name": "open", "kind": "button", "rect": [10, 100, 80, 30], "text": "打开", "events": {"click": "open"}},
    {"name": "close", "kind": "button", "rect": [10, 100, 80, 30], "text": "关闭", "events": {"click": "close"}},
    {"name": "edit", "kind": "edit", "rect": [150, 100, 120, 24], "events": {"got_focus": "focused"}},
    {"name": "memo", "kind": "edit", "rect": [150, 130, 120, 60], "multiline": true}
  ]})";

// The panel's background, passed to ink as the colour that counts as unpainted.
const QColor kBlack(0, 0, 0);

// Each test starts with Panel loaded. Its three handlers each record their own name in calls, so a
// test can clear calls, act, and compare the exact sequence of events. The ASSERT in SetUp stops
// the test if the window fails to load.
class Controls : public QtTest {
 protected:
  void SetUp() override {
    ui.register_template(window(kPanel));
    for (const char* h : {"open", "close", "focused"})
      ui.register_handler(h, [this, h](const ui::Event&) { calls.push_back(h); });
    ASSERT_TRUE(ui.load_window("Panel"));
    panel = widget("Panel");
  }

  // The bounds of painted pixels inside the label's rectangle, in panel coordinates.
  QRect label_ink() { return ink(grab(panel), QRect(10, 10, 120, 60), kBlack); }

  // Separate runs of rows with ink inside the label: its lines of text.
  int label_lines() {
    // Scans the label's 60 rows one at a time and counts each move from a blank row to an inked
    // row. Two lines of text with blank rows between them give 2; lines whose ink touches would
    // count as 1.
    const QImage img = grab(panel);
    int lines = 0;
    bool in_line = false;
    for (int y = 10; y < 70; ++y) {
      const bool any = !ink(img, QRect(10, y, 120, 1), kBlack).isEmpty();
      if (any && !in_line) ++lines;
      in_line = any;
    }
    return lines;
  }

  QWidget* panel = nullptr;
  std::vector<std::string> calls;
};

TEST_F(Controls, LabelTextFollowsItsAlignment) {
  enum H { Left, HCentre, Right };
  enum V { Top, VCentre, Bottom };
  struct Case {
    int align;
    H h;
    V v;
  };
  // Values past 8 and below 0 centre the text, as the kit does.
  const Case cases[] = {{0, Left, Top},     {1, Left, VCentre},   {2, Left, Bottom},      {3, HCentre, Top},
                        {4, HCentre, VCentre}, {5, HCentre, Bottom}, {6, Right, Top},       {8, Right, Bottom},
                        {10, HCentre, VCentre}, {-1, HCentre, VCentre}};
  // QRect's right() is 129 and bottom() is 69, its last pixels, which the edge tolerances below
  // are measured from.
  const QRect box(10, 10, 120, 60);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    ui.write_property("Panel", "label", ui::Prop::Align, c.align);
    const QRect r = label_ink();
    ASSERT_FALSE(r.isEmpty());
    switch (c.h) {
      case Left: EXPECT_LT(r.left(), box.left() + 4); break;
      case HCentre: EXPECT_NEAR(r.center().x(), box.center().x(), 3); break;
      case Right: EXPECT_GT(r.right(), box.right() - 4); break;
    }
    switch (c.v) {
      case Top: EXPECT_LT(r.top(), box.top() + 8); break;
      case VCentre: EXPECT_NEAR(r.center().y(), box.center().y(), 4); break;
      case Bottom: EXPECT_GT(r.bottom(), box.bottom() - 8); break;
    }
  }
  // Once the text is empty, the label must leave no ink at any alignment.
  ui.write_text("Panel", "label", "");
  EXPECT_TRUE(label_ink().isEmpty());
}

TEST_F(Controls, LabelBreaksLinesWhereTheTextDoesAndWhereItDoesNotFit) {
  struct Case {
    std::string text;
    int height;
    int lines;
  };
  const std::string ten = "中中中中中中中中中中";  // wider than the box
  const Case cases[] = {
      {"中\r\n中", 60, 2}, {"中\n中", 60, 2}, {ten, 60, 2},
      {ten, 24, 1},  // a box one line high clips instead of breaking
      {"中中", 60, 1},
  };
  // The height is written before the text, so each text is laid out in its case's box. CRLF and LF
  // both break, and ten wide glyphs wrap at 60 high but clip to one line at 24.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.height));
    ui.write_property("Panel", "label", ui::Prop::Height, c.height);
    ui.write_text("Panel", "label", c.text);
    EXPECT_EQ(label_lines(), c.lines);
  }
}

TEST_F(Controls, TemplateFamiliesDrawChineseInACjkFontAtTheKitsSize) {
  // Each family must cover CJK glyphs at the kit's 16 pixels. Counted in points, 9 points at 96
  // dpi is 9 times 96 divided by 72, which is 12 pixels.
  for (const char* family : {"微软雅黑", "微软雅黑 Light", "宋体", "方正粗黑宋简体"}) {
    SCOPED_TRACE(family);
    const QFont kit = ui::qt::font(Font{family, 16, false, false});
    EXPECT_TRUE(QFontMetrics(kit).inFontUcs4(U'中'));
    EXPECT_TRUE(QFontMetrics(kit).inFontUcs4(U'鉴'));
    EXPECT_EQ(kit.pixelSize(), 16);
    // The layer's plain controls count points at 96 dpi.
    EXPECT_EQ(ui::qt::font(Font{family, 9, false, false}, ui::look::FontUnits::Points).pixelSize(), 12);
  }
  // The two true flags in the kit's Font turn into bold and underline.
  EXPECT_TRUE(ui::qt::font(Font{"微软雅黑", 12, true, true}).bold());
  EXPECT_TRUE(ui::qt::font(Font{"微软雅黑", 12, true, true}).underline());
}

TEST_F(Controls, PictureBoxStretchesItsDecodedPictureAndEmptyClearsIt) {
  QImage halves(20, 10, QImage::Format_ARGB32);
  halves.fill(Qt::red);
  for (int y = 0; y < 10; ++y)
    for (int x = 10; x < 20; ++x) halves.setPixelColor(x, y, Qt::blue);
  const PictureBytes picture = png(halves);
  ui.write_picture("Panel", "picture", picture);
  ui.write_picture("Panel", "child", png(solid({2, 2}, Qt::green)));

  QImage shot = grab(panel);
  EXPECT_EQ(shot.pixelColor(155, 30), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(165, 15), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(185, 45), QColor(Qt::blue));
  EXPECT_EQ(shot.pixelColor(175, 35), QColor(Qt::green)) << "a child picture sits inside its parent";

  // The same bytes again decode and scale no more.
  const std::size_t cached = backend.pictures().entries();
  // Clearing the picture and writing the same bytes back must reuse the cached entry rather than
  // add one.
  ui.write_picture("Panel", "picture", EmptyPicture);
  ui.write_picture("Panel", "picture", picture);
  grab(panel);
  EXPECT_EQ(backend.pictures().entries(), cached);

  // Emptying the parent shows the black background again, while the child keeps its own picture.
  ui.write_picture("Panel", "picture", EmptyPicture);
  shot = grab(panel);
  EXPECT_EQ(shot.pixelColor(155, 30), kBlack);
  EXPECT_EQ(shot.pixelColor(175, 35), QColor(Qt::green));
}

// close lies over open at the same rectangle and is listed after it, so it is on top. Point 50,115
// falls inside both. close is on screen only when visible and shown are both 1; otherwise the
// click falls through to open.
TEST_F(Controls, ButtonShowsOnlyWhileVisibleAndShownAndTheClickGoesToTheTopOne) {
  struct Case {
    int visible, shown;
    bool on_screen;
  };
  const Case cases[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.visible) + "/" + std::to_string(c.shown));
    ui.write_property("Panel", "close", ui::Prop::Visible, c.visible);
    ui.write_property("Panel", "close", ui::Prop::Shown, c.shown);
    EXPECT_EQ(widget("Panel", "close")->isVisible(), c.on_screen);
    calls.clear();
    click_at(panel, QPoint(50, 115));
    EXPECT_EQ(calls, std::vector<std::string>{c.on_screen ? "close" : "open"});
  }
  // With both buttons hidden, neither paints, and a click there runs no handler.
  ui.write_property("Panel", "open", ui::Prop::Shown, 0);
  EXPECT_TRUE(ink(grab(panel), QRect(10, 100, 80, 30), kBlack).isEmpty());
  calls.clear();
  click_at(panel, QPoint(50, 115));
  EXPECT_TRUE(calls.empty());
}

// Controls that take no clicks lie over others here: a group box over another group's button and
// edit box, a picture over a button listed before it. A press goes through them to the control
// that takes it, as the layer decides clicks, and they still paint where nothing takes clicks.
TEST_F(Controls, PressesPassThroughControlsThatTakeNoClicks) {
  // Worked geometry: ok is at 20 to 99 by 20 to 49 through its frame, so 60,35 hits it under the
  // cover. 200,130 lies inside the cover but outside the frame, so nothing takes it.
  ui.register_template(window(R"({
    "name": "Layers", "rect": [100, 100, 300, 200], "background": "#000000", "border": "none", "skin": false,
    "controls": [
      {"name": "frame", "kind": "group", "rect": [10, 10, 200, 100]},
      {"name": "ok", "kind": "button", "parent": "frame", "rect": [10, 10, 80, 30], "events": {"click": "open"}},
      {"name": "entry", "kind": "edit", "parent": "frame", "rect": [10, 50, 120, 24]},
      {"name": "cover", "kind": "group", "rect": [5, 5, 250, 150]},
      {"name": "go", "kind": "button", "rect": [20, 160, 80, 30], "events": {"click": "close"}},
      {"name": "veil", "kind": "picture", "rect": [15, 155, 100, 40], "picture": "pictures/shell/app_icon_48.png"}
    ]})"));
  ASSERT_TRUE(ui.load_window("Layers"));
  QWidget* layers = widget("Layers");
  const struct {
    QPoint at;
    std::vector<std::string> calls;
  } cases[] = {
      {{60, 35}, {"open"}},    // ok, under the cover
      {{60, 175}, {"close"}},  // go, under the picture
      {{200, 130}, {}},        // the cover only
  };
  // Every case starts from an empty calls list, so only the handler that a single click reaches is
  // recorded.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x()) + "," + std::to_string(c.at.y()));
    calls.clear();
    click_at(layers, c.at);
    EXPECT_EQ(calls, c.calls);
  }
  QWidget* entry = widget("Layers", "entry");
  // entry spans 20 to 139 by 60 to 83 through its frame, so 50,72 must resolve to it, not to the
  // cover.
  EXPECT_EQ(layers->childAt(QPoint(50, 72)), entry) << "the edit box under the cover takes the press";
  // The picture still paints around the button it lies over.
  EXPECT_FALSE(ink(grab(layers), QRect(15, 155, 5, 40), kBlack).isEmpty());
  // Moved, the cover lets presses through where the controls beneath now lie.
  ui.write_property("Layers", "cover", ui::Prop::Left, 0);
  // Before the click, let the moved cover settle. Now at 0, it still spans ok.
  QApplication::processEvents();
  calls.clear();
  click_at(layers, QPoint(60, 35));
  EXPECT_EQ(calls, std::vector<std::string>{"open"});
}

// The writes build on one another, so each expected rectangle keeps the changes of the cases
// before it. open starts at 10,100,80,30.
TEST_F(Controls, ControlGeometryFollowsTheLayer) {
  struct Case {
    ui::Prop prop;
    int value;
    QRect expected;
  };
  const Case cases[] = {{ui::Prop::Left, 30, {30, 100, 80, 30}},
                        {ui::Prop::Top, 140, {30, 140, 80, 30}},
                        {ui::Prop::Width, 100, {30, 140, 100, 30}},
                        {ui::Prop::Height, 40, {30, 140, 100, 40}}};
  for (const Case& c : cases) {
    ui.write_property("Panel", "open", c.prop, c.value);
    EXPECT_EQ(widget("Panel", "open")->geometry(), c.expected);
  }
}

TEST_F(Controls, EditBoxesMirrorTheLayerAndReportTyping) {
  auto* edit = qobject_cast<QLineEdit*>(widget("Panel", "edit"));
  auto* memo = qobject_cast<QPlainTextEdit*>(widget("Panel", "memo"));
  ASSERT_NE(edit, nullptr);
  ASSERT_NE(memo, nullptr) << "a multi-line box is a text area";

  ui.write_text("Panel", "edit", "联系方式");
  EXPECT_EQ(edit->text(), QStringLiteral("联系方式"));
  // The caret goes to the end first, so the typed key is appended.
  edit->end(false);
  press_key(edit, Qt::Key_A, "a");
  EXPECT_EQ(ui.read_text("Panel", "edit"), "联系方式a");

  // Windows line breaks in, Windows line breaks out.
  ui.write_text("Panel", "memo", "第一行\r\n第二行");
  // The text area holds plain newlines, while the layer reads and writes CRLF.
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("第一行\n第二行"));
  EXPECT_EQ(ui.read_text("Panel", "memo"), "第一行\r\n第二行");
  memo->moveCursor(QTextCursor::End);
  press_key(memo, Qt::Key_X, "x");
  EXPECT_EQ(ui.read_text("Panel", "memo"), "第一行\r\n第二行x");

  // The window opens with the focus on itself; focus the user gives runs the handler, focus returning
  // with the window does not.
  panel->activateWindow();
  // Activation is asynchronous, so the test waits before checking which widget has focus.
  spin_until([&] { return panel->isActiveWindow(); });
  ASSERT_TRUE(panel->isActiveWindow());
  EXPECT_EQ(QApplication::focusWidget(), panel);
  EXPECT_TRUE(calls.empty());
  edit->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(calls, std::vector<std::string>{"focused"});
  calls.clear();
  // Focus from the mouse and from Tab runs the handler. Focus that comes back because the window
  // became active does not, so three events yield two calls.
  for (Qt::FocusReason reason : {Qt::MouseFocusReason, Qt::ActiveWindowFocusReason, Qt::TabFocusReason}) {
    QFocusEvent in(QEvent::FocusIn, reason);
    QApplication::sendEvent(edit, &in);
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"focused", "focused"}));
}

// A move over the picture followed by one timer tick shows the tip. Its captured image must be
// taller than two default-font lines, dark and nearly opaque at the top, nearly transparent at the
// bottom, with non-black text.
TEST_F(Controls, HoverTipShowsBelowTheMouseAndGoesOnTheNextMove) {
  QWidget* picture = widget("Panel", "picture");
  ui.attach_hover_tip(ui.get_control_handle("Panel", "picture"), ui::standard_tip("无尽之刃\r\n+15攻击力"));
  const QPointF at = picture->mapToGlobal(QPointF(5, 5));
  QMouseEvent came(QEvent::MouseMove, QPointF(5, 5), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(picture, &came);
  ui.timer_tick();

  QWidget* tip = backend.tip_window();
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->isVisible());
  EXPECT_TRUE(tip->windowFlags().testFlag(Qt::ToolTip));
  const QImage shot = grab(tip, "tip");
  EXPECT_GT(shot.height(), 2 * QFontMetrics(ui::qt::default_font()).height()) << "two lines";
  const QColor top = shot.pixelColor(1, 0), bottom = shot.pixelColor(1, shot.height() - 1);
  EXPECT_GE(top.alpha(), 200);
  EXPECT_LT(top.red() + top.green() + top.blue(), 30);
  EXPECT_LT(bottom.alpha(), 40);
  EXPECT_FALSE(ink(shot, shot.rect(), kBlack).isEmpty()) << "white text";

  // A move that does not move is not a move; a real one hides the tip.
  QMouseEvent still(QEvent::MouseMove, QPointF(5, 5), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // A second move event at the same position leaves the tip up. A one-pixel move hides it and
  // clears the layer's shown tip.
  QApplication::sendEvent(picture, &still);
  EXPECT_TRUE(tip->isVisible());
  QMouseEvent moved(QEvent::MouseMove, QPointF(6, 5), at + QPointF(1, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(picture, &moved);
  EXPECT_FALSE(tip->isVisible());
  EXPECT_FALSE(ui.shown_tip().has_value());
}

}  // namespace
}  // namespace qt_test
