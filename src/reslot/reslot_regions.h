// Which body regions and parts a breed's installed files supply per (genus, slot): every breed
// file in the Images and Body Data folders plus the FILE blocks of the breed's agents. Folders
// and agents that cannot be read only leave their names out; nothing here fails.
#pragma once

#include <vector>

#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/name_helpers.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"

namespace qv {

SlotInventory breedFileRegions(const BreedInfo& breed, const std::vector<SlotKey>& breedSlots, const SlotGrid& grid,
                               const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup);

}  // namespace qv
