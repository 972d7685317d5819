#pragma once
// The window-and-control layer: windows built from templates, controls with properties, events
// bound to named handlers, modal loops, deferred destruction, hover tips and the end of the program.
// All state lives here; a Backend only mirrors it on screen (Qt) or in memory (tests).
//
// One class, Ui, in several files:
//   windows.cpp     set-up, templates, loading and closing windows, the loops, the end of the program
//   properties.cpp  window and control properties, handles, the native stand-ins
//   input.cpp       clicks, keys, focus and typing reported by the backend or by tests
//   tips.cpp        hover tips and their timer
// The process itself (the program's folder, its heap, the end) is ui/process.h, a file per platform.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/picture.h"
#include "common/window_template.h"
#include "ui/scene.h"

namespace ui {

using common::Border;
using common::ControlKind;
using common::ControlLook;
using common::ControlTemplate;
using common::Font;
using common::kind_info;
using common::PictureBytes;
using common::StartPosition;
using common::WindowTemplate;

class Backend;

// Properties that handlers read and write.
enum class Prop {
  Left,
  Top,
  Width,
  Height,
  Visible,
  Caption,  // a button's caption (text)
  Text,     // a label's or edit box's text
  Align,    // a kit label's alignment 0..8: horizontal = value / 3, vertical = value % 3
  Picture,  // a picture box's picture
  Shown,    // a kit button's shown flag, separate from Visible
};

using Handle = std::uintptr_t;  // a native window or control handle; 0 is none

struct Event {
  std::string window;   // the window's template name
  std::string control;  // empty for window events
  std::string kind;     // "created", "click", "got_focus"
};
using Handler = std::function<void(const Event&)>;

// How long a shown tip stays when its style does not say.
constexpr int kTipHideAfterMs = 2000;

// The kit's hover-tip command, with its parameters in the kit's order.
struct HoverTip {
  std::string text;
  int max_width = 0;
  int trigger_mode = 2;
  int show_delay_ms = 0;
  int hide_after_ms = kTipHideAfterMs;
  int user_value = 0;
  std::string font;  // empty: the kit's default
  std::uint32_t text_color = 0xFFFFFFFF;  // ARGB
  int corner = 0;
  std::uint32_t top_color = 0xE6000000;   // ARGB, fades to bottom_color
  std::uint32_t bottom_color = 0;
  std::uint32_t border_color = 0;
  std::uint32_t inner_border_color = 0;
};
// The one tip style the system uses, with the given text and show delay.
HoverTip standard_tip(std::string text, int show_delay_ms = 0);

constexpr std::uint32_t make_argb(std::uint32_t rgb, std::uint32_t alpha) {
  return (alpha << 24) | (rgb & 0xFFFFFF);
}

// Native stand-ins for placing windows.
enum class InsertAfter { Top, TopMost, NoTopMost };
constexpr unsigned SWP_NOSIZE = 0x1;
constexpr unsigned SWP_NOMOVE = 0x2;

struct NativeCall {
  std::string op;  // "MoveWindow", "SetWindowPos", "SetForegroundWindow"
  std::string window;
  int x = 0, y = 0, width = 0, height = 0;
  InsertAfter insert_after = InsertAfter::Top;
  unsigned flags = 0;
  bool operator==(const NativeCall&) const = default;
};

// Message box flags (Windows values) and the button numbers the box returns.
namespace mb {
constexpr unsigned OK = 0, OK_CANCEL = 1, ABORT_RETRY_IGNORE = 2, YES_NO_CANCEL = 3, YES_NO = 4,
                   RETRY_CANCEL = 5;
constexpr unsigned ICON_ERROR = 0x10, ICON_QUESTION = 0x20, ICON_WARNING = 0x30, ICON_INFO = 0x40;
constexpr int RESULT_OK = 0, RESULT_CANCEL = 1, RESULT_ABORT = 2, RESULT_RETRY = 3, RESULT_IGNORE = 4,
              RESULT_YES = 5, RESULT_NO = 6;
// What a backend's box returns when it closed without one of its buttons (its close box, Esc, the
// system); the layer answers for it with closed_answer.
constexpr int NO_ANSWER = -1;
// The answer of a box closed without one of its buttons: Cancel where the box has one, otherwise
// its last button, the one that lets the matter drop (OK, No, Ignore).
int closed_answer(unsigned flags);
}  // namespace mb

// Raised by the exit hook that tests install, so an end of the program unwinds to the test.
struct ProgramEnded {
  int code;
};

// The backend's own objects for a loaded window and its controls: each backend derives its types
// from these, links them into the state when it builds a window and follows the links back.
class NativeWindow {
 protected:
  ~NativeWindow() = default;
};
class NativeControl {
 protected:
  ~NativeControl() = default;
};

// The most text a kit edit box takes from the user, in UTF-16 units, on both platforms. Past about
// 500 units of text outside the BMP (emoji) the Windows edit control lays its text out again at a
// cost that grows with the cube of its length (under Wine: 500 units 0.01-0.04 s, 800 units 0.3 s,
// 2,000 units 8 s), so one paste could freeze the program; 500 characters still hold a long report.
inline constexpr int kEditBoxCapacity = 500;

// A control as it stands while its window is loaded.
struct ControlState {
  const ControlTemplate* tmpl = nullptr;
  Handle handle = 0;
  NativeControl* native = nullptr;  // the backend's object, while it has one
  int parent = -1;                  // index of the parent control; -1: the window
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = true;
  bool shown = true;
  int align = 1;
  std::string text;
  bool crlf = false;  // the program wrote its text with Windows line breaks: typed text comes back so
  PictureBytes picture;
  std::optional<HoverTip> tip;

