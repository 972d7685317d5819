// Both programs on a real X server (Xvfb): the Linux program under two window managers (openbox,
// xfwm4) and none, the Windows program (qingwu.exe) under Wine with each window manager. Driven
// with synthetic input (XTest) and checked through what a window manager reads of their windows
// (transient-for, state, names, icons, geometry, stacking, the answer to a close request).
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "desktop/desktop_fixture.h"

using namespace common;
using namespace std::chrono_literals;

namespace {

using desktop::Program;
using desktop::Rect;
using desktop::Setting;
using desktop::Wm;
using desktop::XWindow;
namespace facts = desktop::facts;

class Desktop : public desktop::DesktopBase, public ::testing::WithParamInterface<Setting> {
 protected:
  bool start(bool loopback_guestbook = false) { return DesktopBase::start(GetParam(), loopback_guestbook); }

  // The rectangle of a framed Win32 window of a template's size from its client area: Windows'
  // fixed frame is as wide on the left, right and bottom, and the caption stands above the client.
  static Rect win32_window_rect(const Rect& client, const WindowTemplate& t) {
    const int border = (t.width - client.width) / 2;
    const int top = client.y + client.height + border - t.height;
    return {client.x - border, top, client.width + 2 * border, t.height};
  }

  // The feedback window, opened from the bar once start-up is over.
  XWindow open_feedback(bool loopback_guestbook = false) {
    if (!start(loopback_guestbook)) return 0;
    const XWindow bar = start_up();
    if (!bar) return 0;
    close_appeal();
    press_bar(bar, "按钮EX9");
    return await(of("FeedbackWindow"));
  }

  // Whether something is drawn over the screen below and right of a point (a tip comes there),
  // against what `before` showed.
  bool drawn_below(const QImage& before, int x, int y) {
    const QRect area(x - 40, y + 8, 200, 70);
    const QImage now = screen();
    int differing = 0;
    for (int py = area.top(); py <= area.bottom(); ++py)
      for (int px = area.left(); px <= area.right(); ++px) differing += now.pixel(px, py) != before.pixel(px, py);
    return differing > 200;
  }
};

std::string setup_name(const ::testing::TestParamInfo<Setting>& info) { return desktop::name_of(info.param); }

INSTANTIATE_TEST_SUITE_P(Programs, Desktop, ::testing::ValuesIn(desktop::settings()), setup_name);

// ------------------------------------------------------------ start-up and the start windows

TEST_P(Desktop, StartUpShowsFourNoticesThenTheBarAndTheAppeal) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up([&](XWindow box) {
    EXPECT_EQ(x().geometry(box), facts::kNotice);
    EXPECT_EQ(x().wm_name(box), facts::kTitle);
    EXPECT_EQ(x().net_wm_name(box), facts::kTitle);
    if (with_wm()) { EXPECT_TRUE(topmost(box)); }
    EXPECT_FALSE(skips_taskbar(box));
    EXPECT_EQ(x().transient_for(box), 0u);
  });
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(x().geometry(bar), facts::kBar);
  EXPECT_EQ(x().wm_name(bar), facts::kTitle);
  if (with_wm()) { EXPECT_TRUE(topmost(bar)); }
  EXPECT_FALSE(skips_taskbar(bar));
  EXPECT_EQ(x().transient_for(bar), 0u);
  if (!on_wine()) { EXPECT_EQ(x().icon_sizes(bar), (std::set<int>{16, 24, 32, 48})); }

  const XWindow donation = appeal();
  ASSERT_NE(donation, 0u);
  EXPECT_EQ(x().wm_name(donation), facts::kAppealTitle);
  EXPECT_EQ(x().net_wm_name(donation), facts::kAppealTitle);
  EXPECT_FALSE(skips_taskbar(donation));
  EXPECT_EQ(x().transient_for(donation), 0u);
  if (!with_wm()) return;
  // The template's rectangle is the whole window, frame and all, at 0,0. Qt's whole window is the
  // window manager's frame; a Win32 window's is its own frame (even borders and a caption), which
  // Wine leaves to the window manager to draw, in a frame of its own width.
  // A window manager whose frame is wider than Windows' own keeps its frame on screen: the
  // window then stands at 0,0 in the frame the window manager draws.
  const WindowTemplate& t = templates_.at("DonationAppeal");
  Rect client, frame, whole;
  // The program fits its window to the frame once the window manager has told it the frame's
  // width, which may come after the window first shows.
  wait_for(
      [&] {
        client = x().geometry(donation);
        frame = outer(donation);
        whole = on_wine() ? win32_window_rect(client, t) : frame;
        if (on_wine() && frame.x == 0 && frame.y == 0 && whole.x >= 0 && whole.y >= 0) {
          whole = {0, 0, whole.width, whole.height};
        }
        return whole == Rect{0, 0, t.width, t.height};
      },
      3s);
  EXPECT_EQ(whole, (Rect{0, 0, t.width, t.height})) << "client area " << client << ", the window manager's frame "
                                                     << frame;
}

