// The Windows backend's native windows, read back through user32 before anything else (the window
// manager under Wine) can act on them.
#include <gtest/gtest.h>

#include "support/end_hook.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers

using namespace common;

namespace {

WindowTemplate window(std::string name, bool visible = true) {
  WindowTemplate t;
  t.name = name;
  t.role = name;
  t.start = StartPosition::Template;
  t.x = 100;
  t.y = 120;
  t.width = 300;
  t.height = 200;
  t.border = Border::Frameless;
  t.topmost = true;
  t.visible = visible;
  t.events["created"] = "on_created";
  return t;
}

class Win32Windows : public ::testing::Test {
 protected:
  Win32Windows() {
    test_support::throw_on_exit(ui);
    ui.register_handler("on_created", [this](const ui::Event& e) {
      if (on_created) on_created(e);
    });
    for (const char* name : {"Shown", "Other"}) ui.register_template(window(name));
    ui.register_template(window("Hidden", false));
  }

  bool above(HWND upper, HWND lower) {
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
      if (w == lower) return true;
    return false;
  }

  ui::win32::Win32Backend backend{GetModuleHandleW(nullptr)};
  ui::Ui ui{backend};
  std::function<void(const ui::Event&)> on_created;
};

TEST_F(Win32Windows, AWindowIsMadeWhenItFirstShowsFromTheStateAsItThenStands) {
  ASSERT_TRUE(ui.load_window("Hidden"));
  EXPECT_EQ(backend.hwnd("Hidden"), nullptr) << "nothing made while it waits hidden";
  // The layer's flags are Windows' own values (<windows.h> defines them as macros here).
  ui.set_window_pos(ui.get_window_handle("Hidden"), ui::InsertAfter::NoTopMost, 40, 50, 0, 0, SWP_NOSIZE);
  ui.write_property("Hidden", ui::Prop::Visible, 1);
  const HWND h = backend.hwnd("Hidden");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(IsWindowVisible(h));
  RECT r{};
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_FALSE(GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) << "the top-most state set while it waited";
}

TEST_F(Win32Windows, AWaitingWindowIsMadeHiddenToOwnAnother) {
  ASSERT_TRUE(ui.load_window("Hidden"));
  ASSERT_TRUE(ui.load_window("Shown", "Hidden"));
  const HWND owner = backend.hwnd("Hidden");
  ASSERT_NE(owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owner));
  EXPECT_EQ(GetWindow(backend.hwnd("Shown"), GW_OWNER), owner);
}

TEST_F(Win32Windows, AWindowShownWhileAnotherKeepsTheActivationComesUpBehindIt) {
  // As the bar does at start-up: its "created" handler opens another window, which stays active.
  on_created = [&](const ui::Event& e) {
    if (e.window == "Shown") ui.load_window("Other");
  };
  ASSERT_TRUE(ui.load_window("Shown"));
  const HWND shown = backend.hwnd("Shown"), other = backend.hwnd("Other");
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(IsWindowVisible(shown));
  EXPECT_EQ(GetActiveWindow(), other);
  EXPECT_TRUE(above(other, shown));
  EXPECT_TRUE(GetWindowLongW(shown, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

}  // namespace
