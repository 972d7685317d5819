#pragma once
// One of the two programs on a desktop of its own: an X server (Xvfb), a window manager or none,
// and for the Windows program (qingwu.exe) Wine's server; and the user in front of it, who knows
// the windows by their titles and sizes, as a window manager does (Windows has no window roles).
//
// The Windows program needs, from scripts/test-windows.sh: QINGWU_WIN_BUILD (the Windows build
// folder, with qingwu.exe and qingwu_loopback.exe) and QINGWU_WINE_TEMPLATE (a Wine prefix made on
// a 1920x1080 display, with the Chinese font substitutions). Screenshots go to $QINGWU_SHOTS.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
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

namespace desktop {

using namespace std::chrono_literals;

enum class Program { Linux, Windows };
// The window manager the program runs under, or none.
enum class Wm { None, Openbox, Xfwm4 };

struct Setting {
  Program program;
  Wm wm;
};

inline std::string name_of(const Setting& s) {
  return std::string(s.program == Program::Linux ? "linux_" : "windows_") +
         (s.wm == Wm::Openbox ? "openbox" : s.wm == Wm::Xfwm4 ? "xfwm4" : "no_wm");
}

inline void PrintTo(const Setting& s, std::ostream* os) { *os << name_of(s); }

inline std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Every setting the suite runs in: the Linux program under both window managers and none; the
// Windows program, when a Windows build is named, under both window managers (without one, Wine
// blocks two seconds in every hide or destroy and keeps the keyboard from message boxes).
inline std::vector<Setting> settings() {
  std::vector<Setting> out{{Program::Linux, Wm::None}, {Program::Linux, Wm::Openbox}, {Program::Linux, Wm::Xfwm4}};
  if (!env_or_empty("QINGWU_WIN_BUILD").empty()) {
    out.push_back({Program::Windows, Wm::Openbox});
    out.push_back({Program::Windows, Wm::Xfwm4});
  }
  return out;
}

inline constexpr const char* kWine = "/usr/lib/wine/wine64";
inline constexpr const char* kWineServer = "/usr/lib/wine/wineserver64";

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
    pid_t cp = spawn({"cp", "-a", from, dir_ + "/prefix"}, {});
    int status = 0;
    waitpid(cp, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) path_ = dir_ + "/prefix";
  }
  std::string dir_, path_;
};

// A guestbook on the loopback address this clone's loopback builds were made with: it takes each
// request's head and answers 200.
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

// One program on a desktop of its own. Everything it starts is its child and stops with it.
class Session {
 public:
  Session(Setting setup, bool loopback_guestbook = false) : setup_(setup) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::optional<std::string> display = start_xvfb(xvfb_);
    if (!display) return;
    display_ = *display;
    x_ = std::make_unique<XDisplay>(display_);
    if (!x_->open()) return;

    char dir[] = "/tmp/qingwu-desktop-XXXXXX";
    if (!mkdtemp(dir)) return;
    home_ = dir;
    if (setup.wm != Wm::None) {
      // xfwm4 reads its settings over a session bus of its own (without the accessibility bus).
      const std::vector<std::string> command =
          setup.wm == Wm::Openbox
              ? std::vector<std::string>{"openbox", "--sm-disable"}
              : std::vector<std::string>{"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"};
      wm_ = spawn(command,
                  {{"DISPLAY", display_}, {"XDG_CONFIG_HOME", home_}, {"XDG_CACHE_HOME", home_}, {"NO_AT_BRIDGE", "1"}});
      if (!wait_for([&] { return x_->window_property(x_->root(), "_NET_SUPPORTING_WM_CHECK") != 0; })) {
        error_ = "the window manager did not start";
        return;
      }
    }

    // Started from elsewhere: the program must work from its own folder.
    if (setup.program == Program::Linux) {
      program_ = spawn({loopback_guestbook ? QINGWU_LOOPBACK_EXE : QINGWU_EXE},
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
      wineserver_ = spawn({kWineServer, "-f", "-p"}, wine_env_);
      program_ = spawn({kWine, exe}, wine_env_, "/");
    }
    ok_ = program_ > 0;
  }

  ~Session() {
    stop(program_, SIGKILL);
    if (wineserver_ > 0) {
      pid_t kill_all = spawn({kWineServer, "-k"}, wine_env_);
      waitpid(kill_all, nullptr, 0);
      stop(wineserver_, SIGTERM);
    }
    stop(wm_, SIGTERM);
    x_.reset();
    stop(xvfb_, SIGTERM);
    if (!home_.empty()) QDir(QString::fromStdString(home_)).removeRecursively();
  }

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  const Setting& setup() const { return setup_; }
  XDisplay& x() { return *x_; }
  pid_t pid() const { return program_; }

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
  Setting setup_;
  bool ok_ = false;
  std::string error_ = "the desktop did not start (Xvfb)";
  std::string display_, home_;
  Environment wine_env_;
  pid_t xvfb_ = -1, wm_ = -1, wineserver_ = -1, program_ = -1;
  std::unique_ptr<XDisplay> x_;
};

