// The behaviours every LineupPage shares, each one test run over the table of the nineteen pages.
#include <algorithm>
#include <set>

#include "guide_fixture.h"
#include "pages_table.h"

using namespace common;

namespace guide_test {
namespace {

using ui::Prop;

// Both arrays are indexed by stage number, 0 to 2: the page button that picks stage s, and the
// text that click writes to 标签EX1.
const char* const kStageButtons[] = {"按钮EX1", "按钮EX2", "按钮EX3"};
const char* const kStageLabels[] = {"前期过渡", "中期过渡", "后期阵容"};

// Names each instance after its window, so a failure reads as
// Nineteen/LineupPages.<test>/LineupPage7 rather than as a running index.
std::string page_name(const ::testing::TestParamInfo<PageRow>& info) { return info.param.window; }

class LineupPages : public GuideTest, public ::testing::WithParamInterface<PageRow> {
 protected:
  // GetParam() may be called during construction because gtest sets the parameter before it builds
  // the fixture. The reference stays valid for the whole test.
  const PageRow& p = GetParam();

  // Clicks the row's "使用", opening the catalogue and turning to the row's page first if need be.
  void use() {
    // use() can be the first call of a test, so the catalogue is opened only when it is not yet
    // loaded.
    if (!ui.is_window_loaded("LineupCatalogue1")) open_catalogue();
    // Turns to the row's catalogue page through 按钮EX11 on the other page when the row's page is
    // unloaded or hidden.
    if (!ui.is_window_loaded(p.catalogue) || !visible(p.catalogue))
      click(p.catalogue == std::string("LineupCatalogue1") ? "LineupCatalogue2" : "LineupCatalogue1", "按钮EX11");
    click(p.catalogue, p.use);
  }
  // Opens the page afresh from its row.
  void reopen() {
    // Closing first is what makes the page fresh; a page that is still loaded would only be
    // raised, with its stage and height kept.
    if (ui.is_window_loaded(p.window)) close();
    use();
  }
  void close() { click(p.window, "按钮EX4"); }
  void click_on_page(const std::string& button) { click(p.window, button); }

