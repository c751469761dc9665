// The three ways a breed is installed: from one PRAY agent file, from a package folder (also an
// extracted ZIP archive) and as an egg agent only. Each checks its slot mappings before touching
// anything, writes every file through one InstallWriter, and either records the install or rolls
// every written file back; refusals and failures come back in the InstallResult, never thrown.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/pray.h"
#include "install/install_result.h"
#include "install/install_sources.h"
#include "plan/variant_order.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"

namespace qv {

class BreedInstaller {
public:
    // c3 may be null; it is only read. The grid and the breed's custom name change only on success.
    [[nodiscard]] static InstallResult installFromPray(const fs::Path& source, const GameDirectories& ds,
                                                       const GameDirectories* c3, const BackupPolicy& backup,
                                                       SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings,
                                                       const ProgressCallback& progress, bool installCreatures);

    // groups: the package's alternative versions with the user's choices; empty means the
    // defaults. openedSource: what the user chose (the ZIP archive), recorded as the source.
    [[nodiscard]] static InstallResult installFromDirectory(
        const fs::Path& folder, const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup,
        SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings, const ProgressCallback& progress,
        const std::vector<VariantGroup>& groups, const fs::Path& openedSource, bool installCreatures);

    // The same from a prepared ZIP archive or folder (fromZip: which of the two was prepared). A
    // preparation that failed, or that may have lost a required breed file, is refused before
    // anything is written.
    [[nodiscard]] static InstallResult installFromPrepared(const PreparedSource& prepared, bool fromZip,
                                                           const GameDirectories& ds, const GameDirectories* c3,
                                                           const BackupPolicy& backup, SlotGrid& grid,
                                                           const std::vector<GenusSlotMapping>& mappings,
                                                           const ProgressCallback& progress,
                                                           const std::vector<VariantGroup>& groups,
                                                           const fs::Path& openedSource, bool installCreatures);

    // Writes only the rewritten egg agent into My Agents; the game unpacks the breed files itself.
    [[nodiscard]] static InstallResult installAgentOnly(const fs::Path& source, const GameDirectories& ds,
                                                        const GameDirectories* c3, const BackupPolicy& backup,
                                                        SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings);
};

// The refusal every install makes when the install record at the primary target slot is there but
// cannot be read (the message the installers give); empty when there is none. The dialog asks it
// before it asks the user anything.
std::string unreadableRecordRefusal(const BackupPolicy& backup, const std::vector<GenusSlotMapping>& mappings);

// Gives the agent's FILE blocks the data of the version the user chose elsewhere in the package
// (root), unless the agent's own copy (at agentPath) is the chosen one. A chosen copy that cannot
// be read leaves the block as it is, with a warning.
void useSelectedVersions(std::vector<PrayBlock>& blocks, const fs::Path& root, const fs::Path& agentPath,
                         const VariantSelection& selection, std::vector<std::string>& warnings);

}  // namespace qv
