#pragma once
// A control painted in the kit's look from the view the scene builds. It keeps none of the
// pointer's events: they pass on to its window, which forwards them to the layer.
#include <QPixmap>
#include <QWidget>

#include <cstddef>

#include "ui/look.h"
#include "ui/ui.h"

namespace ui::kit {

class KitWindow;

// A painted control: button, picture button, picture, label, group box or an inert unit.
class KitControl : public QWidget {
 public:
  KitControl(KitWindow& window, std::size_t index, const ControlTemplate& t, QWidget* parent);

  void set_picture(const PictureBytes& picture);
  void release_pixmap();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // The picture at the widget's size made ready; false when there is nothing to show.
  bool ready_pixmap();

  KitWindow& window_;
  const std::size_t index_;  // in the window's controls
  const int line_height_;    // the font's line spacing: a label breaks lines when two fit
  PictureBytes picture_;
  QPixmap pixmap_;  // picture_ at the widget's size, from the backend's cache
  bool pixmap_stale_ = true;
};

}  // namespace ui::kit