  // Gives one name per row box in row order, empty for a box that shows nothing, so it can be
  // compared as a whole with a stage's expected row.
  std::vector<std::string> row_shows() {
    std::vector<std::string> out;
    for (int n : p.row) out.push_back(shows(p.window, box(n)));
    return out;
  }
  std::string tip_text(int n) {
    const auto& t = tip(p.window, box(n));
    return t ? t->text : "";
  }
  // The row as stage `s` leaves it: its pictures and tips. On a fresh page a slot the stage gives
  // no tip has never had one.
  void expect_stage_shown(int s, bool fresh) {
    // Slots past the stage's length must show nothing. A slot the stage names a tip for must carry
    // that tip with no show delay. A slot without one is checked for having no tip only when the
    // page is fresh; after another stage it is left unchecked.
    const StageSlots& stage = p.stages[s];
    // A stage never fills more slots than the row has, and this guard keeps want[k] and p.row[k]
    // in range.
    ASSERT_LE(stage.size(), p.row.size());
    std::vector<std::string> want(p.row.size());
    for (std::size_t k = 0; k < stage.size(); ++k) want[k] = slot_picture(stage[k]);
    EXPECT_EQ(row_shows(), want);
    for (std::size_t k = 0; k < p.row.size(); ++k) {
      const std::string want_tip = k < stage.size() ? slot_tip(stage[k]) : "";
      const auto& t = tip(p.window, box(p.row[k]));
      if (!want_tip.empty()) {
        EXPECT_TRUE(t) << box(p.row[k]);
        if (t) {
          EXPECT_EQ(t->text, want_tip) << box(p.row[k]);
          EXPECT_EQ(t->show_delay_ms, 0) << box(p.row[k]);
        }
      } else if (fresh) {
        EXPECT_FALSE(t) << box(p.row[k]);
      }
    }
  }
  // Every change a stage's click makes: the whole row cleared, the label, then the stage's slots.
  std::vector<std::string> stage_click_changes(int s) const {
    // Example: a row of three boxes and a stage filling one slot give three clears, then the
    // label, then one picture, five entries in that order. A slot the stage fills with an empty
    // picture still appears, with nothing after the equals sign.
    std::vector<std::string> out;
    for (int n : p.row) out.push_back(box(n) + "=");
    out.push_back(std::string("标签EX1=") + kStageLabels[s]);
    for (std::size_t k = 0; k < p.stages[s].size(); ++k)
      out.push_back(box(p.row[k]) + "=" + slot_picture(p.stages[s][k]));
    return out;
  }
  // Lists every recorded change in order, from all windows: the picture's name for picture changes
  // and the text for the rest.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const auto& c : backend.changes)
      out.push_back(c.control + "=" + (c.prop == Prop::Picture ? picture_name(c.picture) : c.text));
    return out;
  }
  // Lists only this page's picture writes, writes of an empty picture included, each as box=name.
  std::vector<std::string> picture_writes() const {
    std::vector<std::string> out;
    for (const auto& w : backend.picture_writes(p.window)) out.push_back(w.control + "=" + picture_name(w.picture));
    return out;
  }
};

class PagesTable : public GuideTest {};

TEST_F(PagesTable, HoldsTheNineteenPagesEachWithItsDataAndItsWindow) {
  std::vector<std::string> table, data;
  for (const auto& p : pages_table()) table.push_back(p.window);
  // The data's pages are compared with the table after the table is sorted. They must therefore
  // come out in string order, where LineupPage10 comes before LineupPage2.
  for (const auto& [window, page] : guide::lineup_data().pages) data.push_back(window);
  std::vector<std::string> nineteen;
  for (int i = 1; i <= 19; ++i) nineteen.push_back("LineupPage" + std::to_string(i));
  EXPECT_EQ(table, nineteen);
  std::sort(table.begin(), table.end());
  EXPECT_EQ(data, table);
  for (const auto& p : pages_table()) EXPECT_TRUE(ui.find_template(p.window)) << p.window;
}

TEST_P(LineupPages, OpensFromItsRowAtItsPlaceCollapsedWithItsTitleBandsPlusSignsAndTheEarlyStage) {
  open_catalogue();
  // Drops what opening the catalogue recorded, so only the calls and changes made by use() remain.
  ui.clear_native_calls();
  backend.changes.clear();
  use();
  const ui::WindowState* w = ui.window(p.window);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->visible);
  EXPECT_EQ(w->owner, "MainBar");
  std::vector<ui::NativeCall> calls;
  for (const auto& c : ui.native_calls())
    if (c.window == p.window) calls.push_back(c);
  // There must be exactly these two native calls on the page, in this order: a move to x 1423 at
  // the full template size, then topmost with size and position kept. The state read next must
  // still have the collapsed height.
  const std::vector<ui::NativeCall> expected = {
      {"MoveWindow", p.window, 1423, 0, p.width, p.height},
      {"SetWindowPos", p.window, 0, 0, 0, 0, ui::InsertAfter::TopMost, ui::SWP_NOSIZE | ui::SWP_NOMOVE}};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(std::tuple(w->x, w->y, w->width, w->height), std::tuple(1423, 0, p.width, p.collapsed));

  const WindowTemplate& t = *ui.find_template(p.window);
  EXPECT_EQ(t.caption, p.caption);
  EXPECT_EQ(text(p.window, "标签EX2"), p.title);
  EXPECT_EQ(text(p.window, "标签EX1"), "前期过渡");
  // The stage label's first text is the template's own, not one written on opening.
  EXPECT_EQ(text(p.window, "标签EX1"), t.control("标签EX1")->text);
  EXPECT_EQ(text(p.window, "按钮EX5"), "展开");
  EXPECT_EQ(text(p.window, "按钮EX6"), p.more_caption);
  EXPECT_EQ(text(p.window, "按钮EX6"), t.control("按钮EX6")->text);

