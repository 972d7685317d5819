/*
 * Wraps one Xlib connection for tests on a virtual desktop: it reads window properties (names,
 * role, state and type atoms, icon sizes), finds client windows by walking the window tree,
 * reports geometry and focus, fakes pointer and key input through XTest, sends close requests,
 * opens plain windows and grabs the whole screen. The constructor opens the display and installs
 * an error handler that swallows every X error, so a call on a window that has just vanished
 * yields an empty or zero result instead of ending the process. The destructor closes the
 * connection only if it was opened.
 */
#include "desktop/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace desktop {

namespace {

// Windows come and go while they are looked at.
int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

XDisplay::XDisplay(const std::string& name) : dpy_(XOpenDisplay(name.c_str())) {
  if (!dpy_) return;
  // Xlib keeps one error handler per process, so this also silences errors on any other connection
  // the test opens.
  XSetErrorHandler(ignore_errors);
  root_ = DefaultRootWindow(dpy_);
}

XDisplay::~XDisplay() {
  if (dpy_) XCloseDisplay(dpy_);
}

unsigned long XDisplay::atom(const char* name) { return XInternAtom(dpy_, name, False); }

std::vector<unsigned long> XDisplay::items(XWindow w, const char* property, const char* type) {
  std::vector<unsigned long> out;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // Asks for up to 1<<20 32-bit units of the property in the requested type; a missing property,
  // another type or a format other than 32 leaves the vector empty.
  if (XGetWindowProperty(dpy_, w, atom(property), 0, 1 << 20, False, atom(type), &actual, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // Xlib widens 32-bit items
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

XWindow XDisplay::window_property(XWindow w, const char* property) {
  auto v = items(w, property, "WINDOW");
  // The first window named by the property, or 0 when it is absent.
  return v.empty() ? 0 : v.front();
}

std::set<std::string> XDisplay::net_wm_state(XWindow w) { return atom_names(w, "_NET_WM_STATE"); }

std::set<std::string> XDisplay::net_wm_window_type(XWindow w) { return atom_names(w, "_NET_WM_WINDOW_TYPE"); }

std::set<std::string> XDisplay::atom_names(XWindow w, const char* property) {
  std::set<std::string> names;
  for (unsigned long a : items(w, property, "ATOM")) {
    if (char* name = XGetAtomName(dpy_, a)) {
      names.insert(name);
      XFree(name);
    }
  }
  return names;
}

XWindow XDisplay::transient_for(XWindow w) {
  Window owner = 0;
  return XGetTransientForHint(dpy_, w, &owner) ? owner : 0;
}

std::string XDisplay::wm_name(XWindow w) {
  XTextProperty tp{};
  std::string out;
  if (XGetWMName(dpy_, w, &tp) && tp.value) {
    char** list = nullptr;
    int n = 0;
    // The conversion returns Success or a positive count of unconvertible characters, so partly
    // converted names are still taken.
    if (Xutf8TextPropertyToTextList(dpy_, &tp, &list, &n) >= Success && n > 0) out = list[0];
    if (list) XFreeStringList(list);
    XFree(tp.value);
  }
  return out;
}

std::string XDisplay::net_wm_name(XWindow w) {
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string out;
  // At most 1024 32-bit units, 4096 bytes, are read; a longer name comes back cut short.
  if (XGetWindowProperty(dpy_, w, atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &actual, &format,
                         &count, &after, &data) == Success &&
      data)
    out.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return out;
}

std::string XDisplay::role(XWindow w) {
  XTextProperty tp{};
  std::string out;
  if (XGetTextProperty(dpy_, w, &tp, atom("WM_WINDOW_ROLE")) && tp.value) {
    out.assign(reinterpret_cast<const char*>(tp.value), tp.nitems);
    XFree(tp.value);
  }
  return out;
}

std::set<int> XDisplay::icon_sizes(XWindow w) {
  std::set<int> sizes;
  const auto data = items(w, "_NET_WM_ICON", "CARDINAL");
  // The icon property packs width, height, then width*height pixels, repeated. For a 16x16 then a
  // 32x32 icon: i=0 inserts 16 and steps 2+256 to 258, which inserts 32. A non-square icon is
  // recorded as -1. The loop stops once fewer than two items remain.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2 + data[i] * data[i + 1])
    sizes.insert(data[i] == data[i + 1] ? static_cast<int>(data[i]) : -1);
  return sizes;
}

bool XDisplay::viewable(XWindow w) {
  XWindowAttributes a;
  return XGetWindowAttributes(dpy_, w, &a) && a.map_state == IsViewable;
}

std::vector<XWindow> XDisplay::client_windows() {
  std::vector<XWindow> out;
  // A viewable window with a role or a _NET_WM_NAME is taken and not searched further; any other
  // is searched up to three levels under the root, which reaches clients inside window manager
  // frames.
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    Window root, parent, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return;
    for (unsigned int i = 0; i < n; ++i) {
      if (!viewable(children[i])) continue;
      if (!role(children[i]).empty() || !net_wm_name(children[i]).empty())
        out.push_back(children[i]);
      else if (depth < 2)
        walk(children[i], depth + 1);
    }
    if (children) XFree(children);
  };
  walk(root_, 0);
  return out;
}

Rect XDisplay::geometry(XWindow w) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy_, w, &a)) return {};
  int x = 0, y = 0;
  Window child;
  // Converts the window's origin to root coordinates, so the position is absolute even when a
  // frame holds the window.
  XTranslateCoordinates(dpy_, w, root_, 0, 0, &x, &y, &child);
  return {x, y, a.width, a.height};
}

