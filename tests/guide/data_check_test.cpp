// Checks over every lineup data file present and every lineup window: names that must exist do,
// data agrees with its window, and every handler a window binds is registered.
#include <gtest/gtest.h>

#include <set>

#include "app/program.h"
#include "common/assets.h"
#include "common/window_template.h"
#include "guide/guide.h"
#include "guide/lineup_data.h"
#include "guide/picture_library.h"
#include "ui/headless/headless_backend.h"

using namespace common;

namespace {

using guide::PageData;

// Collects every window template under templates/Lineup, parsing each .json with its own path as
// the source name and skipping other files; the order follows assets::list.
std::vector<WindowTemplate> lineup_templates() {
  std::vector<WindowTemplate> out;
  for (const auto& path : assets::list("templates/Lineup"))
    if (path.ends_with(".json")) out.push_back(parse_window_template(assets::text(path), path));
  return out;
}

// Returns a pointer to the first template with that name, or nullptr. The pointer points into
// `ts`, so it stays valid only while that vector lives, which here is the fixture's `templates`
// member.
const WindowTemplate* find(const std::vector<WindowTemplate>& ts, const std::string& name) {
  for (const auto& t : ts)
    if (t.name == name) return &t;
  return nullptr;
}

// Returns the handler name bound to `event`, or "" when the control is null or has no such
// binding. A missing control then shows up as a failed string comparison instead of a null
// dereference.
std::string handler_of(const ControlTemplate* c, const char* event = "click") {
  if (!c) return "";
  auto it = c->events.find(event);
  return it == c->events.end() ? "" : it->second;
}

// Adds a failure unless the window has a control of that name and kind.
void expect_control(const WindowTemplate& t, const std::string& name, ControlKind kind, const std::string& role) {
  const ControlTemplate* c = t.control(name);
  // Returns right after the failure so that the kind check below never dereferences a null
  // control.
  if (!c) {
    ADD_FAILURE() << t.name << ": the data names " << role << " \"" << name << "\", which its window lacks";
    return;
  }
  EXPECT_EQ(c->kind, kind) << t.name << ": " << role << " \"" << name << "\" is of the wrong kind";
}

// gtest builds a fresh fixture for each TEST_F, so every test loads the lineup data and parses all
// lineup templates again.
class DataCheck : public ::testing::Test {
 protected:
  const guide::LineupData data = guide::load_lineup_data();
  const std::vector<WindowTemplate> templates = lineup_templates();
};

TEST_F(DataCheck, TheDataReadsAndCoversBothCataloguePagesAndNineteenLineupPages) {
  EXPECT_EQ(data.catalogues.size(), 2u);
  std::vector<std::string> expected;
  // The lineup pages must be listed exactly as LineupPage1 through LineupPage19, in that order.
  for (int n = 1; n <= 19; ++n) expected.push_back("LineupPage" + std::to_string(n));
  EXPECT_EQ(data.lineup_pages, expected);
  EXPECT_GE(data.pages.size(), 3u);
}

TEST_F(DataCheck, EveryPictureIsInTheLibraryAndOfTheRightKindForItsBox) {
  const auto& library = guide::PictureLibrary::instance();
  // Adds kEmptyPicture to each allowed set, so an empty box passes for a champion, component or
  // completed-item box alike.
  auto kind = [](const std::vector<std::string>& names) {
    std::set<std::string> out(names.begin(), names.end());
    out.insert(std::string(guide::kEmptyPicture));
    return out;
  };
  const std::set<std::string> champions = kind(library.champions()), components = kind(library.components()),
                              items = kind(library.completed_items());
  auto check = [](const std::string& where, const std::string& name, const std::set<std::string>& allowed,
                  const char* what) {
    EXPECT_TRUE(allowed.count(name)) << where << ": \"" << name << "\" is not a " << what << " of the library";
  };
  // Portraits must be champions. A recipe's result must be a completed item, and its two inputs
  // must be components.
  for (const auto& [window, p] : data.pages) {
    for (const auto& band : p.core_bands) {
      for (const auto& sp : band.portraits) check(p.source, sp.picture, champions, "champion");
      for (const auto& r : band.recipes) {
        check(p.source, r.item.picture, items, "completed item");
        check(p.source, r.left.picture, components, "component");
        check(p.source, r.right.picture, components, "component");
      }
    }
    for (const auto& s : p.stages)
      for (const auto& sp : s.pictures) check(p.source + " " + s.name, sp.picture, champions, "champion");
  }
  // Catalogue cells without a picture are skipped, and only cells that name one are checked
  // against the champions.
  for (const auto& [window, c] : data.catalogues)
    for (const auto& r : c.rows)
      for (const auto& s : r.cells)
        if (s.picture) check(c.source + " row " + std::to_string(r.row), *s.picture, champions, "champion");
}

// Checks both directions: each LineupPage or LineupCatalogue window has data, and each data entry
// names an existing template.
TEST_F(DataCheck, EveryLineupWindowHasItsDataAndEveryDataFileItsWindow) {
  for (const auto& t : templates) {
    if (t.role == "LineupPage") {
      EXPECT_TRUE(data.page(t.name)) << t.name << " has no lineups/page*.json";
    }
    if (t.role == "LineupCatalogue") {
      EXPECT_TRUE(data.catalogue(t.name)) << t.name << " has no lineups/catalogue*.json";
    }
  }
  for (const auto& [window, p] : data.pages) EXPECT_TRUE(find(templates, window)) << p.source << ": no template";
  for (const auto& [window, c] : data.catalogues) EXPECT_TRUE(find(templates, window)) << c.source << ": no template";
}

TEST_F(DataCheck, PagesAgreeWithTheirWindows) {
  for (const auto& [window, p] : data.pages) {
    const WindowTemplate* t = find(templates, window);
    // Pages whose window is missing are skipped here because the previous test already reports
    // them.
    if (!t) continue;
    SCOPED_TRACE(p.source);
    EXPECT_EQ(t->role, "LineupPage");
    // A window without a "created" binding compares as "", so the mismatch is reported instead of
    // `at` throwing.
    EXPECT_EQ(t->events.count("created") ? t->events.at("created") : "", "page_created");
    EXPECT_TRUE(t->esc_closes);
    // Compares width and height as one pair, so a single failure message shows both values.
    EXPECT_EQ(std::tie(t->width, t->height), std::tie(p.template_width, p.template_height));
    // ASSERT ends the whole test body, leaving any remaining pages unchecked, because the next
    // line dereferences this control.
    ASSERT_TRUE(t->control("标签EX2"));
    EXPECT_EQ(t->control("标签EX2")->text, p.title);
    expect_control(*t, p.stage_label, ControlKind::Label, "stage label");
    for (const auto& slot : p.stage_row) expect_control(*t, slot, ControlKind::Picture, "stage slot");
    for (const auto& sp : p.setup_pictures()) expect_control(*t, sp.slot, ControlKind::Picture, "core band box");
    for (const auto& slot : p.plus_signs) expect_control(*t, slot, ControlKind::Picture, "plus-sign box");
    // The set lets each tip be checked against any slot of the stage row, including slots that the
    // stage's pictures do not fill.
    const std::set<std::string> row(p.stage_row.begin(), p.stage_row.end());
    for (const auto& s : p.stages) {
      expect_control(*t, s.button, ControlKind::Button, "stage button");
      EXPECT_EQ(handler_of(t->control(s.button)), "show_stage") << s.button;
      // A stage fills the first slots of the row, in row order.
      for (std::size_t k = 0; k < s.pictures.size(); ++k)
        EXPECT_TRUE(k < p.stage_row.size() && s.pictures[k].slot == p.stage_row[k]) << s.name << " slot " << k;
      for (const auto& tip : s.tips) EXPECT_TRUE(row.count(tip.slot)) << s.name << ": tip on " << tip.slot;
    }
    EXPECT_EQ(handler_of(t->control("按钮EX4")), "close_page");
    EXPECT_EQ(handler_of(t->control("按钮EX5")), "toggle_expand");
    EXPECT_EQ(handler_of(t->control("按钮EX6")), "toggle_more");
    // Only pages of kind "11-button" carry play notes, and they carry exactly five. Every other
    // kind must have none.
    if (p.kind == "11-button") {
      EXPECT_EQ(p.play_notes.size(), 5u);
      expect_control(*t, p.note_label, ControlKind::Label, "note label");
      for (const auto& n : p.play_notes) {
        expect_control(*t, n.button, ControlKind::Button, "play-note button");
        EXPECT_EQ(handler_of(t->control(n.button)), "show_play_note") << n.button;
        // expect_control only records a failure, so this guard keeps the caption check from
        // dereferencing a missing button.
        if (t->control(n.button)) {
          EXPECT_EQ(t->control(n.button)->text, n.caption) << n.button;
        }
      }
    } else {
      EXPECT_TRUE(p.play_notes.empty());
    }
  }
}

TEST_F(DataCheck, HeightsAndTogglesCloseTheStateTable) {
  for (const auto& [window, p] : data.pages) {
    SCOPED_TRACE(p.source);
    // The three heights must rise strictly, for example collapsed 1, middle 2, full 3, as in the
    // sample page used further down.
    EXPECT_LT(p.collapsed, p.middle);
    EXPECT_LT(p.middle, p.full);
    // Expanding compares with the collapsed height, "more" with the middle one.
    EXPECT_EQ(std::tie(p.expand.if_height, p.expand.then_height, p.expand.else_height),
              std::tie(p.collapsed, p.middle, p.collapsed));
    // With heights 1, 2 and 3, expand becomes (1, 2, 1) and more becomes (2, 3, 2). Each toggle
    // switches between two neighbouring heights, so any reachable height leads back to a listed
    // one.
    EXPECT_EQ(std::tie(p.more.if_height, p.more.then_height, p.more.else_height), std::tie(p.middle, p.full, p.middle));
  }
}

TEST_F(DataCheck, CatalogueRowsAgreeWithTheirWindows) {
  for (const auto& [window, c] : data.catalogues) {
    const WindowTemplate* t = find(templates, window);
    if (!t) continue;
    SCOPED_TRACE(c.source);
    EXPECT_EQ(t->events.count("created") ? t->events.at("created") : "", "catalogue_created");
    // The page a catalogue turns to must itself be a catalogue in the data.
    EXPECT_TRUE(data.catalogue(c.turns_to)) << c.turns_to;
    EXPECT_EQ(handler_of(t->control("按钮EX11")), "turn_catalogue_page");
    EXPECT_EQ(handler_of(t->control("图片按钮EX6")), "close_catalogue");
    EXPECT_EQ(c.rows.size(), 10u);
    for (const auto& r : c.rows) {
      expect_control(*t, r.button, ControlKind::Button, "row button");
      EXPECT_EQ(handler_of(t->control(r.button)), "open_lineup_page") << r.button;
      EXPECT_TRUE(r.opens.starts_with("LineupPage")) << r.opens;
      for (const auto& s : r.cells) {
        expect_control(*t, s.slot, ControlKind::Picture, "slot");
        // A slot without a picture, or showing kEmptyPicture, must carry no tip.
        if (!s.picture || *s.picture == guide::kEmptyPicture) {
          EXPECT_FALSE(s.tip) << s.slot << ": a slot without a champion gets no tip";
        }
      }
    }
    int buttons = 0;  // every "使用" of the window has a row
    // The bool from the comparison adds 1 for each control bound to open_lineup_page.
    for (const auto& ct : t->controls) buttons += handler_of(&ct) == "open_lineup_page";
    // Together with the ten-row check above, this makes the count of row buttons in the window
    // match the count of data rows.
    EXPECT_EQ(buttons, 10);
  }
}

// Registers only the guide's handlers, so this test covers the lineup templates alone. The next
// test takes every template from the fully installed program.
TEST_F(DataCheck, EveryHandlerALineupWindowBindsIsRegistered) {
  ui::HeadlessBackend backend;
  ui::Ui ui(backend);
  guide::register_handlers(ui);
  for (const auto& t : templates) {
    for (const auto& [event, handler] : t.events) EXPECT_TRUE(ui.has_handler(handler)) << t.name << " " << handler;
    for (const auto& c : t.controls)
      for (const auto& [event, handler] : c.events)
        EXPECT_TRUE(ui.has_handler(handler)) << t.name << " " << c.name << " " << handler;
  }
}

TEST(WholeProgram, EveryHandlerAnyWindowBindsIsRegistered) {
  ui::HeadlessBackend backend;
  ui::Ui ui(backend);
  app::install(ui);
  for (const auto& name : ui.template_names()) {
    const WindowTemplate& t = *ui.find_template(name);
    for (const auto& [event, handler] : t.events) EXPECT_TRUE(ui.has_handler(handler)) << t.name << " " << handler;
    for (const auto& c : t.controls)
      for (const auto& [event, handler] : c.events)
        EXPECT_TRUE(ui.has_handler(handler)) << t.name << " " << c.name << " " << handler;
  }
}

TEST(LineupDataFormat, RefusesWhatItDoesNotKnow) {
  const std::string good = R"({"window": "W", "title": "t", "kind": "6-button", "template_size": [1, 2],
    "heights": {"collapsed": 1, "middle": 2, "full": 3},
    "toggle_expand": {"if_height": 1, "then": 2, "else": 1}, "toggle_more": {"if_height": 2, "then": 3, "else": 2},
    "stage_label": "L", "stage_row": ["A"], "core_bands": [], "plus_signs": [],
    "stages": [{"button": "B1", "label": "x", "pictures": [], "tips": []},
               {"button": "B2", "label": "y", "pictures": [["A", "慎"]], "tips": [["A", "慎"]]},
               {"button": "B3", "label": "z", "pictures": [], "tips": []}]})";
  // The unaltered sample must parse, so each fault below is the only reason its variant fails.
  EXPECT_NO_THROW(guide::parse_page_data(good, "good"));
  struct Case {
    const char* from;
    const char* to;
  };
  // Each case swaps one substring of the sample: an unknown kind, a misspelled key, a one-element
  // picture pair, a string where a number belongs, and a stage lacking its lists.
  const Case faults[] = {
      {R"("kind": "6-button")", R"("kind": "7-button")"},
      {R"("plus_signs": [])", R"("plus_sign": [])"},
      {R"([["A", "慎"]], "tips")", R"([["A"]], "tips")"},
      {R"("then": 3)", R"("then": "3")"},
      {R"({"button": "B3", "label": "z", "pictures": [], "tips": []})", R"({"button": "B3", "label": "z"})"},
  };
  for (const Case& f : faults) {
    std::string bad = good;
    // Every `from` text occurs once in `good`, so each variant differs from it in exactly one
    // place.
    bad.replace(bad.find(f.from), std::string(f.from).size(), f.to);
    EXPECT_THROW(guide::parse_page_data(bad, "bad"), std::runtime_error) << f.to;
  }
  try {
    // The error for an unknown key must name both the source passed in and the offending key.
    guide::parse_page_data(R"({"window": "W", "titel": "t"})", "lineups/page99.json");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("lineups/page99.json"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("titel"), std::string::npos);
  }
}

