#include "ui/win32/win32_window.h"

#include <windowsx.h>

#include <algorithm>
#include <map>

#include "common/assets.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {

namespace {

constexpr wchar_t kWindowClass[] = L"QingwuWindow";
WNDPROC edit_default_proc = nullptr;

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (empty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

// A window icon at one size: the picture drawn for that size when the template's icon comes with
// its other sizes beside it ("app_icon_16.png" ... "app_icon_48.png"), else the template's own.
HICON icon_for(const std::string& path, int pixels) {
  static auto& cache = *new std::map<std::pair<std::string, int>, HICON>;  // icons live with the process
  const auto key = std::make_pair(path, pixels);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::string chosen = path;
  const std::string suffix = "_" + std::to_string(pixels) + ".png";
  for (const std::string& p : assets::icon_pictures(path))
    if (p.ends_with(suffix)) chosen = p;
  HICON h = nullptr;
  if (auto bytes = assets::find(chosen)) h = icon(PictureBytes::constant(*bytes));
  return cache.emplace(key, h).first->second;
}

COLORREF colorref(look::Colour c) { return RGB(c.r, c.g, c.b); }

// Raises `upper` over `lower` where a window manager raised `lower` behind the system's back: put
// below it first, so the system sees a change and raises it on the screen too (Wine passes only
// a raise to the top on to the window manager).
void raise_over(HWND upper, HWND lower) {
  constexpr UINT kRestack = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(upper, lower, 0, 0, 0, 0, kRestack);
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, kRestack);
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
      skin_close_(w.tmpl->skin && w.tmpl->skin_close),
      background_(look::Colour::rgb(w.tmpl->background)),
      skin_title_(display_text(w.tmpl->skin_title)),
      owner_(owner) {
  if (w.modal) opened_from_ = GetActiveWindow();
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
    if (HICON big = icon_for(t.icon_path, GetSystemMetrics(SM_CXICON))) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, (LPARAM)big);
    if (HICON small = icon_for(t.icon_path, GetSystemMetrics(SM_CXSMICON)))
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
    Control& c = controls_[i];
    c.tmpl = w.controls[i].tmpl;
    c.state = &w.controls[i];
    c.takes_clicks = c.tmpl->takes_clicks();
    w.controls[i].native = &c;
  }
  // Parents may come after their children in the template; a parent that would make a loop is none.
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& parent = controls_[i].tmpl->parent;
    if (parent.empty()) continue;
    for (std::size_t j = 0; j < n; ++j)
      if (j != i && controls_[j].tmpl->name == parent) {
        bool loop = false;
        for (int up = static_cast<int>(j); up >= 0; up = controls_[up].parent)
          if (up == static_cast<int>(i)) loop = true;
        if (!loop) controls_[i].parent = static_cast<int>(j);
        break;
      }
  }
  order_controls();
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
    SendMessageW(c.edit, EM_SETLIMITTEXT, kEditBoxCapacity, 0);
    SetWindowLongPtrW(c.edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    WNDPROC old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(c.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Window::edit_window_proc)));
    if (!edit_default_proc) edit_default_proc = old;
    set_edit_text(c, c.state->text);
    place_edit(c);
  }
}

void Win32Window::order_controls() {
  // Among siblings the controls that take clicks lie above those that take none, as the layer
  // decides clicks; otherwise template order is bottom to top. Children lie above their parent.
  order_.clear();
  auto add = [&](auto& self, int parent) -> void {
    for (const bool takers : {false, true})
      for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].parent == parent && controls_[i].takes_clicks == takers) {
          order_.push_back(i);
          self(self, static_cast<int>(i));
        }
  };
  add(add, -1);
}

RECT Win32Window::control_rect(std::size_t i) const {
  const ControlState& s = *controls_[i].state;
  int x = s.x, y = s.y;
  for (int p = controls_[i].parent; p >= 0; p = controls_[p].parent) {
    x += controls_[p].state->x;
    y += controls_[p].state->y;
  }
  return RECT{x, y, x + s.width, y + s.height};
}

bool Win32Window::on_screen(std::size_t i) const {
  for (int p = static_cast<int>(i); p >= 0; p = controls_[p].parent)
    if (!controls_[p].state->on_screen()) return false;
  return true;
}

