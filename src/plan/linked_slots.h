// The slots that move with a breed: its own custom slot and the custom slots its genome and its
// install record use, as far as they hold files of their own or inside the breed's agent files
// and no other install still owns them. Only reads; whatever cannot be read shrinks the list.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/name_helpers.h"
#include "records/install_records.h"
#include "scan/slot_grid.h"

namespace qv {

// Agent files already read in one call, by (in DS, file name).
using AgentFilesRead = std::set<std::pair<bool, std::string>>;

// Adds the FILE block names of each agent file not yet read to the inventory; only block headers
// are read. Agent files of a game whose folders are not given are skipped.
void summarizeAgentFiles(const std::vector<AgentFileEntry>& agentFiles, const GameDirectories* ds,
                         const GameDirectories* c3, AgentFilesRead& read, SlotInventory& inventory);

// The breed's own slot first (unless official), then its referenced slots in list order, each
// once. recordIndex, when given, saves reading every install record again.
std::vector<SlotKey> linkedSlotsOfBreed(const BreedInfo& breed, const SlotGrid& grid, const GameDirectories* ds,
                                        const GameDirectories* c3, const fs::Path& recordsRoot,
                                        const SlotOwnership* recordIndex);

}  // namespace qv