  // Whether the control is on screen as far as its own state goes (its window and parents aside):
  // its kind draws, it is visible and, for a kit button, its shown flag is set. scene::shown adds
  // the parents.
  bool on_screen() const {
    const common::ControlKindInfo& kind = tmpl->info();
    return kind.shows() && visible && (!kind.button() || shown);
  }
};

// A loaded window.
struct WindowState {
  const WindowTemplate* tmpl = nullptr;
  Handle handle = 0;
  std::uint64_t generation = 0;
  std::string owner;
  int x = 0, y = 0, width = 0, height = 0;
  bool visible = false;   // on screen
  bool enabled = true;    // false while a modal window of the program is open
  bool topmost = false;
  bool closing = false;   // a destroy is pending
  bool created = false;   // its "created" handler has returned
  bool modal = false;
  // A modal window: the window that was active as it opened, which is active again when it closes.
  std::string opened_from;
  // While it is being shown: the window that keeps the activation, which it comes up behind;
  // empty when it takes the activation itself.
  std::string shown_behind;
  // The pointer over the window, as the layer follows it.
  struct Pointer {
    std::vector<int> hover;  // the control chain under it, outermost first
    int pressed = -1;        // the control the button went down on, until it comes up
    bool close_hover = false, close_pressed = false;
    int x = 0, y = 0;        // where it last moved, while inside
  } pointer;
  std::vector<ControlState> controls;  // template order
  std::vector<std::size_t> paint_order;  // indices into controls, bottom first (scene::arrange)
  NativeWindow* native = nullptr;      // the backend's object, while it has one

  ControlState* control(std::string_view name);
  const ControlState* control(std::string_view name) const;
};

class Ui {
 public:
  explicit Ui(Backend& backend);
  ~Ui();
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  // --- set-up ---
  void register_template(WindowTemplate t);
  void register_builtin_templates();
  // A template's JSON text, read when the window is first needed, as the built-in ones are.
  void register_template_source(const std::string& name, std::string json);
  void register_handler(const std::string& name, Handler handler);
  bool has_handler(const std::string& name) const;
  const WindowTemplate* find_template(std::string_view window) const;
  std::vector<std::string> template_names() const;
  // What ends the process: by default the backend shuts down, then process::end_now. Tests put
  // a hook here that throws ProgramEnded.
  void set_exit_hook(std::function<void(int)> hook);

  // --- windows ---
  // Returns false when the window cannot be built (no template).
  bool load_window(const std::string& window, const std::string& owner = {}, bool modal = false);
  void load_start_window(const std::string& window);
  void destroy_window(const std::string& window);
  bool is_window_loaded(std::string_view window) const;

  // --- properties ---
  // Window properties: Left, Top, Width, Height, Visible. Stored for the next load while the
  // window is not loaded.
  int read_property(std::string_view window, Prop p) const;
  void write_property(std::string_view window, Prop p, int value);
  // Control properties; the window must be loaded (fatal fault otherwise).
  int read_property(std::string_view window, std::string_view control, Prop p);
  void write_property(std::string_view window, std::string_view control, Prop p, int value);
  std::string read_text(std::string_view window, std::string_view control);  // caption or text
  void write_text(std::string_view window, std::string_view control, std::string text);
  PictureBytes read_picture(std::string_view window, std::string_view control);
  void write_picture(std::string_view window, std::string_view control, PictureBytes picture);

  Handle get_window_handle(std::string_view window);
  Handle get_control_handle(std::string_view window, std::string_view control);

