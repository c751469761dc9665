/*
 * Makes the removal of files reversible until it is committed. Staging renames a file and records
 * both names in the list, which then goes either to the commit, which deletes, or to the rollback,
 * which renames back. The list links the two names, so it must be kept until one of them has run.
 */
#include "records/staged_removals.h"

#include "base/paths.h"
#include "records/free_name.h"

namespace qv {

namespace {

constexpr std::string_view StagedSuffix = ".qvn-removing";

std::string folderNameOfFile(const fs::Path& p) { return lastPathComponent(p.parent_path()); }

}  // namespace

StageOutcome stageRemoval(StagedRemovals& list, const fs::Path& file, const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::Status st = fs::symlinkStatus(file, ec);
    // An unreadable status is a failure, not an absence: reporting Absent could let the caller go
    // on with the file still there.
    if (ec) {
        error = ec.message();
        return StageOutcome::Failed;
    }
    if (!st.exists()) return StageOutcome::Absent;
    fs::Path staged;
    if (!renameToFreeName(file, file, StagedSuffix, staged, ec)) {
        error = fs::changeFailureText(file.parent_path(), ec);
        return StageOutcome::Failed;
    }
    // Recorded only after the rename worked, so a rollback never tries to move a file that was not
    // staged.
    list.push_back({file, staged, folder});
    return StageOutcome::Staged;
}

void commitStagedRemovals(StagedRemovals& list, std::vector<std::string>& warnings) {
    for (const StagedRemoval& entry : list) {
        // A staged file that has vanished meanwhile is gone too: only one still there is worth a word.
        std::string reason;
        if (fs::removeForGood(entry.stagedPath, reason)) continue;
        warnings.push_back(lastPathComponent(entry.path) + " could not be deleted (" + reason + "). It remains at " +
                           folderNameOfFile(entry.path) + " as " + lastPathComponent(entry.stagedPath) + ".");
    }
    list.clear();
}

void rollBackStagedRemovals(StagedRemovals& list, StagedRemovals* failed) {
    // If one path was staged twice, the later file gets the name back and the earlier one is
    // refused.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        std::error_code ec;
        if (!fs::renameNoReplace(it->stagedPath, it->path, ec) && failed) failed->push_back(*it);
    }
    list.clear();
}

void reportUnrestoredRemovals(const StagedRemovals& failed, std::vector<FileFailure>& failures,
                              std::vector<std::string>& notes) {
    for (const StagedRemoval& entry : failed) {
        std::string folder = folderNameOfFile(entry.path);
        // This looks at the disk now, so backups must be put back before this call for their files
        // to count as restored.
        if (fs::exists(entry.path)) {
            notes.push_back(lastPathComponent(entry.path) + " was restored, but an extra copy remains at " + folder +
                            " as " + lastPathComponent(entry.stagedPath) + ".");
        } else {
            failures.push_back({lastPathComponent(entry.path), entry.folder,
                                "Could not restore the original filename. Rename '" +
                                    lastPathComponent(entry.stagedPath) + "' manually."});
        }
    }
}

}  // namespace qv
