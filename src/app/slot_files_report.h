// The details panel's "Show Files..." report: every file the scan attributed to one slot, grouped
// by the game folders it lies in, in a modal window.
#pragma once

#include "formats/genus.h"
#include "scan/slot_grid.h"

class wxWindow;

namespace qv {

void ShowSlotFilesReport(wxWindow* parent, const SlotGrid& grid, Genus genus, int slot);

}  // namespace qv
