// Windows on the Qt backend: every template builds, paints at its size and carries its flags.
#include <QSet>
#include <QWindow>

#include <optional>

#include "ui/qt/qt_support.h"

using namespace common;

namespace qt_test {
namespace {

// One window of each style the program uses, with every kind of control.
const char* const kGallery[] = {
    // A borderless always-on-top bar with stacked toggle buttons and a flat close glyph.
    R"({"name": "Bar", "role": "MainBar", "rect": [50, 50, 679, 95], "start": "template", "border": "none",
        "background": "#1A1C20", "topmost": true,
        "controls": [
          {"name": "图片框EX6", "kind": "picture", "rect": [64, 8, 296, 32], "background": "#C8AA6E"},
          {"name": "标签EX2", "kind": "label", "rect": [72, 10, 272, 25], "text": "晴檐青梧棋鉴",
           "font": {"family": "微软雅黑", "size": 18, "bold": true}, "color": "#000000", "align": 4},
          {"name": "按钮EX9", "kind": "button", "rect": [368, 8, 72, 28], "text": "在线反馈",
           "font": {"family": "微软雅黑", "size": 12, "bold": true}, "color": "#FFFFFF"},
          {"name": "按钮EX11", "kind": "button", "rect": [448, 8, 168, 28], "text": "点击查看使用说明/教程",
           "font": {"family": "微软雅黑", "size": 14}, "color": "#FFFFFF"},
          {"name": "按钮_关闭窗口", "kind": "button", "rect": [630, 3, 32, 32], "text": "×",
           "font": {"family": "微软雅黑", "size": 27}, "color": "#ACACAC", "skin": "flat"},
          {"name": "按钮EX3", "kind": "button", "rect": [24, 51, 150, 35], "text": "装备合成图片",
           "font": {"family": "微软雅黑", "size": 16, "bold": true}, "color": "#C5B187"},
          {"name": "按钮EX4", "kind": "button", "rect": [24, 51, 150, 35], "text": "关闭合成图片",
           "font": {"family": "宋体", "size": 16, "bold": true}, "color": "#FFFFFF", "shown": false},
          {"name": "按钮EX1", "kind": "button", "rect": [189, 51, 150, 35], "text": "查看阵容",
           "font": {"family": "微软雅黑", "size": 16, "bold": true}, "color": "#C5B187"},
          {"name": "编辑框1", "kind": "plain_edit", "rect": [504, 224, 80, 20]}
        ]})",
    // A skinned panel with a drawn title and close box, group boxes, edits and a long label.
    R"({"name": "Guide", "role": "InstructionsWindow", "rect": [0, 0, 520, 330], "background": "#000000",
        "skin_title": "青梧棋鉴使用说明界面", "skin_close": true, "movable": true,
        "controls": [
          {"name": "标签EX6", "kind": "label", "rect": [140, 28, 240, 32], "text": "使用前必看",
           "font": {"family": "微软雅黑", "size": 20, "bold": true}, "color": "#CDBE91", "align": 4},
          {"name": "分组框EX3", "kind": "group", "rect": [8, 64, 504, 150]},
          {"name": "标签EX3", "kind": "label", "parent": "分组框EX3", "rect": [8, 8, 488, 90],
           "text": "1. 打开游戏客户端，进入云顶之弈。\r\n2. 点击主界面的按钮查看阵容。\r\n3. 鼠标放在头像上就能看见英雄名字。",
           "font": {"family": "微软雅黑", "size": 13}, "color": "#FFFFFF", "align": 0},
          {"name": "按钮1", "kind": "button", "parent": "分组框EX3", "rect": [380, 104, 110, 34], "text": "了 解",
           "font": {"family": "微软雅黑", "size": 14, "bold": true}, "color": "#83C6E7"},
          {"name": "分组框EX1", "kind": "group", "rect": [8, 222, 504, 64]},
          {"name": "标签EX1", "kind": "label", "parent": "分组框EX1", "rect": [10, 8, 144, 20], "text": "视频教程地址 ：",
           "font": {"family": "微软雅黑", "size": 12, "bold": true}, "color": "#C4AF6D", "align": 0},
          {"name": "编辑框EX5", "kind": "edit", "parent": "分组框EX1", "rect": [10, 30, 380, 26],
           "text": "https://pan.example.com/s/1qingwu", "font": {"family": "微软雅黑", "size": 11, "bold": true},
           "color": "#C0C0C0"},
          {"name": "标签EX2", "kind": "label", "parent": "分组框EX1", "rect": [400, 34, 100, 20], "text": "提取码：q8w2",
           "font": {"family": "微软雅黑", "size": 12, "bold": true}, "color": "#FF0000", "align": 0},
          {"name": "编辑框EX1", "kind": "edit", "rect": [8, 292, 504, 30], "text": "",
           "font": {"family": "微软雅黑", "size": 11}, "color": "#FFFFFF", "multiline": true},
          {"name": "气球提示框1", "kind": "inert", "rect": [8, 8, 26, 26]}
        ]})",
    // A real framed window on white with plain controls, dragged from anywhere.
    R"({"name": "Appeal", "role": "DonationAppeal", "caption": "捐助", "rect": [0, 0, 420, 300],
        "background": "#FFFFFF", "skin": false, "close_box": true, "min_box": true, "movable": true,
        "drag_anywhere": true, "esc_closes": true,
        "controls": [
          {"name": "分组框1", "kind": "plain_group", "rect": [5, 0, 410, 290]},
          {"name": "图片框3", "kind": "plain_picture", "parent": "分组框1", "rect": [11, 16, 180, 200],
           "background": "#3A6EA5"},
          {"name": "图片框5", "kind": "plain_picture", "parent": "图片框3", "rect": [24, 150, 120, 32],
           "background": "#F0C040"},
          {"name": "标签5", "kind": "plain_label", "parent": "分组框1", "rect": [200, 16, 200, 200],
           "text": "感谢每一位支持青梧棋鉴的朋友，你们的捐助让这个小工具可以一直更新下去。",
           "font": {"family": "宋体", "size": 12}, "color": "#000000", "align": 0},
          {"name": "图片按钮EX6", "kind": "picture_button", "parent": "分组框1", "rect": [370, 250, 30, 30]}
        ]})",
};