TEST(LineupDataFormat, CatalogueSlotsTakeTheirTipFromThePictureUnlessTold) {
  const auto c = guide::parse_catalogue_data(R"({"window": "C", "turns_to": "D", "fill_order": ["pictures", "tips"],
    "rows": [{"row": 1, "button": "B", "opens": "LineupPage1", "tip_delay": 100, "slots": [
      ["S1", "慎"], ["S2", "EmptyPicture"], {"slot": "S3"}, {"slot": "S4", "picture": "蛇女", "tip": "蛇女人"},
      {"slot": "S5", "picture": "提莫", "tip_delay": 0}]}]})",
                                             "test");
  // Because fill_order lists "pictures" before "tips", tips_first is false.
  EXPECT_FALSE(c.tips_first);
  const auto& s = c.rows.at(0).cells;
  ASSERT_EQ(s.size(), 5u);
  // A bare [slot, picture] pair takes its tip from the picture and the row's tip_delay of 100.
  EXPECT_EQ(std::tuple(*s[0].picture, *s[0].tip, s[0].tip_delay_ms), std::tuple("慎", "慎", 100));
  EXPECT_EQ(*s[1].picture, "EmptyPicture");
  // A slot showing EmptyPicture gets no tip, even though it names a picture.
  EXPECT_FALSE(s[1].tip);
  // An object with only "slot" has neither a picture nor a tip.
  EXPECT_FALSE(s[2].picture);
  EXPECT_FALSE(s[2].tip);
  // An explicit tip takes precedence over the picture's name.
  EXPECT_EQ(*s[3].tip, "蛇女人");
  // A cell's own tip_delay of 0 overrides the row's 100, while its tip still comes from the
  // picture.
  EXPECT_EQ(std::tuple(*s[4].tip, s[4].tip_delay_ms), std::tuple("提莫", 0));
}

}  // namespace
