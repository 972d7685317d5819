// The Windows backend's edit boxes: what they take from the user, and where Tab goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/end_hook.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers

using namespace common;

namespace {

ControlTemplate box(std::string name, int y, bool multiline) {
  ControlTemplate c;
  c.name = std::move(name);
  c.kind = ControlKind::Edit;
  c.x = 10;
  c.y = y;
  c.width = 200;
  c.height = multiline ? 80 : 24;
  c.multiline = multiline;
  return c;
}

class EditBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::throw_on_exit(ui);
    WindowTemplate t;
    t.name = t.role = "Form";
    t.width = 300;
    t.height = 260;
    t.border = Border::Frameless;
    t.controls = {box("memo", 10, true), box("line", 100, false), box("other", 140, false)};
    ui.register_template(t);
    ASSERT_TRUE(ui.load_window("Form"));
    for (HWND e = FindWindowExW(backend.hwnd("Form"), nullptr, L"EDIT", nullptr); e;
         e = FindWindowExW(backend.hwnd("Form"), e, L"EDIT", nullptr))
      edits.push_back(e);
    ASSERT_EQ(edits.size(), 3u);
  }

  ui::win32::Win32Backend backend{GetModuleHandleW(nullptr)};
  ui::Ui ui{backend};
  std::vector<HWND> edits;  // memo, line, other
};

TEST_F(EditBoxes, APasteStopsAtTheBoxsCapacity) {
  // 20,000 units of emoji: laid out whole, the memo would take the program for half an hour.
  std::wstring paste;
  for (int i = 0; i < 10000; ++i) paste += L"\U0001F600";
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "memo" : "line");
    SendMessageW(edits[i], EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(paste.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(edits[i]), ui::kEditBoxCapacity);
    // 250 emoji of 4 bytes each reach the layer.
    EXPECT_EQ(ui.read_text("Form", i == 0 ? "memo" : "line").size(), 1000u);
  }
}

TEST_F(EditBoxes, TabMovesToTheNextBoxAndShiftTabBack) {
  SetFocus(edits[0]);
  struct Step {
    bool shift;
    std::size_t to;
  };
  for (const Step s : {Step{false, 1}, Step{false, 2}, Step{false, 0}, Step{true, 2}, Step{true, 1}}) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = s.shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const HWND from = GetFocus();
    SendMessageW(from, WM_KEYDOWN, VK_TAB, 0);
    SendMessageW(from, WM_CHAR, L'\t', 0);  // what TranslateMessage makes of it
    EXPECT_EQ(GetFocus(), edits[s.to]) << (s.shift ? "Shift+Tab" : "Tab");
    EXPECT_EQ(GetWindowTextLengthW(from), 0) << "no tab typed";
  }
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

}  // namespace
