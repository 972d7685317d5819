#pragma once
// The native side of one loaded window: a top-level window that paints its controls from the
// look and reports input; edit boxes are EDIT child windows. It mirrors the layer's state and
// decides nothing: the layer decides which control a click reaches.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/win32/gdi_paint.h"

namespace ui::win32 {

class Win32Backend;

class Win32Window : public NativeWindow {
 public:
  // Links the state to this window and each control to its object. The native window is made
  // when the window first shows or owns another (making one costs round trips to the desktop, and
  // a window may wait hidden); until then the state is only kept, and the window is made from it.
  Win32Window(Win32Backend& backend, WindowState& w, HWND owner);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  static void register_classes(HINSTANCE instance);

  HWND hwnd() const { return hwnd_; }  // nullptr until made
  // Makes the native window, hidden, if it is not made yet; nullptr once closed.
  HWND realize();
  const std::string& name() const { return name_; }
  bool busy() const { return busy_ > 0; }

  void sync_geometry(const WindowState& w);
  void sync_state(const WindowState& w);
  void sync_shown(const WindowState& w);
  void sync_control(const ControlState& c, Prop p);
  // Off screen at once and silent; the native window is destroyed.
  void close_now();

 private:
  struct Control : NativeControl {
    const ControlTemplate* tmpl = nullptr;
    const ControlState* state = nullptr;
    int parent = -1;  // index of the parent control, -1: the window
    bool takes_clicks = false;
    HWND edit = nullptr;  // an edit box's EDIT window
    HBRUSH brush = nullptr;  // and its background
    bool crlf = false;    // an edit's text came with Windows line breaks; typed text goes back so
    std::shared_ptr<const Pixels> picture;  // the picture at the control's size, from the cache
    bool picture_stale = true;
  };

  static LRESULT CALLBACK window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK edit_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

  Ui* ui();
  void build_controls(WindowState& w);
  void make_edits();
  void order_controls();
  RECT control_rect(std::size_t i) const;  // in the client area
  RECT visible_rect(std::size_t i) const;  // clipped by its parents; empty when not on screen
  bool on_screen(std::size_t i) const;
  std::vector<RECT> holes(std::size_t i) const;
  // The topmost control at a client point, as the mouse finds it; -1 for none.
  int control_at(POINT p) const;
  std::vector<int> chain_at(POINT p) const;  // the control there and its parents, outermost first
  bool takes_click_at(POINT p) const;
  RECT close_rect() const;

  void paint(HDC dc, const RECT& dirty);
  void paint_control(Canvas& canvas, std::size_t i);
  void place_edit(Control& c);
  void set_edit_text(Control& c, const std::string& text);
  void typed(Control& c);

  void mouse_at(std::optional<POINT> client);
  void track_leave(bool client);
  void invalidate_control(int i);
  void report_position();

  Win32Backend& backend_;
  const std::string name_;
  const WindowTemplate& tmpl_;
  const bool frameless_, movable_, skin_close_;
  const look::Colour background_;
  const std::wstring skin_title_;
  const HWND owner_;
  HWND hwnd_ = nullptr;
  std::vector<Control> controls_;    // template order; never grows once built (the state links here)
  std::vector<std::size_t> order_;   // paint order, bottom first
  HWND focused_edit_ = nullptr;      // kept while the window is inactive
  bool live_ = true;
  bool enabled_ = true;
  bool applying_ = false;  // moving the window ourselves: not a user move
  bool syncing_ = false;   // writing the layer's text into an edit box: not typing
  bool refocusing_ = false;  // focus given back on activation: not the user entering the box
  int busy_ = 0;           // calls of the window procedure on the stack
  std::vector<int> hover_;  // the control chain under the mouse, outermost first
  POINT last_mouse_{-100000, -100000};
  int pressed_ = -1;
  bool close_hover_ = false, close_pressed_ = false;
  HWND opened_from_ = nullptr;  // a modal window: the window that was active when it opened
  HWND keep_active_ = nullptr;  // the window this one was shown behind, which keeps the activation
};

}  // namespace ui::win32
