// The plan of a batch reslot: which selected slots are breeds of their own, which free slot of
// the target genus each slot they use receives, and one mapping list per breed for the reslot
// operation. Only reads; a refusal is a message and an empty plan.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "scan/slot_grid.h"

namespace qv {

struct BatchReslotEntry {
    std::uint8_t breedSlot = 0;              // in the source genus
    std::vector<GenusSlotMapping> mappings;  // in linked-slot order, regions absent
    bool operator==(const BatchReslotEntry&) const = default;
};

struct BatchReslotPlan {
    bool ok = false;
    std::string message;
    std::vector<BatchReslotEntry> entries;  // in selection order
    std::set<SlotKey> referencedTargets;    // given-out free slots that another breed's genome names
};

BatchReslotPlan planBatchReslot(const SlotGrid& grid, Genus sourceGenus, const std::vector<std::uint8_t>& selected,
                                Genus targetGenus, const GameDirectories* ds, const GameDirectories* c3,
                                const fs::Path& recordsRoot);

}  // namespace qv
