// The backend contract on Win32 (under Wine in the suite): native input as the messages the system
// sends, native state read back through user32.
#include <deque>
#include <optional>
#include <utility>

#include "ui/contract.h"
#include "ui/win32/backend.h"  // <windows.h> after the layer's headers
#include "ui/win32/gdi_paint.h"

namespace {

using ui::win32::utf8;
using ui::win32::wide;

// Steps that run once the thread's message loop waits, from a thread timer.
std::deque<std::function<void()>>& steps() {
  static std::deque<std::function<void()>> queue;
  return queue;
}

void CALLBACK run_step(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (steps().empty()) return;
  auto step = std::move(steps().front());
  steps().pop_front();
  step();
}

// The answer for the next message box, given from the box's own loop once the box is on screen
// and what is to run then has run.
std::optional<int> box_answer;
std::function<void()> box_open;

BOOL CALLBACK answer_if_box(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  // Answered once it is the active window, as a user answers a box on screen.
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(h)) return TRUE;
  if (GetForegroundWindow() != h) return FALSE;
  const int answer = *box_answer;
  box_answer.reset();
  if (auto step = std::exchange(box_open, nullptr)) step();
  if (answer == ui::mb::NO_ANSWER)
    PostMessageW(h, WM_CLOSE, 0, 0);
  else
    PostMessageW(h, WM_COMMAND, MAKEWPARAM(IDOK + answer, BN_CLICKED), 0);
  return FALSE;
}

void CALLBACK look_for_box(HWND, UINT, UINT_PTR id, DWORD) {
  if (!box_answer) {
    KillTimer(nullptr, id);
    return;
  }
  EnumThreadWindows(GetCurrentThreadId(), answer_if_box, 0);
}

class Win32Driver {
 public:
  ui::Backend& backend() { return backend_; }
  void attach(ui::Ui&) {}
  void later(std::function<void()> step) {
    steps().push_back(std::move(step));
    SetTimer(nullptr, 0, 1, run_step);
  }
  bool spin_until(const std::function<bool()>& done, int ms) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    while (!done() && static_cast<int>(end - GetTickCount()) > 0) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return done();
  }
  void escape(const std::string& w) { SendMessageW(hwnd(w), WM_KEYDOWN, VK_ESCAPE, 0); }
  void system_close(const std::string& w) { SendMessageW(hwnd(w), WM_CLOSE, 0, 0); }
  // Where the window's hit test says the client area is, the client messages; elsewhere (the drag
  // area) the non-client ones, as the system sends them.
  void move(const std::string& w, int x, int y) {
    const POINT s = screen(w, x, y);
    const LRESULT hit = SendMessageW(hwnd(w), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    if (hit == HTCLIENT)
      SendMessageW(hwnd(w), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    else
      SendMessageW(hwnd(w), WM_NCMOUSEMOVE, hit, MAKELPARAM(s.x, s.y));
  }
  // The pointer goes far off the window; the system says it left whichever area it was in.
  void leave(const std::string& w) {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    SendMessageW(hwnd(w), WM_NCMOUSELEAVE, 0, 0);
    SendMessageW(hwnd(w), WM_MOUSELEAVE, 0, 0);
  }
  void press(const std::string& w, int x, int y) { SendMessageW(hwnd(w), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
  void release(const std::string& w, int x, int y) { SendMessageW(hwnd(w), WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
  // The system drags a window from where its hit test answers "caption".
  bool drag_at(const std::string& w, int x, int y) {
    const POINT s = screen(w, x, y);
    return SendMessageW(hwnd(w), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y)) == HTCAPTION;
  }
  void answer_box(int answer, std::function<void()> while_open = {}) {
    box_answer = answer;
    box_open = std::move(while_open);
    SetTimer(nullptr, 0, 20, look_for_box);
  }
  void type(const std::string& w, const std::string& text) { SetWindowTextW(edit(w), wide(text).c_str()); }
  std::string edit_text(const std::string& w) {
    wchar_t text[256] = {};
    GetWindowTextW(edit(w), text, 256);
    return utf8(text);
  }
  bool enabled(const std::string& w) { return IsWindowEnabled(hwnd(w)); }
  bool topmost(const std::string& w) { return GetWindowLongW(hwnd(w), GWL_EXSTYLE) & WS_EX_TOPMOST; }
  bool active(const std::string& w) { return GetActiveWindow() == hwnd(w); }
  bool visible(const std::string& w) { return IsWindowVisible(hwnd(w)); }
  void activate(const std::string& w) { SetForegroundWindow(hwnd(w)); }
  // Above the other window in the system's stacking.
  bool in_front(const std::string& w, const std::string& other) {
    for (HWND h = GetWindow(hwnd(other), GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
      if (h == hwnd(w)) return true;
    return false;
  }
  // This program's tip (the suite's programs run side by side on one display).
  bool tip_visible() {
    bool shown = false;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM out) {
          wchar_t cls[16] = {};
          GetClassNameW(h, cls, 16);
          if (std::wstring(cls) == L"QingwuTip" && IsWindowVisible(h)) *reinterpret_cast<bool*>(out) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
  }
  bool shows_inactive() { return true; }

 private:
  HWND hwnd(const std::string& w) { return backend_.hwnd(w); }
  POINT screen(const std::string& w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd(w), &p);
    return p;
  }
  HWND edit(const std::string& w) { return FindWindowExW(hwnd(w), nullptr, L"Edit", nullptr); }

  ui::win32::Win32Backend backend_{GetModuleHandleW(nullptr)};
};

}  // namespace

namespace contract {
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, BackendContract, Win32Driver);
}
