/*
 * Handles files that a delete shares with other installs: egg images of removed agents, and files
 * the breed's install had overwritten. removeEggImages removes an image only after ruling out the
 * other uses it can see. restoreOverwrittenFiles puts backups back, first moving the breed's
 * version aside through the staged list. Each success is noted in putBacks, and undoPutBacks walks
 * that list to return the breed's versions, so it needs the same staged and restored lists.
 */
#include "reslot/delete_shared_files.h"

#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "scan/breed_file_lists.h"
#include "records/folder_keys.h"
#include "records/free_name.h"
#include "records/install_records.h"
#include "base/sha1.h"

namespace qv {

namespace {

// Copies the file into backupFolder/folderKey, replacing an older copy. False with ec on failure.
bool backUpInto(const fs::Path& file, const fs::Path& backupFolder, const std::string& folderKey,
                std::vector<fs::Path>& backups, std::error_code& ec) {
    // The subfolder for each folder key keeps files of the same name from different game folders
    // apart.
    fs::Path destination = backupFolder / folderKey;
    fs::createDirectories(destination, ec);
    if (ec) return false;
    if (!fs::copyFile(file, destination / file.filename(), true, ec)) return false;
    backups.push_back(destination / file.filename());
    return true;
}

// Writes the copy beside the target first and moves it into the free target's place, so a copy
// that breaks off leaves nothing half-written there. A copy that cannot be cleared away is named
// in leftover.
bool putBackCopy(const fs::Path& backup, const fs::Path& target, std::error_code& ec, fs::Path& leftover) {
    for (std::uint64_t n = 1;; ++n) {
        // The number is raised only while a part file of that name already exists, so an older
        // leftover is never overwritten. Any other copy error ends the loop.
        fs::Path temp = suffixedPath(target, ".qvn-part", n);
        if (fs::copyFile(backup, temp, false, ec)) {
            // The rename refuses an occupied target, so a file that appeared there in the meantime
            // is kept and the call fails.
            if (fs::renameNoReplace(temp, target, ec)) return true;
            // Clearing up uses its own error code, so ec still holds the reason the rename failed
            // when the caller builds its message.
            std::error_code removeEc;
            if (!fs::remove(temp, removeEc) && removeEc) leftover = temp;
            return false;
        }
        if (ec != std::errc::file_exists) return false;
    }
}

// The staged name the delete gave the file at path, or empty.
fs::Path stagedNameOf(const StagedRemovals& staged, const fs::Path& path) {
    for (const StagedRemoval& entry : staged)
        if (entry.path.lexically_normal() == path.lexically_normal()) return entry.stagedPath;
    return {};
}

}  // namespace

bool isClaimedByOtherRecord(const RecordClaims& claims, const std::string& folderKey, const fs::Path& file) {
    // Claims are keyed by folder key and file name in lower case: "Images" and "Egg.s16" look up
    // "images/egg.s16". The name alone is not enough; the file's present content must also be one
    // of the recorded digests.
    auto it = claims.find(toLowerAscii(folderKey + "/" + lastPathComponent(file)));
    if (it == claims.end()) return false;
    std::string sha1 = sha1OfFile(file);
    return !sha1.empty() && it->second.count(sha1) > 0;
}

std::uint64_t removeEggImages(const std::vector<EggFiles>& removedAgents, const std::vector<EggImageFolder>& folders,
                              const EggAgentScan& remaining, const RecordClaims& claims, const fs::Path& backupFolder,
                              std::vector<fs::Path>& backups, std::vector<fs::Path>& removedImages,
                              std::vector<std::string>& warnings) {
    NameSet candidates;
    for (const EggFiles& egg : removedAgents) addEggFileNames(egg, candidates);
    // Without a complete scan an image missing from the names could still be in use, so nothing is
    // removed. The warning appears only if there were images to consider.
    if (!remaining.complete) {
        if (!candidates.empty())
            warnings.push_back(
                "Some egg images were left in place because My Agents could not be fully read. Remove them manually "
                "if needed.");
        return 0;
    }
    // With candidates a.s16 and b.s16 and a remaining agent that names b.s16, only a.s16 goes on.
    for (const std::string& used : remaining.names) candidates.erase(used);
    if (candidates.empty()) return 0;
    // Gathered over all folders first, because the walk of one folder must know whether a name was
    // recorded for another.
    NameSet recordedAnywhere;
    for (const EggImageFolder& folder : folders)
        recordedAnywhere.insert(folder.recordedNames.begin(), folder.recordedNames.end());

    std::uint64_t count = 0;
    for (const EggImageFolder& folder : folders) {
        if (folder.dir.empty()) continue;
        std::error_code ec;
        fs::Status st = fs::status(folder.dir, ec);
        // A missing folder is passed over without a word. A status error goes on to the walk,
        // whose own error leads to the warning below.
        if (!ec && !st.exists()) continue;
        std::vector<fs::Path> removals;
        fs::forEachEntry(
            folder.dir,
            [&](const fs::DirEntry& entry) {
                // Symlinks and entries of unknown type are left alone here; only plain files are
                // removed.
                if (entry.type != fs::FileType::regular) return true;
                std::string lower = toLowerAscii(entry.name);
                if (!candidates.count(lower)) return true;
                // A name recorded for one folder is removed only from folders that recorded it, so
                // a file of the same name elsewhere stays. A name recorded for none of them may be
                // removed from each.
                if (recordedAnywhere.count(lower) && !folder.recordedNames.count(lower)) return true;
                if (folder.keptNames.count(lower) || parseBreedFileName(entry.name)) return true;
                fs::Path path = folder.dir / entry.name;
                if (isClaimedByOtherRecord(claims, folder.folderKey, path))
                    warnings.push_back(entry.name +
                                       " was left in place because another installed package still uses it. Removing "
                                       "that package will remove the egg image.");
                else
                    removals.push_back(path);
                return true;
            },
            ec);
        if (ec)
            warnings.push_back(folder.dir.native() + " could not be fully read (" + ec.message() +
                               "). Some egg images may remain.");
        for (const fs::Path& path : removals) {
            std::error_code copyEc;
            // An empty backup folder means that no backup is wanted. When one is wanted, an image
            // that could not be copied is not removed.
            if (!backupFolder.empty() && !backUpInto(path, backupFolder, folder.folderKey, backups, copyEc)) {
                warnings.push_back(lastPathComponent(path) +
                                   " was left in place because a backup could not be created (" + copyEc.message() +
                                   ").");
                continue;
            }
            std::string reason;
            if (fs::removeForGood(path, reason)) {
                removedImages.push_back(path);
                ++count;
            } else {
                warnings.push_back(lastPathComponent(path) + " could not be removed (" + reason +
                                   ") and was left in place.");
            }
        }
    }
    return count;
}

void restoreOverwrittenFiles(const std::vector<InstalledFileRecord>& entries, const GameDirectories& ds,
                             const GameDirectories* c3, const RecordClaims& recordedFiles,
                             const std::map<EggAgentKey, std::string>& otherEggAgents, StagedRemovals& staged,
                             std::vector<PutBack>& putBacks, std::vector<fs::Path>& restored,
                             std::vector<FileFailure>& failures, std::set<std::string>& restoredKeys) {
    for (const InstalledFileRecord& entry : entries) {
        // Entries without a backup path have nothing to put back.
        if (entry.backupPath.empty()) continue;
        fs::Path folder = folderForKey(entry.folderKey, ds, c3);
        if (folder.empty()) continue;
        if (entry.folderKey == "My Agents" || entry.folderKey == "C3_My Agents") {
            bool inDS = entry.folderKey == "My Agents";
            // The agent file still serves another egg agent, so the older file must not take its
            // place.
            if (otherEggAgents.count({inDS, toLowerAscii(entry.name)})) continue;
        }
        bool renamed = !entry.installedName.empty() && entry.installedName != entry.name;
        // The backup goes back under the name the overwritten file had, which can differ from the
        // name the install wrote.
        const std::string& targetName = entry.installedName.empty() ? entry.name : entry.installedName;
        if (!isPlainFileName(targetName)) continue;
        fs::Path target = folder / targetName;
        // A copy the record may not use is said by the delete, not put back.
        const fs::Path backup = usableBackupCopy(entry);
        if (backup.empty()) continue;
        auto fail = [&](const std::string& reason) {
            failures.push_back({targetName, entry.folderKey, "the file this breed overwrote could not be put back: " + reason});
        };
        // When the backup or the target cannot be looked at, the record cannot be settled: the delete
        // must not go on as if the file had never been overwritten.
        std::error_code ec;
        // A backup that is simply gone is skipped in silence, while one that cannot be looked at
        // is a failure.
        if (!fs::status(backup, ec).exists()) {
            if (ec) fail(ec.message());
            continue;
        }
        // The link itself is examined, so a symlink whose target is missing still counts as
        // occupying the place.
        bool targetThere = fs::symlinkStatus(target, ec).exists();
        if (ec) {
            fail(ec.message());
            continue;
        }
        fs::Path breedVersion;
        if (targetThere) {
            // With differing names the breed's file is not the one standing at the target, so
            // whatever is there is kept.
            if (renamed) continue;
            std::string current = sha1OfFile(target);
            if (current.empty()) {
                fail("the file could not be read");
                continue;
            }
            // Content other than what was installed means the file was changed or replaced since,
            // and it is left as it is.
            if (current != entry.sha1) continue;
            auto listed = recordedFiles.find(recordKey(entry));
            // Another record lists the file with exactly this content, so it still needs the
            // version that stands there.
            if (listed != recordedFiles.end() && listed->second.count(current)) continue;
            // The breed's version is kept aside, not overwritten, until the delete commits.
            std::string error;
            StageOutcome outcome = stageRemoval(staged, target, entry.folderKey, error);
            if (outcome == StageOutcome::Failed) {
                fail(error);
                continue;
            }
            // The staged path is remembered only when this call staged the file; for the remaining
            // outcome breedVersion stays empty and undoPutBacks leaves the target alone.
            if (outcome == StageOutcome::Staged) breedVersion = staged.back().stagedPath;
        } else {
            // The target may be free because the delete had already staged the breed's file. Its
            // staged name is looked up so that an undo can bring it back.
            breedVersion = stagedNameOf(staged, target);
        }
        fs::Path leftover;
        if (!putBackCopy(backup, target, ec, leftover)) {
            fail(
                fs::changeFailureText(folder, ec) +
                (leftover.empty() ? std::string() : ". A copy of it remains as '" + lastPathComponent(leftover) + "'"));
            continue;
        }
        // The three lists are filled only after the copy is in place, so a failed entry appears in
        // none of them.
        putBacks.push_back({target, entry.folderKey, breedVersion});
        restored.push_back(target);
        restoredKeys.insert(recordKey(entry));
    }
}

void undoPutBacks(std::vector<PutBack>& putBacks, StagedRemovals& staged, std::vector<fs::Path>& restored,
                  std::vector<FileFailure>& failures) {
    // Undone in reverse, so the latest change is taken back first.
    for (auto it = putBacks.rbegin(); it != putBacks.rend(); ++it) {
        // Nothing stood there before: the user's file stays put back.
        if (it->breedVersion.empty()) continue;
        // The entry leaves the staged list before the rename is tried. Whether the file returns to
        // its place or remains under its staged name, later work on that list no longer touches
        // it.
        std::erase_if(staged, [&](const StagedRemoval& entry) { return entry.stagedPath == it->breedVersion; });
        // The copy over it came from a backup that is still there.
        std::error_code ec;
        // This rename may replace the target, since the copy standing there has to give way to the
        // breed's version.
        if (fs::rename(it->breedVersion, it->target, ec)) {
            std::erase(restored, it->target);
            continue;
        }
        failures.push_back({lastPathComponent(it->target), it->folderKey,
                            "the breed's version could not be put back (" +
                                fs::changeFailureText(it->target.parent_path(), ec) + "). It remains as '" +
                                lastPathComponent(it->breedVersion) +
                                "', and the file holds again what the breed's install had replaced."});
    }
    // Cleared even after failures, so a second call does not try the same renames again.
    putBacks.clear();
}

}  // namespace qv
