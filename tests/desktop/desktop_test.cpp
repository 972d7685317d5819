// The built program on a real X server (Xvfb), under two window managers (openbox, xfwm4) and with
// none: driven with synthetic input (XTest) and checked through what a window manager reads of its
// windows (transient-for, state, names, icons, geometry, the answer to a close request).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/window_template.h"
#include "desktop/desktop_support.h"
#include "desktop/x_display.h"

using namespace common;

namespace {

using namespace std::chrono_literals;

using desktop::Rect;
using desktop::XWindow;

using desktop::spawn;
using desktop::stop;
namespace facts = desktop::facts;

// The window manager a test runs under, or none.
enum class Wm { None, Openbox, Xfwm4 };

std::string name_of(Wm wm) { return wm == Wm::Openbox ? "openbox" : wm == Wm::Xfwm4 ? "xfwm4" : "no_wm"; }
void PrintTo(Wm wm, std::ostream* os) { *os << name_of(wm); }

class Desktop : public ::testing::TestWithParam<Wm>, protected desktop::User {
 protected:
  Desktop() : desktop::User(60ms, 30ms) {}

  bool with_wm() const { return GetParam() != Wm::None; }

  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");

    const std::optional<std::string> display = desktop::start_xvfb(xvfb_);
    ASSERT_TRUE(display) << "Xvfb did not start (is the xvfb package installed?)";
    display_ = *display;
    x_ = std::make_unique<desktop::XDisplay>(display_);
    ASSERT_TRUE(x_->open());
    act_on(*x_);

    char dir_template[] = "/tmp/qingwu-desktop-XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    home_ = dir_template;
    if (with_wm()) {
      // xfwm4 reads its settings over a session bus of its own (without the accessibility bus).
      const std::vector<std::string> command =
          GetParam() == Wm::Openbox
              ? std::vector<std::string>{"openbox", "--sm-disable"}
              : std::vector<std::string>{"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
      wm_ = spawn(command,
                  {{"DISPLAY", display_}, {"XDG_CONFIG_HOME", home_}, {"XDG_CACHE_HOME", home_}, {"NO_AT_BRIDGE", "1"}});
      ASSERT_TRUE(wait_for([&] { return x_->window_property(x_->root(), "_NET_SUPPORTING_WM_CHECK") != 0; }))
          << "the window manager did not start";
    }
    // Started from elsewhere: the program must work from its own folder.
    program_ = spawn({QINGWU_EXE}, {{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}}, "/");
  }

  void TearDown() override {
    stop(program_, SIGKILL);
    stop(wm_, SIGTERM);
    x_.reset();
    stop(xvfb_, SIGTERM);
    if (!home_.empty()) QDir(QString::fromStdString(home_)).removeRecursively();
  }

  // ------------------------------------------------------------ waiting

  static bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    return desktop::wait_for(done, limit);
  }

  // The program's exit code once it has ended, or nothing while it runs.
  std::optional<int> exit_code(std::chrono::milliseconds limit = 10s) { return desktop::exit_code(program_, limit); }

  // ------------------------------------------------------------ what the window manager sees

  bool skips_taskbar(XWindow w) { return x_->net_wm_state(w).count("_NET_WM_STATE_SKIP_TASKBAR") > 0; }

  // The one window with this role on screen (0 when none, or more than one).
  XWindow shown(const std::string& role_name) {
    XWindow found = 0;
    int count = 0;
    for (XWindow w : x_->client_windows())
      if (x_->role(w) == role_name) {
        found = w;
        ++count;
      }
    return count == 1 ? found : 0;
  }

  XWindow await(const std::string& role_name, XWindow other_than = 0) {
    XWindow w = 0;
    wait_for([&] { return (w = shown(role_name)) != 0 && w != other_than; });
    return w != other_than ? w : 0;
  }

  XWindow await_title(const std::string& title) {
    XWindow found = 0;
    wait_for([&] {
      for (XWindow w : x_->client_windows())
        if (x_->role(w).empty() && x_->net_wm_name(w) == title) return (found = w) != 0;
      return false;
    });
    return found;
  }

  bool gone(XWindow w) {
    return wait_for([&] {
      for (XWindow c : x_->client_windows())
        if (c == w) return false;
      return true;
    });
  }

  Rect geometry(XWindow w) { return x_->geometry(w); }

