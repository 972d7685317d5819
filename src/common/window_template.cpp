#include "common/window_template.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "common/assets.h"

using nlohmann::json;

namespace common {

// A linear search by name that returns the first match, or nullptr when no control has that name;
// the parser relies on it to catch a duplicate before pushing a control.
const ControlTemplate* WindowTemplate::control(std::string_view control_name) const {
  for (const auto& c : controls)
    if (c.name == control_name) return &c;
  return nullptr;
}

// The text must be exactly seven characters with a leading '#', and the six after it are read in
// base 16, so "#1A2B3C" gives 0x1A2B3C. If that hex part does not start with a hex digit, stoul
// throws.
std::uint32_t parse_colour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') throw std::runtime_error("bad colour \"" + std::string(text) + "\"");
  return static_cast<std::uint32_t>(std::stoul(std::string(text.substr(1)), nullptr, 16));
}

namespace {

// Maps a template kind name such as "picture_button" to its enum through the rows of
// kControlKinds; a name found in no row throws.
ControlKind parse_kind(const std::string& k) {
  for (const ControlKindInfo& info : kControlKinds)
    if (info.name == k) return info.kind;
  throw std::runtime_error("unknown control kind \"" + k + "\"");
}

// The table is indexed by kind.
constexpr bool table_in_kind_order() {
  for (std::size_t i = 0; i < std::size(kControlKinds); ++i)
    if (static_cast<std::size_t>(kControlKinds[i].kind) != i) return false;
  return true;
}
// Checked at compile time because kind_info indexes kControlKinds by the enum's value, so a row
// out of order or a kind without a row would silently return the wrong row. Inert is last, so its
// value plus one is the row count.
static_assert(table_in_kind_order() && std::size(kControlKinds) == std::size_t(ControlKind::Inert) + 1);

// Looks the asset up while parsing, so a missing picture fails when the template loads rather than
// when it is drawn.
PictureBytes picture_asset(const std::string& path) {
  auto bytes = assets::find(path);
  if (!bytes) throw std::runtime_error("missing picture asset \"" + path + "\"");
  return PictureBytes::constant(*bytes);
}

// "events" is optional and an absent key gives an empty map; each member maps an event kind to a
// handler name, and a value that is not a string throws.
std::map<std::string, std::string> parse_events(const json& j) {
  std::map<std::string, std::string> events;
  if (j.contains("events"))
    for (auto& [k, v] : j.at("events").items()) events[k] = v.get<std::string>();
  return events;
}

// A whole number that fits an int; nlohmann's own get<int> casts any number, which is undefined
// for a float out of range.
int whole_number(const json& v, std::string_view field) {
  // For an integer, an unsigned value only needs the upper bound and a signed one needs both; for
  // example 3000000000 fails, and a value in range is narrowed from int64.
  if (v.is_number_integer()) {
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                               : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                     v.get<std::int64_t>() <= std::numeric_limits<int>::max())
      return static_cast<int>(v.get<std::int64_t>());
  } else if (v.is_number_float()) {
    // A float counts only when it is whole and within int: 12.0 gives 12, while 12.5 and 1e10 fall
    // through to the throw below. Strings, booleans and null throw "must be a number" instead.
    const double d = v.get<double>();
    if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == std::trunc(d))
      return static_cast<int>(d);
  } else {
    throw std::runtime_error(std::string(field) + " must be a number");
  }
  throw std::runtime_error(std::string(field) + " " + v.dump() + " is not a whole number in the int range");
}

// The optional-field form: a missing key gives the fallback, and a key that is present must pass
// the strict check, with the error naming where plus the key, as in "control "X" font size".
int whole_number(const json& j, std::string_view key, int fallback, std::string_view where) {
  const auto it = j.find(key);
  return it == j.end() ? fallback : whole_number(*it, std::string(where) + std::string(key));
}

// `where` names the control ("control \"按钮1\" ") or is empty for the window.
void parse_geometry(const json& j, int& x, int& y, int& w, int& h, const std::string& where) {
  // at() throws when "rect" is missing, so every window and every control needs one; negative
  // values pass.
  const auto& r = j.at("rect");
  if (!r.is_array() || r.size() != 4) throw std::runtime_error(where + "rect must be [x, y, width, height]");
  x = whole_number(r[0], where + "rect x");
  y = whole_number(r[1], where + "rect y");
  w = whole_number(r[2], where + "rect width");
  h = whole_number(r[3], where + "rect height");
}

}  // namespace

