#include "ui/qt/window.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWindow>

#include <algorithm>

#include "ui/edit_capacity.h"
#include "ui/qt/qt_paint.h"
#include "ui/qt/backend.h"
#include "ui/qt/x11.h"

namespace ui::qt {

QtWindow::QtWindow(QtBackend& backend, WindowState& w, QWidget* owner)
    : QWidget(owner, Qt::Window),
      backend_(backend),
      name_(w.tmpl->name),
      frameless_(w.tmpl->skin || w.tmpl->border == Border::Frameless),
      close_box_(w.tmpl->close_box),
      min_box_(w.tmpl->min_box),
      out_of_taskbar_(owner != nullptr || !w.tmpl->taskbar),
      skin_title_(text(w.tmpl->skin_title)) {
  const WindowTemplate& t = *w.tmpl;
  setWindowFlags(wanted_flags(w.topmost));
  setObjectName(QString::fromStdString(t.name));
  setWindowRole(QString::fromStdString(t.role));
  setAccessibleName(QString::fromStdString(t.role));
  setWindowTitle(t.caption.empty() ? QStringLiteral("青梧棋鉴") : text(t.caption));
  if (!t.icon_path.empty()) setWindowIcon(backend_.pictures().icon(t.icon_path));
  setMouseTracking(true);
  if (w.modal) setWindowModality(Qt::ApplicationModal);
  build_controls(w);
  update_masks();
  sync_geometry(w);
  for (Control& c : controls_) edit_focus_policy(c);
  setEnabled(w.enabled);
  // The window, not its first edit box, holds the focus when it activates: the user's first click
  // into a box is then what focuses it (and raises its event), and Esc reaches the window.
  setFocus(Qt::OtherFocusReason);
}

QtWindow::~QtWindow() { backend_.windows_.erase(this); }

Ui* QtWindow::ui() { return live_ ? backend_.ui() : nullptr; }

const WindowState* QtWindow::state() {
  Ui* u = ui();
  return u ? u->window(name_) : nullptr;
}

Qt::WindowFlags QtWindow::wanted_flags(bool topmost) const {
  // An owned window is a dialog of its owner: the form that is transient for it on X11 (a plain
  // window never is) and an owned window on Windows, which has no taskbar button. A window without
  // owner is kept out of the taskbar as a tool window. (A tool window is not used for owned ones:
  // some window managers hide a program's tool windows while another program is active.)
  Qt::WindowFlags f = parentWidget() ? Qt::Dialog : out_of_taskbar_ ? Qt::Tool : Qt::Window;
  if (frameless_) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (close_box_) f |= Qt::WindowCloseButtonHint;
    if (min_box_) f |= Qt::WindowMinimizeButtonHint;
  }
  if (topmost) f |= Qt::WindowStaysOnTopHint;
  return f;
}

void QtWindow::build_controls(WindowState& w) {
  const std::size_t n = w.controls.size();
  controls_.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const ControlTemplate& t = *w.controls[i].tmpl;
    Control& control = controls_.emplace_back(t.name, t.kind);
    control.widget = make_control(t, i, control);
    w.controls[i].native = &control;
  }
  for (std::size_t i = 0; i < n; ++i)
    if (const int parent = w.controls[i].parent; parent >= 0) controls_[i].widget->setParent(controls_[parent].widget);
  // Raised bottom first, each lies above those painted before it, as the scene orders them.
  for (std::size_t i : w.paint_order) controls_[i].widget->raise();
  for (std::size_t i = 0; i < n; ++i) {
    const ControlState& c = w.controls[i];
    QWidget* widget = controls_[i].widget;
    widget->setGeometry(c.x, c.y, c.width, c.height);
    if (kind_info(c.tmpl->kind).edit())
      set_edit_text(controls_[i], c.text);
    else
      static_cast<QtControl*>(widget)->set_picture(c.picture);
    set_control_visible(c);
  }
}

