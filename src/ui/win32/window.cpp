#include "ui/win32/window.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/edit_capacity.h"
#include "ui/win32/backend.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"QingwuWindow";
WNDPROC edit_default_proc = nullptr;

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT rect(const Rect& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }
Rect rect(const RECT& r) { return Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

COLORREF colorref(look::Colour c) { return RGB(c.r, c.g, c.b); }

// Raises `upper` over `lower` where a window manager raised `lower` behind the system's back: put
// below it first, so the system sees a change and raises it on the screen too (Wine passes only
// a raise to the top on to the window manager).
void raise_over(HWND upper, HWND lower) {
  constexpr UINT kRestack = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(upper, lower, 0, 0, 0, 0, kRestack);
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, kRestack);
}

bool under_wine() {
  static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// Where an edit box's text starts inside its edge and padding: a line box keeps 2 pixels more at
// each side, a box of many lines 4 all round, as the Linux program's boxes lay out their text.
constexpr int kLineMargin = 2;
constexpr int kDocumentMargin = 4;

}  // namespace

void Win32Window::register_classes(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
}

Win32Window::Win32Window(Win32Backend& backend, WindowState& w, HWND owner)
    : backend_(backend),
      name_(w.tmpl->name),
      tmpl_(*w.tmpl),
      frameless_(w.tmpl->skin || w.tmpl->border == Border::Frameless),
      movable_(w.tmpl->movable),
      skin_title_(display_text(w.tmpl->skin_title)),
      owner_(owner) {
  build_controls(w);
}

HWND Win32Window::realize() {
  if (hwnd_ || !live_) return hwnd_;
  const WindowState* w = backend_.ui() ? backend_.ui()->window(name_) : nullptr;
  if (!w) return nullptr;
  const WindowTemplate& t = tmpl_;
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (!frameless_) {
    style |= WS_CAPTION;
    // Without a system menu a caption has no close box; the minimise box needs one.
    if (t.close_box || t.min_box) style |= WS_SYSMENU;
    if (t.min_box) style |= WS_MINIMIZEBOX;
  }
  // An owned window has no taskbar button of its own; an unowned one has one unless its template
  // keeps it out of the taskbar.
  DWORD ex = 0;
  if (!owner_) ex |= t.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
  if (w->topmost) ex |= WS_EX_TOPMOST;
  const std::wstring title = t.caption.empty() ? std::wstring(L"青梧棋鉴") : display_text(t.caption);
  hwnd_ = CreateWindowExW(ex, kWindowClass, title.c_str(), style, w->x, w->y, std::max(1, w->width),
                          std::max(1, w->height), owner_, nullptr, backend_.instance(), this);
  if (!hwnd_) return nullptr;
  // Setting an icon costs a round trip to the desktop per window: the program's own stands as it is.
  if (!t.icon_path.empty() && t.icon_path != backend_.exe_icon()) {
    if (HICON big = backend_.window_icon(t.icon_path, GetSystemMetrics(SM_CXICON)))
      SendMessageW(hwnd_, WM_SETICON, ICON_BIG, (LPARAM)big);
    if (HICON small = backend_.window_icon(t.icon_path, GetSystemMetrics(SM_CXSMICON)))
      SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, (LPARAM)small);
  }
  make_edits();  // placed in the window as it was made
  enabled_ = w->enabled;
  EnableWindow(hwnd_, w->enabled);
  return hwnd_;
}

Win32Window::~Win32Window() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  for (Control& c : controls_)
    if (c.brush) DeleteObject(c.brush);
}

Ui* Win32Window::ui() { return live_ ? backend_.ui() : nullptr; }

// ---------------------------------------------------------------- controls

void Win32Window::build_controls(WindowState& w) {
  const std::size_t n = w.controls.size();
  controls_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    controls_[i].tmpl = w.controls[i].tmpl;
    controls_[i].state = &w.controls[i];
    w.controls[i].native = &controls_[i];
  }
}

