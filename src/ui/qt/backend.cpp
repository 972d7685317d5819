#include "ui/qt/backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui/qt/window.h"
#include "ui/qt/tip_window.h"

namespace ui::qt {

namespace {

QtWindow* native(const WindowState& w) { return static_cast<QtWindow*>(w.native); }

}  // namespace

QtBackend::QtBackend() : context_(std::make_unique<QObject>()) {
  clock_.start();
  // Windows are closed by the layer, never by Qt deciding the last one has gone.
  QApplication::setQuitOnLastWindowClosed(false);
}

QtBackend::~QtBackend() {
  // Deleting a window also deletes the windows it owns, which take themselves off the set.
  while (!windows_.empty()) delete *windows_.begin();
}

void QtBackend::attach(Ui& ui) {
  Backend::attach(ui);
  if (!tip_timer_) {
    // One shot at a time, re-armed while the layer wants ticks; each lands on the next multiple
    // of 500 ms of the clock, as an endless 500 ms timer would, but nothing wakes an idle program.
    tip_timer_ = new QTimer(context_.get());
    tip_timer_->setSingleShot(true);
    tip_timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(tip_timer_, &QTimer::timeout, context_.get(), [this] { ui_->timer_tick(); });
  }
}

void QtBackend::tip_timer(int delay_ms) {
  if (delay_ms < 0)
    tip_timer_->stop();
  else
    tip_timer_->start(delay_ms);
}

bool QtBackend::tip_timer_armed() const { return tip_timer_ && tip_timer_->isActive(); }

int QtBackend::screen_width() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 1920;
}

int QtBackend::screen_height() const {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 1080;
}

std::int64_t QtBackend::now_ms() const { return clock_.elapsed(); }

// ---------------------------------------------------------------- windows

void QtBackend::window_built(WindowState& w) {
  QWidget* owner = nullptr;
  if (!w.owner.empty())
    if (const WindowState* o = ui_->window(w.owner)) owner = native(*o);
  auto* window = new QtWindow(*this, w, owner);
  windows_.insert(window);
  w.native = window;
}

void QtBackend::window_closed(WindowState& w) {
  if (QtWindow* window = native(w)) {
    window->close_now();
    window->release_pictures();
  }
  w.native = nullptr;
  for (ControlState& c : w.controls) c.native = nullptr;
}

void QtBackend::window_shown(WindowState& w) {
  QtWindow* window = native(w);
  if (!window) return;
  // Shown beside the window that keeps the activation: no window manager gives it the focus.
  window->setAttribute(Qt::WA_ShowWithoutActivating, !w.shown_behind.empty());
  window->sync_shown(w);
}

void QtBackend::window_geometry(WindowState& w) {
  if (QtWindow* window = native(w)) window->sync_geometry(w);
}

void QtBackend::window_state(WindowState& w) {
  QtWindow* window = native(w);
  if (!window) return;
  window->sync_state(w);
  // Qt passes a window's enabled state on to the windows it owns; the layer keeps each one's own.
  for (const WindowState* owned : ui_->loaded_windows())
    if (owned->owner == w.tmpl->name && owned->native) native(*owned)->setEnabled(owned->enabled);
}

void QtBackend::window_activated(WindowState& w) {
  QtWindow* window = native(w);
  if (!window || !window->isVisible()) return;
  window->raise();
  window->activateWindow();
}

void QtBackend::control_changed(WindowState& w, ControlState& c, Prop p) {
  if (QtWindow* window = native(w)) window->sync_control(c, p);
}

void QtBackend::repaint(WindowState& w, const Rect& area) {
  if (QtWindow* window = native(w)) window->update(area.x, area.y, area.width, area.height);
}

void QtBackend::tip_shown(const WindowState&, const ControlState&, const HoverTip& tip) {
  if (!tip_) tip_ = std::make_unique<TipWindow>();
  tip_->show_tip(tip, qt::text(tip.text), QCursor::pos());
}

void QtBackend::tip_hidden() {
  if (tip_) tip_->hide();
}

QWidget* QtBackend::widget(std::string_view window) const {
  const WindowState* w = ui_ ? ui_->window(window) : nullptr;
  return w ? native(*w) : nullptr;
}

