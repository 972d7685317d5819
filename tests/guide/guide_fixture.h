#pragma once
// The lineup windows on the headless backend: their templates, the guide's handlers and a small
// stand-in MainBar whose "查看阵容" and "关闭阵容查看" do what the real bar's do for the catalogue.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/assets.h"
#include "common/window_template.h"
#include "guide/guide.h"
#include "guide/lineup_data.h"
#include "guide/picture_library.h"
#include "support/layer.h"
#include "ui/headless/headless_backend.h"

using namespace common;

namespace guide_test {

// Records every control change, with what the window's controls held at that moment.
class RecordingBackend : public ui::HeadlessBackend {
 public:
  struct Change {
    std::string window, control;
    ui::Prop prop;
    PictureBytes picture;
    std::string text;
    int tips_in_window;  // controls of the window that carried a tip at the time
  };
  void control_changed(ui::WindowState& w, ui::ControlState& c, ui::Prop p) override {
    HeadlessBackend::control_changed(w, c, p);
    int tips = 0;
    for (const auto& other : w.controls) tips += other.tip.has_value();
    changes.push_back({w.tmpl->name, c.tmpl->name, p, c.picture, c.text, tips});
  }
  std::vector<Change> picture_writes(const std::string& window) const {
    std::vector<Change> out;
    for (const auto& c : changes)
      if (c.window == window && c.prop == ui::Prop::Picture) out.push_back(c);
    return out;
  }
  std::vector<Change> changes;
};

inline constexpr const char* kMainBarStub = R"({
  "name": "MainBar", "rect": [35, 15, 679, 95], "start": "template", "topmost": true,
  "controls": [
    {"name": "按钮EX1", "kind": "button", "rect": [189, 51, 150, 35], "text": "查看阵容",
     "events": {"click": "stub_open_catalogue"}},
    {"name": "按钮EX2", "kind": "button", "rect": [189, 51, 150, 35], "text": "关闭阵容查看", "shown": false,
     "events": {"click": "stub_hide_catalogue"}}
  ]
})";

// The name of the library picture a box shows: "" when empty, "?" when not from the library.
inline std::string picture_name(const PictureBytes& bytes) {
  if (bytes.empty()) return "";
  const auto& lib = guide::PictureLibrary::instance();
  if (bytes == lib.lookup(guide::kPlusSign)) return std::string(guide::kPlusSign);
  for (const auto* names : {&lib.champions(), &lib.components(), &lib.completed_items()})
    for (const auto& n : *names)
      if (bytes == lib.lookup(n)) return n;
  return "?";
}

class GuideTest : public test_support::LayerTest<RecordingBackend> {
 protected:
  GuideTest() {
    ui.record_native_calls(true);
    for (const auto& path : assets::list("templates/Lineup"))
      if (path.ends_with(".json")) ui.register_template(parse_window_template(assets::text(path), path));
    ui.register_template(parse_window_template(kMainBarStub, "MainBar stub"));
    guide::register_handlers(ui);
    ui.register_handler("stub_open_catalogue", [this](const ui::Event&) {
      for (const char* page : {"LineupCatalogue1", "LineupCatalogue2"})
        if (ui.is_window_loaded(page)) ui.destroy_window(page);
      ui.write_property("LineupCatalogue1", ui::Prop::Visible, 1);
      ui.load_window("LineupCatalogue1", "MainBar");
      ui.write_property("MainBar", "按钮EX1", ui::Prop::Shown, 1);
    });
    ui.register_handler("stub_hide_catalogue", [this](const ui::Event&) {
      ui.write_property("LineupCatalogue1", ui::Prop::Visible, 0);
      ui.write_property("LineupCatalogue2", ui::Prop::Visible, 0);
      ui.write_property("MainBar", "按钮EX2", ui::Prop::Shown, 0);
      ui.write_property("MainBar", "按钮EX1", ui::Prop::Shown, 1);
    });
    ui.load_start_window("MainBar");
  }

  void click(const std::string& window, const std::string& control) {
    ui.click(window, control);
    ui.process_events();
  }
  void open_catalogue() { click("MainBar", "按钮EX1"); }
  // Opens a LineupPage as its catalogue row does.
  void open_page(const std::string& page) {
    ui.write_property(page, ui::Prop::Visible, 1);
    ui.load_window(page, "MainBar");
  }

  bool visible(const std::string& window) const { return ui.read_property(window, ui::Prop::Visible) != 0; }
  int height(const std::string& window) const { return ui.read_property(window, ui::Prop::Height); }
  bool bar_shows(const std::string& button) { return ui.read_property("MainBar", button, ui::Prop::Shown) != 0; }
  std::string shows(const std::string& window, const std::string& control) {
    return picture_name(ui.read_picture(window, control));
  }
  std::string text(const std::string& window, const std::string& control) { return ui.read_text(window, control); }
  const std::optional<ui::HoverTip>& tip(const std::string& window, const std::string& control) {
    return ui.window(window)->control(control)->tip;
  }
  // Hovers the control from just after a tick of the kit's timer until the tick after `wait_ms`.
  std::string hover_tip(const std::string& window, const std::string& control, std::int64_t after_tick_ms = 0,
                        std::int64_t wait_ms = 500) {
    backend.advance(500 - backend.now_ms() % 500 + after_tick_ms);
    ui.mouse_enter(window, control);
    backend.advance(wait_ms);
    const auto& shown = ui.shown_tip();
    std::string out = shown && shown->window == window && shown->control == control ? shown->text : "";
    ui.mouse_leave(window, control);
    return out;
  }
};

}  // namespace guide_test