void Win32Window::make_edits() {
  for (Control& c : controls_) {
    if (!c.tmpl->info().edit()) continue;
    const look::EditLook e = look::edit(*c.tmpl);
    c.brush = CreateSolidBrush(colorref(e.base));
    DWORD style = WS_CHILD | ES_AUTOHSCROLL | ES_NOHIDESEL;
    if (e.multiline) style = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    c.edit = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, 1, 1, hwnd_, nullptr, backend_.instance(), nullptr);
    SendMessageW(c.edit, WM_SETFONT, (WPARAM)font(c.tmpl->font, look::font_units(c.tmpl->kind)), FALSE);
    const int margin = e.pad_x + (e.multiline ? 0 : kLineMargin);
    SendMessageW(c.edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    // One unit past the capacity: a surrogate pair across the bound comes in whole, and the cut
    // after it (cut_to_capacity) drops it whole, where the box's own limit would part it.
    SendMessageW(c.edit, EM_SETLIMITTEXT, kEditBoxCapacity + 1, 0);
    SetWindowLongPtrW(c.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::edit_window_proc)));
    if (!edit_default_proc) edit_default_proc = old;
    set_edit_text(c, c.state->text);
    place_edit(c);
  }
}

const WindowState* Win32Window::state() const {
  Ui* u = backend_.ui();
  return live_ && u ? u->window(name_) : nullptr;
}

Rect Win32Window::visible_rect(std::size_t i) const {
  const WindowState* w = state();
  if (!w) return {};
  RECT client{};
  GetClientRect(hwnd_, &client);
  return scene::visible_rect(*w, i).intersected(rect(client));
}

void Win32Window::place_edit(Control& c) {
  // The box's edge and padding are drawn by the window; the EDIT window is the text inside, a
  // single line centred on the box's height as a line edit shows it.
  const std::size_t i = static_cast<std::size_t>(&c - controls_.data());
  const WindowState* w = state();
  if (!w) return;
  RECT r = rect(scene::rect(*w, i));
  InflateRect(&r, -1, -1);
  // A box of many lines keeps a margin around its text, as a text document does.
  if (look::edit(*c.tmpl).multiline) InflateRect(&r, -kDocumentMargin, -kDocumentMargin);
  if (!look::edit(*c.tmpl).multiline) {
    const int line = line_height(font(c.tmpl->font, look::font_units(c.tmpl->kind))) + 2;
    const int h = std::min<int>(r.bottom - r.top, line);
    r.top += (r.bottom - r.top - h) / 2;
    r.bottom = r.top + h;
  }
  MoveWindow(c.edit, r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top), TRUE);
  ShowWindow(c.edit, scene::shown(*w, i) ? SW_SHOWNA : SW_HIDE);
}

void Win32Window::set_edit_text(Control& c, const std::string& text) {
  // An EDIT window breaks lines at CRLF only.
  std::wstring shown = display_text(text), crlf;
  for (wchar_t ch : shown) {
    if (ch == L'\n') crlf += L'\r';
    crlf += ch;
  }
  const int n = GetWindowTextLengthW(c.edit);
  std::wstring now(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(c.edit, now.data(), n + 1);
  now.resize(static_cast<std::size_t>(n));
  if (now == crlf) return;
  syncing_ = true;
  SetWindowTextW(c.edit, crlf.c_str());
  syncing_ = false;
}

void Win32Window::typed(Control& c) {
  Ui* u = ui();
  if (!u || syncing_) return;
  const int n = GetWindowTextLengthW(c.edit);
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(c.edit, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(n));
  u->user_typed(name_, c.tmpl->name, utf8(text));
}

bool Win32Window::cut_to_capacity(Control& c) {
  const int n = GetWindowTextLengthW(c.edit);
  if (syncing_ || n <= kEditBoxCapacity) return false;
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(c.edit, text.data(), n + 1)));
  DWORD caret = 0;
  SendMessageW(c.edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
  const std::size_t from = overflow_start(std::u16string(text.begin(), text.end()), caret, kEditBoxCapacity);
  if (from >= caret) return false;
  SendMessageW(c.edit, EM_SETSEL, from, caret);
  SendMessageW(c.edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));  // changes the text again
  return true;
}