TEST_P(Desktop, TheAppealIsTheActiveWindowWhenStartUpEnds) {
  // The keys meant for the appeal close the appeal, and the bar stays: Esc, which its template
  // allows, and with a window manager Alt+F4.
  struct Key {
    const char* sym;
    const char* modifier;
  };
  std::vector<Key> keys{{"Escape", nullptr}};
  if (GetParam().wm != Wm::None) keys.push_back({"F4", "Alt_L"});
  for (const Key& k : keys) {
    SCOPED_TRACE(k.sym);
    ASSERT_TRUE(start());
    const XWindow bar = start_up();
    ASSERT_NE(bar, 0u);
    const XWindow donation = appeal();
    ASSERT_NE(donation, 0u);
    EXPECT_TRUE(wait_for([&] { return focus() == donation; }, 3s)) << "the appeal active";
    // It stays so once the bar has settled (a window manager may focus the bar as it maps).
    pause(500ms);
    EXPECT_EQ(focus(), donation) << "the appeal still active";
    screen("start");
    if (with_wm()) {
      EXPECT_TRUE(above(donation, bar)) << "the appeal over the bar";
    }
    key(k.sym, k.modifier);
    EXPECT_TRUE(gone(donation));
    pause(300ms);
    EXPECT_EQ(shown(of("MainBar")), bar);
  }
}

TEST_P(Desktop, TheNoticeBoxMovesByADragFromItsPicturesAndLabels) {
  ASSERT_TRUE(start());
  XWindow box = notice();
  ASSERT_NE(box, 0u) << session_->state();
  if (!on_wine()) {
    // The program's folder is its current directory, although it was started from "/" (the
    // Windows program's start is checked inside Windows: ProcessStart.*).
    char cwd[4096] = {};
    const std::string link = "/proc/" + std::to_string(session_->pid()) + "/cwd";
    ASSERT_GT(readlink(link.c_str(), cwd, sizeof cwd - 1), 0);
    EXPECT_EQ(std::string(cwd), QFileInfo(QStringLiteral(QINGWU_EXE)).absolutePath().toStdString());
  }
  const Rect at = x().geometry(box);
  EXPECT_EQ(at, facts::kNotice);
  screen("before");
  struct Case {
    const char* what;
    int x, y;  // in the box
    int dx, dy;
  };
  const Case cases[] = {
      {"the background picture", 30, 165, 60, 40},
      {"the content label", 120, 70, -90, 30},
      {"the title label", 60, 22, 40, -50},
  };
  Rect expected = at;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect from = x().geometry(box);
    drag(from.x + c.x, from.y + c.y, c.dx, c.dy);
    expected.x += c.dx;
    expected.y += c.dy;
    EXPECT_TRUE(wait_for([&] { return x().geometry(box) == expected; }, 3s)) << x().geometry(box) << " not " << expected;
  }
  screen("after");
  // The confirm button keeps its press: a short drag on it is a click.
  auto [bx, by] = centre(box, "NoticeBox", "按钮EX_确认");
  drag(bx, by, 6, 4);
  EXPECT_TRUE(gone(box));
  EXPECT_NE(notice(), 0u) << "the next notice";
}

// ------------------------------------------------------------ owned windows