  // Set-up writes pictures only: the bands in order, the plus signs, then the early stage.
  std::vector<std::string> setup;
  for (const auto& [n, picture] : p.core) setup.push_back(box(n) + "=" + picture);
  for (int n : p.plus) setup.push_back(box(n) + "=PlusSign");
  for (std::size_t k = 0; k < p.stages[0].size(); ++k)
    setup.push_back(box(p.row[k]) + "=" + slot_picture(p.stages[0][k]));
  // The whole list must match, so a write that is out of order, doubled or extra fails.
  EXPECT_EQ(picture_writes(), setup);
  // Any text change on this page fails here, so the title, stage label and captions checked above
  // must already be the template's.
  for (const auto& c : backend.changes)
    if (c.window == p.window) {
      EXPECT_EQ(c.prop, Prop::Picture) << c.control;
    }
  expect_stage_shown(0, true);
  for (const auto& [n, picture] : p.core) EXPECT_EQ(shows(p.window, box(n)), picture) << box(n);
  std::set<int> plus;
  // Collects the number after 图片框EX of every picture box that shows PlusSign (图片框EX30 gives 30),
  // so a stray plus sign fails as surely as a missing one.
  for (const auto& c : w->controls)
    if (c.tmpl->kind == ControlKind::Picture && picture_name(c.picture) == "PlusSign")
      plus.insert(std::stoi(c.tmpl->name.substr(std::string("图片框EX").size())));
  EXPECT_EQ(plus, std::set<int>(p.plus.begin(), p.plus.end()));
}

TEST_P(LineupPages, TemplateMarksItsStarsItsOwnArtItsPlayNoteButtonsAndItsOddControls) {
  const WindowTemplate& t = *ui.find_template(p.window);
  std::vector<std::string> stars, want_stars, art, want_art;
  bool play_note_buttons = false;
  for (const auto& c : t.controls) {
    // Stars are found by their text alone, wherever they stand, and each must carry the color
    // 0xFFFF00.
    if (c.text == "★★★") {
      stars.push_back(c.name);
      EXPECT_EQ(c.color, 0xFFFF00u) << c.name;
    }
    if (c.picture_path.starts_with("pictures/lineups/")) art.push_back(c.name + "=" + c.picture_path);
    for (const auto& [event, handler] : c.events) play_note_buttons |= handler == "show_play_note";
  }
  for (int n : p.stars) want_stars.push_back("标签EX" + std::to_string(n));
  // The number is padded to two digits for the file name: LineupPage7 gives page07_, and
  // LineupPage17 gives page17_.
  std::string number = std::string(p.window).substr(std::string("LineupPage").size());
  if (number.size() == 1) number = "0" + number;
  for (const auto& [n, role] : p.statics)
    want_art.push_back(box(n) + "=pictures/lineups/page" + number + "_" + role + ".png");
  for (auto* v : {&stars, &want_stars, &art, &want_art}) std::sort(v->begin(), v->end());
  EXPECT_EQ(stars, want_stars);
  EXPECT_EQ(art, want_art);
  // A show_play_note handler on any control is allowed exactly when the row lists play notes.
  EXPECT_EQ(play_note_buttons, !p.notes.empty());

  // Odd controls are checked in the template and again in the opened window, so opening must
  // neither move nor resize them.
  open_page(p.window);
  for (const OddControl& odd : p.odd) {
    SCOPED_TRACE(odd.name);
    const ControlTemplate* ct = t.control(odd.name);
    ASSERT_NE(ct, nullptr);
    EXPECT_EQ(std::tuple(ct->x, ct->y, ct->width, ct->height), std::tuple(odd.x, odd.y, odd.width, odd.height));
    const ui::ControlState& c = *ui.window(p.window)->control(odd.name);
    EXPECT_EQ(std::tuple(c.x, c.y, c.width, c.height), std::tuple(odd.x, odd.y, odd.width, odd.height));
  }
}

