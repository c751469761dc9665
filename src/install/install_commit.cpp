/*
 * Ends an install: either its record is saved and the files stay, or the writes are undone and the
 * result is rewritten to say so. commitOrRollBackInstall runs after the writer has finished and
 * decides by the failures gathered until then. The writer's entries, targets and temporary backups
 * are parallel lists, and rollBack walks them by one index. Saving the record comes last, so a
 * failed save can still undo the files.
 */
#include "install/install_commit.h"

#include <map>

#include "records/install_manifest.h"
#include "records/install_records.h"
#include "base/sha1.h"
#include "records/undo_folder.h"

namespace qv {

namespace {

// Updates the hash of files the record already knows and appends the rest. New keys enter the
// index at once, so a file written twice in one install ends as one entry with the later hash.
void mergeWrittenFiles(InstallManifest& record, const std::vector<InstallFileEntry>& written) {
    std::map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < record.files.size(); ++i) index[recordKey(record.files[i])] = i;
    for (const InstallFileEntry& entry : written) {
        const std::string key = recordKey(entry);
        if (auto it = index.find(key); it != index.end()) {
            // The stored entry still describes what stood there before the first install.
            record.files[it->second].sha1 = entry.sha1;
        } else {
            index.emplace(key, record.files.size());
            record.files.push_back(entry);
        }
    }
}

// Target slots are only added, while a mapping with a known source is redirected. If a source went
// to slot 5 and now goes to slot 9, its mapping says 9, and a 5 already in slots stays there.
void mergeMappings(InstallManifest& record, const std::vector<GenusSlotMapping>& mappings) {
    for (const GenusSlotMapping& m : mappings) record.slots.insert(m.target());
    for (const GenusSlotMapping& m : mappings) {
        bool replaced = false;
        for (GenusSlotMapping& stored : record.mappings) {
            if (stored.source() != m.source()) continue;
            stored.targetGenus = m.targetGenus;
            stored.targetSlot = m.targetSlot;
            replaced = true;
            break;
        }
        if (!replaced) record.mappings.push_back(m);
    }
}

// Puts one written file back; what cannot be put back becomes a failure. A temporary copy that is
// still the only one of the old content goes to keptCopies.
void undoWrite(InstallWriter& writer, const InstallFileEntry& entry, const fs::Path& target,
               const std::string& tempBackup, std::vector<FileFailure>& failures, std::vector<fs::Path>& keptCopies) {
    const std::string& backup = entry.backupPath;
    // Two kinds of copy may exist: the backup named in the entry, which is preferred throughout,
    // and the temporary one.
    const bool hasCopy = !backup.empty() || !tempBackup.empty();
    const char* const notRemoved = "could not remove the file this install wrote";
    const char* const notPutBack = "could not put the original file back";
    std::error_code ec;
    const fs::Status st = fs::symlinkStatus(target, ec);
    if (ec && !hasCopy && !entry.replacedExisting) {
        // Nothing is known about the file, so it cannot be said to be gone.
        failures.push_back({entry.name, entry.folderKey, notRemoved});
        return;
    }
    // A failed status check counts as absent from here on, so a copy, if there is one, is still
    // put back.
    const bool present = !ec && st.exists();
    std::string copyFrom;
    if (present) {
        if (entry.replacedExisting && !hasCopy) return;  // the old content was never changed
        // Without a recorded hash there is nothing to compare, and the file is undone as it
        // stands.
        if (!entry.sha1.empty()) {
            const Sha1Hex now = sha1OfFile(target);
            // A file that cannot be read may still hold this install's version: say so.
            if (now.empty()) {
                failures.push_back({entry.name, entry.folderKey, hasCopy ? notPutBack : notRemoved});
                if (backup.empty() && !tempBackup.empty()) keptCopies.push_back(tempBackup);
                return;
            }
            // Someone changed the file after this install wrote it: their version is left alone.
            if (now != entry.sha1) return;
        }
        if (!backup.empty()) {
            copyFrom = backup;
        } else if (!tempBackup.empty()) {
            copyFrom = tempBackup;
        } else {
            fs::remove(target, ec);
            // Removing a file that is already gone is not an error, so the second test asks what
            // matters: whether it is still there.
            if (ec || fs::exists(target)) failures.push_back({entry.name, entry.folderKey, notRemoved});
            return;
        }
    } else {
        copyFrom = !backup.empty() ? backup : tempBackup;
        // The file is gone and there is no copy to restore, so nothing is left to undo.
        if (copyFrom.empty()) return;
    }
    if (!fs::copyFile(copyFrom, target, true, ec)) {
        failures.push_back({entry.name, entry.folderKey, notPutBack});
        // Only without a regular backup is the temporary copy the last one; it is then reported so
        // that its folder is kept.
        if (backup.empty()) keptCopies.push_back(tempBackup);
        return;
    }
    // The original stands in its place again, so its backup copy is no longer needed. This must
    // follow a successful copy, or the old content could be lost.
    if (!backup.empty()) writer.dropBackupCopy(backup);
}

bool rollBack(InstallResult& result, InstallWriter& writer) {
    // Counted before undoing, because undoWrite adds to the same list. With 2 failures before and
    // 3 after, the message speaks of 2 files not installed and 1 not undone.
    const std::size_t failed = result.failures.size();
    const std::vector<InstallFileEntry>& entries = writer.entries();
    std::vector<fs::Path> keptCopies;
    // Goes from the last write to the first, so for a target written twice the hash of the later
    // write is compared first.
    for (std::size_t i = entries.size(); i-- > 0;)
        undoWrite(writer, entries[i], writer.targets()[i], writer.tempBackups()[i], result.failures, keptCopies);
    // With backups off the temporary copy is the only one left of a file not put back.
    const fs::Path kept = keptCopies.empty() ? fs::Path{} : writer.tempFolder();
    if (!keptCopies.empty()) writer.keepTempFolder();
    // Comes after the loop, which still reads the writer's entries by reference.
    writer.clearWrites();

    const std::size_t unrestored = result.failures.size() - failed;
    result.success = false;
    result.message = failed == 1 ? std::string("1 file could not be installed.")
                                 : std::to_string(failed) + " files could not be installed.";
    if (unrestored == 0) {
        result.message += " Nothing was installed.";
    } else {
        result.message += " The install was rolled back, but " + std::to_string(unrestored) +
                          (unrestored == 1 ? " file could not be removed." : " files could not be removed.");
    }
    if (!kept.empty()) result.message += onlyCopiesInTempText(kept);
    // The counts and file list are reset so the result does not claim files from an undone
    // install; the backups listed are those still held, plus the temporary copies kept.
    result.filesInstalled = 0;
    result.genomesInstalled = 0;
    result.creaturesInstalled = 0;
    result.installedFiles.clear();
    result.backups = writer.backupCopies();
    result.backups.insert(result.backups.end(), keptCopies.begin(), keptCopies.end());
    return false;
}

}  // namespace

