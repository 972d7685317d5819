#pragma once
// The lineup windows' handlers, one implementation per family, each finding its window's data by
// the window's name: in the given data (which must outlive the Ui), or by default in
// lineup_data(), read on first use so that a fault in the data can only touch the lineup windows.
#include <string_view>

#include "guide/lineup_data.h"
#include "ui/ui.h"

namespace guide {

// Where the catalogue pages stand.
inline constexpr int kCatalogueX = 64, kCatalogueY = 120;

// Registers page_created, show_stage, toggle_expand, toggle_more, close_page, show_play_note.
void register_page_handlers(ui::Ui& ui, const LineupData* source = nullptr);
// Registers catalogue_created, open_lineup_page, turn_catalogue_page, close_catalogue.
void register_catalogue_handlers(ui::Ui& ui, const LineupData* source = nullptr);

// The page's private routines, run by its handlers.
void setup_page(ui::Ui& ui, const PageData& page);
void clear_stage_row(ui::Ui& ui, const PageData& page);
// Writes a stage's pictures and attaches its tips (no clearing, no label).
void write_stage(ui::Ui& ui, const PageData& page, const Stage& stage);

void fill_catalogue_pictures(ui::Ui& ui, const CatalogueData& catalogue);
void fill_catalogue_tips(ui::Ui& ui, const CatalogueData& catalogue);

}  // namespace guide