TEST_P(LineupPages, ControlsBoundToNothingChangeNothing) {
  std::vector<std::string> inert;
  // A control counts as inert only when its sole event is mouse_move bound to noop. The names must
  // match the row's list in template order.
  for (const auto& c : ui.find_template(p.window)->controls)
    if (c.events == std::map<std::string, std::string>{{"mouse_move", "noop"}}) inert.push_back(c.name);
  EXPECT_EQ(inert, p.inert);
  for (const auto& control : p.inert) {
    SCOPED_TRACE(control);
    // Each control gets a fresh page, so state left by the previous control cannot hide a change.
    reopen();
    backend.changes.clear();
    ui.mouse_enter(p.window, control);
    ui.mouse_move(p.window, control);
    // A second passes between enter and leave, so a delayed tip would have had time to show.
    backend.advance(1000);
    ui.mouse_leave(p.window, control);
    ui.process_events();
    EXPECT_TRUE(backend.changes.empty());
    EXPECT_FALSE(ui.shown_tip());
    EXPECT_EQ(height(p.window), p.collapsed);
  }
}

TEST_P(LineupPages, EachStageClearsTheWholeRowWritesItsLabelThenItsPicturesAndTips) {
  // Each stage on a fresh page, so a slot it leaves without a tip has never had one.
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(std::string("fresh ") + kStageLabels[s]);
    reopen();
    backend.changes.clear();
    click_on_page(kStageButtons[s]);
    EXPECT_EQ(text(p.window, "标签EX1"), kStageLabels[s]);
    // On a fresh page the row was already at the early stage, yet every box is still cleared
    // before the stage writes.
    EXPECT_EQ(changes(), stage_click_changes(s));
    expect_stage_shown(s, true);
    // Hovering gives the stage's tip for each slot it fills and nothing for the slots past them.
    for (std::size_t k = 0; k < p.row.size(); ++k)
      EXPECT_EQ(hover_tip(p.window, box(p.row[k])), k < p.stages[s].size() ? slot_tip(p.stages[s][k]) : "")
          << box(p.row[k]);
  }
  // Then from every stage to every other, late first so every other stage has slots to clear.
  reopen();
  // After the fresh start on stage 0, this order passes through all six ordered pairs of distinct
  // stages: 0 to 2, 2 to 0, 0 to 1, 1 to 2, 2 to 1 and 1 to 0.
  for (int s : {2, 0, 1, 2, 1, 0}) {
    SCOPED_TRACE(std::string("after another ") + kStageLabels[s]);
    backend.changes.clear();
    click_on_page(kStageButtons[s]);
    EXPECT_EQ(text(p.window, "标签EX1"), kStageLabels[s]);
    EXPECT_EQ(changes(), stage_click_changes(s));
    expect_stage_shown(s, false);
  }
}

TEST_P(LineupPages, SlotsNoStageFillsNeverShowAPictureOrGetATip) {
  std::vector<std::size_t> unfilled;  // places along the row
  // A place counts as unfilled when every stage either stops before it or names an empty slot
  // there.
  for (std::size_t k = 0; k < p.row.size(); ++k)
    if (std::all_of(p.stages.begin(), p.stages.end(),
                    [k](const StageSlots& s) { return k >= s.size() || s[k].empty(); }))
      unfilled.push_back(k);
  // A page whose stages fill every place has nothing to check.
  if (unfilled.empty()) return;
  reopen();
  backend.changes.clear();
  std::vector<int> clicked = {2, 0, 1, 2};
  for (int s : clicked) {
    click_on_page(kStageButtons[s]);
    for (std::size_t k : unfilled) {
      EXPECT_EQ(shows(p.window, box(p.row[k])), "") << box(p.row[k]);
      EXPECT_FALSE(tip(p.window, box(p.row[k]))) << box(p.row[k]);
      EXPECT_EQ(hover_tip(p.window, box(p.row[k])), "") << box(p.row[k]);
    }
  }
  for (std::size_t k : unfilled) {
    int writes = 0;
    for (const auto& w : backend.picture_writes(p.window))
      if (w.control == box(p.row[k])) {
        ++writes;
        EXPECT_TRUE(w.picture.empty());
      }
    // Each clearing, and once more for each stage that writes it empty.
    int want = static_cast<int>(clicked.size());
    // Example: for clicks 2, 0, 1, 2 and a place that only the late stage reaches, writing it
    // empty, want is 4 clears plus 2 late-stage writes, which is 6.
    for (int s : clicked) want += k < p.stages[s].size();
    EXPECT_EQ(writes, want) << box(p.row[k]);
  }
}