TEST_P(Desktop, OwnedWindowsStayWithTheBarAndOutOfTheTaskbar) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_appeal();

  auto expect_owned = [&](XWindow w, const char* what) {
    ASSERT_NE(w, 0u) << what;
    EXPECT_EQ(x().transient_for(w), bar) << what;
    EXPECT_TRUE(skips_taskbar(w)) << what;
    // A dialog of the bar, not a utility window, which some window managers hide while another
    // program is active.
    EXPECT_EQ(x().net_wm_window_type(w).count("_NET_WM_WINDOW_TYPE_UTILITY"), 0u) << what;
    if (with_wm()) { EXPECT_TRUE(topmost(w)) << what << ": an owned window takes its owner's top-most state"; }
  };
  struct Panel {
    const char* window;
    const char* open;   // the bar's button that opens it
    const char* close;  // and the one that closes it again
    Rect at;
  };
  const Panel panels[] = {
      {"ItemChart", "按钮EX3", "按钮EX4", facts::kItemChart},
      {"ShopOddsPanel", "按钮EX7", "按钮EX8", facts::kShopOdds},
  };
  for (const Panel& p : panels) {
    press_bar(bar, p.open);
    const XWindow w = await(of(p.window));
    expect_owned(w, p.window);
    EXPECT_EQ(x().geometry(w), p.at) << p.window;
    EXPECT_EQ(x().wm_name(w), facts::kTitle) << p.window;
    press_bar(bar, p.close);
    EXPECT_TRUE(gone(w)) << p.window;
  }

  // The item chart takes the keyboard as any window does: Esc closes it.
  press_bar(bar, "按钮EX3");
  const XWindow chart = await(of("ItemChart"));
  ASSERT_NE(chart, 0u);
  click(chart, "ItemChart", "标签EX2");
  key("Escape");
  EXPECT_TRUE(gone(chart));

  press_bar(bar, "按钮EX1");
  const XWindow page1 = await(of("LineupCatalogue1"));
  expect_owned(page1, "catalogue page 1");
  EXPECT_EQ(x().geometry(page1), facts::kCatalogue);
  // Page 1 is hidden by the page turn and shown again by the way back: still out of the taskbar.
  click(page1, "LineupCatalogue1", "按钮EX11");
  ASSERT_TRUE(gone(page1));
  const XWindow page2 = await(of("LineupCatalogue2"), page1);
  expect_owned(page2, "catalogue page 2");
  click(page2, "LineupCatalogue2", "按钮EX11");
  ASSERT_TRUE(gone(page2));
  const XWindow again = await(of("LineupCatalogue1"));
  EXPECT_EQ(again, page1) << "the same window shown again";
  expect_owned(again, "catalogue page 1 shown again");

  click(again, "LineupCatalogue1", "按钮EX4");  // row 1 "使用"
  const XWindow lineup = await(of("LineupPage1"));
  expect_owned(lineup, "LineupPage 1");
  EXPECT_EQ(x().geometry(lineup).x, facts::kLineupPageX);
  screen("lineup_page");

  // A notice of the bar's gives the bar the activation back as it goes (under Wine by mapping the
  // bar anew): the bar's windows stay on screen and its own.
  press_bar(bar, "按钮EX11");
  const XWindow box = notice();
  ASSERT_NE(box, 0u);
  confirm(box);
  ASSERT_TRUE(gone(box));
  EXPECT_NE(await(of("InstructionsWindow")), 0u);
  EXPECT_EQ(shown(of("LineupCatalogue1")), again);
  expect_owned(again, "catalogue page 1 after the notice");
  EXPECT_EQ(shown(of("LineupPage1")), lineup);
  expect_owned(lineup, "LineupPage 1 after the notice");
  EXPECT_EQ(shown(of("MainBar")), bar);
}

TEST_P(Desktop, TheCatalogueNeverComesOverAnOpenNotice) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_appeal();
  press_bar(bar, "按钮EX1");
  const XWindow catalogue = await(of("LineupCatalogue1"));
  ASSERT_NE(catalogue, 0u);
  press_bar(bar, "按钮EX11");  // a notice, then the instructions
  const XWindow box = notice();
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == box; }, 3s)) << "the notice active";
  // Clicks on the catalogue, beside the notice and where the notice lies over it.
  const Rect c = x().geometry(catalogue);
  click(c.x + 60, c.y + 300);
  click(c.x + c.width - 40, c.y + c.height - 30);
  pause(300ms);
  screen("after_clicks");
  EXPECT_TRUE(above(box, catalogue)) << "the notice over the catalogue";
  EXPECT_EQ(focus(), box) << "the notice still active";
  confirm(box);
  EXPECT_TRUE(gone(box));
  EXPECT_NE(await(of("InstructionsWindow")), 0u);
}

