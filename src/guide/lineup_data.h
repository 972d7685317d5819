#pragma once
// The data of the lineup windows, read from assets/lineups/*.json (described in
// assets/lineups/FORMAT.md): one file per LineupPage and one per catalogue page. The handlers are
// the same for every page; everything a page or row shows comes from here.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace guide {

// A picture of the library written into a picture box.
struct SlotPicture {
  std::string slot;
  std::string picture;
};

// A hover tip attached to a control.
struct SlotTip {
  std::string slot;
  std::string text;
};

struct Recipe {
  SlotPicture item, left, right;
};

struct CoreBand {
  std::vector<SlotPicture> portraits;  // one or two
  std::vector<Recipe> recipes;         // left to right
};

struct Stage {
  std::string name;    // "前期", "中期", "后期"
  std::string button;  // the button that shows it
  std::string label;   // written to the stage label
  std::vector<SlotPicture> pictures;
  std::vector<SlotTip> tips;
};

// What a click on a height toggle does: if the page is if_height high it becomes then_height,
// otherwise else_height.
struct HeightToggle {
  int if_height = 0, then_height = 0, else_height = 0;
};

struct PlayNote {
  std::string button, caption, text;
};

struct PageData {
  std::string source;  // asset path, for messages
  std::string window;  // "LineupPage7"
  std::string title;
  std::string kind;    // "6-button" or "11-button"
  int template_width = 0, template_height = 0;
  int collapsed = 0, middle = 0, full = 0;
  HeightToggle expand, more;
  std::string stage_label;
  std::vector<std::string> stage_row;  // slot order, cleared in this order
  std::vector<CoreBand> core_bands;
  std::vector<std::string> plus_signs;  // written with PlusSign, in this order
  std::vector<Stage> stages;            // early, mid, late; the first is also written at set-up
  std::string note_label;               // 11-button pages
  std::vector<PlayNote> play_notes;

  const Stage* stage_for_button(std::string_view button) const;
  const PlayNote* note_for_button(std::string_view button) const;
  // Every picture box the set-up writes, in order (core portraits, items, components).
  std::vector<SlotPicture> setup_pictures() const;
};

struct CatalogueSlot {
  std::string slot;
  std::optional<std::string> picture;  // nothing: never written, stays as in the template
  std::optional<std::string> tip;      // nothing: no tip
  int tip_delay_ms = 0;
};

struct CatalogueRow {
  int row = 0;
  std::string button;  // its "使用" button
  std::string opens;   // the LineupPage window it opens
  std::vector<CatalogueSlot> cells;  // its slots in walk order: lineup slots, slot 9, core slots
};

struct CatalogueData {
  std::string source;
  std::string window;    // "LineupCatalogue1"
  std::string turns_to;  // the page its page-turn button opens
  bool tips_first = false;  // fill order at creation
  std::vector<CatalogueRow> rows;

  const CatalogueRow* row_for_button(std::string_view button) const;
};

struct LineupData {
  std::map<std::string, PageData, std::less<>> pages;            // by window name
  std::map<std::string, CatalogueData, std::less<>> catalogues;  // by window name
  // Every LineupPage any catalogue row opens, in catalogue order, each once.
  std::vector<std::string> lineup_pages;

  const PageData* page(std::string_view window) const;
  const CatalogueData* catalogue(std::string_view window) const;
};

// Parses one file; throws std::runtime_error naming the source and the fault.
PageData parse_page_data(std::string_view json, std::string_view source);
CatalogueData parse_catalogue_data(std::string_view json, std::string_view source);
// Reads every lineups/page*.json and lineups/catalogue*.json asset.
LineupData load_lineup_data();
// The embedded data, read once on first use.
const LineupData& lineup_data();

}  // namespace guide