class Windows : public QtTest {
 protected:
  void SetUp() override {
    // template_names() then covers the built-in templates and the gallery, so the loops below
    // check both.
    ui.register_builtin_templates();
    for (const char* json : kGallery) ui.register_template(window(json));
  }
};

// Each template must load, carry its template's role, caption and flags, and paint something. The
// title falls back to 青梧棋鉴 when the caption is empty. Frameless follows skin or a borderless
// border. The close hint needs an unskinned, bordered template that has close_box.
TEST_F(Windows, EveryTemplateBuildsAndPaintsAtItsSize) {
  for (const std::string& name : ui.template_names()) {
    SCOPED_TRACE(name);
    const WindowTemplate& t = *ui.find_template(name);
    ASSERT_TRUE(ui.load_window(name));
    QWidget* w = widget(name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isVisible(), t.visible);
    EXPECT_EQ(w->windowRole().toStdString(), t.role);
    EXPECT_EQ(w->accessibleName().toStdString(), t.role);
    EXPECT_EQ(w->windowTitle().toStdString(), t.caption.empty() ? "青梧棋鉴" : t.caption);
    EXPECT_EQ(w->windowFlags().testFlag(Qt::FramelessWindowHint), t.skin || t.border == Border::Frameless);
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), t.topmost);
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowCloseButtonHint), !t.skin && t.close_box && t.border != Border::Frameless);
    // The program icon comes with every size it is drawn in.
    EXPECT_EQ(w->windowIcon().availableSizes(),
              t.icon_path.empty() ? QList<QSize>{} : (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}}));
    // Out of the taskbar: a tool window.
    EXPECT_EQ(w->windowType(), t.taskbar ? Qt::Window : Qt::Tool);
    for (const ControlTemplate& c : t.controls) {
      QWidget* cw = widget(name, c.name);
      // Every control needs its own widget, found by name and carrying that name for
      // accessibility.
      ASSERT_NE(cw, nullptr) << c.name;
      EXPECT_EQ(cw->accessibleName().toStdString(), c.name);
    }

    // The template size is the outer size: the client area of a framed window is what the frame leaves.
    EXPECT_EQ(w->frameGeometry().size(), QSize(t.width, t.height));
    const QImage shot = grab(w, name);
    EXPECT_EQ(shot.size(), w->size());
    // Every third pixel is sampled in both directions, stopping at three distinct colours. For the
    // 679 x 95 bar that is at most 227 x 32 samples. Fewer than three colours counts as blank.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height() && colours.size() < 3; y += 3)
      for (int x = 0; x < shot.width() && colours.size() < 3; x += 3) colours.insert(shot.pixel(x, y));
    EXPECT_GE(colours.size(), 3) << "a blank window";
    ui.destroy_window(name);
    // Runs the deferred destroy before the next template loads.
    ui.run_pending();
  }
}