  XWindow focus() {
    return with_wm() ? x_->window_property(x_->root(), "_NET_ACTIVE_WINDOW") : x_->input_focus();
  }

  // ------------------------------------------------------------ acting as the user and the system

  // The screen; kept as <test>_<name>.png in $QINGWU_SHOTS when that is set.
  QImage screen(const std::string& name = {}) {
    QImage img = x_->screen();
    const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
    if (!dir.isEmpty() && !name.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      QString file = QString::fromStdString(std::string(info->name()) + "_" + name + ".png");
      file.replace('/', '_');
      QDir().mkpath(dir);
      img.save(dir + "/" + file);
    }
    return img;
  }

  // Pixels of an area that stand out from its first pixel: text, drawn by the program.
  static int ink(const QImage& img, QRect area) {
    const QColor base = img.pixelColor(area.topLeft());
    auto distance = [&](const QColor& c) {
      return std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) + std::abs(c.blue() - base.blue());
    };
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += distance(img.pixelColor(x, y)) > 90;
    return n;
  }

  // ------------------------------------------------------------ the program's own road

  // The next notice of the start-up, once it is on screen (a notice is a window of its own).
  XWindow notice(XWindow previous = 0) { return await("NoticeBox", previous); }

  void confirm(XWindow box) { click(box, "NoticeBox", "按钮EX_确认"); }

  // Dismisses the four start-up notices with their buttons; returns the MainBar.
  XWindow start_up() {
    XWindow box = 0;
    for (int i = 0; i < facts::kStartUpNotices; ++i) {
      box = notice(box);
      EXPECT_NE(box, 0u) << "notice " << i + 1;
      if (!box) return 0;
      confirm(box);
    }
    return await("MainBar");
  }

  // The bar's button of a place or command.
  void press_bar(XWindow bar, const char* button) { click(bar, "MainBar", button); }

  std::string display_, home_;
  pid_t xvfb_ = -1, wm_ = -1, program_ = -1;
  std::unique_ptr<desktop::XDisplay> x_;
};

std::string mode_name(const ::testing::TestParamInfo<Wm>& info) { return name_of(info.param); }

INSTANTIATE_TEST_SUITE_P(Desktop, Desktop, ::testing::Values(Wm::None, Wm::Openbox, Wm::Xfwm4), mode_name);

TEST_P(Desktop, TheNoticeBoxMovesByADragFromItsPicturesAndLabels) {
  // The program's folder is its current directory, although it was started from "/".
  char cwd[4096] = {};
  const std::string link = "/proc/" + std::to_string(program_) + "/cwd";
  XWindow box = notice();
  ASSERT_NE(box, 0u);
  ASSERT_GT(readlink(link.c_str(), cwd, sizeof cwd - 1), 0);
  EXPECT_EQ(std::string(cwd), QFileInfo(QStringLiteral(QINGWU_EXE)).absolutePath().toStdString());

  const Rect at = geometry(box);
  EXPECT_EQ(at, facts::kNotice);
  EXPECT_EQ(x_->wm_name(box), "青梧棋鉴");
  EXPECT_EQ(x_->net_wm_name(box), "青梧棋鉴");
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
    const Rect from = geometry(box);
    drag(from.x + c.x, from.y + c.y, c.dx, c.dy);
    expected.x += c.dx;
    expected.y += c.dy;
    EXPECT_TRUE(wait_for([&] { return geometry(box) == expected; }, 3s)) << geometry(box) << " not " << expected;
  }
  screen("after");
  // The confirm button keeps its press: a short drag on it is a click.
  auto [bx, by] = centre(box, "NoticeBox", "按钮EX_确认");
  drag(bx, by, 6, 4);
  EXPECT_TRUE(gone(box));
  EXPECT_NE(notice(box), 0u) << "the next notice";
}

