// The MainBar: start-up sequence, the four PanelToggle places, and the panels' side of the protocol.
#include <array>
#include <string>

#include "common/assets.h"
#include "common/shared_windows.h"
#include "shell/notice_box.h"
#include "shell/shell.h"

#include <nlohmann/json.hpp>

namespace shell {

namespace {

using ui::Prop;

constexpr const char* kBar = shared::kMainBar;
constexpr const char* kCatalogue1 = "LineupCatalogue1";
constexpr const char* kCatalogue2 = "LineupCatalogue2";

// One PanelToggle place: its panel and the bar's open and close buttons.
struct Place {
  // panel is the window the place opens; the two buttons sit on the main bar.
  const char* panel;
  const char* open_button;
  const char* close_button;
};
constexpr Place kItemChart{"ItemChart", "按钮EX3", "按钮EX4"};
constexpr Place kCatalogue{kCatalogue1, shared::kOpenCatalogueButton, shared::kCloseCatalogueButton};
constexpr Place kShopOdds{"ShopOddsPanel", "按钮EX7", "按钮EX8"};
constexpr Place kDonation{"DonationPanel", "按钮EX5", "按钮EX6"};
// The order place_of_close_button and place_of_panel search in.
constexpr std::array<Place, 4> kPlaces{kItemChart, kCatalogue, kShopOdds, kDonation};

// Shown at start-up one after another into the bar's edit box, followed by kVersionNotice.
const std::array<const char*, 3> kStartupNotices{
    "欢迎使用青梧棋鉴！本工具只在游戏旁边显示攻略窗口，不读取、不修改游戏的任何数据。",
    "青梧棋鉴由作者一人利用业余时间制作，每个版本都要重新整理阵容、装备合成和站位，常常忙到深夜。",
    "如果它帮到了你，欢迎在主界面点“捐助”支持一下作者，你的支持就是持续更新的动力，谢谢！",
};
// The last start-up notice: read the instructions first, the new feedback button, and the version
// to compare with the web page.
constexpr const char* kVersionNotice =
    "使用前必看使用说明和视频教程,！主界面增加在线反馈功能,本版本为8.0版本请打开软件时确认与网页最新版本是否一致";
constexpr const char* kInstructionsNotice = "一定要按照使用说明严格操作,不看必封号。";

void set_shown(ui::Ui& ui, const char* button, int shown) { ui.write_property(kBar, button, Prop::Shown, shown); }

// Closing one panel on the way to opening another.
void reset_panel(ui::Ui& ui, const Place& place) {
  // A panel that is not loaded leaves its button pair untouched.
  if (!ui.is_window_loaded(place.panel)) return;
  set_shown(ui, place.close_button, 0);
  set_shown(ui, place.open_button, 1);
  ui.destroy_window(place.panel);
}

void destroy_if_loaded(ui::Ui& ui, const char* window) {
  if (ui.is_window_loaded(window)) ui.destroy_window(window);
}

// After the notices and the appeal window, every place's pair is set to the closed state: close
// hidden, open shown.
void main_bar_created(ui::Ui& ui, NoticeState& notices) {
  ui::place_topmost(ui, kBar, 35, 15);
  for (const char* text : kStartupNotices) show_notice_into(ui, notices, text, kBar, "编辑框1");
  show_notice_into(ui, notices, kVersionNotice, kBar, "编辑框1");
  ui.load_window("DonationAppeal");
  set_shown(ui, kItemChart.close_button, 0);
  set_shown(ui, kItemChart.open_button, 1);
  set_shown(ui, kCatalogue.close_button, 0);
  set_shown(ui, kCatalogue.open_button, 1);
  set_shown(ui, kDonation.close_button, 0);
  set_shown(ui, kDonation.open_button, 1);
  set_shown(ui, kShopOdds.open_button, 1);
  set_shown(ui, kShopOdds.close_button, 0);
}

// What an open button closes first, in its own order: a place (its pair reset, its panel destroyed)
// or, for catalogue page 2 and a page 1 about to be rebuilt, just the window.
struct ResetStep {
  // Only one of the two fields is set in a listed step. Openers that list four steps get a
  // value-initialised fifth step, {nullptr, nullptr}, which open_panel skips.
  const Place* place;
  const char* destroy_only;
};
struct Opener {
  const Place* place;
  std::array<ResetStep, 5> steps;
};
// For example, the item-chart button resets the catalogue place, which destroys page 1 if loaded,
// then destroys page 2 and resets donation and shop odds before the chart loads. The catalogue
// button destroys page 1 itself instead of resetting its own place.
const std::array<Opener, 4> kOpeners{{
    {&kItemChart, {{{&kCatalogue, nullptr}, {nullptr, kCatalogue2}, {&kDonation, nullptr}, {&kShopOdds, nullptr}}}},
    {&kCatalogue,
     {{{&kItemChart, nullptr}, {&kDonation, nullptr}, {&kShopOdds, nullptr}, {nullptr, kCatalogue2}, {nullptr, kCatalogue1}}}},
    {&kShopOdds, {{{&kCatalogue, nullptr}, {&kDonation, nullptr}, {&kItemChart, nullptr}, {nullptr, kCatalogue2}}}},
    {&kDonation, {{{&kItemChart, nullptr}, {&kCatalogue, nullptr}, {nullptr, kCatalogue2}, {&kShopOdds, nullptr}}}},
}};

// A button that matches no opener does nothing, and only the first match runs.
void open_panel(ui::Ui& ui, const std::string& open_button) {
  for (const Opener& opener : kOpeners) {
    if (open_button != opener.place->open_button) continue;
    for (const ResetStep& step : opener.steps) {
      if (step.place) reset_panel(ui, *step.place);
      else if (step.destroy_only) destroy_if_loaded(ui, step.destroy_only);
    }
    // Catalogue page 1 is shown even when a hide was stored for it; the pending destroy above
    // makes the load build it anew.
    if (opener.place == &kCatalogue) ui.write_property(kCatalogue1, Prop::Visible, 1);
    ui.load_window(opener.place->panel, kBar);
    set_shown(ui, opener.place->open_button, 1);
    return;
  }
}

// nullptr for a button that is not a close button of any place.
const Place* place_of_close_button(const std::string& button) {
  for (const auto& p : kPlaces)
    if (button == p.close_button) return &p;
  return nullptr;
}

const Place* place_of_panel(const std::string& panel) {
  for (const auto& p : kPlaces)
    if (panel == p.panel) return &p;
  return nullptr;
}

// The bar's close button of a place.
void close_panel_from_bar(ui::Ui& ui, const Place& place) {
  // The buttons are reset whether or not the panel is loaded.
  set_shown(ui, place.close_button, 0);
  set_shown(ui, place.open_button, 1);
  if (ui.is_window_loaded(place.panel)) ui.destroy_window(place.panel);
}

// The panel's own close button.
void close_panel_from_panel(ui::Ui& ui, const Place& place) {
  // No loaded check, since the event came from the panel itself.
  ui.destroy_window(place.panel);
  set_shown(ui, place.close_button, 0);
  set_shown(ui, place.open_button, 1);
}

// Hides both pages instead of destroying them; open_panel later writes Visible 1 to page 1 before
// loading it.
void hide_catalogue(ui::Ui& ui) {
  ui.write_property(kCatalogue1, Prop::Visible, 0);
  ui.write_property(kCatalogue2, Prop::Visible, 0);
  set_shown(ui, kCatalogue.close_button, 0);
  set_shown(ui, kCatalogue.open_button, 1);
}

// The panels and the appeal make themselves the foreground window before they settle.
void place_at(ui::Ui& ui, const std::string& window, int x, int y) {
  // Only the z-order changes; place_topmost then puts the window at x, y.
  set_window_topmost(ui, ui.get_window_handle(window), true);
  ui::place_topmost(ui, window, x, y);
}

void setup_item_chart_tips(ui::Ui& ui, const std::string& window) {
  // Parsed once on the first call. Each entry needs "control" and "text"; at() throws on a missing
  // one, and this handler has no guard.
  static const nlohmann::json tips = nlohmann::json::parse(assets::text("shell/item_chart_tips.json"));
  for (const auto& tip : tips) {
    const ui::Handle h = ui.get_control_handle(window, tip.at("control").get<std::string>());
    ui.attach_hover_tip(h, ui::standard_tip(tip.at("text").get<std::string>()));
  }
}

// Windows that are not a place's panel are ignored; every panel opens at 64, 110 and shows its
// close button.
void panel_created(ui::Ui& ui, const std::string& window) {
  const Place* place = place_of_panel(window);
  if (!place) return;
  place_at(ui, window, 64, 110);
  set_shown(ui, place->close_button, 1);
  if (window == kItemChart.panel) setup_item_chart_tips(ui, window);
}

}  // namespace

void set_window_topmost(ui::Ui& ui, ui::Handle window, bool topmost) {
  if (topmost) {
    // With SWP_NOSIZE and SWP_NOMOVE the zero position and size are ignored, so only the topmost
    // state changes; removing it does not touch the foreground.
    ui.set_foreground_window(window);
    ui.set_window_pos(window, ui::InsertAfter::TopMost, 0, 0, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOMOVE);
  } else {
    ui.set_window_pos(window, ui::InsertAfter::NoTopMost, 0, 0, 0, 0, ui::SWP_NOSIZE | ui::SWP_NOMOVE);
  }
}

void register_main_bar(ui::Ui& ui, const std::shared_ptr<State>& state) {
  // The handlers hold the shared_ptr by copy, which keeps the notice state alive as long as the
  // handlers.
  ui.register_handler("main_bar_created", [&ui, state](const ui::Event&) { main_bar_created(ui, state->notice); });
  ui.register_handler("open_panel", [&ui](const ui::Event& e) { open_panel(ui, e.control); });
  ui.register_handler("close_panel", [&ui](const ui::Event& e) {
    // On the bar the close button says which place it is; on a panel the window name does.
    // Anything else does nothing.
    if (e.window == kBar) {
      if (const Place* p = place_of_close_button(e.control)) close_panel_from_bar(ui, *p);
    } else if (const Place* p = place_of_panel(e.window)) {
      close_panel_from_panel(ui, *p);
    }
  });
  ui.register_handler("hide_catalogue", [&ui](const ui::Event&) { hide_catalogue(ui); });
  ui.register_handler("open_feedback", [&ui](const ui::Event&) { ui.load_window("FeedbackWindow"); });
  ui.register_handler("open_instructions", [&ui, state](const ui::Event&) {
    show_notice_into(ui, state->notice, kInstructionsNotice, kBar, "编辑框1");
    ui.load_window("InstructionsWindow");
  });
  ui.register_handler("close_program", [&ui](const ui::Event&) {
    // The bar is destroyed before the program ends with code 0.
    ui.destroy_window(kBar);
    ui.end_program(0);
  });
  ui.register_handler("panel_created", [&ui](const ui::Event& e) { panel_created(ui, e.window); });
  ui.register_handler("donation_appeal_created", [&ui](const ui::Event& e) { place_at(ui, e.window, 0, 0); });
  ui.register_handler("acknowledge_instructions", [&ui, state](const ui::Event& e) {
    // Written into the edit box of the window that raised the event, not into the bar's.
    show_notice_into(ui, state->notice, "请记住：每次启动青梧棋鉴后，都要先按使用说明检查一遍游戏设置。", e.window,
                     "编辑框1");
  });
}

}  // namespace shell
