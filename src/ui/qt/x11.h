#pragma once
// What Qt does not say to an X11 window manager by itself. Each call does nothing on other platforms.
class QPoint;
class QWindow;

namespace ui::qt::x11 {

// Leaves a window that is about to be mapped out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR); Qt
// keeps the state when it adds its own at the mapping.
void skip_taskbar(QWindow* window);

// Hands a drag of the window to the window manager (_NET_WM_MOVERESIZE) as if it had started at
// `pressed_at` (screen): the window catches up at once with a pointer that has already moved
// since the press. False when there is no X11 window manager that moves windows for clients.
bool start_move(QWindow* window, const QPoint& pressed_at);

}  // namespace ui::qt::x11