void Win32Window::invalidate(const Rect& area) {
  if (!hwnd_ || area.empty()) return;
  const RECT r = rect(area);
  InvalidateRect(hwnd_, &r, FALSE);
}

void Win32Window::sync_control(const ControlState& s, Prop p) {
  if (!s.native || !hwnd_) return;  // a window not made yet is made from the state as it then stands
  Control& c = *static_cast<Control*>(s.native);
  switch (p) {
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height:
    case Prop::Visible:
    case Prop::Shown:
      c.picture_stale = true;
      for (Control& e : controls_)
        if (e.edit) place_edit(e);
      InvalidateRect(hwnd_, nullptr, FALSE);  // the control's old place and its new one
      break;
    case Prop::Caption:
    case Prop::Text:
      if (c.edit)
        set_edit_text(c, s.text);
      else
        invalidate(visible_rect(static_cast<std::size_t>(&c - controls_.data())));
      break;
    case Prop::Align: invalidate(visible_rect(static_cast<std::size_t>(&c - controls_.data()))); break;
    case Prop::Picture:
      c.picture_stale = true;
      invalidate(visible_rect(static_cast<std::size_t>(&c - controls_.data())));
      break;
  }
}

// ---------------------------------------------------------------- the window

void Win32Window::sync_geometry(const WindowState& w) {
  if (!hwnd_) return;
  // x, y, width and height are the outer geometry, frame included.
  applying_ = true;
  MoveWindow(hwnd_, w.x, w.y, std::max(1, w.width), std::max(1, w.height), TRUE);
  applying_ = false;
  for (Control& c : controls_)
    if (c.edit) place_edit(c);
}