TEST_P(LineupPages, HeightTogglesFollowTheStateTable) {
  enum State { Collapsed, Middle, Full };
  const int heights[] = {p.collapsed, p.middle, p.full};
  auto expect_in_place = [&] {
    const ui::WindowState& w = *ui.window(p.window);
    EXPECT_EQ(std::tuple(w.x, w.y, w.width), std::tuple(1423, 0, p.width));
  };
  // Every move of the table in three walks, with the captions both buttons then show (nullptr: as
  // the template has it): from collapsed 按钮EX6 only reaches the middle height.
  struct Step {
    const char* button;
    State to;
    const char* expand_caption;
    const char* more_caption;
  };
  // A click sets only its own button's caption, so captions can disagree with the height. After
  // 按钮EX5 from full, the page is collapsed while 按钮EX6 still reads 收起.
  const std::vector<Step> walks[] = {
      {{"按钮EX6", Middle, "展开", "展开"},
       {"按钮EX6", Full, "展开", "收起"},
       {"按钮EX6", Middle, "展开", "展开"},
       {"按钮EX5", Collapsed, "展开", "展开"},
       {"按钮EX5", Middle, "收起", "展开"},
       {"按钮EX6", Full, "收起", "收起"},
       {"按钮EX5", Collapsed, "展开", "收起"}},
      {{"按钮EX6", Middle, "展开", "展开"},
       {"按钮EX6", Full, "展开", "收起"},
       {"按钮EX5", Collapsed, "展开", "收起"},
       {"按钮EX5", Middle, "收起", "收起"},
       {"按钮EX6", Full, "收起", "收起"},
       {"按钮EX6", Middle, "收起", "展开"},
       {"按钮EX5", Collapsed, "展开", "展开"}},
      {{"按钮EX5", Middle, "收起", nullptr},
       {"按钮EX5", Collapsed, "展开", nullptr},
       {"按钮EX6", Middle, "展开", "展开"},
       {"按钮EX6", Full, "展开", "收起"}},
  };
  for (const auto& walk : walks) {
    // Each walk starts on a page freshly built by use(), since the previous walk ends with
    // close().
    use();
    ASSERT_EQ(height(p.window), p.collapsed);
    EXPECT_EQ(text(p.window, "按钮EX5"), "展开");
    EXPECT_EQ(text(p.window, "按钮EX6"), p.more_caption);
    for (const Step& s : walk) {
      const int from = height(p.window);
      SCOPED_TRACE(std::string(s.button) + " at " + std::to_string(from));
      click_on_page(s.button);
      EXPECT_EQ(height(p.window), heights[s.to]);
      EXPECT_EQ(text(p.window, "按钮EX5"), s.expand_caption);
      EXPECT_EQ(text(p.window, "按钮EX6"), s.more_caption ? s.more_caption : p.more_caption);
      expect_in_place();
    }
    close();
  }

  // Each move from a fresh page: the button clicked gets its caption, the other keeps its own.
  struct Case {
    State from;
    const char* button;
    State to;
    const char* caption;
  };
  const Case cases[] = {
      {Collapsed, "按钮EX5", Middle, "收起"}, {Collapsed, "按钮EX6", Middle, "展开"},
      {Middle, "按钮EX5", Collapsed, "展开"}, {Middle, "按钮EX6", Full, "收起"},
      {Full, "按钮EX5", Collapsed, "展开"},   {Full, "按钮EX6", Middle, "展开"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(heights[c.from]) + " " + c.button);
    open_page(p.window);
    // Middle is reached through 按钮EX5, and full through 按钮EX6 after it.
    if (c.from != Collapsed) click_on_page("按钮EX5");
    if (c.from == Full) click_on_page("按钮EX6");
    ASSERT_EQ(height(p.window), heights[c.from]);
    const std::string other = c.button == std::string("按钮EX5") ? "按钮EX6" : "按钮EX5";
    // The start state is reached by clicks, so the other button's caption is whatever those clicks
    // left. It is read before the click and must be unchanged after it.
    const std::string other_caption = text(p.window, other);
    click_on_page(c.button);
    EXPECT_EQ(height(p.window), heights[c.to]);
    EXPECT_EQ(text(p.window, c.button), c.caption);
    EXPECT_EQ(text(p.window, other), other_caption);
    expect_in_place();
    close();
  }
}

