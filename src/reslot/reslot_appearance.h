// The warnings a reslot shows about breeds that will look different after the move: the moved
// breed itself and other installed breeds whose body parts will be drawn from other slots.
// Reads only the grid and the tables it is given; nothing here fails.
#pragma once

#include <string>
#include <vector>

#include "formats/genus.h"
#include "formats/name_helpers.h"
#include "plan/appearance_fallbacks.h"
#include "scan/slot_grid.h"

namespace qv {

// One text per moved breed that changes, then one text for all other breeds that change (the
// first five described, the rest counted); empty when nothing changes.
std::vector<std::string> appearanceChangeWarnings(const std::vector<AffectedBreed>& affected, const SlotGrid& grid);

// appearanceChangeWarnings of the fallbacks that the mappings cause.
std::vector<std::string> reslotAppearanceTexts(const SlotGrid& grid, const SlotInventory& currentArt,
                                               const std::vector<GenusSlotMapping>& regionMappings);

}  // namespace qv
