// The last step of every install: the files the writer wrote are merged into the install record
// of the breed's primary slot, or, when any file failed, nothing was placed or the record cannot
// be saved, every written file is put back the way it was, the last written first.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "install/install_result.h"
#include "install/install_writer.h"
#include "records/backup_policy.h"

namespace qv {

// True when the install stands (its record, if any, saved); false when it was rolled back, with
// the result's message, counters and backups rewritten to say so.
[[nodiscard]] bool commitOrRollBackInstall(InstallResult& result, InstallWriter& writer, const std::string& sourceName,
                                           const BackupPolicy& policy, const fs::Path& sourcePath,
                                           const std::vector<GenusSlotMapping>& mappings);

}  // namespace qv
