// The Windows program (qingwu.exe) under Wine, on an X server of its own (Xvfb) with a window
// manager (openbox), beside the Linux program run the same way: both driven with synthetic input
// (XTest) and checked through what the window manager reads of their windows. Windows has no
// window roles, so windows are told apart by title and size, on both.
//
// Needs, from scripts/test-windows.sh: QINGWU_WIN_BUILD (the Windows build folder, with qingwu.exe
// and qingwu_loopback.exe) and QINGWU_WINE_TEMPLATE (a Wine prefix made on a 1920x1080 display,
// with the Chinese font substitutions). Screenshots go to $QINGWU_SHOTS when it is set.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include "common/window_template.h"
#include "desktop/desktop_support.h"
#include "desktop/x_display.h"

using namespace common;
using namespace std::chrono_literals;

namespace {

using desktop::Rect;
using desktop::XWindow;
namespace facts = desktop::facts;

enum class Kind { Qt, Wine };

const char* kind_name(Kind k) { return k == Kind::Qt ? "qt" : "wine"; }

std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kWineServer = "/usr/lib/wine/wineserver64";

// A copy of the template prefix for this run of the test program: the prefix of a run is private
// to it, and what one run leaves in it no later run sees.
class WinePrefix {
 public:
  static const std::string& path() {
    static WinePrefix prefix;
    return prefix.path_;
  }
  ~WinePrefix() {
    if (!dir_.empty()) QDir(QString::fromStdString(dir_)).removeRecursively();
  }

 private:
  WinePrefix() {
    const std::string from = env_or_empty("QINGWU_WINE_TEMPLATE");
    if (from.empty()) return;
    char dir[] = "/tmp/qingwu-wine-XXXXXX";
    if (!mkdtemp(dir)) return;
    dir_ = dir;
    pid_t cp = desktop::spawn({"cp", "-a", from, dir_ + "/prefix"}, {});
    int status = 0;
    waitpid(cp, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) path_ = dir_ + "/prefix";
  }
  std::string dir_, path_;
};

// A guestbook on the loopback address this clone's loopback builds were made with: it takes
// each request's head and answers 200.
class Guestbook {
 public:
  Guestbook() {
    const std::string address = QINGWU_TEST_GUESTBOOK;
    const auto colon = address.find(':');
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(colon + 1))));
    inet_pton(AF_INET, address.substr(0, colon).c_str(), &a.sin_addr);
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd_, 8) == 0;
    if (listening_) thread_ = std::thread([this] { serve(); });
  }
  ~Guestbook() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool listening() const { return listening_; }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string head;
      char buf[4096];
      const auto end = std::chrono::steady_clock::now() + 5s;
      while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 100) <= 0) continue;
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        head.append(buf, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
      }
      const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
      ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      ::close(c);
    }
  }
  int fd_ = -1;
  bool listening_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

// One program on a desktop of its own: Xvfb, openbox and, for the Windows program, Wine's server.
class Session {
 public:
  Session(Kind kind, bool loopback_guestbook = false) : kind_(kind) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::optional<std::string> display = desktop::start_xvfb(xvfb_);
    if (!display) return;
    display_ = *display;
    x_ = std::make_unique<desktop::XDisplay>(display_);
    if (!x_->open()) return;

    char dir[] = "/tmp/qingwu-desktop-wine-XXXXXX";
    if (!mkdtemp(dir)) return;
    home_ = dir;
    wm_ = desktop::spawn({"openbox", "--sm-disable"},
                         {{"DISPLAY", display_}, {"XDG_CONFIG_HOME", home_}, {"XDG_CACHE_HOME", home_}});
    if (!desktop::wait_for([&] { return x_->window_property(x_->root(), "_NET_SUPPORTING_WM_CHECK") != 0; })) return;