void Win32Window::sync_state(const WindowState& w) {
  if (!hwnd_) return;
  if (w.enabled != enabled_) {
    // A modal window opened or closed: only the input changes.
    enabled_ = w.enabled;
    EnableWindow(hwnd_, w.enabled);
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  SetWindowPos(hwnd_, w.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Window::sync_shown(const WindowState& w) {
  if (w.visible) {
    if (!realize()) return;
    sync_geometry(w);
    const HWND active = w.shown_behind.empty() ? nullptr : backend_.hwnd(w.shown_behind);
    if (w.shown_behind.empty()) {
      ShowWindow(hwnd_, SW_SHOW);
      backend_.take_active_gone();  // a window manager focuses a window as it maps
    } else if (active && active != hwnd_) {
      // Another window keeps the activation: this one comes up just behind it, not over it. Behind
      // a window that is not top-most a top-most one would lose its state: it then keeps its place.
      UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW;
      if (w.topmost && !(GetWindowLongW(active, GWL_EXSTYLE) & WS_EX_TOPMOST)) flags |= SWP_NOZORDER;
      keep_active_ = active;
      SetWindowPos(hwnd_, active, 0, 0, 0, 0, flags);
    } else {
      ShowWindow(hwnd_, SW_SHOWNA);
    }
  } else if (hwnd_) {
    ShowWindow(hwnd_, SW_HIDE);
  }
}

void Win32Window::come_forward() {
  if (!hwnd_) return;
  // Held active by the system, it is at the front already; unless the active window has just gone,
  // when the window manager is still to choose the window that gets the focus.
  const bool gone = backend_.take_active_gone();
  if (GetForegroundWindow() == hwnd_ && !gone) return;
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  // Under Wine the window manager alone moves the X focus, and it gives it to a window as the
  // window maps: asking for the activation changes only Wine's own idea of it, and the window
  // manager's choice soon takes it back. The window is mapped anew.
  if (under_wine()) {
    ShowWindow(hwnd_, SW_HIDE);
    ShowWindow(hwnd_, SW_SHOW);
  }
}

void Win32Window::close_now() {
  live_ = false;
  if (hwnd_) {
    if (GetCapture() == hwnd_) ReleaseCapture();
    if (GetActiveWindow() == hwnd_) backend_.active_gone();
    ShowWindow(hwnd_, SW_HIDE);
  }
  for (Control& c : controls_) c.picture.reset();
  backend_.pictures().release_unheld();
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
}

void Win32Window::report_position() {
  Ui* u = ui();
  // A minimised window is parked far off screen by the system: that is not a place the user chose.
  if (!u || applying_ || !IsWindowVisible(hwnd_) || IsIconic(hwnd_)) return;
  const WindowState* w = u->window(name_);
  RECT r{};
  GetWindowRect(hwnd_, &r);
  if (w && (r.left != w->x || r.top != w->y)) u->user_moved(name_, r.left, r.top);
}

// ---------------------------------------------------------------- painting

void Win32Window::paint(HDC dc, const RECT& dirty) {
  const WindowState* w = state();
  if (!w) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  Canvas canvas(client.right, client.bottom);
  win32::paint(canvas, look::window(scene::window_view(*w, client.right, client.bottom)), skin_title_);
  for (std::size_t i : w->paint_order) {
    const Rect r = visible_rect(i).intersected(rect(dirty));
    if (!r.empty() && controls_[i].tmpl->info().shows()) paint_control(canvas, *w, i);
  }
  BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, canvas.dc(), dirty.left,
         dirty.top, SRCCOPY);
}

void Win32Window::paint_control(Canvas& canvas, const WindowState& w, std::size_t i) {
  Control& c = controls_[i];
  const ControlState& s = *c.state;
  const ControlTemplate& t = *c.tmpl;
  const Rect at = scene::rect(w, i);
  Canvas own(s.width, s.height, false);
  if (c.edit) {
    // The box around the EDIT window: its face, and an edge that turns gold while it has the focus.
    const look::EditLook e = look::edit(t);
    const bool focused = GetFocus() == c.edit;
    const look::Steps steps{look::Shape{look::Box{0, 0, double(s.width), double(s.height)}.inset(0.5), look::Form::Rounded,
                                        double(e.radius), e.base, e.base, focused ? e.focus_border : e.border, 1}};
    win32::paint(own, steps, {});
  } else {
    if (scene::shows_picture(w, i) &&
        (c.picture_stale || !c.picture || c.picture->width != s.width || c.picture->height != s.height)) {
      c.picture = backend_.pictures().scaled(s.picture, s.width, s.height);
      c.picture_stale = false;
    }
    const bool picture = scene::shows_picture(w, i) && c.picture && !c.picture->empty();
    const look::ControlView v = scene::control_view(w, i, line_height(font(t.font, look::font_units(t.kind))), picture);
    win32::paint(own, look::control(v), display_text(s.text), picture ? c.picture.get() : nullptr);
  }
  std::vector<RECT> holes;
  for (const Rect& h : scene::holes(w, i)) holes.push_back(rect(h));
  compose(canvas, own, at.x, at.y, rect(visible_rect(i)), holes);
}

// ---------------------------------------------------------------- input

void Win32Window::track_leave(bool client) {
  TRACKMOUSEEVENT t{sizeof(t), static_cast<DWORD>(TME_LEAVE | (client ? 0 : TME_NONCLIENT)), hwnd_, 0};
  TrackMouseEvent(&t);
}

void Win32Window::pointer_at(std::optional<POINT> client) {
  Ui* u = ui();
  if (!u) return;
  if (client)
    u->pointer_moved(name_, client->x, client->y);
  else
    u->pointer_left(name_);
}

void Win32Window::pointer_leaving() {
  // Moving between the client area, the drag area and an edit box leaves one and enters the
  // other: only leaving the window counts.
  POINT cursor{};
  GetCursorPos(&cursor);
  const HWND under = WindowFromPoint(cursor);
  if (under != hwnd_ && !IsChild(hwnd_, under)) pointer_at(std::nullopt);
}

LRESULT CALLBACK Win32Window::window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = h;
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (!self || !self->live_) {
    if (msg == WM_CLOSE) return 0;  // a window on its way out closes only through the layer
    return DefWindowProcW(h, msg, wp, lp);
  }
  ++self->busy_;
  const LRESULT r = self->handle(msg, wp, lp);
  --self->busy_;
  return r;
}

LRESULT CALLBACK Win32Window::edit_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (self && self->live_) {
    ++self->busy_;
    LRESULT r = 0;
    bool done = true;
    switch (msg) {
      case WM_KEYDOWN:
        if (wp == VK_ESCAPE) {
          if (Ui* u = self->ui()) u->press_escape(self->name_);
        } else if (wp == VK_TAB) {
          // Tab moves to the window's next edit box (Shift+Tab the one before), as in a dialog.
          std::vector<HWND> boxes;
          for (const Control& c : self->controls_)
            if (c.edit && IsWindowVisible(c.edit) && IsWindowEnabled(c.edit)) boxes.push_back(c.edit);
          const auto at = std::find(boxes.begin(), boxes.end(), h);
          if (at != boxes.end() && boxes.size() > 1) {
            const std::size_t i = static_cast<std::size_t>(at - boxes.begin()), n = boxes.size();
            SetFocus(boxes[(GetKeyState(VK_SHIFT) < 0 ? i + n - 1 : i + 1) % n]);
          }
        } else {
          done = false;
        }
        break;
      case WM_CHAR:
        done = wp == 27 || wp == '\t';  // Esc and Tab were the window's; the box would beep or type
        break;
      case WM_MOUSEMOVE: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        MapWindowPoints(h, self->hwnd_, &p, 1);
        TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, h, 0};
        TrackMouseEvent(&t);
        self->pointer_at(p);
        done = false;
        break;
      }
      case WM_MOUSELEAVE: {
        POINT cursor{};
        GetCursorPos(&cursor);
        const HWND under = WindowFromPoint(cursor);
        if (under != self->hwnd_ && !IsChild(self->hwnd_, under)) self->pointer_at(std::nullopt);
        done = false;
        break;
      }
      default: done = false; break;
    }
    if (!done) r = CallWindowProcW(edit_default_proc, h, msg, wp, lp);
    --self->busy_;
    return r;
  }
  return CallWindowProcW(edit_default_proc, h, msg, wp, lp);
}

