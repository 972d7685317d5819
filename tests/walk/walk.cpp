/*
 * Runs a seeded random walk of user actions over the whole program on a headless backend. `Walker`
 * starts the program, and for each event picks a weighted random action, processes the events it
 * caused, then checks the rules the program must keep. A broken rule, a non-zero program end or an
 * exception is recorded with the seed, the event number and the last eight actions. The walker
 * then starts the program afresh, until the requested number of events has been walked. Modal
 * boxes are walked by scripting the backend to run further events from inside them, and
 * `CountingBackend` tallies how often each window is built.
 */
#include "walk/walk.h"

#include <deque>
#include <memory>
#include <random>
#include <set>

#include "app/program.h"
#include "feedback/feedback_window.h"
#include "shell/shell.h"
#include "support/layer.h"
#include "ui/headless/headless_backend.h"

using namespace common;

namespace walk {

namespace {

// The bar's four places: open button, close button, and the panel windows the place opens.
struct Place {
  // The bar's control names of the button that opens the place and the button that closes it.
  const char* open;
  const char* close;
  std::vector<std::string> panels;
};
// `check` requires the open button to always be shown, the close button to be shown while any of
// the place's panels is open, and at most one place to be open at a time.
const Place kPlaces[] = {
    {"按钮EX3", "按钮EX4", {"ItemChart"}},
    {"按钮EX1", "按钮EX2", {"LineupCatalogue1", "LineupCatalogue2"}},
    {"按钮EX7", "按钮EX8", {"ShopOddsPanel"}},
    {"按钮EX5", "按钮EX6", {"DonationPanel"}},
};

// What users type: nothing, spaces only, Chinese, characters GBK cannot hold, query syntax.
const char* const kTyped[] = {"", " ", "\xE3\x80\x80", "打不开阵容", "  前后有空格　", "a&b=c#d?e%",
                              "\xF0\x9F\x98\x80 表情", "QQ 12345", "第一行\r\n第二行"};

// Asks the walk to start the program again after a broken rule.
struct Restart {};

// Counts every built window by template name into the map it was given, which must outlive it.
// Here that map is the report's `loads`.
class CountingBackend : public ui::HeadlessBackend {
 public:
  explicit CountingBackend(std::map<std::string, long>& loads) : loads_(loads) {}
  void window_built(ui::WindowState& w) override {
    HeadlessBackend::window_built(w);
    // The base class builds its state first; the count is taken after.
    ++loads_[w.tmpl->name];
  }

 private:
  std::map<std::string, long>& loads_;
};

class Walker {
 public:
  // The generator is seeded with the seed each fault record names.
  Walker(std::uint64_t seed, std::string host) : seed_(seed), rng_(seed), host_(std::move(host)) {}

  // The event count grows inside `event`, so events walked before a restart still count toward the
  // total.
  Report run(long events) {
    while (report_.events < events) {
      try {
        if (!ui_) start();
        event();
      } catch (const ui::ProgramEnded& end) {
        // An end with code 0 is an ordinary restart; any other code is a fault, with the last
        // message box's text added when there is one.
        if (end.code != 0) fault("the program ended with code " + std::to_string(end.code) + last_box());
        ++report_.restarts;
        stop();
      } catch (const Restart&) {
        stop();
      } catch (const std::exception& e) {
        fault(std::string("exception: ") + e.what());
        stop();
      }
    }
    stop();
    return report_;
  }

 private:
  // Each start makes a new backend and `Ui`. The template count is taken before the bar loads, and
  // the script is armed before it, so start-up notices are already walked.
  void start() {
    backend_ = std::make_unique<CountingBackend>(report_.loads);
    ui_ = std::make_unique<ui::Ui>(*backend_);
    test_support::throw_on_exit(*ui_);
    app::install(*ui_);
    feedback::register_handlers(*ui_, {host_, "walker"});
    templates_ = ui_->template_names().size();
    keep_scripted();
    // The start-up notices are walked through like every other modal box.
    shell::load_main_bar(*ui_);
    ui_->process_events();
  }