  // --- native stand-ins ---
  bool move_window(Handle h, int x, int y, int width, int height, bool repaint);
  bool set_window_pos(Handle h, InsertAfter after, int x, int y, int cx, int cy, unsigned flags);
  bool set_foreground_window(Handle h);
  Handle get_foreground_window() const { return foreground_; }
  // The calls are kept only while recording is on (tests); the program never reads them.
  void record_native_calls(bool on) { record_native_calls_ = on; }
  const std::vector<NativeCall>& native_calls() const { return native_calls_; }
  void clear_native_calls() { native_calls_.clear(); }

  // --- kit ---
  void attach_hover_tip(Handle control, HoverTip tip);

  // --- messages and the loop ---
  int message_box(const std::string& text, unsigned flags = mb::OK, const std::string& title = {});
  void process_events();
  void register_exit_callback(const std::string& id, std::function<void()> routine);
  // Runs until the last template window is gone; returns 0.
  int run_message_loop();
  [[noreturn]] void end_program(int code);
  // A fault of the layer: one message box, then exit -1 without the exit callbacks.
  [[noreturn]] void fatal_fault(const std::string& message, std::optional<int> error_number = {});
  static std::string fatal_fault_text(const std::string& message, std::optional<int> error_number);

  // --- the pointer, raw from the backend (points in the window's client area) ---
  // The layer follows the hover chain, the pressed control and the close box, raises the clicks,
  // and asks the backend to repaint what changed.
  void pointer_moved(std::string_view window, int x, int y);
  // Whether the press may start moving the window: the backend then moves it its own way.
  bool pointer_pressed(std::string_view window, int x, int y);
  void pointer_released(std::string_view window, int x, int y);
  void pointer_left(std::string_view window);
  // The press went elsewhere (the window lost the mouse capture): no click follows.
  void pointer_cancelled(std::string_view window);

  // --- what the system did, from the backend ---
  // The system made the window the active one, or took the activation from it (to another window
  // of the program's or of another program's).
  void system_activated(std::string_view window, bool active);

  // --- input, from the backend or from tests ---
  // A click at a point of the window's client area, as the backend reports it: it reaches the
  // topmost control there that takes clicks, if any.
  void click_at(std::string_view window, int x, int y);
  // A click at the centre of the named control (scripts and tests), decided as above.
  void click(std::string_view window, std::string_view control);
  void press_escape(std::string_view window);
  void close_box(std::string_view window);  // the frame's or the skin's close button
  // A close request from the system (Alt+F4, the taskbar's close): the platform closes any window
  // that takes input, whatever its template's boxes and Esc; no handler runs.
  void system_close(std::string_view window);
  void focus(std::string_view window, std::string_view control);
  void user_typed(std::string_view window, std::string_view control, std::string text);
  void user_moved(std::string_view window, int x, int y);  // the user dragged the window
  // The hover of one control, as the pointer's chain reports it (scripts and tests may call it).
  void mouse_enter(std::string_view window, std::string_view control);
  void mouse_move(std::string_view window, std::string_view control);
  void mouse_leave(std::string_view window, std::string_view control);
  void timer_tick();  // the kit's tip tick, when the backend's one-shot timer fires

  // --- inspection ---
  const WindowState* window(std::string_view name) const;
  WindowState* window(std::string_view name);
  std::vector<const WindowState*> loaded_windows() const;  // in load order
  // The tip on screen: its text, the control it belongs to, or nothing.
  struct ShownTip {
    std::string window, control, text;
  };
  const std::optional<ShownTip>& shown_tip() const { return shown_tip_; }
  // Runs deferred work (pending destroys); the backend's loop calls it.
  bool run_pending();

 private:
  struct Stored {  // window properties written while not loaded
    std::optional<int> left, top, width, height, visible;
  };
  struct Pending {
    std::string window;
    std::uint64_t generation;
  };

  static constexpr const char* kNotLoaded = "指定窗口尚未载入";
  static constexpr const char* kNoSuchWindow = "指定窗口或窗口组件不存在或尚未载入";

