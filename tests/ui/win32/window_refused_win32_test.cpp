// A window the system refuses to make: the program ends with the layer's fatal fault instead of
// waiting on a window nobody sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/end_hook.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers

using namespace common;

namespace {

// Every window the thread asks for while it is installed is refused, as a system out of window
// resources refuses them; the classes asked for are kept.
class RefuseWindows {
 public:
  RefuseWindows() {
    classes_.clear();
    hook_ = SetWindowsHookExW(WH_CBT, refuse, nullptr, GetCurrentThreadId());
  }
  ~RefuseWindows() { UnhookWindowsHookEx(hook_); }
  static const std::vector<std::wstring>& classes() { return classes_; }

 private:
  static LRESULT CALLBACK refuse(int code, WPARAM wp, LPARAM lp) {
    if (code != HCBT_CREATEWND) return CallNextHookEx(nullptr, code, wp, lp);
    const CREATESTRUCTW* c = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
    classes_.push_back(IS_INTRESOURCE(c->lpszClass) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(c->lpszClass))
                                                    : std::wstring(c->lpszClass));
    return 1;
  }
  static inline std::vector<std::wstring> classes_;
  HHOOK hook_;
};

WindowTemplate window(std::string name, bool visible) {
  WindowTemplate t;
  t.name = name;
  t.role = name;
  t.width = 300;
  t.height = 200;
  t.border = Border::Frameless;
  t.visible = visible;
  t.events["created"] = "on_created";
  return t;
}

class WindowRefused : public ::testing::Test {
 protected:
  WindowRefused() {
    test_support::throw_on_exit(ui);
    ui.register_template(window("Start", true));
    ui.register_template(window("Notice", true));
    ui.register_template(window("Later", true));
  }

  // The exit code the program ended with, or nothing when it went on.
  template <typename F>
  std::optional<int> ending(F&& f) {
    try {
      f();
    } catch (const ui::ProgramEnded& e) {
      return e.code;
    }
    return std::nullopt;
  }

  ui::win32::Win32Backend backend{GetModuleHandleW(nullptr)};
  ui::Ui ui{backend};
};

TEST_F(WindowRefused, AtStartUpTheStartFailsWithTheFatalFault) {
  // As the bar does: its "created" handler opens a modal notice before the bar itself shows.
  bool notice_returned = false;
  ui.register_handler("on_created", [&](const ui::Event& e) {
    if (e.window != "Start") return;
    ui.load_window("Notice", {}, true);
    notice_returned = true;
  });
  RefuseWindows refuse;
  EXPECT_EQ(ending([&] { ui.load_start_window("Start"); }), -1);
  EXPECT_FALSE(notice_returned);
  // The fault's message box (a dialog) was asked for last; the system refused it too.
  ASSERT_FALSE(RefuseWindows::classes().empty());
  EXPECT_EQ(RefuseWindows::classes().back(), L"#32770");
}

TEST_F(WindowRefused, AfterStartUpToo) {
  ui.register_handler("on_created", [](const ui::Event&) {});
  ASSERT_EQ(ending([&] { ui.load_start_window("Start"); }), std::nullopt);
  ASSERT_NE(backend.hwnd("Start"), nullptr);
  RefuseWindows refuse;
  EXPECT_EQ(ending([&] { ui.load_window("Later", {}, true); }), -1);
}

}  // namespace