// ------------------------------------------------------------ the system's close

TEST_P(Desktop, ACloseRequestFromTheSystemClosesAsThePlatformWould) {
  ASSERT_TRUE(start());
  // A start-up notice closed by the system: the next one follows, as after Esc.
  XWindow box = notice();
  ASSERT_NE(box, 0u) << session_->state();
  EXPECT_TRUE(wait_for([&] { return focus() == box; }, 3s)) << "the first notice active";
  if (with_wm()) {
    key("F4", "Alt_L");  // the window manager turns it into a close request
  } else {
    close_request(box);
  }
  ASSERT_TRUE(gone(box));
  for (int i = 1; i < facts::kStartUpNotices; ++i) {
    box = notice();
    ASSERT_NE(box, 0u) << "notice " << i + 1;
    if (i == 1) {
      close_request(box);
    } else {
      confirm(box);
    }
    ASSERT_TRUE(gone(box));
  }
  const XWindow bar = await(of("MainBar"));
  ASSERT_NE(bar, 0u);
  const XWindow donation = appeal();
  ASSERT_NE(donation, 0u);
  close_request(donation);
  ASSERT_TRUE(gone(donation));

  // A panel closed by the system leaves its pair showing the close button: the next click on the
  // place only resets the pair, the one after opens the panel again.
  press_bar(bar, "按钮EX7");
  const XWindow shop = await(of("ShopOddsPanel"));
  ASSERT_NE(shop, 0u);
  close_request(shop);
  ASSERT_TRUE(gone(shop));
  press_bar(bar, "按钮EX7");
  pause(300ms);
  EXPECT_EQ(shown(of("ShopOddsPanel")), 0u);
  press_bar(bar, "按钮EX7");
  EXPECT_NE(await(of("ShopOddsPanel")), 0u);
  screen("shop_odds_again");

  // The bar closed by the system goes with its panels; no window is left, so the program ends.
  close_request(bar);
  EXPECT_EQ(session_->exit_code(), 0);
}

TEST_P(Desktop, TheBarsCloseButtonEndsTheProgram) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  // The appeal lies over the bar: closed first.
  close_appeal();
  press_bar(bar, "按钮_关闭窗口");
  EXPECT_EQ(session_->exit_code(), 0);
}

// ------------------------------------------------------------ the feedback window

TEST_P(Desktop, TheFeedbackWindowsMessageBoxComesAboveItAndGivesTheFocusBack) {
  const XWindow feedback = open_feedback();
  ASSERT_NE(feedback, 0u);
  EXPECT_EQ(x().wm_name(feedback), facts::kTitle);
  if (with_wm()) { EXPECT_TRUE(topmost(feedback)) << "placed top-most as it opens"; }
  EXPECT_FALSE(skips_taskbar(feedback));
  EXPECT_TRUE(wait_for([&] { return focus() == feedback; }, 3s)) << "opened active";

  // The contact box entered and left empty: "反 馈" answers with a message box and sends nothing.
  click(feedback, "FeedbackWindow", "编辑框EX3");
  click(feedback, "FeedbackWindow", "按钮1");
  const XWindow box = await({facts::kFeedbackNoticeTitle});
  ASSERT_NE(box, 0u) << "a box titled exactly 反馈提示";
  EXPECT_EQ(x().wm_name(box), facts::kFeedbackNoticeTitle);
  EXPECT_TRUE(wait_for([&] { return focus() == box; }, 3s)) << "the message box active";
  pause(300ms);
  screen("message_box");
  EXPECT_TRUE(above(box, feedback)) << "the message box over the top-most feedback window";
  key("Return");
  ASSERT_TRUE(gone(box));
  EXPECT_TRUE(wait_for([&] { return focus() == feedback; }, 3s)) << "the feedback window is active again";

  // A click into the problem box reaches it: its prompt clears, and what is typed lands there.
  const auto [cx, cy] = centre(feedback, "FeedbackWindow", "编辑框EX1");
  const QRect area(cx - 150, cy - 66, 300, 40);  // the box's first lines
  EXPECT_GT(ink(screen(), area), 40) << "the prompt";
  click(cx, cy);
  EXPECT_TRUE(wait_for([&] { return ink(screen(), area) < 30; }, 3s)) << "the prompt cleared";
  for (const char* k : {"q", "i", "n", "g", "w", "u", "q", "i", "n", "g"}) key(k);
  EXPECT_TRUE(wait_for([&] { return ink(screen(), area) > 60; }, 3s)) << "the typed text";
  screen("typed");
}

