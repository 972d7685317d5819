#pragma once
// What the desktop tests share: starting and stopping the programs they drive, waiting on real
// time, and the facts of the program's windows that hold on every platform it is built for.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "common/window_template.h"
#include "desktop/x_display.h"

namespace desktop {

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs a program with the given environment additions; its output goes nowhere, so nothing it
// leaves running holds a pipe of whoever started the test.
inline pid_t spawn(const std::vector<std::string>& args, const Environment& env, const char* dir = nullptr,
                   int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // nothing outlives a test that was killed
  setpgid(0, 0);                     // a group of its own, so what it starts is stopped with it
  for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
  if (dir && chdir(dir) != 0) _exit(127);
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(null, 1);
  dup2(null, 2);
  for (int fd = 3; fd < 256; ++fd)
    if (fd != keep_fd) close(fd);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

inline void stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(-pid, signal);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A started program's exit code once it has ended (a signal counts as 1000 + its number), or nothing
// while it still runs after `limit`. An ended program's pid is set to -1.
inline std::optional<int> exit_code(pid_t& program, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  std::optional<int> code;
  wait_for(
      [&] {
        int status = 0;
        if (waitpid(program, &status, WNOHANG) != program) return false;
        program = -1;
        code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
        return true;
      },
      limit);
  return code;
}

// The screen every desktop test runs on.
inline constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// Starts an X server of that screen on a display number nobody uses, told by the server once it
// listens: the display's name (":N"), or nothing when it did not start.
inline std::optional<std::string> start_xvfb(pid_t& xvfb) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24", "-nolisten", "tcp"},
               {}, nullptr, fds[1]);
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return std::nullopt;
  return ":" + number;
}

// Where the program's windows stand, wherever it runs.
// Where a control's centre is on screen, for its window's template and the window's place; nothing
// when the template has no such control.
inline std::optional<std::pair<int, int>> control_centre(const common::WindowTemplate& t, const std::string& control,
                                                         const Rect& window) {
  const common::ControlTemplate* c = t.control(control);
  if (!c) return std::nullopt;
  int x = c->x + c->width / 2, y = c->y + c->height / 2;
  for (const common::ControlTemplate* p = c; !p->parent.empty();) {
    p = t.control(p->parent);
    x += p->x;
    y += p->y;
  }
  return std::make_pair(window.x + x, window.y + y);
}

// The user at the X server, who knows the program's windows by their templates: the pointer, its
// button, the keys and the system's close, each followed by a pause in which the program and the
// window manager answer.
class User {
 public:
  User(std::chrono::milliseconds settle, std::chrono::milliseconds hold) : settle_(settle), hold_(hold) {
    for (auto& t : common::load_builtin_templates()) templates_.emplace(t.name, std::move(t));
  }
  // The display the user acts on, once it is open.
  void act_on(XDisplay& x) { x_ = &x; }

  void pause() { pause(settle_); }
  void pause(std::chrono::milliseconds d) {
    x_->sync();
    std::this_thread::sleep_for(d);
  }
  void move_to(int x, int y) {
    x_->motion(x, y);
    pause();
  }
  void click(int x, int y) {
    move_to(x, y);
    x_->button(true);
    pause(hold_);
    x_->button(false);
    pause();
  }
  // A press at x, y, a move by dx, dy in small steps, a release.
  void drag(int x, int y, int dx, int dy) {
    using namespace std::chrono_literals;
    move_to(x, y);
    x_->button(true);
    pause(150ms);
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      x_->motion(x + dx * i / kSteps, y + dy * i / kSteps);
      pause(30ms);
    }
    pause(100ms);
    x_->button(false);
    pause();
  }
  // A key by its keysym name, with a modifier held when one is named.
  void key(const char* sym, const char* modifier = nullptr) {
    if (modifier) x_->key(modifier, true);
    x_->key(sym, true);
    x_->key(sym, false);
    if (modifier) x_->key(modifier, false);
    pause();
  }
  void close_request(XWindow w) {
    x_->close_request(w);
    pause();
  }

  // The centre of a window's control on screen.
  std::pair<int, int> centre(XWindow w, const std::string& window, const std::string& control) {
    const auto at = control_centre(templates_.at(window), control, x_->geometry(w));
    EXPECT_TRUE(at) << control;
    return at.value_or(std::make_pair(0, 0));
  }
  void click(XWindow w, const std::string& window, const std::string& control) {
    const auto [x, y] = centre(w, window, control);
    click(x, y);
  }

 protected:
  std::map<std::string, common::WindowTemplate> templates_;

 private:
  XDisplay* x_ = nullptr;
  std::chrono::milliseconds settle_, hold_;
};

namespace facts {
inline constexpr const char* kTitle = "青梧棋鉴";  // every window without a caption of its own
inline constexpr const char* kAppealTitle = "捐助";
inline constexpr const char* kFeedbackNoticeTitle = "反馈提示";
inline constexpr Rect kNotice{(kScreenWidth - 408) / 2, (kScreenHeight - 185) / 2, 408, 185};
inline constexpr Rect kBar{35, 15, 679, 95};
inline constexpr Rect kItemChart{64, 110, 450, 510};
inline constexpr Rect kShopOdds{64, 110, 480, 353};
inline constexpr Rect kCatalogue{64, 120, 813, 436};
inline constexpr int kLineupPageX = 1423;
inline constexpr int kStartUpNotices = 4;
}  // namespace facts

}  // namespace desktop