bool commitOrRollBackInstall(InstallResult& result, InstallWriter& writer, const std::string& sourceName,
                             const BackupPolicy& policy, const fs::Path& sourcePath,
                             const std::vector<GenusSlotMapping>& mappings) {
    if (!result.failures.empty()) return rollBack(result, writer);
    // An install that wrote nothing is treated as a failure, and the added entry makes rollBack's
    // message count 1 file.
    if (result.filesInstalled == 0) {
        result.failures.push_back({sourceName, "", "the package contained no files to install"});
        return rollBack(result, writer);
    }
    // Without a record folder the install stands, but no record of it is written.
    if (policy.folder.empty()) return true;

    InstallManifest record;
    std::string reason;
    // A record that cannot be read whole is never replaced: it is the only way back to the files
    // its install replaced.
    if (readRecordFile(policy.folder, result.assignedGenus, result.assignedSlot, record, reason) ==
        RecordFileState::Unreadable) {
        result.failures.push_back({sourceName, "", unreadableRecordText(result.assignedGenus, result.assignedSlot, reason)});
        return rollBack(result, writer);
    }
    if (record.incomplete)
        result.warnings.push_back(
            "The install record for this slot is incomplete. Some files may not be removed or restored correctly.");
    mergeWrittenFiles(record, writer.entries());

    const std::string source = sourcePath.string();
    // A second package in the same slot is appended, as in "a + b"; the same path as before is not
    // repeated.
    if (record.loaded && !record.source.empty() && record.source != source)
        record.source += " + " + source;
    else
        record.source = source;
    record.installed = timestampText();
    record.loaded = true;
    record.hasPrimary = true;
    record.primaryGenus = result.assignedGenus;
    record.primarySlot = result.assignedSlot;
    mergeMappings(record, mappings);

    // True only once the record is written; otherwise the files are taken back, so that they do
    // not stay without a record.
    if (writeManifest(record, policy.folder, result.assignedGenus, result.assignedSlot)) return true;
    result.failures.push_back({sourceName, "", "the install record could not be saved"});
    return rollBack(result, writer);
}

}  // namespace qv