RECT Win32Window::visible_rect(std::size_t i) const {
  if (!on_screen(i)) return RECT{0, 0, 0, 0};
  RECT r = control_rect(i);
  for (int p = controls_[i].parent; p >= 0; p = controls_[p].parent) r = intersect(r, control_rect(p));
  RECT client{};
  GetClientRect(hwnd_, &client);
  return intersect(r, client);
}

std::vector<RECT> Win32Window::holes(std::size_t i) const {
  // A control that takes no clicks lets a press through to a click-taking control beneath it in
  // another branch, so it is not drawn where such a control lies: that one shows there.
  std::vector<RECT> out;
  if (controls_[i].takes_clicks) return out;
  auto related = [&](std::size_t a, std::size_t b) {
    for (int p = controls_[a].parent; p >= 0; p = controls_[p].parent)
      if (p == static_cast<int>(b)) return true;
    for (int p = controls_[b].parent; p >= 0; p = controls_[p].parent)
      if (p == static_cast<int>(a)) return true;
    return false;
  };
  const RECT own = control_rect(i);
  for (std::size_t j : order_) {
    if (j == i) break;  // only those beneath it
    if (!controls_[j].takes_clicks || !on_screen(j) || related(i, j)) continue;
    const RECT r = intersect(control_rect(j), own);
    if (!empty(r)) out.push_back(r);
  }
  return out;
}

int Win32Window::control_at(POINT p) const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const std::size_t i = *it;
    if (!controls_[i].tmpl->info().shows() || !contains(visible_rect(i), p)) continue;
    bool hole = false;
    for (const RECT& h : holes(i)) hole = hole || contains(h, p);
    if (!hole) return static_cast<int>(i);
  }
  return -1;
}

std::vector<int> Win32Window::chain_at(POINT p) const {
  std::vector<int> chain;
  for (int i = control_at(p); i >= 0; i = controls_[i].parent) chain.insert(chain.begin(), i);
  return chain;
}

bool Win32Window::takes_click_at(POINT p) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].takes_clicks && contains(visible_rect(i), p)) return true;
  return false;
}

RECT Win32Window::close_rect() const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const look::Box b = look::close_box(client.right);
  return RECT{static_cast<LONG>(b.x), static_cast<LONG>(b.y), static_cast<LONG>(b.x + b.width),
              static_cast<LONG>(b.y + b.height)};
}

void Win32Window::place_edit(Control& c) {
  // The box's edge and padding are drawn by the window; the EDIT window is the text inside, a
  // single line centred on the box's height as a line edit shows it.
  const std::size_t i = static_cast<std::size_t>(&c - controls_.data());
  RECT r = control_rect(i);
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
  ShowWindow(c.edit, on_screen(i) ? SW_SHOWNA : SW_HIDE);
}

