#pragma once
// The lineup windows' handlers, one implementation per family, each finding its window's data by
// the window's name in what its LineupSource gives. The embedded data is read on first use, and a
// fault in it (which the data checks keep out of a build) stops only the lineup handler that met
// it: one message names the fault and every other window stays as it was.
#include <functional>
#include <string>

#include "guide/lineup_data.h"
#include "ui/ui.h"

namespace guide {

// Where the catalogue pages stand.
inline constexpr int kCatalogueX = 64, kCatalogueY = 120;

// Where the handlers find the data, asked on every event; it throws std::runtime_error on a fault.
// A given source's data must outlive the Ui.
using LineupSource = std::function<const LineupData&()>;

// Registers page_created, show_stage, toggle_expand, toggle_more, close_page, show_play_note.
void register_page_handlers(ui::Ui& ui, LineupSource source = lineup_data);
// Registers catalogue_created, open_lineup_page, turn_catalogue_page, close_catalogue.
void register_catalogue_handlers(ui::Ui& ui, LineupSource source = lineup_data);

// Registers a handler behind the boundary that keeps a data fault to the lineup windows.
void register_guarded(ui::Ui& ui, const std::string& name, ui::Handler handler);

// The page's private routines, run by its handlers.
void setup_page(ui::Ui& ui, const PageData& page);
void clear_stage_row(ui::Ui& ui, const PageData& page);
// Writes a stage's pictures and attaches its tips (no clearing, no label).
void write_stage(ui::Ui& ui, const PageData& page, const Stage& stage);

void fill_catalogue_pictures(ui::Ui& ui, const CatalogueData& catalogue);
void fill_catalogue_tips(ui::Ui& ui, const CatalogueData& catalogue);

}  // namespace guide