TEST_P(LineupPages, CorePortraitsItemsComponentsAndPlusSignsCarryNoTip) {
  use();
  std::vector<std::string> boxes;
  for (const auto& [n, picture] : p.core) boxes.push_back(box(n));
  for (int n : p.plus) boxes.push_back(box(n));
  // The loop leaves the late stage up for the hover checks that follow.
  for (int s = 0; s < 3; ++s) {
    click_on_page(kStageButtons[s]);
    for (const auto& b : boxes) EXPECT_FALSE(tip(p.window, b)) << kStageLabels[s] << " " << b;
  }
  // With the late stage up, even a core portrait of a champion the row names shows no tip on hover.
  for (const auto& [n, picture] : p.core) {
    EXPECT_EQ(shows(p.window, box(n)), picture) << box(n);
    EXPECT_EQ(hover_tip(p.window, box(n)), "") << box(n);
  }
  for (int n : p.plus) {
    EXPECT_EQ(shows(p.window, box(n)), "PlusSign") << box(n);
    EXPECT_EQ(hover_tip(p.window, box(n)), "") << box(n);
  }
}

TEST_P(LineupPages, AClosedPageOpensAfreshCollapsedOnTheEarlyStage) {
  // Both ways of closing must discard the page, so that the next use() builds it afresh.
  for (bool by_escape : {false, true}) {
    SCOPED_TRACE(by_escape ? "Esc" : "close button");
    use();
    // Leaves the page at full height on the late stage, so the reopened page has all three states
    // to undo.
    click_on_page("按钮EX5");
    click_on_page("按钮EX6");
    click_on_page("按钮EX3");
    if (by_escape) {
      ui.press_escape(p.window);
      ui.process_events();
    } else {
      close();
    }
    EXPECT_FALSE(ui.is_window_loaded(p.window));
    use();
    EXPECT_EQ(height(p.window), p.collapsed);
    EXPECT_EQ(text(p.window, "标签EX1"), "前期过渡");
    EXPECT_EQ(text(p.window, "按钮EX5"), "展开");
    EXPECT_EQ(text(p.window, "按钮EX6"), p.more_caption);
    expect_stage_shown(0, true);
    close();
  }
}

TEST_P(LineupPages, ASecondCloseWhileTheFirstIsPendingDoesNothingMore) {
  open_page(p.window);
  // Three closes are requested before events are processed: the close button, Esc and a direct
  // destroy. The backend must count only one.
  ui.click(p.window, "按钮EX4");
  ui.press_escape(p.window);
  ui.destroy_window(p.window);
  ui.process_events();
  EXPECT_FALSE(ui.is_window_loaded(p.window));
  EXPECT_EQ(backend.windows_closed, 1);
}

INSTANTIATE_TEST_SUITE_P(Nineteen, LineupPages, ::testing::ValuesIn(pages_table()), page_name);

// The pages with play notes.
std::vector<PageRow> pages_with_play_notes() {
  // Filters the table and keeps its order. PlayNotes is instantiated with this list, so its tests
  // run only on pages that have notes.
  std::vector<PageRow> out;
  for (const auto& p : pages_table())
    if (!p.notes.empty()) out.push_back(p);
  return out;
}