void Win32Window::set_edit_text(Control& c, const std::string& text) {
  c.crlf = text.find("\r\n") != std::string::npos;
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
  std::string s = utf8(text);
  if (!c.crlf) {  // the text came with plain line breaks: typed ones go back the same way
    std::string plain;
    plain.reserve(s.size());
    for (std::size_t k = 0; k < s.size(); ++k)
      if (!(s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n')) plain += s[k];
    s = std::move(plain);
  }
  u->user_typed(name_, c.tmpl->name, std::move(s));
}

void Win32Window::invalidate_control(int i) {
  if (i < 0 || !hwnd_) return;
  const RECT r = visible_rect(static_cast<std::size_t>(i));
  if (!empty(r)) InvalidateRect(hwnd_, &r, FALSE);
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
        invalidate_control(static_cast<int>(&c - controls_.data()));
      break;
    case Prop::Align: invalidate_control(static_cast<int>(&c - controls_.data())); break;
    case Prop::Picture:
      c.picture_stale = true;
      invalidate_control(static_cast<int>(&c - controls_.data()));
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
    const HWND active = w.show_inactive ? GetActiveWindow() : nullptr;
    if (!w.show_inactive) {
      ShowWindow(hwnd_, SW_SHOW);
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

void Win32Window::close_now() {
  live_ = false;
  hover_.clear();
  if (hwnd_) {
    if (pressed_ >= 0 && GetCapture() == hwnd_) ReleaseCapture();
    ShowWindow(hwnd_, SW_HIDE);
  }
  // A modal window gives the activation back to the window it was opened from, as the system's
  // own modal windows do.
  if (opened_from_) backend_.activate_later(opened_from_);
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
  RECT client{};
  GetClientRect(hwnd_, &client);
  Canvas canvas(client.right, client.bottom);
  look::WindowView v;
  v.width = client.right;
  v.height = client.bottom;
  v.background = background_;
  v.skin = tmpl_.skin;
  v.has_title = !skin_title_.empty();
  v.close_box = skin_close_;
  v.close_hover = close_hover_;
  v.close_pressed = close_pressed_;
  win32::paint(canvas, look::window(v), skin_title_);
  for (std::size_t i : order_) {
    const RECT r = intersect(visible_rect(i), dirty);
    if (!empty(r) && controls_[i].tmpl->info().shows()) paint_control(canvas, i);
  }
  BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, canvas.dc(), dirty.left,
         dirty.top, SRCCOPY);
}

void Win32Window::paint_control(Canvas& canvas, std::size_t i) {
  Control& c = controls_[i];
  const ControlState& s = *c.state;
  const ControlTemplate& t = *c.tmpl;
  const RECT at = control_rect(i);
  Canvas own(s.width, s.height, false);
  if (c.edit) {
    // The box around the EDIT window: its face, and an edge that turns gold while it has the focus.
    const look::EditLook e = look::edit(t);
    const bool focused = GetFocus() == c.edit;
    const look::Steps steps{look::Shape{look::Box{0, 0, double(s.width), double(s.height)}.inset(0.5), look::Form::Rounded,
                                        double(e.radius), e.base, e.base, focused ? e.focus_border : e.border, 1}};
    win32::paint(own, steps, {});
  } else {
    const ControlLook shape = t.info().look;
    const std::wstring text = display_text(s.text);
    const HFONT f = font(t.font, look::font_units(t.kind));
    look::ControlView v;
    v.kind = t.kind;
    v.skin = t.skin;
    v.width = s.width;
    v.height = s.height;
    v.colour = look::Colour::rgb(t.color);
    if (t.background) v.background = look::Colour::rgb(*t.background);
    v.window_background = background_;
    v.font = t.font;
    v.has_text = !text.empty();
    v.text_is_cross = text == L"×";
    v.text_breaks = text.find(L'\n') != std::wstring::npos;
    v.line_height = line_height(f);
    if (shape == ControlLook::Button || shape == ControlLook::PictureButton || shape == ControlLook::Picture) {
      if (c.picture_stale || !c.picture || c.picture->width != s.width || c.picture->height != s.height) {
        c.picture = backend_.pictures().scaled(s.picture, s.width, s.height);
        c.picture_stale = false;
      }
      v.picture_shown = c.picture && !c.picture->empty();
    }
    v.align = s.align;
    v.enabled = enabled_;
    v.hover = std::find(hover_.begin(), hover_.end(), static_cast<int>(i)) != hover_.end();
    v.pressed = pressed_ == static_cast<int>(i);
    win32::paint(own, look::control(v), text, v.picture_shown ? c.picture.get() : nullptr);
  }
  compose(canvas, own, at.left, at.top, visible_rect(i), holes(i));
}

// ---------------------------------------------------------------- input

void Win32Window::track_leave(bool client) {
  TRACKMOUSEEVENT t{sizeof(t), static_cast<DWORD>(TME_LEAVE | (client ? 0 : TME_NONCLIENT)), hwnd_, 0};
  TrackMouseEvent(&t);
}

void Win32Window::mouse_at(std::optional<POINT> client) {
  Ui* u = ui();
  if (!u) return;
  const std::vector<int> chain = client ? chain_at(*client) : std::vector<int>{};
  POINT screen{-100000, -100000};
  if (client) {
    screen = *client;
    ClientToScreen(hwnd_, &screen);
  }
  if (chain != hover_) {
    // Leaving first, innermost first; then entering, outermost first.
    const std::vector<int> old = hover_;
    hover_ = chain;
    last_mouse_ = screen;
    for (auto it = old.rbegin(); it != old.rend(); ++it)
      if (std::find(chain.begin(), chain.end(), *it) == chain.end()) {
        if (controls_[*it].takes_clicks) invalidate_control(*it);
        u->mouse_leave(name_, controls_[*it].tmpl->name);
        if (!ui()) return;
      }
    for (int i : chain)
      if (std::find(old.begin(), old.end(), i) == old.end()) {
        if (controls_[i].takes_clicks) invalidate_control(i);
        u->mouse_enter(name_, controls_[i].tmpl->name);
        if (!ui()) return;
      }
  } else if (!chain.empty() && (screen.x != last_mouse_.x || screen.y != last_mouse_.y)) {
    last_mouse_ = screen;
    u->mouse_move(name_, controls_[chain.back()].tmpl->name);
  }
  if (!live_) return;  // a handler closed the window
  if (skin_close_) {
    const bool hover = client && contains(close_rect(), *client) && control_at(*client) < 0;
    if (hover != close_hover_) {
      close_hover_ = hover;
      const RECT r = close_rect();
      InvalidateRect(hwnd_, &r, FALSE);
    }
  }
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
        self->mouse_at(p);
        done = false;
        break;
      }
      case WM_MOUSELEAVE: {
        POINT cursor{};
        GetCursorPos(&cursor);
        const HWND under = WindowFromPoint(cursor);
        if (under != self->hwnd_ && !IsChild(self->hwnd_, under)) self->mouse_at(std::nullopt);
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
      // A movable window drags from any point that takes no clicks: the system's own drag.
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &p);
      if (skin_close_ && contains(close_rect(), p) && control_at(p) < 0) return HTCLIENT;
      return takes_click_at(p) ? HTCLIENT : HTCAPTION;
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
      mouse_at(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_NCMOUSEMOVE: {
      track_leave(false);
      POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &p);
      RECT client{};
      GetClientRect(hwnd_, &client);
      if (wp == HTCAPTION && contains(client, p))
        mouse_at(p);
      else
        mouse_at(std::nullopt);
      break;
    }
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE: {
      // Moving between the client area, the drag area and an edit box leaves one and enters the
      // other: only leaving the window counts.
      POINT cursor{};
      GetCursorPos(&cursor);
      const HWND under = WindowFromPoint(cursor);
      if (under != hwnd_ && !IsChild(hwnd_, under)) mouse_at(std::nullopt);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      keep_active_ = nullptr;  // the user has pressed on it: it may take the activation now
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (skin_close_ && contains(close_rect(), p) && control_at(p) < 0) {
        close_pressed_ = true;
        SetCapture(hwnd_);
        const RECT r = close_rect();
        InvalidateRect(hwnd_, &r, FALSE);
        return 0;
      }
      // The pressed look goes to the topmost control there that takes clicks.
      for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (controls_[*it].takes_clicks && !controls_[*it].edit && contains(visible_rect(*it), p)) {
          pressed_ = static_cast<int>(*it);
          SetCapture(hwnd_);
          invalidate_control(pressed_);
          break;
        }
      return 0;
    }
    case WM_LBUTTONUP: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (close_pressed_) {
        close_pressed_ = false;
        ReleaseCapture();
        const RECT r = close_rect();
        InvalidateRect(hwnd_, &r, FALSE);
        if (contains(r, p))
          if (Ui* u = ui()) u->close_box(name_);
        return 0;
      }
      if (pressed_ < 0) return 0;
      const int was = pressed_;
      pressed_ = -1;
      ReleaseCapture();
      invalidate_control(was);
      // Last: the handler may close this window (it is freed once this call has returned).
      if (contains(visible_rect(static_cast<std::size_t>(was)), p))
        if (Ui* u = ui()) u->click_at(name_, p.x, p.y);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (pressed_ >= 0 || close_pressed_) {
        invalidate_control(pressed_);
        pressed_ = -1;
        close_pressed_ = false;
      }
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
        const int i = static_cast<int>(&c - controls_.data());
        switch (HIWORD(wp)) {
          case EN_CHANGE: typed(c); break;
          case EN_SETFOCUS:
            invalidate_control(i);
            if (!refocusing_)
              if (Ui* u = ui()) u->focus(name_, c.tmpl->name);
            break;
          case EN_KILLFOCUS: invalidate_control(i); break;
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
