// Backups of a breed's own files before a reslot or a delete changes them.
#pragma once

#include <vector>

#include "base/fs.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"

namespace qv {

// Copies every file of one breed (its genomes with their companions, its sprites, body data and
// overlays, its agent archives) into subfolders of backupFolder named by folder key, appending
// each copy's path. policy.folder is the records root. True when everything was copied or
// backupFolder is empty; false at the first file-system error, earlier copies staying.
bool backUpBreedFiles(const BreedInfo& breed, const GameDirectories& ds, const GameDirectories* c3,
                      const fs::Path& backupFolder, std::vector<fs::Path>& backupList, const BackupPolicy& policy);

}  // namespace qv
