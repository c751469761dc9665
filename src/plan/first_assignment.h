// The install dialog's first proposal of target slots for a package: which source slots bring
// breed files, which only appear in its genome, and where each file slot goes. It reads install
// records to reuse an earlier install's targets and writes nothing; a refusal is a message.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/name_helpers.h"
#include "plan/target_slots.h"
#include "scan/slot_grid.h"

namespace qv {

struct ArchiveSlotAssignment {
    bool ok = false;
    std::string message;
    std::vector<PackageSourceSlot> sourceSlots;  // file slots first, then genome-only slots
    std::size_t fileSlotCount = 0;
    std::set<SlotKey> emptyReferencedSlots;   // genome-only slots that are empty in the grid
    std::set<SlotKey> reusedOccupiedTargets;  // earlier install's targets that hold a breed now
    std::set<SlotKey> existingInstallSlots;   // every target an install record of this package names
    std::vector<GenusSlotMapping> mappings;   // one per file slot, regions assigned
};

// preferredSlot is negative when the package was not dropped onto a slot.
ArchiveSlotAssignment assignArchiveSlots(const std::vector<PackageSourceSlot>& sourceSlots,
                                         const SlotInventory& inventory, const SlotGrid& grid, Genus preferredGenus,
                                         int preferredSlot, const fs::Path& packagePath, const fs::Path& recordsRoot);

}  // namespace qv
