#pragma once
// A control painted in the kit's look; the window it belongs to reports its clicks.
#include <QPixmap>
#include <QWidget>

#include <optional>
#include <string>

#include "ui/look.h"
#include "ui/ui.h"

namespace ui::kit {

class KitWindow;

// A painted control: button, picture button, picture, label, group box or an inert unit.
class KitControl : public QWidget {
 public:
  KitControl(KitWindow& window, const ControlTemplate& t, QWidget* parent);

  void set_text(const std::string& text);
  void set_align(int align);
  void set_picture(const PictureBytes& picture);
  void release_pixmap();

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // The picture at the widget's size made ready; false when there is nothing to show.
  bool ready_pixmap();

  KitWindow& window_;
  const ControlKind kind_;
  const std::string skin_;
  const Font font_;
  const int line_height_;  // the font's line spacing: a label breaks lines when two fit
  const look::Colour color_;
  const std::optional<look::Colour> background_;
  const bool clicks_;
  QString text_;
  int align_ = 1;
  PictureBytes picture_;
  QPixmap pixmap_;  // picture_ at the widget's size, from the backend's cache
  bool pixmap_stale_ = true;
  bool pressed_ = false;
};

}  // namespace ui::kit