QWidget* QtWindow::make_control(const ControlTemplate& t, std::size_t index, Control& control) {
  QWidget* widget = nullptr;
  if (kind_info(t.kind).edit()) {
    const look::EditLook e = look::edit(t);
    const bool multiline = e.multiline;
    const char* box = multiline ? "QPlainTextEdit" : "QLineEdit";
    QString look = QStringLiteral(
                       "%1 { background: %2; color: %3; border: 1px solid %4; border-radius: %5px;"
                       " padding: 0 %6px; selection-background-color: %7; selection-color: %8; }"
                       " %1:focus { border-color: %9; }")
                       .arg(box, qcolor(e.base).name(), qcolor(e.text).name(), qcolor(e.border).name())
                       .arg(e.radius)
                       .arg(e.pad_x)
                       .arg(qcolor(e.selection).name(), qcolor(e.selection_text).name(), qcolor(e.focus_border).name());
    if (multiline)
      look += QStringLiteral(
                  " QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
                  " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 18px; }"
                  " QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                  " QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                  .arg(qcolor(e.scroll_handle).name());
    // What goes past the box's capacity is cut from what was just put in, before the caret, in
    // whole characters (the layer's rule), as the Windows box cuts it: where the cut starts.
    const auto overflow = [](const QString& text, int caret) {
      const std::u16string_view units(QStringView(text).utf16(), static_cast<std::size_t>(text.size()));
      return static_cast<int>(overflow_start(units, static_cast<std::size_t>(caret), kEditBoxCapacity));
    };
    if (multiline) {
      auto* e = new QPlainTextEdit(this);
      e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
      e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      e->setTabChangesFocus(true);  // Tab moves to the next box, as from a line box
      QObject::connect(e, &QPlainTextEdit::textChanged, this, [this, &control, e, overflow] {
        QTextCursor c = e->textCursor();
        if (const int from = overflow(e->toPlainText(), c.position()); from < c.position() && !syncing_) {
          c.setPosition(from, QTextCursor::KeepAnchor);
          return c.removeSelectedText();  // changes the text again
        }
        typed(control, e->toPlainText());
      });
      e->viewport()->setMouseTracking(true);
      e->viewport()->installEventFilter(this);
      watched_.insert(e->viewport(), &control);
      widget = e;
    } else {
      // No maximum length of Qt's: it cuts between the halves of a pair.
      auto* e = new QLineEdit(this);
      QObject::connect(e, &QLineEdit::textEdited, this, [this, &control, e, overflow](const QString& s) {
        if (const int caret = e->cursorPosition(), from = overflow(s, caret); from < caret) {
          e->setSelection(from, caret - from);
          return e->del();  // edits the text again
        }
        typed(control, s);
      });
      widget = e;
    }
    widget->setFont(qt::font(t.font, look::font_units(t.kind)));
    widget->setStyleSheet(look);
  } else {
    widget = new QtControl(*this, index, t, this);
  }
  const QString name = QString::fromStdString(t.name);
  widget->setObjectName(name);
  widget->setAccessibleName(name);
  widget->setMouseTracking(true);
  widget->installEventFilter(this);
  watched_.insert(widget, &control);
  return widget;
}

QWidget* QtWindow::control_widget(std::string_view name) const {
  for (const auto& c : controls_)
    if (c.name == name) return c.widget;
  return nullptr;
}

void QtWindow::set_control_visible(const ControlState& c) {
  control_of(c).widget->setVisible(c.on_screen());
}

void QtWindow::edit_focus_policy(Control& control) {
  // An edit box wholly outside its window can never be seen or clicked: it takes no focus, so no
  // caret blinks in it (and wakes the program) while nothing is typed.
  if (!kind_info(control.kind).edit()) return;
  QWidget* edit = control.widget;
  const bool reachable = QRect(edit->mapTo(this, QPoint(0, 0)), edit->size()).intersects(QRect(QPoint(0, 0), maximumSize()));
  edit->setFocusPolicy(reachable ? Qt::StrongFocus : Qt::NoFocus);
  if (!reachable && edit->hasFocus()) setFocus(Qt::OtherFocusReason);
}

void QtWindow::set_edit_text(Control& c, const std::string& text) {
  const QString t = qt::text(text);
  syncing_ = true;
  if (auto* line = qobject_cast<QLineEdit*>(c.widget)) {
    if (line->text() != t) line->setText(t);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(c.widget)) {
    if (plain->toPlainText() != t) plain->setPlainText(t);
  }
  syncing_ = false;
}

void QtWindow::typed(Control& control, const QString& text) {
  if (Ui* u = ui(); u && !syncing_) u->user_typed(name_, control.name, utf8(text));
}

void QtWindow::sync_control(const ControlState& c, Prop p) {
  if (!c.native) return;
  Control& control = control_of(c);
  QWidget* widget = control.widget;
  const bool edit = kind_info(control.kind).edit();
  switch (p) {
    case Prop::Left:
    case Prop::Top:
    case Prop::Width:
    case Prop::Height:
      widget->setGeometry(c.x, c.y, c.width, c.height);
      edit_focus_policy(control);
      masks_stale();
      break;
    case Prop::Visible:
    case Prop::Shown:
      set_control_visible(c);
      masks_stale();
      break;
    case Prop::Align:
    case Prop::Caption:
    case Prop::Text:
      if (edit)
        set_edit_text(control, c.text);
      else
        widget->update();
      break;
    case Prop::Picture:
      if (!edit) static_cast<QtControl*>(widget)->set_picture(c.picture);
      break;
  }
}

// A control that takes no clicks lets the pointer through to a click-taking control beneath it,
// as the scene has it: it is masked off there, so the control beneath paints there and an edit
// box there takes its own presses and caret.
void QtWindow::update_masks() {
  masks_queued_ = false;
  const WindowState* w = state();
  if (!w) return;
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    if (!kind_info(controls_[i].kind).shows()) continue;
    QWidget* widget = controls_[i].widget;
    const Rect own = scene::rect(*w, i);
    QRegion region;
    for (const Rect& h : scene::holes(*w, i)) region += QRect(h.x - own.x, h.y - own.y, h.width, h.height);
    if (region.isEmpty()) {
      if (!widget->mask().isEmpty()) widget->clearMask();
    } else {
      widget->setMask(QRegion(widget->rect()) - region);
    }
  }
}

