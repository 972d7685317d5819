#pragma once
// The window layer on Qt Widgets: every loaded window a top-level QWidget with kit-painted controls,
// the hover tip window, QEventLoop for the layer's loops, deferred deletion. Needs a QApplication.
#include <QElapsedTimer>

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ui/qt/qt_paint.h"
#include "ui/ui.h"

class QEventLoop;
class QObject;
class QTimer;
class QWidget;

namespace ui::qt {

class QtWindow;
class TipWindow;

class QtBackend : public Backend {
 public:
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  void attach(Ui& ui) override;
  int screen_width() const override;
  int screen_height() const override;
  std::int64_t now_ms() const override;

  void window_built(WindowState& w) override;
  void window_closed(WindowState& w) override;
  void window_shown(WindowState& w) override;
  void window_geometry(WindowState& w) override;
  void window_state(WindowState& w) override;
  void window_activated(WindowState& w) override;
  void control_changed(WindowState& w, ControlState& c, Prop p) override;
  void repaint(WindowState& w, const Rect& area) override;
  void tip_shown(const WindowState& w, const ControlState& c, const HoverTip& tip) override;
  void tip_hidden() override;
  void tip_timer(int delay_ms) override;

  void run_until(const std::function<bool()>& done) override;
  void process_events() override;
  void wake() override;
  int message_box(const std::string& text, unsigned flags, const std::string& title,
                  const WindowState* owner) override;
  void shutdown() override;

  // The native widgets, for tools and tests (nullptr when not loaded).
  QWidget* widget(std::string_view window) const;
  QWidget* widget(std::string_view window, std::string_view control) const;
  QWidget* tip_window() const;

  Ui* ui() const { return ui_; }
  bool tip_timer_armed() const;
  PictureCache& pictures() { return pictures_; }

 private:
  friend class QtWindow;
  struct Loop {
    QEventLoop* loop;
    const std::function<bool()>* done;
  };
  void check_loops();

  std::unique_ptr<QObject> context_;  // receiver of queued calls and owner of the tip timer
  QTimer* tip_timer_ = nullptr;
  QElapsedTimer clock_;
  std::vector<Loop> loops_;
  std::unordered_set<QtWindow*> windows_;  // alive, also those waiting for deletion
  std::unique_ptr<TipWindow> tip_;
  PictureCache pictures_;
  bool pending_posted_ = false;
};

}  // namespace ui::qt
