// Timing marks for the start-up benchmark on Windows (bench/startup/run.py --windows): one line on
// the standard error handle when a top-level window has been painted for the first time, as
// "@mark paint <ns> <cpu_us> <width>x<height>" (the client area's size names the window), and one,
// "@mark start <ns> <cpu_us>", as the program's own code starts (its static objects are made, before
// main): what came before is Wine's loader and the DLLs, what comes after the program's work. Linked
// only into the benchmark's programs (qingwu_marked.exe, qingwu_floor_win32.exe); it watches the
// UI thread through two thread hooks installed before main, so neither program's code calls it.
//
// A WM_PAINT comes either from the queue (WH_GETMESSAGE sees it as it is taken, before it is
// handled: a message posted then is taken once the paint is done) or sent straight to the window
// procedure by UpdateWindow (WH_CALLWNDPROCRET sees it once handled).
#include <windows.h>

#include <cstdio>
#include <set>

namespace {

constexpr LPARAM kPaintDone = 0x5149'4E47;  // the WM_NULL that follows a queued paint

HHOOK get_message_hook = nullptr;
HHOOK call_return_hook = nullptr;
std::set<HWND> painted;

bool first_paint_of_top_level(HWND w) {
  return w && !(GetWindowLongW(w, GWL_STYLE) & WS_CHILD) && !painted.count(w);
}

void write_mark(const char* what, const char* name) {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  const long long ns = static_cast<long long>(static_cast<double>(now.QuadPart) * 1e9 / static_cast<double>(frequency.QuadPart));
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  auto us = [](FILETIME t) { return ((static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10; };
  char line[160];
  const int n = std::snprintf(line, sizeof line, "@mark %s %lld %lld %s\n", what, ns, us(kernel) + us(user), name);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
}

void mark(HWND w) {
  painted.insert(w);
  RECT r{};
  GetClientRect(w, &r);
  char size[32];
  std::snprintf(size, sizeof size, "%ldx%ld", r.right - r.left, r.bottom - r.top);
  write_mark("paint", size);
}

LRESULT CALLBACK on_get_message(int code, WPARAM removing, LPARAM lp) {
  if (code == HC_ACTION && removing == PM_REMOVE) {
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (m->message == WM_PAINT && first_paint_of_top_level(m->hwnd))
      PostMessageW(m->hwnd, WM_NULL, 0, kPaintDone);
    else if (m->message == WM_NULL && m->lParam == kPaintDone && first_paint_of_top_level(m->hwnd))
      mark(m->hwnd);
  }
  return CallNextHookEx(get_message_hook, code, removing, lp);
}

LRESULT CALLBACK on_call_return(int code, WPARAM sent_by_this_thread, LPARAM lp) {
  if (code == HC_ACTION) {
    const CWPRETSTRUCT* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
    if (m->message == WM_PAINT && first_paint_of_top_level(m->hwnd)) mark(m->hwnd);
  }
  return CallNextHookEx(call_return_hook, code, sent_by_this_thread, lp);
}

// Installed on the thread that runs main, the program's UI thread, as the program starts.
struct Install {
  Install() {
    write_mark("start", "");
    get_message_hook = SetWindowsHookExW(WH_GETMESSAGE, on_get_message, nullptr, GetCurrentThreadId());
    call_return_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, on_call_return, nullptr, GetCurrentThreadId());
  }
} install;

}  // namespace