void QtWindow::masks_stale() {
  // Many properties are written in a row: the masks are worked out once, when they are done.
  if (masks_queued_) return;
  masks_queued_ = true;
  QMetaObject::invokeMethod(this, [this] { update_masks(); }, Qt::QueuedConnection);
}

void QtWindow::sync_geometry(const WindowState& w) {
  applying_ = true;
  // x, y, width and height are the outer geometry; a real frame's size is known once it is mapped.
  frame_extra_ = frameless_ ? QSize(0, 0) : frameGeometry().size() - size();
  setFixedSize(std::max(1, w.width - frame_extra_.width()), std::max(1, w.height - frame_extra_.height()));
  move(w.x, w.y);
  applying_ = false;
}

void QtWindow::sync_shown(const WindowState& w) {
  if (w.visible) {
    sync_geometry(w);
    // The backing store let go while hidden (below) is sized again before the first paint.
    if (QBackingStore* store = backingStore(); store && store->size() != size()) store->resize(size());
    show();
  } else {
    hide();
    // A hidden window that stays loaded keeps its native window but not the pixels of its backing
    // store (width x height x 4 bytes): showing it again paints it anew from its widgets.
    if (QBackingStore* store = backingStore()) store->resize(QSize(0, 0));
  }
}

void QtWindow::sync_state(const WindowState& w) {
  setEnabled(w.enabled);
  const Qt::WindowFlags wanted = wanted_flags(w.topmost);
  if (wanted == windowFlags()) return;
  if (QWindow* handle = windowHandle()) {
    // Change the live native window instead of recreating it, which would hide it.
    overrideWindowFlags(wanted);
    handle->setFlags(wanted);
  } else {
    setWindowFlags(wanted);
  }
  if (w.visible && !isVisible()) sync_shown(w);
}

void QtWindow::close_now() {
  live_ = false;
  hide();
  deleteLater();
}

void QtWindow::release_pictures() {
  for (const Control& c : controls_)
    if (!kind_info(c.kind).edit()) static_cast<QtControl*>(c.widget)->release_pixmap();
  backend_.pictures().release_unheld();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  if (!live_ || (type != QEvent::MouseMove && type != QEvent::FocusIn)) return false;
  const auto it = watched_.constFind(watched);
  if (it == watched_.constEnd()) return false;
  Ui* u = ui();
  if (type == QEvent::MouseMove) {
    // An edit box keeps the pointer's events: its moves are the window's too.
    const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, static_cast<QMouseEvent*>(e)->position().toPoint());
    u->pointer_moved(name_, at.x(), at.y());
  } else {
    // Focus that comes back with the window's activation is not the user entering the box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) u->focus(name_, (*it)->name);
  }
  return false;
}

void QtWindow::paintEvent(QPaintEvent*) {
  const WindowState* w = state();
  if (!w) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, look::window(scene::window_view(*w, width(), height())), skin_title_);
}

void QtWindow::mousePressEvent(QMouseEvent* e) {
  Ui* u = ui();
  if (e->button() != Qt::LeftButton || !u) return;
  const QPoint at = e->position().toPoint();
  // The move starts only once the pointer has gone the platform's drag distance with the button
  // still down: a click, even one whose press and release arrive together, never moves the window
  // (a window manager told to move it after the release would leave it following the pointer).
  if (u->pointer_pressed(name_, at.x(), at.y())) drag_from_ = e->globalPosition().toPoint();
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
  const QPoint at = e->globalPosition().toPoint();
  if (drag_from_ && !(e->buttons() & Qt::LeftButton)) drag_from_.reset();  // the release went elsewhere
  if (drag_from_ && (at - *drag_from_).manhattanLength() >= QApplication::startDragDistance()) {
    const QPoint from = *drag_from_;
    drag_from_.reset();
    // The window manager moves it as from the press, so the pressed point stays under the pointer.
    if (x11::start_move(windowHandle(), from) || (windowHandle() && windowHandle()->startSystemMove())) return;
    drag_offset_ = from - pos();  // no window manager help: move it ourselves
    move(at - *drag_offset_);
    return;
  }
  if (drag_offset_) {
    move(at - *drag_offset_);
    return;
  }
  if (Ui* u = ui()) u->pointer_moved(name_, e->position().toPoint().x(), e->position().toPoint().y());
}

void QtWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  drag_from_.reset();
  if (drag_offset_) {
    drag_offset_.reset();
    report_position();
    return;
  }
  // Last: the handler may close this window (the widget then waits for deletion).
  if (Ui* u = ui()) u->pointer_released(name_, e->position().toPoint().x(), e->position().toPoint().y());
}

void QtWindow::leaveEvent(QEvent*) {
  if (Ui* u = ui()) u->pointer_left(name_);
}

void QtWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    if (Ui* u = ui()) u->press_escape(name_);
    return;
  }
  QWidget::keyPressEvent(e);
}

void QtWindow::closeEvent(QCloseEvent* e) {
  // A close request from the system (Alt+F4, the taskbar, the frame's close box). The layer decides
  // whether and when the window goes.
  e->ignore();
  if (Ui* u = ui()) u->system_close(name_);
}

void QtWindow::changeEvent(QEvent* e) {
  if (e->type() == QEvent::ActivationChange)
    if (Ui* u = ui()) u->system_activated(name_, isActiveWindow());
  QWidget::changeEvent(e);
}

void QtWindow::showEvent(QShowEvent*) {
  // Before the native window is mapped: what the window manager reads then decides how it treats it.
  QWindow* native = windowHandle();
  if (!native) return;
  if (QWidget* owner = parentWidget(); owner && !native->transientParent()) {
    owner->winId();  // an owner not yet shown has no native window
    native->setTransientParent(owner->windowHandle());
  }
  if (out_of_taskbar_) x11::skip_taskbar(native);
}

void QtWindow::report_position() {
  Ui* u = ui();
  if (!u || !isVisible()) return;
  const WindowState* w = u->window(name_);
  const QPoint at = pos();
  if (w && (at.x() != w->x || at.y() != w->y)) u->user_moved(name_, at.x(), at.y());
}

void QtWindow::moveEvent(QMoveEvent*) {
  if (applying_) return;
  if (!frameless_ && live_ && frameGeometry().size() - size() != frame_extra_) {
    if (const WindowState* w = backend_.ui()->window(name_)) sync_geometry(*w);
    return;
  }
  report_position();
}

void QtWindow::resizeEvent(QResizeEvent*) {
  if (applying_ || frameless_ || !live_) return;
  if (frameGeometry().size() - size() != frame_extra_)
    if (const WindowState* w = backend_.ui()->window(name_)) sync_geometry(*w);
}

// ---------------------------------------------------------------- a painted control

QtControl::QtControl(QtWindow& window, std::size_t index, const ControlTemplate& t, QWidget* parent)
    : QWidget(parent),
      window_(window),
      index_(index),
      line_height_(QFontMetrics(qt::font(t.font, look::font_units(t.kind))).lineSpacing()) {
  // The pointer's events pass on to the window, which forwards them to the layer.
  if (!t.info().shows()) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QtControl::set_picture(const PictureBytes& picture) {
  if (picture == picture_ && !pixmap_stale_) return;
  picture_ = picture;
  pixmap_stale_ = true;
  update();
}

void QtControl::resizeEvent(QResizeEvent*) { pixmap_stale_ = true; }

void QtControl::paintEvent(QPaintEvent*) {
  const WindowState* w = window_.state();
  if (!w || !w->controls[index_].tmpl->info().shows()) return;
  const bool picture = scene::shows_picture(*w, index_) && ready_pixmap();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  paint(p, look::control(scene::control_view(*w, index_, line_height_, picture)), text(w->controls[index_].text),
        pixmap_);
}

void QtControl::release_pixmap() {
  pixmap_ = QPixmap();
  pixmap_stale_ = true;
}

bool QtControl::ready_pixmap() {
  if (picture_.empty()) return false;
  const qreal dpr = devicePixelRatioF();
  const QSize target = (QSizeF(size()) * dpr).toSize();
  if (pixmap_stale_ || pixmap_.size() != target) {
    pixmap_ = window_.backend().pictures().scaled(picture_, target);
    pixmap_.setDevicePixelRatio(dpr);
    pixmap_stale_ = false;
  }
  return !pixmap_.isNull();
}

}  // namespace ui::qt
