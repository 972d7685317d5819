#pragma once
// The hover tip: a layered window below the mouse. Its pixels carry their own alpha, so the tip's
// translucent face and rounded corners show what lies behind them. It never takes the mouse or the
// activation.
#include "ui/ui.h"
#include "ui/win32/gdi_paint.h"

namespace ui::win32 {

class TipWindow {
 public:
  static void register_class(HINSTANCE instance);
  explicit TipWindow(HINSTANCE instance);
  ~TipWindow();
  TipWindow(const TipWindow&) = delete;
  TipWindow& operator=(const TipWindow&) = delete;

  void show(const HoverTip& tip, POINT cursor);
  void hide();

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace ui::win32