  // The `Ui` is released before the backend it was built over.
  void stop() {
    ui_.reset();
    backend_.reset();
  }

  // Whenever a modal box waits for the user, the walk goes on inside it.
  void keep_scripted() {
    // A script is added only when none is waiting, so nested boxes don't pile up scripts. Each
    // event arms the next one.
    if (backend_->script_empty()) backend_->script([this] { event(); });
  }

  void event() {
    keep_scripted();
    ++report_.events;
    recent_.push_back(act());
    // Only the last eight actions are kept for fault reports.
    if (recent_.size() > 8) recent_.pop_front();
    ui_->process_events();
    if (const std::string broken = check(); !broken.empty()) {
      fault(broken);
      throw Restart{};
    }
  }

  // Returns a uniform value in [0, n−1]; callers only pass n ≥ 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

  // Windows the user can reach now: on screen, not waiting to close, not behind a modal box.
  std::vector<const ui::WindowState*> reachable() const {
    std::vector<const ui::WindowState*> out;
    for (const auto* w : ui_->loaded_windows())
      if (w->visible && w->enabled && !w->closing) out.push_back(w);
    return out;
  }

  // A click that runs something: a button, or any control with a click event (edit boxes only take
  // the focus). Ending the program and sending feedback are events of their own, rarer than others.
  static bool ordinary_click(const ControlTemplate& c) {
    // A control that is not a button and has no click event is never clicked. A button with no
    // click event counts as ordinary.
    const auto it = c.events.find("click");
    if (!kind_info(c.kind).button() && it == c.events.end()) return false;
    return it == c.events.end() || (it->second != "close_program" && it->second != "submit_feedback");
  }

  bool reachable(const std::string& window) const {
    const ui::WindowState* w = ui_->window(window);
    return w && w->visible && w->enabled && !w->closing;
  }

  std::string wait() {
    const int ms = below(3000);
    backend_->advance(ms);
    return "wait " + std::to_string(ms) + " ms";
  }

  // `roll` runs 0 to 999. 995–999 wait (999 closes the bar when it is reachable), below 550 click,
  // below 630 Esc, below 660 close box, below 800 hover, below 960 type, 960–964 send feedback,
  // and the rest wait.
  std::string act() {
    const auto windows = reachable();
    const int roll = below(1000);
    if (windows.empty() || roll >= 995) {
      if (roll == 999 && reachable("MainBar")) {
        ui_->click("MainBar", "按钮_关闭窗口");
        return "click MainBar/按钮_关闭窗口";
      }
      return wait();
    }
    if (roll < 550) {
      // Any button on the screen alike, so a window with many buttons gets more of the clicks.
      std::vector<std::pair<std::string, std::string>> clickable;
      for (const auto* w : windows)
        for (const auto& c : w->controls)
          if (ordinary_click(*c.tmpl)) clickable.emplace_back(w->tmpl->name, c.tmpl->name);
      if (clickable.empty()) return wait();
      const auto& [window, control] = pick(clickable);
      ui_->click(window, control);
      return "click " + window + "/" + control;
    }
    const ui::WindowState& w = *pick(windows);
    const std::string& name = w.tmpl->name;
    std::vector<std::string> controls, edits;
    for (const auto& c : w.controls) {
      controls.push_back(c.tmpl->name);
      if (c.tmpl->kind == ControlKind::Edit || c.tmpl->kind == ControlKind::PlainEdit) edits.push_back(c.tmpl->name);
    }
    // A branch that cannot act falls through to the next one. For example, roll 700 on a window
    // with no controls skips hover and typing, then waits.
    if (roll < 630) {
      ui_->press_escape(name);
      return "Esc " + name;
    }
    if (roll < 660) {
      ui_->close_box(name);
      return "close box " + name;
    }
    if (roll < 800 && !controls.empty()) {
      const std::string& c = pick(controls);
      const int ms = below(2600);
      ui_->mouse_enter(name, c);
      backend_->advance(ms);
      // Half the hovers end in a move and half in a leave.
      if (below(2)) ui_->mouse_move(name, c);
      else ui_->mouse_leave(name, c);
      return "hover " + name + "/" + c + " " + std::to_string(ms) + " ms";
    }
    if (roll < 960 && !edits.empty()) {
      const std::string& c = pick(edits);
      const std::string text = kTyped[below(static_cast<int>(std::size(kTyped)))];
      ui_->focus(name, c);
      // Three times in four the text is typed; otherwise the box is only focused.
      if (below(4)) ui_->user_typed(name, c, text);
      return "type into " + name + "/" + c;
    }
    if (roll >= 960 && roll < 965 && reachable("FeedbackWindow")) {
      ++report_.feedback_sent;
      ui_->click("FeedbackWindow", "按钮1");
      return "click FeedbackWindow/按钮1";
    }
    return wait();
  }