LRESULT Win32Window::handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: {
      const LRESULT hit = DefWindowProcW(hwnd_, msg, wp, lp);
      if (hit != HTCLIENT || !movable_) return hit;
      // A movable window drags from where the layer allows it: the system's own drag.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &p);
      const WindowState* w = state();
      return w && scene::drag_allowed_at(*w, p.x, p.y) ? HTCAPTION : HTCLIENT;
    }
    case WM_SETCURSOR:
      // A press on this window while a modal one disables it: the window manager may have raised
      // this one over the modal window, which comes back over it, as Windows brings it forward.
      if (LOWORD(lp) == static_cast<WORD>(HTERROR) && HIWORD(lp) == WM_LBUTTONDOWN)
        if (const HWND modal = GetActiveWindow(); modal && modal != hwnd_ && IsWindowEnabled(modal))
          raise_over(modal, hwnd_);
      break;
    case WM_MOUSEACTIVATE:
      // Shown behind a window that keeps the activation, this one is asked this as a window
      // manager focuses it while it maps (under Wine, even more than once): only a press of the
      // user's takes the activation from the window that keeps it.
      if (keep_active_ && GetKeyState(VK_LBUTTON) >= 0 && IsWindowVisible(keep_active_) &&
          IsWindowEnabled(keep_active_)) {
        // The window manager raised this window as it focused it: the one that keeps the
        // activation goes back over it.
        raise_over(keep_active_, hwnd_);
        return MA_NOACTIVATE;
      }
      keep_active_ = nullptr;
      break;
    case WM_NCLBUTTONDOWN:
      // A press already released (a tap, whose press and release come together) starts no drag:
      // the system's drag would follow the pointer with no button held until the next click.
      if (wp == HTCAPTION && GetAsyncKeyState(VK_LBUTTON) >= 0) return 0;
      break;
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTCAPTION) return 0;  // a window of fixed size: no maximising from the drag area
      break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      if (wp == HTCAPTION && frameless_) return 0;  // no system menu from the drag area
      break;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      if (!empty(ps.rcPaint)) paint(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      track_leave(true);
      pointer_at(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_NCMOUSEMOVE: {
      track_leave(false);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &p);
      RECT client{};
      GetClientRect(hwnd_, &client);
      pointer_at(wp == HTCAPTION && PtInRect(&client, p) ? std::optional<POINT>(p) : std::nullopt);
      break;
    }
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE: pointer_leaving(); return 0;
    case WM_LBUTTONDOWN:
      keep_active_ = nullptr;  // the user has pressed on it: it may take the activation now
      if (Ui* u = ui()) {
        u->pointer_pressed(name_, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        // The press is held until its release, wherever the pointer goes meanwhile.
        if (const WindowState* w = state(); w && (w->pointer.pressed >= 0 || w->pointer.close_pressed)) SetCapture(hwnd_);
      }
      return 0;
    case WM_LBUTTONUP:
      releasing_ = true;
      if (GetCapture() == hwnd_) ReleaseCapture();
      releasing_ = false;
      // Last: the handler may close this window (it is freed once this call has returned).
      if (Ui* u = ui()) u->pointer_released(name_, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_CAPTURECHANGED:
      if (!releasing_)
        if (Ui* u = ui()) u->pointer_cancelled(name_);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        if (Ui* u = ui()) u->press_escape(name_);
        return 0;
      }
      break;
    case WM_CLOSE:
      // A close request from the system (Alt+F4, the taskbar, the frame's close box): the layer
      // decides whether and when the window goes.
      if (Ui* u = ui()) u->system_close(name_);
      return 0;
    case WM_MOVE: report_position(); break;
    case WM_ACTIVATE:
      if (Ui* u = ui()) u->system_activated(name_, LOWORD(wp) != WA_INACTIVE);
      if (LOWORD(wp) != WA_INACTIVE) keep_active_ = nullptr;  // it has the activation now
      if (LOWORD(wp) == WA_INACTIVE) {
        const HWND f = GetFocus();
        focused_edit_ = f && IsChild(hwnd_, f) ? f : nullptr;
      } else if (focused_edit_ && IsWindow(focused_edit_) && IsWindowVisible(focused_edit_) && !HIWORD(wp)) {
        // The box that had the focus has it again, as before the window lost the activation.
        refocusing_ = true;
        SetFocus(focused_edit_);
        refocusing_ = false;
        return 0;
      }
      break;
    case WM_COMMAND: {
      const HWND from = reinterpret_cast<HWND>(lp);
      for (Control& c : controls_) {
        if (c.edit != from || !from) continue;
        const Rect box = visible_rect(static_cast<std::size_t>(&c - controls_.data()));
        switch (HIWORD(wp)) {
          case EN_CHANGE:
            if (!cut_to_capacity(c)) typed(c);
            break;
          case EN_SETFOCUS:
            invalidate(box);
            if (!refocusing_)
              if (Ui* u = ui()) u->focus(name_, c.tmpl->name);
            break;
          case EN_KILLFOCUS: invalidate(box); break;
          default: break;
        }
        return 0;
      }
      break;
    }
    case WM_CTLCOLOREDIT: {
      const HWND from = reinterpret_cast<HWND>(lp);
      for (const Control& c : controls_)
        if (c.edit == from) {
          const look::EditLook e = look::edit(*c.tmpl);
          HDC dc = reinterpret_cast<HDC>(wp);
          SetTextColor(dc, colorref(e.text));
          SetBkColor(dc, colorref(e.base));
          return reinterpret_cast<LRESULT>(c.brush);
        }
      break;
    }
    case WM_DPICHANGED: return 0;  // the templates are in pixels: the window keeps its size
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace ui::win32
