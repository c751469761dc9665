// Two-phase removal for the delete: each file is first moved aside in its own folder to a staged
// name (".qvn-removing"), then either deleted for good or moved back. Nothing throws; failures come
// back as outcomes, warnings, notes and FileFailure records for the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"

namespace qv {

struct StagedRemoval {
    fs::Path path;        // where the file was, under its own name
    fs::Path stagedPath;  // where it lies now, in the same folder
    std::string folder;   // the folder's key or label, for the failure line
    bool operator==(const StagedRemoval&) const = default;
};

using StagedRemovals = std::vector<StagedRemoval>;

enum class StageOutcome : std::uint8_t { Staged = 0, Absent = 1, Failed = 2 };

// Moves file to its staged name and appends the entry, which names the folder as given; Absent
// when nothing is there; Failed with the system text in error when the status or the rename fails
// (the file stays where it was).
StageOutcome stageRemoval(StagedRemovals& list, const fs::Path& file, const std::string& folder, std::string& error);

// Deletes every staged file; one that is still there afterwards adds a warning naming where it
// remains. The list ends empty.
void commitStagedRemovals(StagedRemovals& list, std::vector<std::string>& warnings);

// Moves every staged file back, last first, never over a file that has since appeared at its
// name; entries that fail are copied to failed when given. The list ends empty.
void rollBackStagedRemovals(StagedRemovals& list, StagedRemovals* failed);

// For each entry that failed to move back: a note when a file is back at its name (from the
// backup), else a FileFailure under the entry's folder asking the user to rename the staged file.
void reportUnrestoredRemovals(const StagedRemovals& failed, std::vector<FileFailure>& failures,
                              std::vector<std::string>& notes);

}  // namespace qv
