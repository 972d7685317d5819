#include "ui/qt/x11.h"

#include <QGuiApplication>
#include <QWindow>

#ifdef QINGWU_XCB
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace ui::x11 {

#ifdef QINGWU_XCB

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::strlen(name));
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (reply) a = reply->atom;
  std::free(reply);
  return a;
}

}  // namespace

void skip_taskbar(QWindow* window) {
  // Other platforms may answer for X11 too (offscreen does), without a connection to an X server.
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x ? x->connection() : nullptr;
  if (!c) return;
  static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  static const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  std::vector<xcb_atom_t> atoms;
  if (xcb_get_property_reply_t* reply =
          xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
    if (reply->format == 32) {
      const auto* value = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      atoms.assign(value, value + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
  }
  for (xcb_atom_t a : atoms)
    if (a == skip) return;
  atoms.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

#else

void skip_taskbar(QWindow*) {}

#endif

}  // namespace ui::x11
