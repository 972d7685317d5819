/*
 * Shows the hover tip as a layered popup window. register_class must run before any TipWindow is
 * made, since the constructor creates a window of that class. show lays out the text, sizes the
 * tip from the lines and padding, places it on the cursor's monitor, paints it on a DIB canvas and
 * hands those pixels, alpha included, to the window; hide only hides it, and the window lasts
 * until destruction.
 */
#include "ui/win32/tip_window.h"

#include <algorithm>

namespace ui::win32 {

namespace {
constexpr wchar_t kTipClass[] = L"QingwuTip";
}  // namespace

void TipWindow::register_class(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // The window draws nothing itself: UpdateLayeredWindow supplies its pixels, so default handling
  // serves every message.
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = kTipClass;
  RegisterClassExW(&wc);
}

TipWindow::TipWindow(HINSTANCE instance) {
  hwnd_ = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                          kTipClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
}

TipWindow::~TipWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

void TipWindow::show(const HoverTip& tip, POINT cursor) {
  const std::wstring text = display_text(tip.text);
  HFONT f = font(look::tip_font(tip), look::FontUnits::Points);
  const int pad_x = static_cast<int>(look::kTipPadX), pad_y = static_cast<int>(look::kTipPadY);
  // A max_width of 0 or less means no wrapping; otherwise the text keeps max_width minus both
  // paddings, at least one pixel.
  const int max_text = tip.max_width > 0 ? std::max(1, tip.max_width - 2 * pad_x) : 0;
  int text_width = 0, lines = 0;
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    for (const Line& l : layout(dc, text, max_text)) {
      text_width = std::max(text_width, l.width);
      ++lines;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  const int width = text_width + 2 * pad_x, height = lines * line_height(f) + 2 * pad_y;
  MONITORINFO m{sizeof(m), {}, {}, 0};
  GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &m);
  const look::Point at = look::tip_place(width, height, {cursor.x, cursor.y}, m.rcMonitor.left, m.rcMonitor.top,
                                         m.rcMonitor.right - m.rcMonitor.left, m.rcMonitor.bottom - m.rcMonitor.top);
  Canvas canvas(width, height);
  paint(canvas, look::tip(tip, width, height), text);
  POINT to{at.x, at.y}, from{0, 0};
  SIZE size{width, height};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  SetWindowPos(hwnd_, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  HDC screen = GetDC(nullptr);
  // Full constant alpha (255) with AC_SRC_ALPHA: each premultiplied canvas pixel's own alpha
  // decides how much shows through.
  UpdateLayeredWindow(hwnd_, screen, &to, &size, canvas.dc(), &from, 0, &blend, ULW_ALPHA);
  ReleaseDC(nullptr, screen);
}

void TipWindow::hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

}  // namespace ui::win32