// The desktop gets a window's icon as pixmaps that Qt caches by their identity: every window that
// opens, and opens again, must carry the very same ones, or that cache fills with copies.
TEST_F(Windows, WindowsOpenedAgainCarryTheSameIconPixmaps) {
  // Holds the keys from the first window with an icon. Every later window, in both rounds, must
  // match them exactly.
  std::optional<QList<qint64>> first;
  // The second round reopens each window, so a reload must not bring new pixmaps.
  for (int round = 0; round < 2; ++round)
    for (const std::string& name : ui.template_names()) {
      if (ui.find_template(name)->icon_path.empty()) continue;
      SCOPED_TRACE(name);
      ASSERT_TRUE(ui.load_window(name));
      const QIcon icon = widget(name)->windowIcon();
      QList<qint64> keys{icon.cacheKey()};
      for (const QSize size : icon.availableSizes()) keys << icon.pixmap(size).cacheKey();
      if (!first) first = keys;
      EXPECT_EQ(keys, *first);
      ui.destroy_window(name);
      ui.run_pending();
    }
  ASSERT_TRUE(first) << "no template has an icon";
  EXPECT_EQ(first->size(), 5);
}

TEST_F(Windows, AnOwnedWindowIsTransientForItsOwnerAndOutOfTheTaskbar) {
  ui.load_window("Bar");
  // Guide is loaded with Bar as its owner. Appeal has no owner and is the comparison case.
  ui.load_window("Guide", "Bar");
  ui.load_window("Appeal");
  QWidget* guide = widget("Guide");
  EXPECT_TRUE(guide->isWindow());
  // The owned window is a child widget of Bar that is still its own window. Its native window
  // names Bar's native window as its transient parent.
  EXPECT_EQ(guide->parentWidget(), widget("Bar"));
  EXPECT_TRUE(guide->isVisible());
  EXPECT_EQ(guide->windowType(), Qt::Dialog);
  ASSERT_NE(guide->windowHandle(), nullptr);
  EXPECT_EQ(guide->windowHandle()->transientParent(), widget("Bar")->windowHandle());
  EXPECT_EQ(widget("Appeal")->windowType(), Qt::Window);
  EXPECT_EQ(widget("Appeal")->windowHandle()->transientParent(), nullptr);

  // Owned before its owner is first shown, as the bar's start-up windows are.
  ui.destroy_window("Bar");
  ui.run_pending();
  // Visible is written before the reload, so Bar loads hidden. Guide is then owned by a window
  // that has not yet been shown.
  ui.write_property("Bar", ui::Prop::Visible, 0);
  ui.load_window("Bar");
  ui.load_window("Guide", "Bar");
  EXPECT_EQ(widget("Guide")->windowHandle()->transientParent(), widget("Bar")->windowHandle());
  // The owned form stays through a change of the top-most flag.
  ui.set_window_pos(ui.get_window_handle("Guide"), ui::InsertAfter::TopMost, 0, 0, 0, 0,
                    ui::SWP_NOMOVE | ui::SWP_NOSIZE);
  EXPECT_EQ(widget("Guide")->windowType(), Qt::Dialog);
  EXPECT_TRUE(widget("Guide")->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// The template's rect [50, 50, 679, 95] becomes the widget geometry unchanged. move_window
// replaces all four values. Writing Height alone keeps x, y and width, and the grab follows the
// new size.
TEST_F(Windows, GeometryIsTheOuterRectangleExactly) {
  ui.load_window("Bar");
  QWidget* w = widget("Bar");
  EXPECT_EQ(w->geometry(), QRect(50, 50, 679, 95));
  ui.move_window(ui.get_window_handle("Bar"), 35, 15, 679, 95, true);
  EXPECT_EQ(w->geometry(), QRect(35, 15, 679, 95));
  ui.write_property("Bar", ui::Prop::Height, 60);
  EXPECT_EQ(w->geometry(), QRect(35, 15, 679, 60));
  EXPECT_EQ(grab(w).size(), QSize(679, 60));
}

// Toggling top-most with SWP_NOMOVE | SWP_NOSIZE must change only the flag. Qt hides a widget
// whose window flags are set, so the test checks that visibility and position survive both
// changes.
TEST_F(Windows, TopMostFollowsTheLayerAndKeepsTheWindowWhereItIs) {
  ui.load_window("Guide");
  QWidget* w = widget("Guide");
  const QPoint at = w->pos();
  const ui::Handle h = ui.get_window_handle("Guide");
  ui.set_window_pos(h, ui::InsertAfter::TopMost, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The native window is checked only when one exists.
  if (QWindow* native = w->windowHandle()) {
    EXPECT_TRUE(native->flags().testFlag(Qt::WindowStaysOnTopHint));
  }
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), at);
  ui.set_window_pos(h, ui::InsertAfter::NoTopMost, 0, 0, 0, 0, ui::SWP_NOMOVE | ui::SWP_NOSIZE);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), at);
}