  // Unlike `reachable`, this ignores `enabled`, so a window behind a modal box still counts as
  // open.
  bool open(const std::string& window) const {
    const ui::WindowState* w = ui_->window(window);
    return w && w->visible && !w->closing;
  }

  // The first rule the program breaks now, or nothing.
  std::string check() {
    // Any box titled 错误 breaks a rule. Otherwise the boxes are cleared, so each check and
    // `last_box` see only boxes shown since the last check.
    for (const auto& box : backend_->message_boxes)
      if (box.title == "错误") return "fault box: " + box.text;
    backend_->message_boxes.clear();

    const auto loaded = ui_->loaded_windows();
    report_.most_loaded = std::max(report_.most_loaded, loaded.size());
    std::set<std::string> names;
    for (const auto* w : loaded)
      if (!names.insert(w->tmpl->name).second) return w->tmpl->name + " is loaded twice";
    if (loaded.size() > templates_) return "more windows loaded than there are templates";
    // Built minus closed must equal the windows loaded. For example, 5 built and 2 closed must
    // leave 3 loaded.
    if (static_cast<std::size_t>(backend_->windows_built - backend_->windows_closed) != loaded.size())
      return "windows built and closed do not add up to the windows loaded";
    if (!ui_->native_calls().empty()) return "the layer keeps a log of native calls";

    const ui::WindowState* bar = ui_->window("MainBar");
    if (!bar || bar->closing) return "the MainBar is gone while the program runs";
    int places_open = 0;
    for (const Place& p : kPlaces) {
      bool panel_open = false;
      for (const auto& panel : p.panels) panel_open = panel_open || open(panel);
      if (!bar->control(p.open)->shown) return std::string("the bar hides its open button ") + p.open;
      if (panel_open && !bar->control(p.close)->shown)
        return p.panels.front() + " is open while the bar offers to open it";
      places_open += panel_open;
    }
    if (places_open > 1) return std::to_string(places_open) + " bar panels are open at once";
    if (open("LineupCatalogue1") && open("LineupCatalogue2")) return "both catalogue pages are shown";
    return {};
  }

  std::string last_box() const {
    if (!backend_ || backend_->message_boxes.empty()) return {};
    return " after the box \"" + backend_->message_boxes.back().text + "\"";
  }

  void fault(const std::string& what) {
    ++report_.fault_count;
    // Every fault is counted, but only the first ten are written out.
    if (report_.faults.size() >= 10) return;
    std::string text = "seed " + std::to_string(seed_) + ", event " + std::to_string(report_.events) + ": " + what +
                       "\n  after:";
    for (const auto& e : recent_) text += "\n    " + e;
    report_.faults.push_back(text);
  }

  std::uint64_t seed_;
  std::mt19937_64 rng_;
  std::string host_;
  std::unique_ptr<CountingBackend> backend_;
  std::unique_ptr<ui::Ui> ui_;
  std::size_t templates_ = 0;
  std::deque<std::string> recent_;
  Report report_;
};

}  // namespace

// One walker per call, so each run starts from its own seed and an empty report.
Report run(std::uint64_t seed, long events, const std::string& guestbook_host) {
  return Walker(seed, guestbook_host).run(events);
}

}  // namespace walk
