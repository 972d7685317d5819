#pragma once
// The built-in description of one window and its controls, read from assets/templates/*.json.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/picture.h"

namespace common {

struct Font {
  std::string family = "微软雅黑";
  int size = 9;  // kit controls: pixel height of the characters; plain controls: points at 96 dpi
  bool bold = false;
  bool underline = false;
};

enum class ControlKind {
  Button,         // kit button: caption, shown flag, click
  PictureButton,  // kit picture button: click
  Picture,        // kit picture box
  Label,          // kit label: text, alignment 0..8
  Edit,           // kit edit box: text, got focus
  Group,          // kit group box
  PlainPicture,   // the layer's own picture box
  PlainLabel,
  PlainEdit,
  PlainGroup,
  Inert,          // a unit with no visible effect
};

// How a kind of control looks and behaves on screen.
enum class ControlLook { Button, PictureButton, Picture, Label, Edit, Group, Unseen };

// Everything that differs between the kinds, in one row each: adding a kind is one enum value and
// one row of kControlKinds. The parser, the layer and the backends read it.
struct ControlKindInfo {
  ControlKind kind;
  std::string_view name;  // in templates
  ControlLook look;
  bool plain;             // the layer's own control: font sizes in points (kit controls: pixels)

  // Caption and a shown flag of its own, separate from the visible one.
  constexpr bool button() const { return look == ControlLook::Button || look == ControlLook::PictureButton; }
  // A text box the user types into.
  constexpr bool edit() const { return look == ControlLook::Edit; }
  // Takes a click without a click event of its own: a button, or an edit box taking the focus.
  constexpr bool takes_clicks() const { return button() || edit(); }
  constexpr bool shows() const { return look != ControlLook::Unseen; }
};

inline constexpr ControlKindInfo kControlKinds[] = {
    {ControlKind::Button, "button", ControlLook::Button, false},
    {ControlKind::PictureButton, "picture_button", ControlLook::PictureButton, false},
    {ControlKind::Picture, "picture", ControlLook::Picture, false},
    {ControlKind::Label, "label", ControlLook::Label, false},
    {ControlKind::Edit, "edit", ControlLook::Edit, false},
    {ControlKind::Group, "group", ControlLook::Group, false},
    {ControlKind::PlainPicture, "plain_picture", ControlLook::Picture, true},
    {ControlKind::PlainLabel, "plain_label", ControlLook::Label, true},
    {ControlKind::PlainEdit, "plain_edit", ControlLook::Edit, true},
    {ControlKind::PlainGroup, "plain_group", ControlLook::Group, true},
    {ControlKind::Inert, "inert", ControlLook::Unseen, false},
};

constexpr const ControlKindInfo& kind_info(ControlKind k) { return kControlKinds[static_cast<std::size_t>(k)]; }

struct ControlTemplate {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string parent;  // empty: the window
  int x = 0, y = 0, width = 0, height = 0;
  std::string text;                 // caption or text
  Font font;
  std::uint32_t color = 0xFFFFFF;   // RGB text colour
  std::optional<std::uint32_t> background;
  int align = 1;
  bool shown = true;                // kit button's shown flag
  bool multiline = false;
  std::string picture_path;         // relative to assets/
  PictureBytes picture;
  std::string skin;                 // kit skin name for buttons ("default", "close", ...)
  std::map<std::string, std::string> events;  // event kind -> handler name

  const ControlKindInfo& info() const { return kind_info(kind); }
  // Reached by a click: its kind takes clicks, or it has a click event.
  bool takes_clicks() const { return info().takes_clicks() || events.count("click") > 0; }
};

enum class StartPosition { Template, Centred };
enum class Border { Frameless, Fixed };  // the native frame

struct WindowTemplate {
  std::string name;   // identity of the window ("LineupPage7")
  std::string role;   // role name ("LineupPage")
  std::string caption;
  int x = 0, y = 0, width = 0, height = 0;
  StartPosition start = StartPosition::Centred;
  Border border = Border::Fixed;
  std::uint32_t background = 0x202020;
  bool skin = true;            // the kit's window skin draws frame and background
  std::string skin_title;      // title drawn by the skin
  bool skin_close = false;     // the skin draws a close box
  bool close_box = false;      // native frame with close box (no skin)
  bool min_box = false;
  bool movable = false;
  bool drag_anywhere = false;
  bool esc_closes = false;
  bool taskbar = true;
  bool topmost = false;
  bool visible = true;
  std::string icon_path;
  std::map<std::string, std::string> events;  // "created" -> handler name
  std::vector<ControlTemplate> controls;

  const ControlTemplate* control(std::string_view control_name) const;
};

// Parses one template; throws std::runtime_error naming the file and the fault.
WindowTemplate parse_window_template(std::string_view json, std::string_view source_name);
// Throws std::runtime_error when a control names a parent that is not there, or is its own
// ancestor: a window's controls form a tree under the window.
void check_control_tree(const WindowTemplate& t);
// The embedded templates unparsed: templates/<name>.json holds the template called <name>.
struct TemplateSource {
  std::string name;
  std::string path;
  std::string_view json;  // lives as long as the program
};
std::vector<TemplateSource> builtin_template_sources();
// Every embedded template, parsed now (the layer parses each when its window is first needed).
std::vector<WindowTemplate> load_builtin_templates();
// RGB from "#RRGGBB".
std::uint32_t parse_colour(std::string_view text);

}  // namespace common
