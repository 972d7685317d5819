#pragma once
// The native side of one loaded window: a top-level window that paints its controls from the
// look in the scene's order and forwards the pointer; edit boxes are EDIT child windows. It
// mirrors the layer's state and decides nothing.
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
  void invalidate(const Rect& area);
  // The active window, at the front.
  void come_forward();
  // Off screen at once and silent; the native window is destroyed.
  void close_now();

 private:
  struct Control : NativeControl {
    const ControlTemplate* tmpl = nullptr;
    const ControlState* state = nullptr;
    HWND edit = nullptr;  // an edit box's EDIT window
    HBRUSH brush = nullptr;  // and its background
    std::shared_ptr<const Pixels> picture;  // the picture at the control's size, from the cache
    bool picture_stale = true;
  };

  static LRESULT CALLBACK window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK edit_window_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handle(UINT msg, WPARAM wp, LPARAM lp);

  Ui* ui();
  const WindowState* state() const;  // the layer's, while the window is loaded
  void build_controls(WindowState& w);
  void make_edits();
  Rect visible_rect(std::size_t i) const;  // as the scene has it, inside the client area

  void paint(HDC dc, const RECT& dirty);
  void paint_control(Canvas& canvas, const WindowState& w, std::size_t i);
  void place_edit(Control& c);
  void set_edit_text(Control& c, const std::string& text);
  void typed(Control& c);
  // Cuts what the user put in past the box's capacity, in whole characters; false: nothing to cut.
  bool cut_to_capacity(Control& c);

  void pointer_at(std::optional<POINT> client);  // nothing: it left the window
  void pointer_leaving();
  void track_leave(bool client);
  void report_position();

  Win32Backend& backend_;
  const std::string name_;
  const WindowTemplate& tmpl_;
  const bool frameless_, movable_;
  const std::wstring skin_title_;
  const HWND owner_;
  HWND hwnd_ = nullptr;
  std::vector<Control> controls_;    // template order; never grows once built (the state links here)
  HWND focused_edit_ = nullptr;      // kept while the window is inactive
  bool live_ = true;
  bool enabled_ = true;
  bool applying_ = false;  // moving the window ourselves: not a user move
  bool syncing_ = false;   // writing the layer's text into an edit box: not typing
  bool refocusing_ = false;  // focus given back on activation: not the user entering the box
  bool releasing_ = false;  // letting the mouse capture go at a release: not a lost press
  int busy_ = 0;           // calls of the window procedure on the stack
  HWND keep_active_ = nullptr;  // the window this one was shown behind, which keeps the activation
};

}  // namespace ui::win32
