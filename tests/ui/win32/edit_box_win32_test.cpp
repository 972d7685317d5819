// The Windows backend's edit boxes: what they take from the user, and where Tab goes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/end_hook.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers

using namespace common;

namespace {

// Builds an edit-box template at x = 10 and the given y, 200 wide. Multiline boxes are 80 tall and
// single-line ones 24, so the form's boxes at y 10, 100 and 140 don't overlap.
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

// Each test gets a frameless "Form" holding a multiline "memo" and two single-line boxes, "line"
// and "other", plus the native handles of those boxes.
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
    // A fatal failure here makes gtest skip the test body, so no test indexes `edits` when the
    // form was never made.
    ASSERT_TRUE(ui.load_window("Form"));
    for (HWND e = FindWindowExW(backend.hwnd("Form"), nullptr, L"EDIT", nullptr); e;
         e = FindWindowExW(backend.hwnd("Form"), e, L"EDIT", nullptr))
      edits.push_back(e);
    // The tests index `edits` as 0, 1 and 2 in the order the field's comment gives, so all three
    // boxes must have been found.
    ASSERT_EQ(edits.size(), 3u);
  }

  ui::win32::Win32Backend backend{GetModuleHandleW(nullptr)};
  ui::Ui ui{backend};
  std::vector<HWND> edits;  // memo, line, other
};

TEST_F(EditBoxes, APasteStopsAtTheBoxsCapacity) {
  // 20,000 units of emoji: laid out whole, the memo would take the program for half an hour.
  std::wstring paste;
  // Each emoji is a surrogate pair of two UTF-16 units, so this paste is 20,000 units long.
  for (int i = 0; i < 10000; ++i) paste += L"\U0001F600";
  // Only the memo and the single-line box are tried. Each takes the same paste into its own empty
  // box.
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "memo" : "line");
    SendMessageW(edits[i], EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(paste.c_str()));
    // The box must hold exactly its capacity in units, not the whole paste.
    EXPECT_EQ(GetWindowTextLengthW(edits[i]), ui::kEditBoxCapacity);
    // 250 emoji of 4 bytes each reach the layer.
    EXPECT_EQ(ui.read_text("Form", i == 0 ? "memo" : "line").size(), 1000u);
  }
}

// Puts `text` on the clipboard, as another program's copy would.
bool copy(const std::wstring& text) {
  // Fails when another window holds the clipboard open; the caller asserts on the result.
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  // The byte count includes the terminating null. For example, three emoji are 6 units, plus 1 for
  // the null, which gives 7 × 2 = 14 bytes.
  const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool done = false;
  if (memory) {
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once `SetClipboardData` succeeds, the clipboard owns the memory; only on failure does this
    // function free it.
    done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    if (!done) GlobalFree(memory);
  }
  // Closed on every path that opened it, so the next `copy` or paste can open the clipboard.
  CloseClipboard();
  return done;
}

