// The last stage of a reslot whose file changes all succeeded: the moved breeds take their new
// slots in the grid, other breeds' genes follow them, install records and custom names move, and
// the warnings are written. Nothing here fails the reslot; record problems become warnings.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "records/operation_result.h"
#include "scan/slot_grid.h"

namespace qv {

// Regions whose genes stay on their old slot, by that slot.
using StayingParts = std::map<SlotKey, std::set<BodyRegion>>;

struct ReslotFinish {
    SlotKey source;
    const BreedInfo& workingCopy;
    const std::vector<GenusSlotMapping>& mappings;        // as the caller gave them
    const std::vector<GenusSlotMapping>& regionMappings;  // with the breed's regions filled in
    const StayingParts& stayingParts;
    const std::vector<std::string>& appearanceTexts;
    const std::set<fs::Path>& modifiedGenomes;
    SlotGrid& grid;
    const GameDirectories& ds;
    const GameDirectories* c3;
    const BackupPolicy& backup;
    const ProgressCallback& progress;
};

void finishReslot(const ReslotFinish& finish, BreedOperationResult& result);

}  // namespace qv