TEST_P(Desktop, TabMovesBetweenTheFeedbackBoxes) {
  const XWindow feedback = open_feedback();
  ASSERT_NE(feedback, 0u);
  const auto [px, py] = centre(feedback, "FeedbackWindow", "编辑框EX1");  // the problem box
  const auto [cx, cy] = centre(feedback, "FeedbackWindow", "编辑框EX3");  // the contact box
  const QRect problem(px - 150, py - 66, 300, 40), contact(cx - 150, cy - 10, 300, 20);
  EXPECT_GT(ink(screen(), contact), 40) << "the contact prompt";
  // Into the problem box, then Tab: the contact box takes the focus (its prompt clears), and the
  // problem box got no tab.
  click(px, py);
  EXPECT_TRUE(wait_for([&] { return ink(screen(), problem) < 30; }, 3s)) << "the problem prompt cleared";
  key("Tab");
  EXPECT_TRUE(wait_for([&] { return ink(screen(), contact) < 30; }, 3s)) << "the contact box took the focus";
  // Tab from the contact box leaves it: what is typed next does not land there.
  key("Tab");
  for (const char* k : {"q", "i", "n", "g", "w", "u"}) key(k);
  pause(300ms);
  screen("after_tabs");
  EXPECT_LT(ink(screen(), contact), 30) << "typed into the contact box after Tab";
  EXPECT_LT(ink(screen(), problem), 30) << "typed into the problem box after Tab";
}

TEST_P(Desktop, FeedbackReachesTheGuestbook) {
  desktop::Guestbook guestbook;
  ASSERT_TRUE(guestbook.listening()) << QINGWU_TEST_GUESTBOOK << " is taken";
  const XWindow feedback = open_feedback(true);
  ASSERT_NE(feedback, 0u);
  // The boxes untouched: their prompts are sent.
  click(feedback, "FeedbackWindow", "按钮1");
  // The answer: "反馈成功！" in a box titled 信息：, or the failure in one titled 反馈提示.
  XWindow box = 0;
  wait_for([&] { return (box = shown({"信息："})) || (box = shown({facts::kFeedbackNoticeTitle})); }, 20s);
  ASSERT_NE(box, 0u) << "no answer in a message box";
  EXPECT_EQ(x().wm_name(box), "信息：") << "the feedback failed";
  ASSERT_EQ(guestbook.requests().size(), 1u) << "requests that reached the guestbook";
  const std::string head = guestbook.requests()[0];
  const std::string expected_line =
      "GET /f_ht/ajcx/lyd.aspx?cz=lytj&pdgk=1&pdgly=0&pdzd=0&tou=1&yzm=undefined&_dlmc=" QINGWU_GUESTBOOK_ACCOUNT
      // 请在这里输入您的联系方式, 请在这里输入您所遇到的问题
      "&sm=%E8%AF%B7%E5%9C%A8%E8%BF%99%E9%87%8C%E8%BE%93%E5%85%A5%E6%82%A8%E7%9A%84%E8%81%94%E7%B3%BB%E6%96%B9%E5%BC%8F"
      "&nr=%E8%AF%B7%E5%9C%A8%E8%BF%99%E9%87%8C%E8%BE%93%E5%85%A5%E6%82%A8%E6%89%80%E9%81%87%E5%88%B0%E7%9A%84%E9%97%AE%E9%A2%98"
      " HTTP/1.1\r\n";
  EXPECT_TRUE(head.starts_with(expected_line)) << head;
  EXPECT_NE(head.find("\r\nHost: " QINGWU_TEST_GUESTBOOK "\r\n"), std::string::npos) << head;
  key("Return");
  EXPECT_TRUE(gone(box));
}