TEST_P(Desktop, OwnedWindowsStayWithTheBarAndOutOfTheTaskbar) {
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  const XWindow appeal = await("DonationAppeal");
  ASSERT_NE(appeal, 0u);
  screen("start");

  // Windows without owner: in the taskbar, transient for nothing.
  for (XWindow w : {bar, appeal}) {
    EXPECT_FALSE(skips_taskbar(w)) << x_->role(w);
    EXPECT_EQ(x_->transient_for(w), 0u) << x_->role(w);
  }
  EXPECT_EQ(geometry(bar), facts::kBar);
  EXPECT_EQ(x_->icon_sizes(bar), (std::set<int>{16, 24, 32, 48}));
  EXPECT_EQ(x_->wm_name(appeal), facts::kAppealTitle);
  EXPECT_EQ(x_->net_wm_name(appeal), facts::kAppealTitle);
  close_request(appeal);
  ASSERT_TRUE(gone(appeal));

  auto expect_owned = [&](XWindow w, const char* what) {
    ASSERT_NE(w, 0u) << what;
    EXPECT_EQ(x_->transient_for(w), bar) << what;
    EXPECT_TRUE(skips_taskbar(w)) << what;
    // A dialog of the bar, not a utility window, which some window managers hide while another
    // program is active.
    EXPECT_EQ(x_->net_wm_window_type(w).count("_NET_WM_WINDOW_TYPE_UTILITY"), 0u) << what;
  };
  press_bar(bar, "按钮EX3");
  const XWindow chart = await("ItemChart");
  expect_owned(chart, "ItemChart");
  EXPECT_EQ(geometry(chart), facts::kItemChart);
  screen("item_chart");
  // It takes the keyboard as any window does: Esc closes it.
  click(chart, "ItemChart", "标签EX2");
  key("Escape");
  EXPECT_TRUE(gone(chart));

  press_bar(bar, "按钮EX1");
  const XWindow page1 = await("LineupCatalogue");
  expect_owned(page1, "catalogue page 1");
  EXPECT_EQ(geometry(page1), facts::kCatalogue);

  // Page 1 is hidden by the page turn and shown again by the way back: still out of the taskbar.
  click(page1, "LineupCatalogue1", "按钮EX11");
  const XWindow page2 = await("LineupCatalogue", page1);
  expect_owned(page2, "catalogue page 2");
  click(page2, "LineupCatalogue2", "按钮EX11");
  EXPECT_EQ(await("LineupCatalogue", page2), page1);
  expect_owned(page1, "catalogue page 1 shown again");

  click(page1, "LineupCatalogue1", "按钮EX4");  // row 1 "使用"
  const XWindow lineup = await("LineupPage");
  expect_owned(lineup, "LineupPage 1");
  EXPECT_EQ(geometry(lineup).x, facts::kLineupPageX);
  screen("lineup_page");
}

TEST_P(Desktop, ACloseRequestFromTheSystemClosesAsThePlatformWould) {
  // A start-up notice closed by the system: the next one follows, as after Esc.
  XWindow box = notice();
  ASSERT_NE(box, 0u);
  if (with_wm()) {
    key("F4", "Alt_L");  // the window manager turns it into a close request
  } else {
    close_request(box);
  }
  ASSERT_TRUE(gone(box));
  for (int i = 0; i < 3; ++i) {
    box = notice(box);
    ASSERT_NE(box, 0u);
    if (i == 0) close_request(box);
    else confirm(box);
  }
  const XWindow bar = await("MainBar");
  const XWindow appeal = await("DonationAppeal");
  ASSERT_NE(bar, 0u);
  close_request(appeal);
  ASSERT_TRUE(gone(appeal));

  // A panel closed by the system leaves its pair showing the close button: the next click on the
  // place only resets the pair, the one after opens the panel again.
  press_bar(bar, "按钮EX7");
  const XWindow shop = await("ShopOddsPanel");
  ASSERT_NE(shop, 0u);
  close_request(shop);
  ASSERT_TRUE(gone(shop));
  press_bar(bar, "按钮EX7");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(shown("ShopOddsPanel"), 0u);
  press_bar(bar, "按钮EX7");
  EXPECT_NE(await("ShopOddsPanel"), 0u);
  screen("shop_odds_again");

  // The bar closed by the system goes with its panels; no window is left, so the program ends.
  close_request(bar);
  EXPECT_EQ(exit_code(), 0);
}

