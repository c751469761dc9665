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

// A file put back over (or in the place of) the breed's version. The breed's version lies staged
// beside it until the delete commits, so a rollback can still put it back.
struct PutBack {
    fs::Path target;
    std::string folderKey;
    fs::Path breedVersion;  // its staged name; empty when nothing stood at the target
};

// Puts back, from the record's backup copies, the files the install overwrote that still hold what
// it wrote (or are gone). The breed's version of a target is staged first (or was already staged by
// the delete) and named in putBacks; the copy goes in through a temporary name beside the target.
void restoreOverwrittenFiles(const std::vector<InstalledFileRecord>& entries, const GameDirectories& ds,
                             const GameDirectories* c3, const RecordClaims& recordedFiles,
                             const std::map<EggAgentKey, std::string>& otherEggAgents, StagedRemovals& staged,
                             std::vector<PutBack>& putBacks, std::vector<fs::Path>& restored,
                             std::vector<FileFailure>& failures, std::set<std::string>& restoredKeys);

// Puts the breed's version back over every put-back, last first, and takes those files out of
// staged and restored. One that cannot go back becomes a failure naming where it lies.
void undoPutBacks(std::vector<PutBack>& putBacks, StagedRemovals& staged, std::vector<fs::Path>& restored,
                  std::vector<FileFailure>& failures);

}  // namespace qv
