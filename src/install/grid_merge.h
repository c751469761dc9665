// Shows a committed install in the slot grid without a rescan: the breed record an install built
// for one target slot is stored in an empty cell, or merged into the breed the cell already holds
// so that nothing the grid knew about the slot is lost. Works in memory only; nothing fails.
#pragma once

#include <cstdint>

#include "formats/genus.h"
#include "scan/slot_grid.h"

namespace qv {

// An empty official slot stays empty; slot 255 is never stored.
void mergeInstalledBreed(SlotGrid& grid, Genus genus, std::uint8_t slot, const BreedInfo& incoming);

}  // namespace qv