    if (kind == Kind::Qt) {
      program_ = desktop::spawn({loopback_guestbook ? QINGWU_LOOPBACK_EXE : QINGWU_EXE},
                                {{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}}, "/");
    } else {
      const std::string build = env_or_empty("QINGWU_WIN_BUILD");
      const std::string prefix = WinePrefix::path();
      if (build.empty() || prefix.empty()) {
        error_ = "QINGWU_WIN_BUILD and QINGWU_WINE_TEMPLATE name the Windows build and a Wine prefix "
                 "(scripts/test-windows.sh sets them)";
        return;
      }
      const std::string exe = build + (loopback_guestbook ? "/qingwu_loopback.exe" : "/qingwu.exe");
      if (access(exe.c_str(), R_OK) != 0) {
        error_ = exe + " is not built";
        return;
      }
      wine_env_ = {{"WINEPREFIX", prefix},    {"DISPLAY", display_},           {"WINEDEBUG", "-all"},
                   {"LANG", "C.UTF-8"},       {"WINEDLLOVERRIDES", "mscoree=;mshtml="}};
      // The server of this prefix, in the foreground, so it is this test's child and ends with it.
      wineserver_ = desktop::spawn({kWineServer, "-f", "-p"}, wine_env_);
      program_ = desktop::spawn({kWine, exe}, wine_env_, "/");
    }
    ok_ = program_ > 0;
  }

  ~Session() {
    desktop::stop(program_, SIGKILL);
    if (wineserver_ > 0) {
      pid_t kill_all = desktop::spawn({kWineServer, "-k"}, wine_env_);
      waitpid(kill_all, nullptr, 0);
      desktop::stop(wineserver_, SIGTERM);
    }
    desktop::stop(wm_, SIGTERM);
    x_.reset();
    desktop::stop(xvfb_, SIGTERM);
    if (!home_.empty()) QDir(QString::fromStdString(home_)).removeRecursively();
  }

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  Kind kind() const { return kind_; }
  desktop::XDisplay& x() { return *x_; }

  // For a failure's message: whether the program still runs.
  std::string state() {
    if (program_ <= 0) return "the program has ended";
    int status = 0;
    if (waitpid(program_, &status, WNOHANG) != program_) return "the program runs";
    program_ = -1;
    return WIFEXITED(status) ? "the program ended with " + std::to_string(WEXITSTATUS(status))
                             : "the program was killed by signal " + std::to_string(WTERMSIG(status));
  }

  // The program's exit code once it has ended, or nothing while it runs.
  std::optional<int> exit_code(std::chrono::milliseconds limit = 10s) { return desktop::exit_code(program_, limit); }

 private:
  Kind kind_;
  bool ok_ = false;
  std::string error_ = "the desktop did not start (xvfb, openbox)";
  std::string display_, home_;
  desktop::Environment wine_env_;
  pid_t xvfb_ = -1, wm_ = -1, wineserver_ = -1, program_ = -1;
  std::unique_ptr<desktop::XDisplay> x_;
};

// A window as the test knows it: its title and its size on screen (0: any).
struct Look {
  std::string title;
  int width = 0, height = 0;
};

class DesktopBase : public ::testing::Test, protected desktop::User {
 protected:
  DesktopBase() : desktop::User(80ms, 40ms) {}

  // Starts the program of that kind; false when it could not start.
  bool start(Kind kind, bool loopback_guestbook = false) {
    session_.reset();
    session_ = std::make_unique<Session>(kind, loopback_guestbook);
    if (!session_->ok()) ADD_FAILURE() << session_->error();
    act_on(session_->x());
    return session_->ok();
  }

  desktop::XDisplay& x() { return session_->x(); }
  bool on_wine() const { return session_->kind() == Kind::Wine; }

  // ------------------------------------------------------------ finding windows

  std::string title(XWindow w) { return x().net_wm_name(w); }

  bool matches(XWindow w, const Look& look) {
    if (title(w) != look.title) return false;
    const Rect r = x().geometry(w);
    return (!look.width || r.width == look.width) && (!look.height || r.height == look.height);
  }

