// Backups of a breed's own files before a reslot or a delete changes them; shared by both.
#pragma once

#include <string>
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

// Backs up breed, whose own slot is slots[0], and then the breed in each further slot of slots that
// the grid holds one for, appending every copy to backupList. Returns those linked breeds (cells of
// the grid), in order. error is empty when every copy was made; otherwise it is "Failed to create
// backup" or "Failed to create backup for slot <slot>", and the breeds after that slot are not backed up.
std::vector<const BreedInfo*> backUpBreedAndLinks(const BreedInfo& breed, const std::vector<SlotKey>& slots,
                                                  const SlotGrid& grid, const GameDirectories& ds,
                                                  const GameDirectories* c3, const fs::Path& backupFolder,
                                                  std::vector<fs::Path>& backupList, const BackupPolicy& policy,
                                                  std::string& error);

}  // namespace qv