// The value written in the created handler wins over any value stored before the load. Nothing
// stored with 0 written stays hidden, 0 stored with 1 written shows, and 1 stored with 0 written
// stays hidden.
TEST_F(Windows, VisibleWrittenInTheCreatedHandlerDecidesTheShowing) {
  struct Case {
    std::optional<int> stored;  // written before the load
    int in_created;
    bool shown;
  };
  const Case cases[] = {{std::nullopt, 0, false}, {0, 1, true}, {1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored.value_or(-1)) + " then " + std::to_string(c.in_created));
    // The template and the handler are registered again in each case. The handler captures c by
    // reference, so it writes the current case's value.
    ui.register_template(window(R"({"name": "Self", "rect": [0, 0, 200, 100], "events": {"created": "self"}})"));
    ui.register_handler("self",
                        [&](const ui::Event& e) { ui.write_property(e.window, ui::Prop::Visible, c.in_created); });
    if (c.stored) ui.write_property("Self", ui::Prop::Visible, *c.stored);
    ui.load_window("Self");
    EXPECT_EQ(ui.window("Self")->visible, c.shown);
    EXPECT_EQ(widget("Self")->isVisible(), c.shown);
    ui.destroy_window("Self");
    ui.run_pending();
  }
}

TEST_F(Windows, WindowNotVisibleAtLoadStaysHiddenUntilShown) {
  // Written before the load, so the value is stored and read when Guide is built.
  ui.write_property("Guide", ui::Prop::Visible, 0);
  ui.load_window("Guide");
  QWidget* w = widget("Guide");
  EXPECT_FALSE(w->isVisible());
  // Writing 1 to the loaded window shows it at once, with no event loop needed.
  ui.write_property("Guide", ui::Prop::Visible, 1);
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace qt_test