  // The one window on screen that looks so (0 when none, or more than one).
  XWindow shown(const Look& look) {
    XWindow found = 0;
    int count = 0;
    for (XWindow w : x().client_windows())
      if (matches(w, look)) {
        found = w;
        ++count;
      }
    return count == 1 ? found : 0;
  }

  XWindow await(const Look& look, XWindow other_than = 0, std::chrono::milliseconds limit = 20s) {
    XWindow w = 0;
    desktop::wait_for([&] { return (w = shown(look)) != 0 && w != other_than; }, limit);
    return w != other_than ? w : 0;
  }

  bool gone(XWindow w) {
    return desktop::wait_for([&] {
      for (XWindow c : x().client_windows())
        if (c == w) return false;
      return true;
    });
  }

  Look of(const std::string& window) {
    const WindowTemplate& t = templates_.at(window);
    return {t.caption.empty() ? facts::kTitle : t.caption, t.width, t.height};
  }

  bool topmost(XWindow w) { return x().net_wm_state(w).count("_NET_WM_STATE_ABOVE") > 0; }
  bool skips_taskbar(XWindow w) { return x().net_wm_state(w).count("_NET_WM_STATE_SKIP_TASKBAR") > 0; }

  // Where the window stands with the window manager's frame around it.
  Rect outer(XWindow w) {
    Rect r = x().geometry(w);
    const auto e = x().frame_extents(w);
    if (e.size() == 4) {
      r.x -= static_cast<int>(e[0]);
      r.y -= static_cast<int>(e[2]);
      r.width += static_cast<int>(e[0] + e[1]);
      r.height += static_cast<int>(e[2] + e[3]);
    }
    return r;
  }

  // The rectangle of a framed Win32 window of a template's size from its client area: Windows'
  // fixed frame is as wide on the left, right and bottom, and the caption stands above the client.
  static Rect win32_window_rect(const Rect& client, const WindowTemplate& t) {
    const int border = (t.width - client.width) / 2;
    const int top = client.y + client.height + border - t.height;
    return {client.x - border, top, client.width + 2 * border, t.height};
  }

  // ------------------------------------------------------------ acting as the user and the system


  // Nothing hovered: the pointer where no window of the program stands.
  void rest_pointer() { move_to(desktop::kScreenWidth - 10, desktop::kScreenHeight - 10); }

  // ------------------------------------------------------------ the program's own road

  // The notice on screen. The next notice may come in the same native window as the one before
  // it, so each is awaited once the one before is gone.
  XWindow notice() { return await(of("NoticeBox")); }

  void confirm(XWindow box) { click(box, "NoticeBox", "按钮EX_确认"); }

  // The four start-up notices, each checked and confirmed; returns the MainBar.
  XWindow start_up(bool check = false) {
    XWindow box = 0;
    for (int i = 0; i < facts::kStartUpNotices; ++i) {
      box = notice();
      EXPECT_NE(box, 0u) << "notice " << i + 1 << "; " << session_->state();
      if (!box) return 0;
      if (check) {
        SCOPED_TRACE("notice " + std::to_string(i + 1));
        EXPECT_EQ(x().geometry(box), facts::kNotice);
        EXPECT_EQ(x().wm_name(box), facts::kTitle);
        EXPECT_TRUE(topmost(box));
        EXPECT_FALSE(skips_taskbar(box));
        EXPECT_EQ(x().transient_for(box), 0u);
      }
      confirm(box);
      EXPECT_TRUE(gone(box));
    }
    return await(of("MainBar"));
  }

  XWindow appeal() { return await({facts::kAppealTitle}); }

  void press_bar(XWindow bar, const char* button) { click(bar, "MainBar", button); }

  // The picture of a window once its painting has settled: two grabs a little apart agree.
  QImage settled(XWindow w) {
    QImage last;
    QImage now;
    desktop::wait_for(
        [&] {
          const Rect r = x().geometry(w);
          now = x().screen().copy(r.x, r.y, r.width, r.height);
          const bool same = !last.isNull() && now == last;
          last = now;
          if (!same) std::this_thread::sleep_for(150ms);
          return same;
        },
        5s);
    return now;
  }