class PlayNotes : public LineupPages {};

TEST_P(PlayNotes, StandInOrderAndWriteTheirTextWholeEvenWhenAlreadyShown) {
  EXPECT_EQ(p.notes.size(), 5u);
  open_page(p.window);
  // Starts below any x so the first button passes. Each later button must stand further right, so
  // the buttons run left to right in the row's order.
  int last_x = -1;
  for (const PlayNoteRow& n : p.notes) {
    SCOPED_TRACE(n.button);
    EXPECT_EQ(text(p.window, n.button), n.caption);
    const int x = ui.window(p.window)->control(n.button)->x;
    EXPECT_GT(x, last_x);
    last_x = x;

    click_on_page(n.button);
    const std::string note = text(p.window, "标签EX4");
    EXPECT_EQ(note, n.text);
    EXPECT_EQ(note.find('\n'), std::string::npos);
    EXPECT_EQ(note.find('\r'), std::string::npos);

    backend.changes.clear();
    click_on_page(n.button);  // the label already shows it: written again all the same
    // Exactly one change is allowed, the label's: the click neither skips the equal text nor
    // touches the button's caption.
    ASSERT_EQ(backend.changes.size(), 1u);
    EXPECT_EQ(backend.changes[0].control, "标签EX4");
    EXPECT_EQ(backend.changes[0].text, note);
    EXPECT_EQ(text(p.window, n.button), n.caption);
  }
}

std::string without(std::string s, const std::string& part) {
  // Searches again from the start after each erase. For example, removing \r\n from a\r\nb\r\n
  // gives ab.
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part)) s.erase(at, part.size());
  return s;
}

TEST_P(PlayNotes, TheLabelShowsItsTemplateTextUntilTheFirstPlayNoteClick) {
  open_page(p.window);
  EXPECT_EQ(text(p.window, "标签EX4"), p.note_template);
  EXPECT_EQ(ui.find_template(p.window)->control("标签EX4")->text, p.note_template);
  // Stage, expand and more clicks come in a mixed order, and none of them writes 标签EX4.
  for (const char* b : {"按钮EX2", "按钮EX3", "按钮EX1", "按钮EX5", "按钮EX6", "按钮EX6", "按钮EX5"}) click_on_page(b);
  EXPECT_EQ(text(p.window, "标签EX4"), p.note_template);
  // 按钮EX7 is taken to be the early note's button on every page with notes.
  click_on_page("按钮EX7");
  // The early note is the template text without its line ends (and, on page 16, its stray "]").
  EXPECT_EQ(text(p.window, "标签EX4"), without(without(p.note_template, "\r\n"), "]"));
  click_on_page("按钮EX10");
  EXPECT_NE(text(p.window, "标签EX4"), without(without(p.note_template, "\r\n"), "]"));
  close();
  open_page(p.window);  // built anew from the template
  EXPECT_EQ(text(p.window, "标签EX4"), p.note_template);
}

TEST_P(PlayNotes, MiddleHeightEndsAboveThemAndTheyShowOnlyAtFullHeight) {
  open_page(p.window);
  click_on_page("按钮EX5");
  ASSERT_EQ(height(p.window), p.middle);
  for (const PlayNoteRow& n : p.notes) {
    EXPECT_EQ(ui.window(p.window)->control(n.button)->y, p.notes_y) << n.button;
    EXPECT_EQ(ui.window(p.window)->control(n.button)->height, 24) << n.button;
  }
  // The middle height ends above the note buttons, so they show only at full height, and the note
  // label must fit within the full height.
  EXPECT_LT(p.middle, p.notes_y);
  const ui::ControlState& note = *ui.window(p.window)->control("标签EX4");
  EXPECT_GT(note.y, p.notes_y);
  EXPECT_LE(note.y + note.height, p.full);
}

INSTANTIATE_TEST_SUITE_P(Nineteen, PlayNotes, ::testing::ValuesIn(pages_with_play_notes()), page_name);

}  // namespace
}  // namespace guide_test
