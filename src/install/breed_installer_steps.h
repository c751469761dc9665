// The steps the three installs share: the refusals made before anything is read, the planning
// of regions, My Agents conflicts and genome names, and the rewrite and write of the egg agent.
// Internal to the installer; each step reports through the InstallResult and returns false to stop.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genome.h"
#include "formats/machine_config.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "install/install_result.h"
#include "install/install_writer.h"
#include "records/backup_policy.h"
#include "formats/file_rename_table.h"
#include "scan/slot_grid.h"

namespace qv::install_steps {

inline constexpr int StepCount = 3;

void report(const ProgressCallback& progress, const char* text, int step);
// The refusals every install makes before it reads its source, in this order: the slots; My
// Agents when myAgentsOf is given (an agent-only install has nowhere else to write); the records.
bool refuseToStart(InstallResult& result, const BackupPolicy& backup, const std::vector<GenusSlotMapping>& mappings,
                   const GameDirectories* myAgentsOf = nullptr);
// A record at the primary slot that is there but cannot be read whole would be replaced by this
// install's: refused before anything is written.
bool refuseUnreadableRecord(InstallResult& result, const BackupPolicy& backup,
                            const std::vector<GenusSlotMapping>& mappings);
// The working list gets the regions the package draws; the official-slot check reads the caller's list.
bool planRegions(InstallResult& result, const SlotInventory& summary, const std::vector<GenusSlotMapping>& mappings,
                 std::vector<GenusSlotMapping>& working);
// A replaced file that no breed claims is warned about here as replaced without a copy ...
bool applyConflict(InstallResult& result, const MyAgentsConflict& conflict);
// ... and, once the agent was written, the warning says a backup was kept when a copy of it exists.
void noteKeptAgentBackup(InstallResult& result, const InstallWriter& writer, const MyAgentsConflict& conflict);
bool planNames(InstallResult& result, const std::vector<std::string>& names, const GameDirectories& ds,
               const GameDirectories* c3, const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup,
               FileRenameTable& plan);
// What the planning of a PRAY source settles before anything is written.
struct PrayInstallPlan {
    std::vector<GenusSlotMapping> working;  // the mappings with the regions the archive draws
    MyAgentsConflict conflict;              // of the source's own name in My Agents
    FileRenameTable names;                  // genome renames
};
// Regions, then the My Agents conflict, then the genome names; false at the first refusal.
bool planPrayInstall(InstallResult& result, const std::vector<PrayBlock>& blocks, const fs::Path& source,
                     const GameDirectories& ds, const GameDirectories* c3, const SlotGrid& grid,
                     const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup, PrayInstallPlan& plan);
std::string firstEggName(const std::vector<PrayBlock>& blocks);
bool hasEggBlock(const std::vector<PrayBlock>& blocks);
// Rewrites the agent for its new slots and writes it into My Agents; false when it was not written,
// with the reason among the result's failures. writtenName: the name the file has in My Agents.
bool writeAgent(InstallResult& result, InstallWriter& writer, std::vector<PrayBlock>& blocks,
                const std::vector<GenusSlotMapping>& working, const FileRenameTable& plan, const GameDirectories& ds,
                const std::string& agentName, std::string& writtenName);
void takeGenus(bool& known, bool& mixed, Genus& genus, const GenomeInfo& info);
void linkOnce(BreedInfo& breed, SlotKey key);
void storeBreedName(Genus genus, std::uint8_t slot, const std::string& name);

}  // namespace qv::install_steps