  std::unique_ptr<Session> session_;
};

class WineDesktop : public DesktopBase, public ::testing::WithParamInterface<Kind> {
 protected:
  bool start(bool loopback_guestbook = false) { return DesktopBase::start(GetParam(), loopback_guestbook); }
};

std::string kind_param(const ::testing::TestParamInfo<Kind>& info) { return kind_name(info.param); }

INSTANTIATE_TEST_SUITE_P(Programs, WineDesktop, ::testing::Values(Kind::Qt, Kind::Wine), kind_param);

TEST_P(WineDesktop, StartUpShowsFourNoticesThenTheBarAndTheAppeal) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up(true);
  ASSERT_NE(bar, 0u);
  EXPECT_EQ(x().geometry(bar), facts::kBar);
  EXPECT_EQ(x().wm_name(bar), facts::kTitle);
  EXPECT_TRUE(topmost(bar));
  EXPECT_FALSE(skips_taskbar(bar));
  EXPECT_EQ(x().transient_for(bar), 0u);

  const XWindow donation = appeal();
  ASSERT_NE(donation, 0u);
  EXPECT_EQ(x().wm_name(donation), facts::kAppealTitle);
  EXPECT_FALSE(skips_taskbar(donation));
  EXPECT_EQ(x().transient_for(donation), 0u);
  // The template's rectangle is the whole window, frame and all, at 0,0. Qt's whole window is the
  // window manager's frame; a Win32 window's is its own frame (even borders and a caption), which
  // Wine leaves to the window manager to draw, in a frame of its own width.
  const Rect client = x().geometry(donation);
  const Rect whole = on_wine() ? win32_window_rect(client, templates_.at("DonationAppeal")) : outer(donation);
  EXPECT_EQ(whole, (Rect{0, 0, templates_.at("DonationAppeal").width, templates_.at("DonationAppeal").height}))
      << "client area " << client << ", the window manager's frame " << outer(donation);
}

TEST_P(WineDesktop, TheAppealIsTheActiveWindowWhenStartUpEnds) {
  // The bar shows after the appeal and behind it, without taking the activation (the Windows
  // suite checks those calls: Win32Windows.*). Under Wine the window manager undoes that: Wine gives
  // every window of a process one user time, so openbox focuses each window mapped just after the
  // user acted, and Wine activates the window the window manager focuses.
  if (GetParam() == Kind::Wine) GTEST_SKIP() << "Wine activates the window openbox focuses as it maps";
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  const XWindow donation = appeal();
  ASSERT_NE(donation, 0u);
  EXPECT_TRUE(desktop::wait_for([&] { return x().window_property(x().root(), "_NET_ACTIVE_WINDOW") == donation; }))
      << "the appeal active";
  const std::vector<unsigned long> stacking = x().items(x().root(), "_NET_CLIENT_LIST_STACKING", "WINDOW");
  const auto at = [&](XWindow w) { return std::find(stacking.begin(), stacking.end(), w) - stacking.begin(); };
  EXPECT_GT(at(donation), at(bar)) << "the appeal over the bar";
  // Alt+F4 meant for the appeal closes the appeal, and the bar stays.
  key("F4", "Alt_L");
  EXPECT_TRUE(gone(donation));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(shown(of("MainBar")), bar);
}