// A character outside the BMP is two units: where only one fits, it stays out whole, however it
// comes in, and the caret stays after what was kept.
TEST_F(EditBoxes, TheCutKeepsWholeCharacters) {
  const std::wstring emoji = L"\U0001F600";
  // The same emoji in the form `read_text` is expected to report for each one kept.
  const std::string emoji_utf8 = "\xF0\x9F\x98\x80";
  enum How { Replace, Paste, Keys };
  struct Case {
    const char* what;
    // These cases assume a capacity of 500 units, as the paste test's 250 four-byte emoji imply.
    // With 498 'a's and nothing after, there are 2 units of room.
    int before, after;  // units of text before and after the caret
    How how;
    // A second emoji needs 4 units of room. With 497 'a's there are 3 units of room, so one emoji
    // is kept and the last unit stays empty.
    int put, kept;  // emoji put in, emoji kept
  } cases[] = {
      {"a paste with one unit of room", 499, 0, Replace, 3, 0},
      {"a paste with two units of room", 498, 0, Replace, 3, 1},
      {"a paste with three units of room", 497, 0, Replace, 3, 1},
      {"a paste in the middle", 300, 199, Replace, 3, 0},
      {"a paste in the middle with room for one", 300, 198, Replace, 3, 1},
      {"Ctrl+V with one unit of room", 499, 0, Paste, 3, 0},
      {"Ctrl+V in the middle with room for one", 300, 198, Paste, 3, 1},
      {"a pair typed with one unit of room", 499, 0, Keys, 1, 0},
      {"a pair typed with two units of room", 498, 0, Keys, 1, 1},
      {"a pair typed into a full box", 300, 200, Keys, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected box text is the 'a's, then each kept emoji, then the 'b's that followed the
    // caret.
    std::wstring put, expected = std::wstring(c.before, L'a');
    std::string reported_expected = std::string(c.before, 'a');
    for (int k = 0; k < c.put; ++k) put += emoji;
    for (int k = 0; k < c.kept; ++k) expected += emoji, reported_expected += emoji_utf8;
    expected += std::wstring(c.after, L'b');
    reported_expected += std::string(c.after, 'b');
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i == 0 ? "memo" : "line");
      const HWND box = edits[i];
      // Each box starts each case afresh, holding only the 'a's and 'b's, with the caret between
      // them.
      SetWindowTextW(box, (std::wstring(c.before, L'a') + std::wstring(c.after, L'b')).c_str());
      SendMessageW(box, EM_SETSEL, c.before, c.before);
      if (c.how == Replace) {
        SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(put.c_str()));
      } else if (c.how == Paste) {
        ASSERT_TRUE(copy(put));
        SendMessageW(box, WM_PASTE, 0, 0);
      } else {
        // The two halves of each pair arrive as separate messages. With one unit of room, the high
        // half alone must not be kept.
        for (wchar_t unit : put) SendMessageW(box, WM_CHAR, unit, 0);  // as TranslateMessage sends a pair
      }
      // The buffer has room for the terminating null. It is then cut to the count `GetWindowTextW`
      // says it copied.
      std::wstring shown(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
      shown.resize(static_cast<std::size_t>(GetWindowTextW(box, shown.data(), static_cast<int>(shown.size()))));
      EXPECT_EQ(shown.size(), expected.size());
      EXPECT_TRUE(shown == expected);
      DWORD start = 0, end = 0;
      SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      // Each kept emoji moves the caret 2 units. For example, 498 + 2 × 1 = 500.
      EXPECT_EQ(start, static_cast<DWORD>(c.before + 2 * c.kept));
      EXPECT_EQ(end, start);
      const std::string reported = ui.read_text("Form", i == 0 ? "memo" : "line");
      // The text the layer reads must contain no '?' at all, on top of the exact match below.
      EXPECT_EQ(reported.find('?'), std::string::npos) << "half a character reported";
      // `EXPECT_TRUE` on `==` keeps a mismatch from printing the long strings.
      EXPECT_TRUE(reported == reported_expected);
    }
  }
}

// Focus goes memo, line, other and back to memo with Tab. Shift+Tab goes the other way, and both
// directions wrap.
TEST_F(EditBoxes, TabMovesToTheNextBoxAndShiftTabBack) {
  SetFocus(edits[0]);
  struct Step {
    bool shift;
    std::size_t to;
  };
  // The third step wraps from "other" to "memo", and the fourth wraps back from "memo" to "other".
  for (const Step s : {Step{false, 1}, Step{false, 2}, Step{false, 0}, Step{true, 2}, Step{true, 1}}) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // In a keyboard-state array the high bit marks a key as down, so this sets Shift down or up
    // for whatever reads the thread's key state.
    keys[VK_SHIFT] = s.shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const HWND from = GetFocus();
    SendMessageW(from, WM_KEYDOWN, VK_TAB, 0);
    // A tab character also reaches the box, as a real key press would deliver it. The box it left
    // must not take it as text.
    SendMessageW(from, WM_CHAR, L'\t', 0);  // what TranslateMessage makes of it
    EXPECT_EQ(GetFocus(), edits[s.to]) << (s.shift ? "Shift+Tab" : "Tab");
    // The box focus left must still be empty. Every box starts empty, so any length means a tab
    // was typed into it.
    EXPECT_EQ(GetWindowTextLengthW(from), 0) << "no tab typed";
  }
  // Shift is put back up afterwards, so later tests on this thread don't see it held down.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

}  // namespace
