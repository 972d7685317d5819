/*
 * Registers the handlers of the lineup catalogue windows and fills their picture boxes and hover
 * tips. Each guarded handler asks its LineupSource for the data on every event and finds the
 * CatalogueData by the event's window name; a window with no entry does nothing. Creation places
 * the window, shows the bar's close button and fills the cells in the order the data gives. A
 * row's button opens that row's LineupPage, the page-turn button swaps to the other catalogue
 * page, and closing destroys the window and hands the bar back its open button.
 */
#include "common/shared_windows.h"
#include "guide/handlers.h"
#include "guide/picture_library.h"

namespace guide {

// Cells without a picture are skipped, so their template image stays; a name the library lacks
// comes back from lookup as EmptyPicture and clears the box.
void fill_catalogue_pictures(ui::Ui& ui, const CatalogueData& catalogue) {
  const PictureLibrary& library = PictureLibrary::instance();
  for (const auto& row : catalogue.rows)
    for (const auto& s : row.cells)
      if (s.picture) ui.write_picture(catalogue.window, s.slot, library.lookup(*s.picture));
}

// Each tip uses its cell's tip_delay_ms, which is the row's delay unless the slot gave its own.
void fill_catalogue_tips(ui::Ui& ui, const CatalogueData& catalogue) {
  for (const auto& row : catalogue.rows)
    for (const auto& s : row.cells)
      if (s.tip)
        ui.attach_hover_tip(ui.get_control_handle(catalogue.window, s.slot), ui::standard_tip(*s.tip, s.tip_delay_ms));
}

void register_catalogue_handlers(ui::Ui& ui, LineupSource source) {
  // The source is captured by copy, so the handler keeps it for as long as the Ui holds the
  // handler.
  register_guarded(ui, "catalogue_created", [&ui, source](const ui::Event& e) {
    const CatalogueData* c = source().catalogue(e.window);
    if (!c) return;
    ui::place_topmost(ui, e.window, kCatalogueX, kCatalogueY);
    ui.write_property(shared::kMainBar, shared::kCloseCatalogueButton, ui::Prop::Shown, 1);
    // tips_first comes from the file's fill_order: ["tips", "pictures"] takes the first branch,
    // ["pictures", "tips"] the second.
    if (c->tips_first) {
      fill_catalogue_tips(ui, *c);
      fill_catalogue_pictures(ui, *c);
    } else {
      fill_catalogue_pictures(ui, *c);
      fill_catalogue_tips(ui, *c);
    }
  });

  // Every "使用": hide all other lineup windows (most are not loaded; the write is then kept for
  // their next load), then show and open the row's page. A page already loaded is only brought
  // forward, as it was left; a page that has no window yet opens nothing.
  register_guarded(ui, "open_lineup_page", [&ui, source](const ui::Event& e) {
    const LineupData& data = source();
    const CatalogueData* c = data.catalogue(e.window);
    const CatalogueRow* row = c ? c->row_for_button(e.control) : nullptr;
    if (!row) return;
    for (const auto& page : data.lineup_pages)
      if (page != row->opens) ui.write_property(page, ui::Prop::Visible, 0);
    for (const auto& [window, other] : data.catalogues)
      if (window != e.window) ui.write_property(window, ui::Prop::Visible, 0);
    ui.write_property(row->opens, ui::Prop::Visible, 1);
    ui.load_window(row->opens, shared::kMainBar);
  });

  // The current page is hidden before the target is shown, so only one catalogue page is visible
  // at a time.
  register_guarded(ui, "turn_catalogue_page", [&ui, source](const ui::Event& e) {
    const CatalogueData* c = source().catalogue(e.window);
    if (!c) return;
    ui.write_property(e.window, ui::Prop::Visible, 0);
    ui.write_property(c->turns_to, ui::Prop::Visible, 1);
    ui.load_window(c->turns_to, shared::kMainBar);
  });

  // Registered without the guard because it reads no lineup data; it only destroys the window and
  // swaps the bar's two catalogue buttons back.
  ui.register_handler("close_catalogue", [&ui](const ui::Event& e) {
    ui.destroy_window(e.window);
    ui.write_property(shared::kMainBar, shared::kCloseCatalogueButton, ui::Prop::Shown, 0);
    ui.write_property(shared::kMainBar, shared::kOpenCatalogueButton, ui::Prop::Shown, 1);
  });
}

}  // namespace guide
