#pragma once
// The hover tip's window.
#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

#include "ui/ui.h"

namespace ui::qt {

// The hover tip: a frameless tool window below the mouse with a gradient behind the text.
class TipWindow : public QWidget {
 public:
  TipWindow();
  void show_tip(const HoverTip& tip, const QString& text, QPoint cursor);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  HoverTip style_;
  QFont font_;
};

}  // namespace ui::qt