QWidget* QtBackend::widget(std::string_view window, std::string_view control) const {
  const WindowState* w = ui_ ? ui_->window(window) : nullptr;
  if (!w || !w->native) return nullptr;
  return native(*w)->control_widget(control);
}

QWidget* QtBackend::tip_window() const { return tip_.get(); }

// ---------------------------------------------------------------- the loop

void QtBackend::run_until(const std::function<bool()>& done) {
  while (!done()) {
    if (ui_->run_pending()) continue;
    QEventLoop loop;
    loops_.push_back({&loop, &done});
    loop.exec();
    loops_.pop_back();
  }
}

void QtBackend::check_loops() {
  // Any loop whose condition holds ends; an outer one returns once the inner ones have.
  for (const Loop& l : loops_)
    if ((*l.done)()) l.loop->quit();
}

void QtBackend::wake() {
  if (pending_posted_) return;
  pending_posted_ = true;
  QMetaObject::invokeMethod(
      context_.get(),
      [this] {
        pending_posted_ = false;
        ui_->run_pending();
        check_loops();
      },
      Qt::QueuedConnection);
}

void QtBackend::process_events() { QCoreApplication::processEvents(); }

int QtBackend::message_box(const std::string& text, unsigned flags, const std::string& title, const WindowState*) {
  QMessageBox box;
  box.setWindowTitle(qt::text(title));
  box.setText(qt::text(text));
  box.setWindowFlag(Qt::WindowStaysOnTopHint);  // above the program's always-on-top windows
  switch (flags & 0xF0) {
    case mb::ICON_ERROR: box.setIcon(QMessageBox::Critical); break;
    case mb::ICON_QUESTION: box.setIcon(QMessageBox::Question); break;
    case mb::ICON_WARNING: box.setIcon(QMessageBox::Warning); break;
    case mb::ICON_INFO: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // The buttons read as on the platform the program speaks to, whatever the system's language.
  struct Choice {
    QMessageBox::StandardButton button;
    int result;
    const char* text;
  };
  static constexpr Choice kOk{QMessageBox::Ok, mb::RESULT_OK, "确定"},
      kCancel{QMessageBox::Cancel, mb::RESULT_CANCEL, "取消"}, kAbort{QMessageBox::Abort, mb::RESULT_ABORT, "中止"},
      kRetry{QMessageBox::Retry, mb::RESULT_RETRY, "重试"}, kIgnore{QMessageBox::Ignore, mb::RESULT_IGNORE, "忽略"},
      kYes{QMessageBox::Yes, mb::RESULT_YES, "是"}, kNo{QMessageBox::No, mb::RESULT_NO, "否"};
  std::vector<Choice> choices;
  switch (flags & 0x0F) {
    case mb::OK_CANCEL: choices = {kOk, kCancel}; break;
    case mb::ABORT_RETRY_IGNORE: choices = {kAbort, kRetry, kIgnore}; break;
    case mb::YES_NO_CANCEL: choices = {kYes, kNo, kCancel}; break;
    case mb::YES_NO: choices = {kYes, kNo}; break;
    case mb::RETRY_CANCEL: choices = {kRetry, kCancel}; break;
    default: choices = {kOk}; break;
  }
  bool has_cancel = false;
  for (const Choice& c : choices) {
    QPushButton* button = box.addButton(c.button);
    button->setText(QString::fromUtf8(c.text));
    button->setIcon(QIcon());  // a plain text button, as the platform's
    has_cancel = has_cancel || c.button == QMessageBox::Cancel;
  }
  box.setDefaultButton(choices.front().button);
  if (has_cancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (choices.size() == 1)
    box.setEscapeButton(QMessageBox::Ok);
  // Application-modal and on top of every window, centred on the screen as the platform's own box.
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  const QMessageBox::StandardButton which = clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
  for (const Choice& c : choices)
    if (c.button == which) return c.result;
  return mb::NO_ANSWER;
}

void QtBackend::shutdown() {
  // No events are dispatched any more: a handler must not run while the program ends. The windows
  // go with the process.
  if (tip_timer_) tip_timer_->stop();
  if (tip_) tip_->hide();
  for (QtWindow* w : windows_) w->hide();
}

}  // namespace ui::qt
