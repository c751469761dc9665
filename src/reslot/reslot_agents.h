// The agent phase of a reslot: each of the breed's agent archives in My Agents is rewritten for
// the new slots, after a backup copy (when backupFolder is set and none was made yet) and an undo
// copy. Every agent that cannot be handled becomes a FileFailure (folder key "My Agents"), which
// makes the whole reslot undo itself.
#pragma once

#include <vector>

#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "records/operation_result.h"
#include "records/undo_folder.h"
#include "scan/slot_grid.h"

namespace qv {

void updateBreedAgents(const BreedInfo& breed, const std::vector<SlotKey>& breedSlots, const SlotGrid& grid,
                       const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup,
                       const fs::Path& backupFolder, const std::vector<GenusSlotMapping>& mappings, UndoFolder& undo,
                       BreedOperationResult& result);

}  // namespace qv