TEST_P(WineDesktop, OwnedPanelsAreTransientForTheBarAndOutOfTheTaskbar) {
  ASSERT_TRUE(start());
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_request(appeal());

  auto expect_owned = [&](XWindow w, const char* what) {
    ASSERT_NE(w, 0u) << what;
    EXPECT_EQ(x().transient_for(w), bar) << what;
    EXPECT_TRUE(skips_taskbar(w)) << what;
    EXPECT_EQ(x().net_wm_window_type(w).count("_NET_WM_WINDOW_TYPE_UTILITY"), 0u) << what;
    EXPECT_TRUE(topmost(w)) << what << ": an owned window takes its owner's top-most state";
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

  press_bar(bar, "按钮EX1");
  const XWindow page1 = await(of("LineupCatalogue1"));
  expect_owned(page1, "LineupCatalogue1");
  EXPECT_EQ(x().geometry(page1), facts::kCatalogue);
  click(page1, "LineupCatalogue1", "按钮EX4");  // row 1 "使用"
  const XWindow lineup = await(of("LineupPage1"));
  expect_owned(lineup, "LineupPage1");
  EXPECT_EQ(x().geometry(lineup).x, facts::kLineupPageX);
}

TEST_P(WineDesktop, ADragMovesTheNoticeBox) {
  ASSERT_TRUE(start());
  const XWindow box = notice();
  ASSERT_NE(box, 0u) << session_->state();
  const Rect from = x().geometry(box);
  drag(from.x + 30, from.y + 165, 60, 40);  // on the background picture
  const Rect expected{from.x + 60, from.y + 40, from.width, from.height};
  EXPECT_TRUE(desktop::wait_for([&] { return x().geometry(box) == expected; }, 3s))
      << x().geometry(box) << " not " << expected;
}

TEST_P(WineDesktop, TheSystemsCloseAndTheExitCodes) {
  struct Case {
    const char* what;
    bool by_system;  // the bar closed by a close request, or by its own × button
  };
  for (const Case c : {Case{"close request", true}, Case{"the bar's × button", false}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(start());
    // A notice closed by the system: the next one follows.
    XWindow box = notice();
    ASSERT_NE(box, 0u) << session_->state();
    close_request(box);
    ASSERT_TRUE(gone(box));
    for (int i = 1; i < facts::kStartUpNotices; ++i) {
      box = notice();
      ASSERT_NE(box, 0u) << "notice " << i + 1 << "; " << session_->state();
      confirm(box);
      ASSERT_TRUE(gone(box));
    }
    const XWindow bar = await(of("MainBar"));
    ASSERT_NE(bar, 0u);
    const XWindow donation = appeal();
    ASSERT_NE(donation, 0u);
    close_request(donation);
    ASSERT_TRUE(gone(donation));
    if (c.by_system)
      close_request(bar);
    else
      press_bar(bar, "按钮_关闭窗口");
    EXPECT_EQ(session_->exit_code(), 0);
  }
}

TEST_P(WineDesktop, FeedbackReachesTheGuestbook) {
  Guestbook guestbook;
  ASSERT_TRUE(guestbook.listening()) << QINGWU_TEST_GUESTBOOK << " is taken";
  ASSERT_TRUE(start(true));
  const XWindow bar = start_up();
  ASSERT_NE(bar, 0u);
  close_request(appeal());
  press_bar(bar, "按钮EX9");
  const XWindow feedback = await(of("FeedbackWindow"));
  ASSERT_NE(feedback, 0u);
  EXPECT_EQ(x().wm_name(feedback), facts::kTitle);
  EXPECT_TRUE(topmost(feedback)) << "placed top-most as it opens";
  EXPECT_FALSE(skips_taskbar(feedback));
  // The boxes untouched: their prompts are sent.
  click(feedback, "FeedbackWindow", "按钮1");
  // The answer: "反馈成功！" in a box titled 信息：, or the failure in one titled 反馈提示.
  XWindow box = 0;
  desktop::wait_for([&] { return (box = shown({"信息："})) || (box = shown({facts::kFeedbackNoticeTitle})); }, 20s);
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

// ------------------------------------------------------------ the two builds side by side

struct Shot {
  std::string name;
  QImage image;
};

// Each window in the order the road below meets it, and its template.
struct ShotOf {
  const char* name;
  const char* window;
};
const ShotOf kShots[] = {{"bar", "MainBar"},
                         {"item_chart", "ItemChart"},
                         {"catalogue", "LineupCatalogue1"},
                         {"lineup_page", "LineupPage1"},
                         {"feedback", "FeedbackWindow"}};

class SideBySide : public DesktopBase {
 protected:
  std::vector<Shot> road(Kind kind) {
    std::vector<Shot> shots;
    if (!start(kind)) return shots;
    const XWindow bar = start_up();
    if (!bar) return shots;
    close_request(appeal());
    auto take = [&](const char* name, XWindow w) {
      rest_pointer();
      std::this_thread::sleep_for(300ms);
      shots.push_back({name, settled(w)});
    };
    take("bar", bar);
    press_bar(bar, "按钮EX3");
    const XWindow chart = await(of("ItemChart"));
    take("item_chart", chart);
    press_bar(bar, "按钮EX4");
    gone(chart);
    press_bar(bar, "按钮EX1");
    const XWindow catalogue = await(of("LineupCatalogue1"));
    take("catalogue", catalogue);
    click(catalogue, "LineupCatalogue1", "按钮EX4");
    const XWindow page = await(of("LineupPage1"));
    take("lineup_page", page);
    close_request(page);
    gone(page);
    press_bar(bar, "按钮EX2");
    gone(catalogue);
    press_bar(bar, "按钮EX9");
    const XWindow feedback = await(of("FeedbackWindow"));
    take("feedback", feedback);
    session_.reset();
    return shots;
  }
};

// What a pixel of a window shows, for the comparison of the two builds.
enum class Area {
  Other,    // fills, frames, edges, shapes: compared pixel by pixel
  Picture,  // inside a picture, which each build scales with its own filter: compared where smooth
  Text,     // the two builds draw texts in different fonts: not compared
};

struct Region {
  QRect rect;
  Area area;
  std::string control;
};

// A window's regions, innermost last: every label, a titled skin's title and a titled group's
// head are text; so is the inside of every button and edit box, whose edge (the outer two pixels)
// is compared with the rest.
std::vector<Region> regions(const WindowTemplate& t) {
  std::vector<std::pair<int, Region>> deep;  // by how deep the control sits in others
  std::vector<Region> out;
  for (const ControlTemplate& c : t.controls) {
    QRect r(c.x, c.y, c.width, c.height);
    int depth = 1;
    for (const ControlTemplate* p = &c; !p->parent.empty(); ++depth) {
      p = t.control(p->parent);
      r.translate(p->x, p->y);
    }
    out.clear();
    switch (c.info().look) {
      case ControlLook::Label:
        out.push_back({r, Area::Text, c.name});
        break;
      case ControlLook::Button:
      case ControlLook::Edit:
        out.push_back({r, Area::Other, c.name});
        out.push_back({r.adjusted(2, 2, -2, -2), Area::Text, c.name});
        break;
      case ControlLook::Picture:
      case ControlLook::PictureButton:
        out.push_back({r, Area::Other, c.name});
        out.push_back({r.adjusted(1, 1, -1, -1), Area::Picture, c.name});
        break;
      case ControlLook::Group:
        out.push_back({r, Area::Other, c.name});
        if (!c.text.empty()) out.push_back({QRect(r.x(), r.y() - 10, r.width(), 22), Area::Text, c.name});
        break;
      default:
        break;
    }
    for (Region& region : out) deep.emplace_back(depth, std::move(region));
  }
  std::stable_sort(deep.begin(), deep.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out.clear();
  for (auto& [depth, region] : deep) out.push_back(std::move(region));
  if (!t.skin_title.empty()) out.push_back({QRect(10, 5, t.width - 56, 24), Area::Text, "title"});
  return out;
}

int distance(const QColor& p, const QColor& q) {
  return std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()), std::abs(p.blue() - q.blue())});
}

// How far a colour is from the nearest one within a pixel of x, y in the other picture: an edge
// smoothed a little differently, or half a pixel over, still finds its colour.
int nearest(const QColor& c, const QImage& other, int x, int y) {
  int best = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (other.valid(x + dx, y + dy)) best = std::min(best, distance(c, other.pixelColor(x + dx, y + dy)));
  return best;
}

// No edge or detail at x, y: its neighbours have its colour.
bool smooth(const QImage& img, int x, int y) {
  const QColor c = img.pixelColor(x, y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (img.valid(x + dx, y + dy) && distance(c, img.pixelColor(x + dx, y + dy)) > 8) return false;
  return true;
}

struct Comparison {
  int compared = 0, differing = 0, worst = 0;
  std::map<std::string, int> by_control;  // differing pixels, by the innermost control there
  QImage marked;  // the Windows build's picture: what is not compared dimmed, differing pixels red
};

Comparison compare(const QImage& qt, const QImage& wine, const std::vector<Region>& parts, int tolerance) {
  Comparison out;
  out.marked = wine.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < qt.height(); ++y)
    for (int x = 0; x < qt.width(); ++x) {
      const Region* in = nullptr;
      for (const Region& r : parts)
        if (r.rect.contains(x, y)) in = &r;
      const Area area = in ? in->area : Area::Other;
      const QColor p = qt.pixelColor(x, y), q = wine.pixelColor(x, y);
      if (area == Area::Text || (area == Area::Picture && !smooth(qt, x, y))) {
        out.marked.setPixelColor(x, y, QColor(q.red() / 3, q.green() / 3, q.blue() / 3));
        continue;
      }
      ++out.compared;
      const int d = std::max(nearest(p, wine, x, y), nearest(q, qt, x, y));
      out.worst = std::max(out.worst, d);
      if (d > tolerance) {
        ++out.differing;
        ++out.by_control[in ? in->control : "window"];
        out.marked.setPixelColor(x, y, Qt::red);
      }
    }
  return out;
}

QImage side_by_side(const QImage& a, const QImage& b) {
  QImage both(a.width() + b.width() + 8, std::max(a.height(), b.height()), QImage::Format_RGB32);
  both.fill(Qt::magenta);
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) both.setPixel(x, y, a.pixel(x, y));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) both.setPixel(a.width() + 8 + x, y, b.pixel(x, y));
  return both;
}