// A window as the user knows it: its title and its size on screen (0: any).
struct Look {
  std::string title;
  int width = 0, height = 0;
};

// The user at a session's desktop.
class DesktopBase : public ::testing::Test, protected User {
 protected:
  DesktopBase() : User(80ms, 40ms) {}

  // Starts the program in that setup; false when it could not start.
  bool start(Setting setup, bool loopback_guestbook = false) {
    session_.reset();
    session_ = std::make_unique<Session>(setup, loopback_guestbook);
    if (!session_->ok()) ADD_FAILURE() << session_->error();
    act_on(session_->x());
    return session_->ok();
  }

  static bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s) {
    return desktop::wait_for(done, limit);
  }

  XDisplay& x() { return session_->x(); }
  bool on_wine() const { return session_->setup().program == Program::Windows; }
  bool with_wm() const { return session_->setup().wm != Wm::None; }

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
    wait_for([&] { return (w = shown(look)) != 0 && w != other_than; }, limit);
    return w != other_than ? w : 0;
  }

  bool gone(XWindow w) {
    return wait_for([&] {
      for (XWindow c : x().client_windows())
        if (c == w) return false;
      return true;
    });
  }

  Look of(const std::string& window) {
    const common::WindowTemplate& t = templates_.at(window);
    return {t.caption.empty() ? facts::kTitle : t.caption, t.width, t.height};
  }

  bool topmost(XWindow w) { return x().net_wm_state(w).count("_NET_WM_STATE_ABOVE") > 0; }
  bool skips_taskbar(XWindow w) { return x().net_wm_state(w).count("_NET_WM_STATE_SKIP_TASKBAR") > 0; }

  // The active window: the window manager's, or without one the keyboard's.
  XWindow focus() {
    return with_wm() ? x().window_property(x().root(), "_NET_ACTIVE_WINDOW") : x().input_focus();
  }

  // The program's windows bottom to top: as the window manager stacks them, or without one as
  // the X server does.
  std::vector<XWindow> stacking() {
    if (!with_wm()) return x().client_windows();
    const auto items = x().items(x().root(), "_NET_CLIENT_LIST_STACKING", "WINDOW");
    return {items.begin(), items.end()};
  }
  bool above(XWindow upper, XWindow lower) {
    const std::vector<XWindow> s = stacking();
    const auto u = std::find(s.begin(), s.end(), upper), l = std::find(s.begin(), s.end(), lower);
    return u != s.end() && l != s.end() && u > l;
  }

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

  // ------------------------------------------------------------ what the screen shows

  // The screen; kept as <test>_<name>.png in $QINGWU_SHOTS when that is set.
  QImage screen(const std::string& name = {}) {
    QImage img = x().screen();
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

  // The picture of a window once its painting has settled: two grabs a little apart agree.
  QImage settled(XWindow w) {
    QImage last;
    QImage now;
    wait_for(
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

  // ------------------------------------------------------------ the program's own road

  // Nothing hovered: the pointer where no window of the program stands.
  void rest_pointer() { move_to(kScreenWidth - 10, kScreenHeight - 10); }

  // The notice on screen. The next notice may come in the same native window as the one before
  // it, so each is awaited once the one before is gone.
  XWindow notice() { return await(of("NoticeBox")); }

  void confirm(XWindow box) { click(box, "NoticeBox", "按钮EX_确认"); }

  // The four start-up notices, each confirmed; returns the MainBar.
  XWindow start_up(const std::function<void(XWindow)>& check = {}) {
    XWindow box = 0;
    for (int i = 0; i < facts::kStartUpNotices; ++i) {
      // The first comes once the program has started, which on a machine busy with other suites
      // (a load of 30 to 50) has taken longer than any later window takes to come.
      box = i == 0 ? await(of("NoticeBox"), 0, 60s) : notice();
      EXPECT_NE(box, 0u) << "notice " << i + 1 << "; " << session_->state();
      if (!box) return 0;
      if (check) {
        SCOPED_TRACE("notice " + std::to_string(i + 1));
        check(box);
      }
      // A program that has just started may still be busy when its first window maps: it takes
      // the click once it has painted.
      if (i == 0) settled(box);
      confirm(box);
      EXPECT_TRUE(gone(box));
    }
    return await(of("MainBar"));
  }

  XWindow appeal() { return await({facts::kAppealTitle}); }

  // The appeal closed by the system, and gone before anything else is done: it lies over the bar,
  // and a click meant for the bar while it is still closing lands on it and is lost.
  void close_appeal() {
    const XWindow w = appeal();
    ASSERT_NE(w, 0u) << "the appeal";
    close_request(w);
    EXPECT_TRUE(gone(w)) << "the appeal closed";
  }

  void press_bar(XWindow bar, const char* button) { click(bar, "MainBar", button); }

  std::unique_ptr<Session> session_;
};

}  // namespace desktop