// ------------------------------------------------------------ a window opened again

// The bar's button of a window that is open only brings that window forward: the active window,
// above the bar when both are top-most, and above an ordinary window of another program lying over
// it; the keys then reach it (Alt+F4 closes it, not the bar).
TEST_P(Desktop, TheButtonOfAnOpenWindowMakesItTheActiveWindowInFront) {
  struct Case {
    const char* window;
    const char* button;  // the bar's button that opens it
    bool notice_first;   // the button shows a notice first, which the user confirms
    bool covered;        // an ordinary window of another X client lies over it
  };
  const Case cases[] = {
      {"FeedbackWindow", "按钮EX9", false, false},
      {"FeedbackWindow", "按钮EX9", false, true},
      {"InstructionsWindow", "按钮EX11", true, false},
      {"InstructionsWindow", "按钮EX11", true, true},
  };
  // One program for every row: each leaves the bar as it found it, or the rows after it stop.
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_appeal();
  auto who = [&](XWindow f) {
    if (f == bar) return std::string("the bar");
    const Rect r = x().geometry(f);
    return std::to_string(f) + " " + title(f) + " " + std::to_string(r.width) + "x" + std::to_string(r.height);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.window) + (c.covered ? ", covered" : ", in the open"));
    ASSERT_EQ(shown(of("MainBar")), bar) << "the bar; " << session_->state();
    auto press = [&] {
      press_bar(bar, c.button);
      if (!c.notice_first) return;
      const XWindow box = notice();
      ASSERT_NE(box, 0u) << "the notice";
      confirm(box);
      EXPECT_TRUE(gone(box));
    };
    press();
    const XWindow w = await(of(c.window));
    ASSERT_NE(w, 0u);
    XWindow cover = 0;
    if (c.covered) {
      Rect over = outer(w);
      over = {over.x - 20, over.y - 20, over.width + 40, over.height + 40};
      cover = x().open_window(over, "cover");
      ASSERT_TRUE(wait_for([&] { return shown({"cover"}) == cover; }, 5s)) << "the covering window";
      // A window manager keeps a top-most window above an ordinary one: only the others are
      // covered.
      if (!with_wm() || !topmost(w)) {
        EXPECT_TRUE(wait_for([&] { return above(cover, w); }, 3s)) << "the covering window over it";
      }
    }
    // The user works in the bar (its title), then presses the button again.
    click(bar, "MainBar", "标签EX2");
    EXPECT_TRUE(wait_for([&] { return focus() == bar; }, 3s)) << "the bar active; active: " << who(focus());
    press();
    EXPECT_TRUE(wait_for([&] { return focus() == w; }, 3s)) << "active: " << who(focus());
    // It stays so once the window manager has dealt with the click on the bar.
    pause(500ms);
    screen(c.covered ? "covered" : "open");
    EXPECT_EQ(focus(), w) << "still active; active: " << who(focus());
    EXPECT_EQ(shown(of(c.window)), w) << "the same window, not a second one";
    if (with_wm() && topmost(w)) { EXPECT_TRUE(above(w, bar)) << "above the bar"; }
    if (cover) { EXPECT_TRUE(above(w, cover)) << "above the covering window"; }
    // The system's close reaches it, not the bar.
    if (with_wm()) {
      key("F4", "Alt_L");
    } else {
      close_request(w);
    }
    EXPECT_TRUE(gone(w));
    if (cover) x().close_window(cover);
    pause(300ms);
    EXPECT_EQ(shown(of("MainBar")), bar) << "the bar stays; " << session_->state();
  }
}

// ------------------------------------------------------------ the pointer

