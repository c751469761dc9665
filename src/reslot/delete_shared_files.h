// The files a deleted breed shares with the rest of the game: files its install overwrote (put
// back from their backups), the egg images only its agents used (removed after the commit), and
// the check that another install still lists a file with its current content. Putting back
// reports copy failures as FileFailure; removing egg images only ever warns.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/machine_config.h"
#include "formats/pray_tags.h"
#include "records/install_manifest.h"
#include "reslot/delete_plan.h"
#include "reslot/delete_staging.h"

namespace qv {

// One Images folder the egg images may be removed from.
struct EggImageFolder {
    fs::Path dir;
    std::string folderKey;    // "Images" or "C3_Images"
    NameSet keptNames;        // unchanged overwritten names of the breed's record for the key
    NameSet recordedNames;    // names the breed's record lists for the key
};

// Another install lists key/file name with exactly the content the file has now.
bool isClaimedByOtherRecord(const RecordClaims& claims, const std::string& folderKey, const fs::Path& file);

// Deletes, after a backup copy when backupFolder is set, the egg images of the removed agents that
// no remaining agent uses; returns how many went. Every problem is a warning.
std::uint64_t removeEggImages(const std::vector<EggFiles>& removedAgents, const std::vector<EggImageFolder>& folders,
                              const EggAgentScan& remaining, const RecordClaims& claims, const fs::Path& backupFolder,
                              std::vector<fs::Path>& backups, std::vector<fs::Path>& removedImages,
                              std::vector<std::string>& warnings);

// Puts back, from the record's backup copies, the files the install overwrote that still hold what
// it wrote (or are gone), through a temporary name beside each so a failed copy leaves it as it was.
void restoreOverwrittenFiles(const std::vector<InstalledFileRecord>& entries, const GameDirectories& ds,
                             const GameDirectories* c3, const RecordClaims& recordedFiles,
                             const std::map<EggAgentKey, std::string>& otherEggAgents, std::vector<fs::Path>& restored,
                             std::vector<FileFailure>& failures, std::set<std::string>& restoredKeys);

}  // namespace qv
