// Install records follow a reslot: each record of a moved slot is rewritten for the new slots and
// saved under its new key, files an install had overwritten are put back under their old names,
// and a breed without a record gets one listing its genomes. Problems only add warnings.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"

namespace qv {

// Lower-case stock overlay names that the install records of the slots list under "Overlay Data"
// or "C3_Overlay Data"; such overlays belong to the breed and move with it.
std::set<std::string> recordedStockOverlays(const fs::Path& recordRoot, const std::set<SlotKey>& slots);

// True when at least one install record of the mappings' sources was found.
bool moveInstallRecords(const fs::Path& recordRoot, const std::vector<GenusSlotMapping>& mappings,
                        const std::vector<std::pair<std::string, std::string>>& genomeFiles, const GameDirectories& ds,
                        const GameDirectories* c3, const std::set<fs::Path>& changedFiles,
                        std::vector<std::string>& warnings);

}  // namespace qv