  WindowState& loaded(std::string_view window, const char* fault);
  ControlState& control_of(std::string_view window, std::string_view control);
  void build(const std::string& window, const std::string& owner, bool modal);
  void close_now(const std::string& window);
  void dispatch(const std::string& handler, const Event& e);
  void show(WindowState& w, bool visible);
  // Makes the window the active one and brings it to the front, if it can take input.
  void activate(WindowState& w);
  // The loaded window that is active, if it may own what opens now (shown, taking input).
  WindowState* active_window();
  // Which windows take input: while a message box is open, only the window it belongs to (which the
  // box keeps waiting itself); else, while a modal window is open, only the newest one.
  void update_enabled();
  void set_hover(WindowState& w, std::vector<int> chain);
  void set_close_state(WindowState& w, bool hover, bool pressed);
  void repaint_control(WindowState& w, int i);
  void hide_tip();
  void update_tip_timer();
  void run_end_routine(bool call_callbacks);
  std::pair<WindowState*, ControlState*> by_handle(Handle h);

  Backend& backend_;
  // A built-in template is parsed when it is first needed: start-up reads only the windows it shows.
  struct TemplateSlot {
    std::string_view source;  // JSON text of an embedded template, until parsed
    std::string path;
    std::optional<WindowTemplate> parsed;
    std::string owned;  // the text, when it is not embedded
  };
  mutable std::map<std::string, TemplateSlot, std::less<>> templates_;
  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, Stored, std::less<>> stored_;
  std::vector<std::unique_ptr<WindowState>> windows_;  // loaded, in load order
  std::vector<Pending> pending_;
  std::vector<std::pair<std::string, std::function<void()>>> exit_callbacks_;
  std::function<void(int)> exit_hook_;
  std::vector<NativeCall> native_calls_;
  bool record_native_calls_ = false;
  Handle next_handle_ = 0x100;
  std::uint64_t next_generation_ = 1;
  Handle foreground_ = 0;
  // The windows the open message boxes belong to, innermost last ("" for a box of no window).
  std::vector<std::string> box_owners_;

  // Hover tip state: the control under the mouse and when it entered.
  struct Hover {
    std::string window, control;
    std::int64_t entered_ms = 0;
  };
  std::optional<Hover> hover_;
  std::optional<ShownTip> shown_tip_;
  std::int64_t tip_shown_ms_ = 0;
  bool tip_timer_ = false;  // a tick is armed
};

// The toolkit underneath: mirrors the layer's state and reports input back through Ui's input calls.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual void attach(Ui& ui) { ui_ = &ui; }
  virtual int screen_width() const = 0;
  virtual int screen_height() const = 0;
  virtual std::int64_t now_ms() const = 0;

  virtual void window_built(WindowState& w) = 0;      // create hidden, with its controls
  virtual void window_closed(WindowState& w) = 0;     // destroy the native window
  virtual void window_shown(WindowState& w) = 0;      // visible changed
  virtual void window_geometry(WindowState& w) = 0;   // x, y, width, height changed
  virtual void window_state(WindowState& w) = 0;      // topmost or enabled changed
  // Make the window the active one and bring it to the front, however the platform honours that
  // under the window managers we meet. What the system then did comes back through
  // Ui::system_activated; the layer alone decides which window to ask for.
  virtual void window_activated(WindowState& w) = 0;
  virtual void control_changed(WindowState& w, ControlState& c, Prop p) = 0;
  // Part of a window looks different (a hover, a press, the close box): paint it again.
  virtual void repaint(WindowState& w, const Rect& area) {
    (void)w;
    (void)area;
  }
  // A control's tip goes on screen below the mouse, in the tip's style; one at a time.
  virtual void tip_shown(const WindowState& w, const ControlState& c, const HoverTip& tip) = 0;
  virtual void tip_hidden() = 0;
  // One tick of the kit's tip timer (Ui::timer_tick) after delay_ms; a negative delay stops the
  // armed one. The layer arms it only while a hovered control's tip waits to show or a tip is
  // shown, each tick on the clock's 500 ms grid, so an idle program has no timer.
  virtual void tip_timer(int delay_ms) { (void)delay_ms; }

  // Runs the toolkit's loop until done() is true. Must call ui.run_pending() when the layer has
  // deferred work.
  virtual void run_until(const std::function<bool()>& done) = 0;
  virtual void process_events() = 0;
  virtual void wake() = 0;  // deferred work was queued
  // The platform's box, modal: it belongs to `owner` (none: to no window), which it keeps waiting
  // itself; the layer keeps the program's other windows waiting and hands the activation back.
  virtual int message_box(const std::string& text, unsigned flags, const std::string& title,
                          const WindowState* owner) = 0;
  virtual void shutdown() {}

 protected:
  Ui* ui_ = nullptr;
};

std::string to_text(long long value);

// How every placed window settles: moved to x, y keeping its size (MoveWindow, repaint), then made
// top-most (SetWindowPos, no move, no size).
void place_topmost(Ui& ui, std::string_view window, int x, int y);

}  // namespace ui
