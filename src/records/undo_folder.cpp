/*
 * Keeps and restores two sets of copies. For the undo folder, keepCopy must run before a file is
 * first rewritten; restoreChangedFile later finds the copy by the file's normalised path, and
 * dispose removes the folder unless a restore failed. For the backup folder, backUpFilesInto sorts
 * copies into subfolders and putBackBackups reads the subfolder's name to find the game folder
 * again.
 */
#include "records/undo_folder.h"

#include "base/paths.h"
#include "base/text.h"
#include "formats/genome.h"
#include "records/backup_policy.h"
#include "records/folder_keys.h"
#include "records/free_name.h"
#include "records/install_records.h"
#include "services/breed_file_search.h"

namespace qv {

namespace {

constexpr std::uint64_t LastFolderNumber = 998;

}  // namespace

UndoFolder::UndoFolder(std::function<std::string()> stamp) : stamp_(std::move(stamp)) {
    // Calling an empty std::function throws, so makeFolder relies on a stamp being set here.
    if (!stamp_) stamp_ = timestampText;
}

UndoFolder::~UndoFolder() { dispose(); }

void UndoFolder::dispose() {
    // The path is forgotten below even when the folder stays on disk, so a caller that wants to
    // name it must read it before disposing. Clearing it also makes a second call, such as the
    // destructor's, do nothing.
    if (!folder.empty() && !holdsUnrestored) {
        std::error_code ec;
        fs::removeAll(folder, ec);
    }
    folder.clear();
    copies.clear();
}

bool UndoFolder::makeFolder(std::string& error) {
    std::error_code ec;
    fs::Path temp = fs::tempDirectoryPath(ec);
    if (ec || temp.empty()) {
        error = "there is nowhere to put a copy of it: " + ec.message();
        return false;
    }
    std::string base = "Quorvane-undo-" + stamp_();
    for (std::uint64_t n = 1; n <= LastFolderNumber; ++n) {
        // The first try uses the bare name, the second ends in -2, and the last in -998.
        fs::Path candidate = temp / (n == 1 ? base : base + "-" + std::to_string(n));
        // Only a folder newly made here is accepted, because dispose deletes it with all its
        // contents. False without an error code means the name is taken, so the next number is
        // tried; an error code ends the search.
        if (fs::createDirectory(candidate, ec, fs::Access::OwnerOnly)) {
            folder = candidate;
            return true;
        }
        if (ec) {
            error = "a folder to hold a copy of it could not be made: " + ec.message();
            return false;
        }
    }
    error = "a folder to hold a copy of it could not be made: every name tried was already in use";
    return false;
}

bool UndoFolder::keepCopy(const fs::Path& source, std::string& error) {
    // Two spellings of one path share a key, and the first copy wins: a second call after the file
    // was rewritten must not replace the original content with the new.
    fs::Path key = source.lexically_normal();
    if (copies.count(key)) return true;
    if (!fs::exists(source)) return true;
    if (folder.empty() && !makeFolder(error)) return false;
    // The number keeps files of the same name from different folders apart, as in 1-a.gen and
    // 2-a.gen.
    fs::Path copy = folder / (std::to_string(nextNumber) + "-" + lastPathComponent(source));
    std::error_code ec;
    if (!fs::copyFile(source, copy, true, ec, fs::Access::OwnerOnly)) {
        error = ec.message();
        return false;
    }
    // The number advances only after a success, so the next copy reuses a failed one's number and
    // may overwrite what it left under the same name.
    ++nextNumber;
    copies.emplace(key, copy);
    return true;
}

std::string onlyCopiesInTempText(const fs::Path& folder) {
    return " Backups are off: the only copies of the originals are in " + folder.string() +
           ", in the system's temporary folder, which a restart may empty. Copy that folder somewhere safe first.";
}

void restoreChangedFile(UndoFolder& undo, std::vector<FileFailure>& failures, const fs::Path& target,
                        const std::string& label) {
    std::string reason;
    auto found = undo.copies.find(target.lexically_normal());
    if (found == undo.copies.end()) {
        reason = "no copy of it was made before it was changed";
    } else {
        // The temporary name is taken only when nothing lies there, so no user's file is overwritten.
        std::error_code ec;
        fs::Path temp;
        // The loop moves on when a name is occupied, including one taken between the check and the
        // copy. Another copy error ends it with temp empty and ec holding the reason.
        for (std::uint64_t n = 1;; ++n) {
            fs::Path candidate = suffixedPath(target, ".qvn-undo", n);
            std::error_code statusEc;
            if (fs::symlinkStatus(candidate, statusEc).exists()) continue;
            if (fs::copyFile(found->second, candidate, false, ec)) {
                temp = candidate;
                break;
            }
            if (ec != std::errc::file_exists) break;
        }
        if (temp.empty()) {
            reason = fs::changeFailureText(target.parent_path(), ec);
        } else if (fs::rename(temp, target, ec)) {
            return;
        } else {
            reason = fs::changeFailureText(target.parent_path(), ec);
            std::error_code ignored;
            fs::remove(temp, ignored);
        }
    }
    std::string message = "could not be changed back: " + reason;
    if (found != undo.copies.end()) {
        // The copy is now the only one of the original: the undo folder must outlive the operation.
        undo.holdsUnrestored = true;
        message += ". The original is kept at " + found->second.string();
    }
    failures.push_back({lastPathComponent(target), label, message});
}


bool backUpFilesInto(const std::vector<fs::Path>& files, const fs::Path& backupFolder, const std::string& subfolder,
                     std::vector<fs::Path>& backupList) {
    if (backupFolder.empty()) return true;
    // A failure is remembered but does not stop the loop, so as many files as possible are backed
    // up and backupList names just the copies that were made.
    bool ok = true;
    fs::Path destination = backupFolder / subfolder;
    for (const fs::Path& file : files) {
        if (!fs::exists(file)) continue;
        std::error_code ec;
        fs::createDirectories(destination, ec);
        if (ec) {
            ok = false;
            continue;
        }
        fs::Path copy = destination / file.filename();
        if (!fs::copyFile(file, copy, true, ec)) {
            ok = false;
            continue;
        }
        backupList.push_back(copy);
        fs::Path companion = genomeCompanionPath(file);
        if (companion.empty()) continue;
        fs::Path companionCopy = destination / companion.filename();
        if (fs::copyFile(companion, companionCopy, true, ec))
            backupList.push_back(companionCopy);
        else
            ok = false;
    }
    return ok;
}

void putBackBackups(const std::vector<fs::Path>& backupList, const GameDirectories& ds, const GameDirectories* c3,
                    std::vector<FileFailure>& failures) {
    for (const fs::Path& copy : backupList) {
        if (!fs::exists(copy)) continue;
        std::string name = lastPathComponent(copy);
        // The backup's subfolder doubles as the folder key: for C3_Genetics/a.gen the name is
        // a.gen and the key C3_Genetics. Copies nested deeper would yield the wrong key.
        std::string key = lastPathComponent(copy.parent_path());
        fs::Path gameFolder = folderForKey(key, ds, c3);
        if (gameFolder.empty()) {
            failures.push_back({name, key, "cannot be restored because its original folder is unknown"});
            continue;
        }
        fs::Path target = gameFolder / name;
        // A file already at its place wins over the backup, so this restores missing files but
        // never reverts changed ones.
        if (fs::exists(target)) continue;
        std::error_code ec;
        fs::createDirectories(gameFolder, ec);
        // A folder that could not be made is refused by the nearest one above it that exists.
        fs::Path refusing = ec ? fs::refusingAncestor(gameFolder) : gameFolder;
        // Never over a file that appeared in the meantime.
        if (!ec) fs::copyFile(copy, target, false, ec);
        // Both steps share ec: if the folder could not be made, the copy is skipped and that first
        // error is the one reported.
        if (ec) failures.push_back({name, key, "could not be put back: " + fs::changeFailureText(refusing, ec)});
    }
}

}  // namespace qv
