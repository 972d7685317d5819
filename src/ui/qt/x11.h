#pragma once
// What Qt does not say to an X11 window manager by itself. Each call does nothing on other platforms.
class QWindow;

namespace ui::x11 {

// Leaves a window that is about to be mapped out of the taskbar (_NET_WM_STATE_SKIP_TASKBAR); Qt
// keeps the state when it adds its own at the mapping.
void skip_taskbar(QWindow* window);

}  // namespace ui::x11
