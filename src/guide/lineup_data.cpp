/*
 * Turns the JSON lineup assets into PageData and CatalogueData, refusing unknown keys, missing
 * fields and wrong types. Every check throws std::runtime_error through fail. The two parse
 * functions catch any std::exception, including nlohmann's own parse and lookup errors, and
 * rethrow it with the asset path in front. load_lineup_data walks the lineups/ assets, indexes
 * each file by its window name, and derives the list of pages the catalogue rows open. lineup_data
 * keeps the result in a function-local static.
 */
#include "guide/lineup_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "common/assets.h"
#include "guide/picture_library.h"

using nlohmann::json;

namespace guide {

namespace {

// Marked [[noreturn]] so that callers such as text_at need no return after it.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// Unknown keys are refused, so a misspelt field cannot be silently ignored.
void only_keys(const json& j, std::initializer_list<std::string_view> allowed, std::string_view where) {
  // Checks that the value is an object first, so a list or a number where an object belongs gets
  // this message rather than a later lookup error.
  if (!j.is_object()) fail(std::string(where) + " must be an object");
  for (auto& [key, value] : j.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
      fail(std::string(where) + ": unknown field \"" + key + "\"");
}

// Missing and wrong-typed fields get different messages.
std::string text_at(const json& j, const char* key) {
  if (!j.contains(key)) fail(std::string("missing field \"") + key + "\"");
  if (!j.at(key).is_string()) fail(std::string("field \"") + key + "\" must be text");
  return j.at(key).get<std::string>();
}

int int_at(const json& j, const char* key) {
  // is_number_integer rejects 3.5 and "3" alike; a missing field and a wrong type share one
  // message.
  if (!j.contains(key) || !j.at(key).is_number_integer()) fail(std::string("field \"") + key + "\" must be a whole number");
  return j.at(key).get<int>();
}

// ["control", "<what>"]: a picture name or a tip text.
std::pair<std::string, std::string> entry(const json& j, const char* what) {
  // For example ["Pic1", "Sword"] gives {"Pic1", "Sword"}; a third element or a number in either
  // place fails, and the message shows the whole value.
  if (!j.is_array() || j.size() != 2 || !j[0].is_string() || !j[1].is_string())
    fail(std::string("an entry must be [\"control\", \"") + what + "\"], got " + j.dump());
  return {j[0].get<std::string>(), j[1].get<std::string>()};
}

// Builds each Entry by aggregate initialisation from the two strings, so it serves both
// SlotPicture and SlotTip.
template <class Entry>
std::vector<Entry> entries(const json& j, const char* what) {
  if (!j.is_array()) fail(std::string("expected a list of [\"control\", \"") + what + "\"], got " + j.dump());
  std::vector<Entry> out;
  for (const auto& e : j) {
    auto [control, value] = entry(e, what);
    out.push_back({std::move(control), std::move(value)});
  }
  return out;
}

SlotPicture slot_picture(const json& j) {
  auto [control, picture] = entry(j, "picture");
  return {std::move(control), std::move(picture)};
}

std::vector<SlotPicture> slot_pictures(const json& j) { return entries<SlotPicture>(j, "picture"); }
std::vector<SlotTip> slot_tips(const json& j) { return entries<SlotTip>(j, "tip text"); }

// An empty list is accepted; any element that is not text fails the whole field.
std::vector<std::string> texts(const json& j, const char* key) {
  if (!j.contains(key) || !j.at(key).is_array()) fail(std::string("field \"") + key + "\" must be a list of texts");
  std::vector<std::string> out;
  for (const auto& e : j.at(key)) {
    if (!e.is_string()) fail(std::string("field \"") + key + "\" must be a list of texts");
    out.push_back(e.get<std::string>());
  }
  return out;
}

// All three keys are required because int_at fails on a missing one; they fill if_height,
// then_height and else_height in that order.
HeightToggle height_toggle(const json& j, std::string_view where) {
  only_keys(j, {"if_height", "then", "else"}, where);
  return {int_at(j, "if_height"), int_at(j, "then"), int_at(j, "else")};
}

// A slot is either the short form ["slot", "picture"] or an object. For the tip: an explicit
// "tip": null gives no tip, explicit text is used as it is, and an absent tip falls back to the
// picture name. There is no fallback when the picture is absent or is EmptyPicture. So ["C1",
// "Sword"] gets tip "Sword", {"slot": "C2", "picture": "EmptyPicture"} gets none, and {"slot":
// "C3", "picture": "Sword", "tip": null} gets none.
CatalogueSlot catalogue_slot(const json& j, int row_delay) {
  CatalogueSlot s;
  s.tip_delay_ms = row_delay;
  if (j.is_array()) {
    const SlotPicture p = slot_picture(j);
    s.slot = p.slot;
    s.picture = p.picture;
  } else {
    only_keys(j, {"slot", "picture", "tip", "tip_delay"}, "catalogue slot");
    s.slot = text_at(j, "slot");
    if (j.contains("picture")) s.picture = text_at(j, "picture");
    // An object's own tip_delay overrides the row's delay; the short form always keeps the row's
    // delay.
    if (j.contains("tip_delay")) s.tip_delay_ms = int_at(j, "tip_delay");
  }
  // The short form is an array, so tip_given is false for it and only the fallback rule applies.
  const bool tip_given = j.is_object() && j.contains("tip");
  if (tip_given && !j.at("tip").is_null())
    s.tip = text_at(j, "tip");
  else if (!tip_given && s.picture && *s.picture != kEmptyPicture)
    s.tip = *s.picture;  // a champion's slot is named by its tip unless the data says otherwise
  return s;
}

}  // namespace

// Linear search in which the first match wins. The pointer points into the vector, so it stays
// valid only as long as the PageData it came from.
const Stage* PageData::stage_for_button(std::string_view button) const {
  for (const auto& s : stages)
    if (s.button == button) return &s;
  return nullptr;
}

const PlayNote* PageData::note_for_button(std::string_view button) const {
  for (const auto& n : play_notes)
    if (n.button == button) return &n;
  return nullptr;
}

// Band by band: the band's portraits first, then item, left and right for each recipe. Two recipes
// after one portrait give seven entries.
std::vector<SlotPicture> PageData::setup_pictures() const {
  std::vector<SlotPicture> out;
  for (const auto& band : core_bands) {
    out.insert(out.end(), band.portraits.begin(), band.portraits.end());
    for (const auto& r : band.recipes) {
      out.push_back(r.item);
      out.push_back(r.left);
      out.push_back(r.right);
    }
  }
  return out;
}

const CatalogueRow* CatalogueData::row_for_button(std::string_view button) const {
  for (const auto& r : rows)
    if (r.button == button) return &r;
  return nullptr;
}

// The transparent std::less<> lets find take a string_view without building a std::string.
const PageData* LineupData::page(std::string_view window) const {
  auto it = pages.find(window);
  return it == pages.end() ? nullptr : &it->second;
}

const CatalogueData* LineupData::catalogue(std::string_view window) const {
  auto it = catalogues.find(window);
  return it == catalogues.end() ? nullptr : &it->second;
}

// The catch at the end also turns nlohmann errors into the same kind of message. These include
// at() on a missing "template_size" or "stages", and a non-number width read by get<int>.
PageData parse_page_data(std::string_view text, std::string_view source) {
  try {
    const json j = json::parse(text);
    only_keys(j,
              {"window", "title", "kind", "template_size", "heights", "toggle_expand", "toggle_more", "stage_label",
               "stage_row", "core_bands", "plus_signs", "stages", "play_notes"},
              "page");
    PageData p;
    p.source = source;
    p.window = text_at(j, "window");
    p.title = text_at(j, "title");
    p.kind = text_at(j, "kind");
    // Only these two kinds pass; any other text fails here.
    if (p.kind != "6-button" && p.kind != "11-button") fail("kind must be \"6-button\" or \"11-button\"");
    const json& size = j.at("template_size");
    if (!size.is_array() || size.size() != 2) fail("template_size must be [width, height]");
    // get<int> on a non-number throws a json type error, which the catch below rewraps with the
    // source.
    p.template_width = size[0].get<int>();
    p.template_height = size[1].get<int>();
    const json& h = j.at("heights");
    only_keys(h, {"collapsed", "middle", "full"}, "heights");
    p.collapsed = int_at(h, "collapsed");
    p.middle = int_at(h, "middle");
    p.full = int_at(h, "full");
    p.expand = height_toggle(j.at("toggle_expand"), "toggle_expand");
    p.more = height_toggle(j.at("toggle_more"), "toggle_more");
    p.stage_label = text_at(j, "stage_label");
    p.stage_row = texts(j, "stage_row");
    for (const auto& bj : j.at("core_bands")) {
      only_keys(bj, {"portraits", "recipes"}, "core band");
      CoreBand band;
      band.portraits = slot_pictures(bj.at("portraits"));
      for (const auto& rj : bj.at("recipes")) {
        only_keys(rj, {"item", "left", "right"}, "recipe");
        band.recipes.push_back({slot_picture(rj.at("item")), slot_picture(rj.at("left")), slot_picture(rj.at("right"))});
      }
      p.core_bands.push_back(std::move(band));
    }
    p.plus_signs = texts(j, "plus_signs");
    for (const auto& sj : j.at("stages")) {
      only_keys(sj, {"name", "button", "label", "pictures", "tips"}, "stage");
      // The name is optional and defaults to empty; button, label, pictures and tips are required.
      p.stages.push_back({sj.value("name", ""), text_at(sj, "button"), text_at(sj, "label"),
                          slot_pictures(sj.at("pictures")), slot_tips(sj.at("tips"))});
    }
    // Exactly three stages, because setup_page writes stages.front() and the stage buttons index
    // into these.
    if (p.stages.size() != 3) fail("a page has three stages (early, mid, late)");
    // The play notes are optional; without them note_label stays empty and play_notes stays empty.
    if (j.contains("play_notes")) {
      const json& nj = j.at("play_notes");
      only_keys(nj, {"label", "notes"}, "play_notes");
      p.note_label = text_at(nj, "label");
      for (const auto& n : nj.at("notes")) {
        only_keys(n, {"button", "caption", "text"}, "play note");
        p.play_notes.push_back({text_at(n, "button"), text_at(n, "caption"), text_at(n, "text")});
      }
    }
    return p;
  } catch (const std::exception& e) {
    // For example: lineup data lineups/page7.json: missing field "title".
    throw std::runtime_error("lineup data " + std::string(source) + ": " + e.what());
  }
}

CatalogueData parse_catalogue_data(std::string_view text, std::string_view source) {
  try {
    const json j = json::parse(text);
    only_keys(j, {"window", "turns_to", "fill_order", "rows"}, "catalogue");
    CatalogueData c;
    c.source = source;
    c.window = text_at(j, "window");
    c.turns_to = text_at(j, "turns_to");
    // The order must equal one of the two lists exactly. ["pictures", "tips"] leaves tips_first
    // false, and a one-element list or any other pair fails.
    const auto order = texts(j, "fill_order");
    if (order == std::vector<std::string>{"tips", "pictures"})
      c.tips_first = true;
    else if (order != std::vector<std::string>{"pictures", "tips"})
      fail("fill_order must be [\"tips\", \"pictures\"] or [\"pictures\", \"tips\"]");
    for (const auto& rj : j.at("rows")) {
      only_keys(rj, {"row", "button", "opens", "tip_delay", "slots"}, "row");
      CatalogueRow r;
      r.row = int_at(rj, "row");
      r.button = text_at(rj, "button");
      r.opens = text_at(rj, "opens");
      // A row without tip_delay gives its slots a delay of 0 unless a slot sets its own.
      const int delay = rj.contains("tip_delay") ? int_at(rj, "tip_delay") : 0;
      for (const auto& sj : rj.at("slots")) r.cells.push_back(catalogue_slot(sj, delay));
      c.rows.push_back(std::move(r));
    }
    return c;
  } catch (const std::exception& e) {
    throw std::runtime_error("lineup data " + std::string(source) + ": " + e.what());
  }
}

// Only .json files whose name after lineups/ starts with "page" or "catalogue" are read. Others
// are ignored, such as lineups/library.json, which the picture library reads instead.
LineupData load_lineup_data() {
  LineupData d;
  for (const auto& path : assets::list("lineups/")) {
    if (!path.ends_with(".json")) continue;
    const std::string_view file = std::string_view(path).substr(std::string_view("lineups/").size());
    if (file.starts_with("page")) {
      PageData p = parse_page_data(assets::text(path), path);
      const std::string window = p.window;
      // emplace refuses a window already taken, so two files that name the same window fail the
      // whole load. This message is not wrapped with the "lineup data" prefix, but it carries the
      // path.
      if (!d.pages.emplace(window, std::move(p)).second) fail(path + ": a second file for " + window);
    } else if (file.starts_with("catalogue")) {
      CatalogueData c = parse_catalogue_data(assets::text(path), path);
      const std::string window = c.window;
      if (!d.catalogues.emplace(window, std::move(c)).second) fail(path + ": a second file for " + window);
    }
  }
  // Catalogue order: page 1's rows before page 2's, as the catalogue windows are named.
  for (const auto& [window, c] : d.catalogues)
    for (const auto& r : c.rows)
      if (std::find(d.lineup_pages.begin(), d.lineup_pages.end(), r.opens) == d.lineup_pages.end())
        d.lineup_pages.push_back(r.opens);
  // Pages are added once each by a linear find, in the map's key order of catalogue windows and
  // then in row order.
  return d;
}

// If load_lineup_data throws, the static stays uninitialised and the next call tries again. Every
// later event therefore rethrows, and each guarded handler reports it.
const LineupData& lineup_data() {
  static const LineupData data = load_lineup_data();
  return data;
}

}  // namespace guide
