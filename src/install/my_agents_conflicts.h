// Whether an install's egg agent would land on a file already in the Docking Station My Agents
// folder, and whose that file is: another breed's egg agent, one of this install's own target
// slots, or nobody's. Only reads; unreadable folders, files and records count as absent.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "install/install_result.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"

namespace qv {

// What an earlier install of one slot wrote under a My Agents file name.
struct MyAgentsOwner {
    std::string sourceName;
    std::set<std::string> sha1s;
};
// Lower-case My Agents file name -> the slots whose install records wrote it.
using MyAgentsOwners = std::map<std::string, std::map<SlotKey, MyAgentsOwner>>;

MyAgentsOwners indexMyAgentsOwners(const BackupPolicy& backup);

MyAgentsConflict checkMyAgentsFile(std::string_view fileName, const GameDirectories& ds, const SlotGrid& grid,
                                   const std::vector<GenusSlotMapping>& mappings, const MyAgentsOwners& owners);

// For one agent file: the answer for its file name.
MyAgentsConflict checkMyAgentsConflict(const fs::Path& agentFile, const GameDirectories& ds, const SlotGrid& grid,
                                       const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup);

// For every agent file of a folder package: the first collision with a breed the install does not
// target, else the first collision with its own targets, else no conflict.
MyAgentsConflict checkMyAgentsConflicts(const fs::Path& sourceFolder, const GameDirectories& ds, const SlotGrid& grid,
                                        const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup);
// The same for the agent files of a folder listed once (listPackageFolder).
MyAgentsConflict checkMyAgentsConflicts(const std::vector<fs::Path>& agentFiles, const GameDirectories& ds,
                                        const SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings,
                                        const BackupPolicy& backup);

}  // namespace qv
