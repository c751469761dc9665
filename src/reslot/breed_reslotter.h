// The operations that change where an installed breed lives: moving it to other slots and
// removing it. Each runs synchronously, refuses bad requests before touching a file, undoes its
// own changes when a step fails, and reports everything in a BreedOperationResult; none throws.
// Files: reslotBreed is reslot_operation.cpp with its reslot_* steps; deleteBreed is delete_operation.cpp
// and planDelete delete_plan.cpp, with the other delete_* files; breed_backup serves both commands.
#pragma once

#include <cstdint>
#include <vector>

#include "base/progress.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "records/operation_result.h"
#include "reslot/delete_plan.h"
#include "scan/slot_grid.h"

namespace qv {

class BreedReslotter {
public:
    // Moves the custom breed at (sourceGenus, sourceSlot) and its linked slots as the mappings say
    // (the first mapping is the breed's own slot). The grid, install records and custom names
    // change only when every file change succeeded; otherwise the game folders are put back.
    [[nodiscard]] static BreedOperationResult reslotBreed(std::uint8_t sourceSlot, Genus sourceGenus,
                                                          const std::vector<GenusSlotMapping>& mappings,
                                                          const GameDirectories& ds, const GameDirectories* c3,
                                                          const BackupPolicy& backup, SlotGrid& grid,
                                                          const ProgressCallback& progress, bool updateWorlds);

    // Removes the custom breed at (genus, slot) with the chosen linked slots and extra files. Every
    // file is backed up and staged first; the breed stays installed unless all of them could be
    // staged and the files it overwrote put back. Later problems are warnings.
    [[nodiscard]] static BreedOperationResult deleteBreed(Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                                          const GameDirectories* c3, const BackupPolicy& backup,
                                                          SlotGrid& grid, const ProgressCallback& progress,
                                                          const std::vector<UninstallExtra>& extras,
                                                          const std::vector<UninstallLinkedSlot>& linkedSlots);

    // What deleting (genus, slot) would take with it; reads only.
    static DeletePlan planDelete(Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                 const GameDirectories* c3, const fs::Path& recordsRoot, const SlotGrid& grid);
};

}  // namespace qv