TEST_P(Desktop, AClickNeverMovesAWindowWhereverThePointerGoesAfterIt) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  const XWindow donation = appeal();
  ASSERT_NE(donation, 0u);
  // A press and release that arrive together, as a touchpad tap or xdotool's click sends them, on
  // a spot that drags the window; then the pointer moves on with no button held.
  auto tap_and_move_on = [&](XWindow w, const std::string& window, const std::string& control) {
    SCOPED_TRACE(window + " " + control);
    // Where it rests once its frame has been fitted (a window just mapped may still be adjusted).
    Rect before = x().geometry(w);
    wait_for([&] {
      pause(150ms);
      const Rect now = x().geometry(w);
      return std::exchange(before, now) == now;
    });
    const auto [px, py] = centre(w, window, control);
    move_to(px, py);
    x().button(true);
    x().button(false);
    pause();
    for (int i = 1; i <= 10; ++i) {
      x().motion(px + 25 * i, py + 12 * i);
      pause(30ms);
    }
    pause(300ms);
    EXPECT_EQ(x().geometry(w), before);
  };
  tap_and_move_on(donation, "DonationAppeal", "图片框1");
  tap_and_move_on(donation, "DonationAppeal", "标签5");
  close_request(donation);
  ASSERT_TRUE(gone(donation));

  press_bar(bar, "按钮EX1");
  const XWindow page1 = await(of("LineupCatalogue1"));
  ASSERT_NE(page1, 0u);
  click(page1, "LineupCatalogue1", "按钮EX4");  // row 1 "使用"
  const XWindow lineup = await(of("LineupPage1"));
  ASSERT_NE(lineup, 0u);
  tap_and_move_on(lineup, "LineupPage1", "标签EX1");
  tap_and_move_on(lineup, "LineupPage1", "图片框EX1");
  screen("after_taps");

  // A drag still moves it, by as much as the pointer went.
  Rect expected = x().geometry(lineup);
  const auto [lx, ly] = centre(lineup, "LineupPage1", "标签EX1");
  drag(lx, ly, -300, 120);
  expected.x -= 300;
  expected.y += 120;
  EXPECT_TRUE(wait_for([&] { return x().geometry(lineup) == expected; }, 3s))
      << x().geometry(lineup) << " not " << expected;
}

TEST_P(Desktop, ATipShowsAgainWhenThePointerLeftTheWindowFromAPictureAndComesBack) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_appeal();
  press_bar(bar, "按钮EX1");
  const XWindow catalogue = await(of("LineupCatalogue1"));
  ASSERT_NE(catalogue, 0u);
  rest_pointer();
  pause(300ms);
  const QImage before = screen();
  const auto [px, py] = centre(catalogue, "LineupCatalogue1", "图片框EX90");  // 女警, with a tip
  // The tip goes by a move on the picture, or by its time; then the pointer leaves the window
  // straight from the picture for the bare desktop, and comes back to it.
  struct Case {
    const char* name;
    std::function<void()> tip_goes;
    int back_x;  // where on the picture the pointer comes back to
  };
  const Case cases[] = {
      {"a move", [&] { move_to(px + 2, py + 1); }, px},
      {"its time", [&] { pause(2500ms); }, px + 1},
  };
  move_to(px, py);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(wait_for([&] { return drawn_below(before, px, py); }, 3s)) << "the tip";
    c.tip_goes();
    EXPECT_TRUE(wait_for([&] { return !drawn_below(before, px, py); }, 3s)) << "the tip gone";
    // Out for a second, and back a pixel beside the point it left from, as a hand's pointer comes
    // back. Under Wine the program learns that the pointer went to a window not its own only as
    // the system looks for it (every 400 ms), and a pointer put back on the very point where the
    // program last saw it makes no move at all; a hand's pointer crosses the window's edge first.
    rest_pointer();
    pause(1s);
    move_to(c.back_x, py);
  }
  EXPECT_TRUE(wait_for([&] { return drawn_below(before, px, py); }, 3s)) << "the tip once more";
  screen("tip_again");
}

TEST_P(Desktop, ANoticeGivesTheActivationBackToTheWindowThatOpenedIt) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_appeal();
  press_bar(bar, "按钮EX11");  // a notice, then the instructions
  XWindow box = notice();
  ASSERT_NE(box, 0u);
  confirm(box);
  ASSERT_TRUE(gone(box));
  const XWindow instructions = await(of("InstructionsWindow"));
  ASSERT_NE(instructions, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == instructions; }, 3s)) << "opened active";
  click(instructions, "InstructionsWindow", "按钮1");  // "了 解": one more notice
  box = notice();
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == box; }, 3s)) << "the notice active";
  confirm(box);
  ASSERT_TRUE(gone(box));
  EXPECT_TRUE(wait_for([&] { return focus() == instructions; }, 3s))
      << "the instructions active again; active: " << focus() << " " << title(focus());
}

}  // namespace
