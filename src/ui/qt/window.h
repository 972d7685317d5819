#pragma once
// The native side of one loaded window: a top-level QWidget with one child widget per control,
// each painted from the look in the scene's order (edit boxes are Qt's own). It mirrors the
// layer's state and forwards the pointer; it decides nothing.
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

#include "ui/ui.h"

namespace ui::qt {

class QtBackend;
class QtWindow;

// A control painted from the view the scene builds: button, picture button, picture, label, group
// box or an inert unit. It keeps none of the pointer's events: they pass on to its window.
class QtControl : public QWidget {
 public:
  QtControl(QtWindow& window, std::size_t index, const ControlTemplate& t, QWidget* parent);

  void set_picture(const PictureBytes& picture);
  void release_pixmap();

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  // The picture at the widget's size made ready; false when there is nothing to show.
  bool ready_pixmap();

  QtWindow& window_;
  const std::size_t index_;  // in the window's controls
  const int line_height_;    // the font's line spacing: a label breaks lines when two fit
  PictureBytes picture_;
  QPixmap pixmap_;  // picture_ at the widget's size, from the backend's cache
  bool pixmap_stale_ = true;
};


class QtWindow : public QWidget, public NativeWindow {
 public:
  // Links the state to the window and each control to its widget.
  QtWindow(QtBackend& backend, WindowState& w, QWidget* owner);
  ~QtWindow() override;

  const std::string& name() const { return name_; }
  QtBackend& backend() { return backend_; }
  // The layer, or nothing once the window has closed (a widget waiting for deletion stays silent).
  Ui* ui();
  const WindowState* state();  // the layer's, while the window is loaded

  void sync_geometry(const WindowState& w);
  void sync_state(const WindowState& w);
  void sync_shown(const WindowState& w);
  void sync_control(const ControlState& c, Prop p);
  QWidget* control_widget(std::string_view name) const;
  // Off screen at once, silent, deleted by the event loop.
  void close_now();
  // Lets go of the pixmaps its controls paint, and the cache of those no other window holds.
  void release_pictures();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent*) override;
  void moveEvent(QMoveEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Control : NativeControl {
    Control(std::string name, ControlKind kind) : name(std::move(name)), kind(kind) {}
    std::string name;
    ControlKind kind;
    QWidget* widget = nullptr;
  };

  static Control& control_of(const ControlState& c) { return *static_cast<Control*>(c.native); }
  void build_controls(WindowState& w);
  QWidget* make_control(const ControlTemplate& t, std::size_t index, Control& control);
  void typed(Control& control, const QString& text);
  void set_edit_text(Control& control, const std::string& text);
  void edit_focus_policy(Control& control);
  void set_control_visible(const ControlState& c);
  Qt::WindowFlags wanted_flags(bool topmost) const;
  void report_position();
  void update_masks();
  void masks_stale();

  QtBackend& backend_;
  const std::string name_;
  const bool frameless_, close_box_, min_box_;
  const bool out_of_taskbar_;  // owned, or a template without a taskbar button
  const QString skin_title_;
  std::vector<Control> controls_;      // template order; never grows once built (the state links here)
  QHash<QObject*, Control*> watched_;  // watched widget -> its control
  bool live_ = true;
  bool masks_queued_ = false;
  bool syncing_ = false;                // writing the layer's values: no echo back as user input
  bool applying_ = false;               // moving the window ourselves: not a user move
  QSize frame_extra_{0, 0};             // frame around the client area when the geometry was applied
  std::optional<QPoint> drag_from_;     // pressed here (screen) where a drag may start
  std::optional<QPoint> drag_offset_;   // manual drag in progress: cursor - window position
};

}  // namespace ui::qt
