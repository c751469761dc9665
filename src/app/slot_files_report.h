// The details panel's "Show Files..." report: every file the scan attributed to one slot, grouped
// by the game folders it lies in, in a modal window.
#pragma once

#include <cstdint>
#include <string>

#include "formats/genus.h"
#include "scan/slot_grid.h"

class wxWindow;

namespace qv {

// The report of the record shown as (genus, slot), UTF-8; "No files found." when it lists nothing.
std::string slotFilesReportText(const BreedInfo& info, Genus genus, std::uint8_t slot);

// Shows the report of (genus, slot) modally; does nothing when the grid holds no record there.
void ShowSlotFilesReport(wxWindow* parent, const SlotGrid& grid, Genus genus, int slot);

}  // namespace qv
