/*
 * Registers the handlers of the LineupPage windows, each finding its PageData by the event's
 * window name through the LineupSource. Creation places the page, runs setup_page to write core
 * pictures, plus signs and the early stage, and then sets the collapsed height. A stage button
 * clears the stage row, writes the stage's label and then its pictures and tips. The two height
 * toggles and the play-note buttons act on the page that raised the event, and close_page alone
 * runs without the guard.
 */
#include "common/shared_windows.h"
#include "guide/handlers.h"
#include "guide/picture_library.h"

namespace guide {

namespace {

constexpr const char* kFoldCaption = "收起";
constexpr const char* kUnfoldCaption = "展开";

const PageData* page_of(const LineupSource& source, const ui::Event& e) { return source().page(e.window); }

// Each name goes through lookup, so an unknown picture name clears the box instead of failing.
void write_pictures(ui::Ui& ui, const std::string& window, const std::vector<SlotPicture>& pictures) {
  const PictureLibrary& library = PictureLibrary::instance();
  for (const auto& p : pictures) ui.write_picture(window, p.slot, library.lookup(p.picture));
}

// Both toggles compare the height with one value only and never look at the other toggle.
void toggle_height(ui::Ui& ui, const ui::Event& e, const HeightToggle& t) {
  // For example, with if_height 300, then 500 and else 300: a page at 300 grows to 500 and its
  // button reads kFoldCaption; at any other height it goes to 300 and reads kUnfoldCaption.
  const bool matched = ui.read_property(e.window, ui::Prop::Height) == t.if_height;
  ui.write_property(e.window, ui::Prop::Height, matched ? t.then_height : t.else_height);
  ui.write_text(e.window, e.control, matched ? kFoldCaption : kUnfoldCaption);
}

}  // namespace

void setup_page(ui::Ui& ui, const PageData& page) {
  write_pictures(ui, page.window, page.setup_pictures());
  // The plus-sign bytes are looked up once for every slot; if the library holds no plus sign,
  // lookup gives EmptyPicture.
  const PictureBytes plus = PictureLibrary::instance().lookup(kPlusSign);
  for (const auto& slot : page.plus_signs) ui.write_picture(page.window, slot, plus);
  // The early stage as its button shows it, minus the clearing and the label: the template's
  // label already names the early stage.
  write_stage(ui, page, page.stages.front());
}

void clear_stage_row(ui::Ui& ui, const PageData& page) {
  // Every slot is cleared before a new stage is written, so slots the new stage does not use do
  // not keep the last stage's pictures.
  for (const auto& slot : page.stage_row) ui.write_picture(page.window, slot, EmptyPicture);
}

void write_stage(ui::Ui& ui, const PageData& page, const Stage& stage) {
  write_pictures(ui, page.window, stage.pictures);
  for (const auto& tip : stage.tips)
    ui.attach_hover_tip(ui.get_control_handle(page.window, tip.slot), ui::standard_tip(tip.text));
}

void register_page_handlers(ui::Ui& ui, LineupSource source) {
  register_guarded(ui, "page_created", [&ui, source](const ui::Event& e) {
    const PageData* page = page_of(source, e);
    if (!page) return;
    ui::place_topmost(ui, e.window, shared::kRightSideX, shared::kRightSideY);
    setup_page(ui, *page);
    // The height is set after the set-up, so the page opens collapsed whatever height its template
    // had.
    ui.write_property(e.window, ui::Prop::Height, page->collapsed);
  });

  register_guarded(ui, "show_stage", [&ui, source](const ui::Event& e) {
    const PageData* page = page_of(source, e);
    const Stage* stage = page ? page->stage_for_button(e.control) : nullptr;
    // A button that matches no stage, or a window with no page data, does nothing.
    if (!stage) return;
    clear_stage_row(ui, *page);
    ui.write_text(e.window, page->stage_label, stage->label);
    write_stage(ui, *page, *stage);
  });

  register_guarded(ui, "toggle_expand", [&ui, source](const ui::Event& e) {
    if (const PageData* page = page_of(source, e)) toggle_height(ui, e, page->expand);
  });

  register_guarded(ui, "toggle_more", [&ui, source](const ui::Event& e) {
    if (const PageData* page = page_of(source, e)) toggle_height(ui, e, page->more);
  });

  ui.register_handler("close_page", [&ui](const ui::Event& e) { ui.destroy_window(e.window); });

  register_guarded(ui, "show_play_note", [&ui, source](const ui::Event& e) {
    const PageData* page = page_of(source, e);
    const PlayNote* note = page ? page->note_for_button(e.control) : nullptr;
    // Only the note's text is written, into the page's note_label control.
    if (note) ui.write_text(e.window, page->note_label, note->text);
  });
}

}  // namespace guide