TEST_P(Desktop, MessageBoxesKeepTheirTitleAndGiveTheFocusBack) {
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_request(await("DonationAppeal"));
  press_bar(bar, "按钮EX9");
  const XWindow feedback = await("FeedbackWindow");
  ASSERT_NE(feedback, 0u);
  EXPECT_EQ(x_->wm_name(feedback), "青梧棋鉴");
  EXPECT_TRUE(wait_for([&] { return focus() == feedback; }, 3s)) << "opened active";

  // The contact box entered and left empty: "反 馈" answers with a message box and sends nothing.
  click(feedback, "FeedbackWindow", "编辑框EX3");
  click(feedback, "FeedbackWindow", "按钮1");
  const XWindow box = await_title("反馈提示");
  ASSERT_NE(box, 0u) << "a box titled exactly 反馈提示";
  EXPECT_EQ(x_->wm_name(box), "反馈提示");
  screen("message_box");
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

}  // namespace

TEST_P(Desktop, TheAppealIsTheActiveWindowWhenStartUpEnds) {
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  const XWindow appeal = await("DonationAppeal");
  ASSERT_NE(appeal, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == appeal; }, 3s)) << "the appeal active";
  if (!with_wm()) return;
  const std::vector<unsigned long> stacking = x_->items(x_->root(), "_NET_CLIENT_LIST_STACKING", "WINDOW");
  const auto at = [&](XWindow w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
  EXPECT_GT(at(appeal), at(bar)) << "the appeal over the bar";
  // Alt+F4 meant for the appeal closes the appeal, and the bar stays.
  key("F4", "Alt_L");
  EXPECT_TRUE(gone(appeal));
  pause(300ms);
  EXPECT_EQ(shown("MainBar"), bar);
}

TEST_P(Desktop, AClickNeverMovesAWindowWhereverThePointerGoesAfterIt) {
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  const XWindow appeal = await("DonationAppeal");
  ASSERT_NE(appeal, 0u);
  // A press and release that arrive together, as a touchpad tap or xdotool's click sends them, on
  // a spot that drags the window; then the pointer moves on with no button held.
  auto tap_and_move_on = [&](XWindow w, const std::string& window, const std::string& control) {
    SCOPED_TRACE(window + " " + control);
    // Where it rests once its frame has been fitted (a window just mapped may still be adjusted).
    Rect before = geometry(w);
    wait_for([&] {
      pause(150ms);
      const Rect now = geometry(w);
      return std::exchange(before, now) == now;
    });
    const auto [x, y] = centre(w, window, control);
    move_to(x, y);
    x_->button(true);
    x_->button(false);
    pause();
    for (int i = 1; i <= 10; ++i) {
      x_->motion(x + 25 * i, y + 12 * i);
      pause(30ms);
    }
    pause(300ms);
    EXPECT_EQ(geometry(w), before);
  };
  tap_and_move_on(appeal, "DonationAppeal", "图片框1");
  tap_and_move_on(appeal, "DonationAppeal", "标签5");
  close_request(appeal);
  ASSERT_TRUE(gone(appeal));

  press_bar(bar, "按钮EX1");
  const XWindow page1 = await("LineupCatalogue");
  ASSERT_NE(page1, 0u);
  click(page1, "LineupCatalogue1", "按钮EX4");  // row 1 "使用"
  const XWindow lineup = await("LineupPage");
  ASSERT_NE(lineup, 0u);
  tap_and_move_on(lineup, "LineupPage1", "标签EX1");
  tap_and_move_on(lineup, "LineupPage1", "图片框EX1");
  screen("after_taps");

  // A drag still moves it, by as much as the pointer went.
  Rect expected = geometry(lineup);
  const auto [x, y] = centre(lineup, "LineupPage1", "标签EX1");
  drag(x, y, -300, 120);
  expected.x -= 300;
  expected.y += 120;
  EXPECT_TRUE(wait_for([&] { return geometry(lineup) == expected; }, 3s)) << geometry(lineup) << " not " << expected;
}

TEST_P(Desktop, ANoticeGivesTheActivationBackToTheWindowThatOpenedIt) {
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_request(await("DonationAppeal"));
  press_bar(bar, "按钮EX11");  // a notice, then the instructions
  XWindow box = notice();
  confirm(box);
  const XWindow instructions = await("InstructionsWindow");
  ASSERT_NE(instructions, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == instructions; }, 3s)) << "opened active";
  click(instructions, "InstructionsWindow", "按钮1");  // "了 解": one more notice
  box = notice(box);
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(wait_for([&] { return focus() == box; }, 3s)) << "the notice active";
  confirm(box);
  ASSERT_TRUE(gone(box));
  EXPECT_TRUE(wait_for([&] { return focus() == instructions; }, 3s)) << "the instructions active again";
}