TEST_F(SideBySide, TheWindowsLookAsTheQtBuildsDo) {
  const std::vector<Shot> qt = road(Kind::Qt);
  ASSERT_EQ(qt.size(), std::size(kShots)) << "the Qt build's road";
  const std::vector<Shot> wine = road(Kind::Wine);
  ASSERT_EQ(wine.size(), std::size(kShots)) << "the Windows build's road";
  const QString dir = qEnvironmentVariable("QINGWU_SHOTS");
  constexpr int kTolerance = 24;  // per channel: smoothing of edges differs a little
  for (std::size_t i = 0; i < qt.size(); ++i) {
    const QImage& a = qt[i].image;
    const QImage& b = wine[i].image;
    SCOPED_TRACE(qt[i].name);
    ASSERT_EQ(a.size(), b.size());
    const Comparison c = compare(a, b, regions(templates_.at(kShots[i].window)), kTolerance);
    if (!dir.isEmpty()) {
      QDir().mkpath(dir);
      const QString base = dir + "/" + QString::fromStdString(qt[i].name);
      a.save(base + "_qt.png");
      b.save(base + "_wine.png");
      side_by_side(a, b).save(base + "_side_by_side.png");  // Qt on the left
      c.marked.save(base + "_differences.png");
    }
    std::cerr << qt[i].name << ": " << a.width() << "x" << a.height() << ", " << c.compared
              << " pixels compared outside the texts, " << c.differing << " differ by more than " << kTolerance
              << ", largest difference " << c.worst << "\n";
    std::string where;
    for (const auto& [control, n] : c.by_control) where += " " + control + " " + std::to_string(n);
    EXPECT_LE(c.differing * 2000, c.compared) << "differing pixels by control:" << where;
  }
}

}  // namespace
