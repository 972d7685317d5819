#pragma once
// The nineteen LineupPages as a player sees them, one row per page. The values are typed here, not
// read from the page data, so a slip in the data files or the templates shows up as a difference.
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace guide_test {

// A control whose place sets it apart from the same control on the other pages.
struct OddControl {
  const char* name;
  int x, y, width, height;
};

struct PlayNoteRow {
  const char* button;
  const char* caption;
  const char* text;  // written whole to 标签EX4
};

// A stage, slot by slot along the row, as its button writes it after clearing the whole row:
// "name" shows that portrait with the tip "name"; "picture|tip" shows the picture with another tip
// ("|tip": nothing shown, a tip all the same); "" is written empty and gets no tip. Slots past the
// end are cleared only.
using StageSlots = std::vector<std::string>;

struct PageRow {
  const char* window;
  const char* catalogue;  // the catalogue page and the "使用" of the first row that opens it
  const char* use;
  const char* title;
  const char* caption;       // the window's own caption
  const char* more_caption;  // 按钮EX6 as the template has it
  int width, height;         // as the template has them
  int collapsed, middle, full;
  std::vector<int> row;                              // the stage row's 图片框EX numbers, in slot order
  std::array<StageSlots, 3> stages;                  // early, mid, late
  std::vector<std::pair<int, std::string>> core;     // set-up writes, band by band: portraits, then
                                                     // item, left, right per recipe; "" writes empty
  std::vector<int> plus;                             // given PlusSign after the bands, in order
  std::vector<int> stars;                            // the "★★★" labels (标签EX numbers)
  std::vector<std::pair<int, const char*>> statics;  // template pictures of the page's own art
  std::vector<std::string> inert = {};               // controls bound to nothing but "noop"
  // Pages with play notes: the note label's template text, the buttons' top and the notes in
  // on-screen order, left to right.
  std::string note_template = {};
  int notes_y = 0;
  std::vector<PlayNoteRow> notes = {};
  std::vector<OddControl> odd = {};
};

// A failing case names its page.
inline void PrintTo(const PageRow& p, std::ostream* os) { *os << p.window; }

const std::vector<PageRow>& pages_table();
const PageRow& page_row(const std::string& window);

// "图片框EX" + n.
std::string box(int n);
// Parts of a StageSlots entry.
std::string slot_picture(const std::string& entry);
std::string slot_tip(const std::string& entry);  // "" when the slot gets no tip

}  // namespace guide_test
