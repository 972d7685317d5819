#pragma once
// A client connection to an X server for the desktop tests: what a window manager reads of the
// program's windows, and synthetic input (XTest). Xlib stays inside x_display.cpp; its macros and
// type names clash with the program's own.
#include <QImage>

#include <ostream>
#include <set>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace desktop {

using XWindow = unsigned long;

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

class XDisplay {
 public:
  explicit XDisplay(const std::string& name);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  bool open() const { return dpy_ != nullptr; }
  XWindow root() const { return root_; }

  // ---- properties
  // 32-bit items of a property of the given type ("WINDOW", "ATOM", "CARDINAL").
  std::vector<unsigned long> items(XWindow w, const char* property, const char* type);
  XWindow window_property(XWindow w, const char* property);
  std::set<std::string> net_wm_state(XWindow w);
  std::set<std::string> net_wm_window_type(XWindow w);
  XWindow transient_for(XWindow w);
  std::string wm_name(XWindow w);  // WM_NAME, in whatever encoding it was written
  std::string net_wm_name(XWindow w);
  std::string role(XWindow w);     // WM_WINDOW_ROLE
  std::set<int> icon_sizes(XWindow w);  // the edge of each square image of _NET_WM_ICON

  // ---- windows
  bool viewable(XWindow w);
  // The managed windows on screen (those with a role or a name), inside a window manager's frame
  // or not.
  std::vector<XWindow> client_windows();
  Rect geometry(XWindow w);  // on the screen
  // The window manager's frame around a window: left, right, top, bottom (_NET_FRAME_EXTENTS).
  std::vector<unsigned long> frame_extents(XWindow w) { return items(w, "_NET_FRAME_EXTENTS", "CARDINAL"); }
  XWindow input_focus();

  // ---- input and requests
  void motion(int x, int y);
  void button(bool down);
  void key(const char* keysym, bool down);
  // What a window manager sends for Alt+F4 or a taskbar's close: WM_DELETE_WINDOW.
  void close_request(XWindow w);

  // ---- a window of another X client than the program's: this connection's own
  // An ordinary window with that title, mapped where asked (the window manager keeps the place).
  XWindow open_window(const Rect& at, const std::string& title);
  void close_window(XWindow w);
  void sync();

  QImage screen();

 private:
  unsigned long atom(const char* name);
  std::set<std::string> atom_names(XWindow w, const char* property);

  ::_XDisplay* dpy_ = nullptr;
  XWindow root_ = 0;
};

}  // namespace desktop