XWindow XDisplay::input_focus() {
  Window w = 0;
  int revert;
  XGetInputFocus(dpy_, &w, &revert);
  return w;
}

// Screen -1 means the pointer's current screen.
void XDisplay::motion(int x, int y) { XTestFakeMotionEvent(dpy_, -1, x, y, CurrentTime); }

void XDisplay::button(bool down) { XTestFakeButtonEvent(dpy_, 1, down ? True : False, CurrentTime); }

void XDisplay::key(const char* keysym, bool down) {
  XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XStringToKeysym(keysym)), down ? True : False, CurrentTime);
}

void XDisplay::close_request(XWindow w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom("WM_PROTOCOLS");
  e.xclient.format = 32;
  // The client itself decides whether to close on this message.
  e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy_, w, False, NoEventMask, &e);
}

XWindow XDisplay::open_window(const Rect& at, const std::string& title) {
  const int screen = DefaultScreen(dpy_);
  const Window w = XCreateSimpleWindow(dpy_, root_, at.x, at.y, static_cast<unsigned>(at.width),
                                       static_cast<unsigned>(at.height), 0, BlackPixel(dpy_, screen),
                                       WhitePixel(dpy_, screen));
  XSizeHints hints{};
  // User-specified position and size ask the window manager to keep the window where it is placed.
  hints.flags = USPosition | USSize;
  hints.x = at.x;
  hints.y = at.y;
  hints.width = at.width;
  hints.height = at.height;
  XSetWMNormalHints(dpy_, w, &hints);
  XStoreName(dpy_, w, title.c_str());
  // Setting _NET_WM_NAME lets client_windows find this window.
  XChangeProperty(dpy_, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XMapWindow(dpy_, w);
  // Waits for the server so the window exists when this returns.
  XSync(dpy_, False);
  return w;
}

void XDisplay::close_window(XWindow w) {
  XDestroyWindow(dpy_, w);
  XSync(dpy_, False);
}

void XDisplay::sync() { XSync(dpy_, False); }

QImage XDisplay::screen() {
  XWindowAttributes a{};
  XGetWindowAttributes(dpy_, root_, &a);
  XImage* xi = XGetImage(dpy_, root_, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!xi) return {};
  // The copy is needed because the QImage only points into xi's data, which XDestroyImage frees.
  QImage img = QImage(reinterpret_cast<const uchar*>(xi->data), a.width, a.height, xi->bytes_per_line,
                      QImage::Format_RGB32)
                   .copy();
  XDestroyImage(xi);
  return img;
}

}  // namespace desktop