WindowTemplate parse_window_template(std::string_view text, std::string_view source_name) {
  try {
    const json j = json::parse(text);
    WindowTemplate t;
    // "name" is required, and role falls back to the name.
    t.name = j.at("name").get<std::string>();
    t.role = j.value("role", t.name);
    t.caption = j.value("caption", "");
    parse_geometry(j, t.x, t.y, t.width, t.height, "");
    // Any start value other than "template" means centred, and any border other than "none" means
    // fixed, so an unknown string does not fail.
    t.start = j.value("start", "centred") == "template" ? StartPosition::Template : StartPosition::Centred;
    t.border = j.value("border", "fixed") == "none" ? Border::Frameless : Border::Fixed;
    if (j.contains("background")) t.background = parse_colour(j.at("background").get<std::string>());
    t.skin = j.value("skin", true);
    t.skin_title = j.value("skin_title", "");
    t.skin_close = j.value("skin_close", false);
    t.close_box = j.value("close_box", false);
    t.min_box = j.value("min_box", false);
    t.movable = j.value("movable", false);
    t.drag_anywhere = j.value("drag_anywhere", false);
    t.esc_closes = j.value("esc_closes", false);
    t.taskbar = j.value("taskbar", true);
    t.topmost = j.value("topmost", false);
    t.visible = j.value("visible", true);
    t.icon_path = j.value("icon", "");
    // The icon bytes are not kept; the call only makes a missing icon asset fail the parse.
    if (!t.icon_path.empty()) picture_asset(t.icon_path);
    t.events = parse_events(j);
    for (const auto& cj : j.value("controls", json::array())) {
      ControlTemplate c;
      c.name = cj.at("name").get<std::string>();
      c.kind = parse_kind(cj.at("kind").get<std::string>());
      c.parent = cj.value("parent", "");
      const std::string where = "control \"" + c.name + "\" ";
      parse_geometry(cj, c.x, c.y, c.width, c.height, where);
      c.text = cj.value("text", "");
      if (cj.contains("font")) {
        const auto& f = cj.at("font");
        // A font object keeps the Font defaults for any family or size it leaves out.
        c.font.family = f.value("family", c.font.family);
        c.font.size = whole_number(f, "size", c.font.size, where + "font ");
        c.font.bold = f.value("bold", false);
        c.font.underline = f.value("underline", false);
      }
      if (cj.contains("color")) c.color = parse_colour(cj.at("color").get<std::string>());
      if (cj.contains("background")) c.background = parse_colour(cj.at("background").get<std::string>());
      c.align = whole_number(cj, "align", 1, where);
      c.shown = cj.value("shown", true);
      c.multiline = cj.value("multiline", false);
      c.skin = cj.value("skin", "");
      c.picture_path = cj.value("picture", "");
      if (!c.picture_path.empty()) c.picture = picture_asset(c.picture_path);
      c.events = parse_events(cj);
      // Checked against the controls already pushed, so the second of two controls with the same
      // name is the one reported.
      if (t.control(c.name)) throw std::runtime_error("duplicate control \"" + c.name + "\"");
      t.controls.push_back(std::move(c));
    }
    // Parents may be listed after their children, so they are checked once all are read.
    check_control_tree(t);
    return t;
  } catch (const std::exception& e) {
    throw std::runtime_error("template " + std::string(source_name) + ": " + e.what());
  }
}

void check_control_tree(const WindowTemplate& t) {
  for (const auto& c : t.controls)
    if (!c.parent.empty() && !t.control(c.parent))
      throw std::runtime_error("control \"" + c.name + "\" has unknown parent \"" + c.parent + "\"");
  // Every chain of parents ends at the window: a control among its own ancestors has no place.
  for (const auto& c : t.controls) {
    // The first loop proved every parent exists, so the walk never meets nullptr. A walk longer
    // than the number of controls must revisit one. With A's parent B and B's parent A, the walk
    // from A reaches 3 steps against 2 controls and throws.
    std::size_t steps = 0;
    for (const ControlTemplate* up = &c; !up->parent.empty(); up = t.control(up->parent))
      if (++steps > t.controls.size())
        throw std::runtime_error("control \"" + c.name + "\" is among its own parents");
  }
}

std::vector<TemplateSource> builtin_template_sources() {
  constexpr std::string_view kFolder = "templates/", kSuffix = ".json";
  std::vector<TemplateSource> out;
  // Assets not ending in .json are skipped, and the name is the path without the folder and
  // suffix: "templates/LineupPage7.json" gives "LineupPage7".
  for (const auto& path : assets::list(kFolder))
    if (path.ends_with(kSuffix))
      out.push_back({path.substr(kFolder.size(), path.size() - kFolder.size() - kSuffix.size()), path,
                     assets::text(path)});
  return out;
}

std::vector<WindowTemplate> load_builtin_templates() {
  std::vector<WindowTemplate> out;
  // The first bad template stops loading, and its exception propagates.
  for (const auto& s : builtin_template_sources()) out.push_back(parse_window_template(s.json, s.path));
  return out;
}

}  // namespace common
