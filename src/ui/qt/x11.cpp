/*
 * Speaks to an X11 window manager over the XCB connection that Qt holds, for what Qt does not send
 * by itself. Each public call first looks up the connection through connection_for, which answers
 * only on Qt's xcb platform. Without a connection, skip_taskbar returns having done nothing and
 * start_move returns false. start_move checks _NET_SUPPORTED on the window's root before it sends
 * a move message there, and skip_taskbar adds one atom to the window's own _NET_WM_STATE list.
 * Each atom is interned on its first use and kept in a function static, and a NONE result is kept
 * too. Without QINGWU_XCB both calls are empty stubs.
 */
#include "ui/qt/x11.h"

#include <QGuiApplication>
#include <QPoint>
#include <QWindow>

#ifdef QINGWU_XCB
#include <xcb/xcb.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#endif

namespace ui::qt::x11 {

#ifdef QINGWU_XCB

namespace {

// Interns the name, creating the atom on the server when it is new (only_if_exists is 0), and
// gives XCB_ATOM_NONE when the round trip fails.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto length = static_cast<std::uint16_t>(std::strlen(name));
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, length, name), nullptr);
  xcb_atom_t a = XCB_ATOM_NONE;
  if (reply) a = reply->atom;
  std::free(reply);
  return a;
}

xcb_connection_t* connection_for(const QWindow* window) {
  // Other platforms may answer for X11 too (offscreen does), without a connection to an X server.
  if (!window || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x ? x->connection() : nullptr;
}

// The root of the screen the window lives on, read from its geometry; XCB_WINDOW_NONE when the
// request fails.
xcb_window_t root_of(xcb_connection_t* c, xcb_window_t window) {
  xcb_window_t root = XCB_WINDOW_NONE;
  if (xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr)) {
    root = reply->root;
    std::free(reply);
  }
  return root;
}

// Whether the running window manager says it supports the atom (_NET_SUPPORTED on the root).
bool supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted) {
  static const xcb_atom_t list = atom(c, "_NET_SUPPORTED");
  bool found = false;
  // The length asked for counts 32-bit units, so at most 1024 atoms of the list are read.
  if (xcb_get_property_reply_t* reply =
          xcb_get_property_reply(c, xcb_get_property(c, 0, root, list, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
    if (reply->format == 32) {
      const auto* value = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
      // The value length is in bytes, four to an atom.
      const int n = xcb_get_property_value_length(reply) / 4;
      for (int i = 0; i < n && !found; ++i) found = value[i] == wanted;
    }
    std::free(reply);
  }
  return found;
}

}  // namespace

bool start_move(QWindow* window, const QPoint& pressed_at) {
  xcb_connection_t* c = connection_for(window);
  if (!c) return false;
  static const xcb_atom_t move_resize = atom(c, "_NET_WM_MOVERESIZE");
  const auto id = static_cast<xcb_window_t>(window->winId());
  const xcb_window_t root = root_of(c, id);
  if (move_resize == XCB_ATOM_NONE || root == XCB_WINDOW_NONE || !supported(c, root, move_resize)) return false;
  // Qt's coordinates are device independent and X wants device pixels: a press at (100, 40) on a
  // window whose ratio is 1.5 is sent as (150, 60).
  const qreal scale = window->devicePixelRatio();
  xcb_client_message_event_t e{};
  e.response_type = XCB_CLIENT_MESSAGE;
  e.format = 32;
  e.window = id;
  e.type = move_resize;
  e.data.data32[0] = static_cast<std::uint32_t>(std::lround(pressed_at.x() * scale));
  e.data.data32[1] = static_cast<std::uint32_t>(std::lround(pressed_at.y() * scale));
  e.data.data32[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
  e.data.data32[3] = XCB_BUTTON_INDEX_1;
  e.data.data32[4] = 1;  // from a normal application
  // The window manager takes the pointer over: the grab the press gave us goes first.
  xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
  // The message goes to the root with the substructure masks, where a window manager selects
  // substructure redirect.
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&e));
  // Flushed so the message leaves now rather than with a later batch of requests.
  xcb_flush(c);
  return true;
}

void skip_taskbar(QWindow* window) {
  xcb_connection_t* c = connection_for(window);
  if (!c) return;
  static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
  static const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;
  const auto id = static_cast<xcb_window_t>(window->winId());
  // Keeps the states already set (up to 64 are read) and appends skip, so nothing set before is
  // dropped; when skip is already there nothing is written.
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
  // Replaces the whole property with the longer list; nothing is flushed here.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
}

#else

// Without XCB support nothing is done, and start_move's false tells the caller that no window
// manager took the drag.
void skip_taskbar(QWindow*) {}
bool start_move(QWindow*, const QPoint&) { return false; }

#endif

}  // namespace ui::qt::x11
