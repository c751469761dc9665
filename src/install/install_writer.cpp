/*
 * Takes a file from name check to recorded entry: writeBytes and copyIn wrap their content in an
 * atomically writer and pass it to writeFile, which settles the on-disk spelling, saves a file
 * about to be replaced, runs the writer and calls recordWrite. Copies go to the backup folder when
 * one is set, otherwise to a temporary folder made on first need. entries_, targets_ and
 * tempBackups_ grow together and share the index held in entryIndex_. Destruction deletes the
 * temporary folder, so restoring from it has to happen while the writer is alive.
 */
#include "install/install_writer.h"

#include <algorithm>
#include <random>
#include <string_view>

#include "base/text.h"

namespace qv {

namespace {

// makeInstallTempFolder names its folder with this prefix and removeInstallTempFolder deletes
// nothing without it, so both must go on using the same constant.
constexpr std::string_view TempFolderPrefix = "qvn_install_";

bool holdsTabOrLineBreak(std::string_view name) { return name.find_first_of("\t\n\r") != std::string_view::npos; }

// Copies the file that is about to be replaced into folder / folderKey; empty on failure.
std::string keepCopy(const fs::Path& target, const fs::Path& folder, const std::string& folderKey,
                     fs::Access access = fs::Access::Shared) {
    // The key becomes a folder name under the backup root, so anything but a plain name is turned
    // away before a path is built from it.
    if (!isPlainFileName(folderKey)) return {};
    std::error_code ec;
    const fs::Path copyFolder = folder / folderKey;
    fs::createDirectories(copyFolder, ec, access);
    if (ec) return {};
    const fs::Path copy = copyFolder / target.filename();
    if (!fs::copyFile(target, copy, true, ec, access)) return {};
    return copy.string();
}

// An install that kept no copy leaves no empty backup folder: only empty folders go, never a file.
void removeEmptyBackupFolder(const fs::Path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    for (const fs::DirEntry& entry : fs::listDirectory(folder, ec)) {
        std::error_code ignored;
        if (entry.type == fs::FileType::directory && isPlainFileName(entry.name)) {
            std::vector<fs::DirEntry> inside = fs::listDirectory(folder / entry.name, ignored);
            // Looking one level down is enough, because keepCopy stores its files as folder / key
            // / file name.
            if (!ignored && inside.empty()) fs::remove(folder / entry.name, ignored);
        }
    }
    if (ec) return;
    // Listed afresh, since the first listing still names the subfolders just removed.
    std::vector<fs::DirEntry> left = fs::listDirectory(folder, ec);
    if (!ec && left.empty()) fs::remove(folder, ec);
}

}  // namespace

InstallWriter::InstallWriter(fs::Path backupFolder, std::vector<FileFailure>& failures)
    : backupFolder_(std::move(backupFolder)), failures_(failures) {}

// The temporary folder goes with the writer unless keepTempFolder has cleared the member first.
InstallWriter::~InstallWriter() {
    if (!tempFolder_.empty()) removeInstallTempFolder(tempFolder_);
    removeEmptyBackupFolder(backupFolder_);
}

// Returns false so that a caller can report the failure and leave in one statement.
bool InstallWriter::refuse(const std::string& name, const std::string& folderKey, const std::string& reason) {
    failures_.push_back({name, folderKey, reason});
    return false;
}

bool InstallWriter::writeFile(const fs::Path& folder, const std::string& folderKey, const std::string& name,
                              const Writer& writer, const Sha1Hex& presetSha1) {
    if (!isPlainFileName(name)) return refuse(name, folderKey, "invalid filename");
    if (holdsTabOrLineBreak(name)) return refuse(name, folderKey, "the filename contains a tab or line break");
    // An unset folder would put the file into whatever the working folder happens to be.
    if (folder.empty()) return refuse(name, folderKey, "could not create the destination folder: no folder is set");
    std::error_code ec;
    fs::createDirectories(folder, ec);
    if (ec) return refuse(name, folderKey, "could not create the destination folder: " + fs::changeFailureText(fs::refusingAncestor(folder), ec));

    // Resolved only after the folder exists, because actualName lists a folder once and then
    // answers from its cache.
    const std::string actual = actualName(folder, name);
    const fs::Path target = folder / actual;
    // One key per file whatever the case: folder key "Genetics" and name "Norn.gen" give
    // "genetics/norn.gen", so a later write of "NORN.GEN" finds the same entry.
    const std::string key = toLowerAscii(folderKey + "/" + actual);

    bool existedBefore = false;
    Sha1Hex previousSha1;
    std::string backupPath;
    std::string tempBackup;
    const auto known = entryIndex_.find(key);
    // An earlier write of this install that kept the old content needed no copy; one that changes
    // it does, or a rollback would take the changed file for the old one.
    const bool firstChange = known != entryIndex_.end() && entries_[known->second].replacedExisting &&
                             entries_[known->second].backupPath.empty() && tempBackups_[known->second].empty();
    // Other repeat writes take no copy: either the first one already holds the content from before
    // the install, or this install created the file and there is nothing older to save.
    if (known == entryIndex_.end() || firstChange) {
        const fs::Status st = fs::symlinkStatus(target, ec);
        // Replacing something whose state is unknown could lose it without a copy.
        if (ec) return refuse(name, folderKey, "could not back up the existing file");
        if (st.exists()) {
            previousSha1 = sha1OfFile(target);
            if (!backupFolder_.empty()) {
                backupPath = keepCopy(target, backupFolder_, folderKey);
                if (backupPath.empty()) return refuse(name, folderKey, "could not back up the existing file");
                // Listed before the write starts; dropBackupCopy takes it off again if the copy
                // turns out not to be needed.
                backupCopies_.push_back(backupPath);
            } else {
                // Made once and then shared by the later writes of this install.
                if (tempFolder_.empty()) tempFolder_ = makeInstallTempFolder();
                if (tempFolder_.empty()) return refuse(name, folderKey, "could not back up the existing file");
                tempBackup = keepCopy(target, tempFolder_, folderKey, fs::Access::OwnerOnly);
                if (tempBackup.empty()) return refuse(name, folderKey, "could not back up the existing file");
            }
            existedBefore = true;
        }
    }

    std::string error;
    if (writer(target, error)) {
        Sha1Hex sha1;
        try {
            sha1 = presetSha1.empty() ? sha1OfFile(target) : presetSha1;
        } catch (...) {
            // The file is written: recorded before the throw goes on, so the rollback it leads to
            // finds it (without a hash, it is taken as this install's own).
            recordWrite(key, folderKey, actual, {}, backupPath, existedBefore, previousSha1, target, tempBackup);
            throw;
        }
        // Identical content makes the copy redundant. The entry then says replacedExisting with no
        // copy, which is the state firstChange looks for: writing the same bytes and then
        // different ones takes the copy at the second write.
        if (!previousSha1.empty() && previousSha1 == sha1) {
            if (!backupPath.empty()) dropBackupCopy(backupPath);
            if (!tempBackup.empty()) fs::remove(tempBackup, ec);
            backupPath.clear();
            tempBackup.clear();
        }
        recordWrite(key, folderKey, actual, sha1, backupPath, existedBefore, previousSha1, target, tempBackup);
        return true;
    }

    // At most one of the two is set, and neither when nothing was saved in this call. An empty
    // previousSha1 means the old content could not be hashed, so the copy is put back without
    // comparing.
    const std::string& saved = !backupPath.empty() ? backupPath : tempBackup;
    // A failed write through a part file leaves the target alone; only a changed target needs its copy back.
    if (!saved.empty() && (previousSha1.empty() || sha1OfFile(target) != previousSha1)) {
        if (!fs::copyFile(saved, target, true, ec)) {
            // The old content could not be put back, so the write is recorded with its copy
            // although it failed; otherwise a rollback would not know about this file.
            recordWrite(key, folderKey, actual, sha1OfFile(target), backupPath, true, previousSha1, target, tempBackup);
            return refuse(name, folderKey, error.empty() ? "write failed" : error);
        }
    }
    // The target holds its old content here, so the copy has no further use.
    if (!backupPath.empty()) dropBackupCopy(backupPath);
    return refuse(name, folderKey, error.empty() ? "write failed" : error);
}

// The hash is taken from the bytes in memory, which spares writeFile reading the target back. The
// lambda holds only a view of them, which is enough because writeFile runs it before returning.
bool InstallWriter::writeBytes(const fs::Path& folder, const std::string& folderKey, const std::string& name,
                               ByteView bytes) {
    const std::string_view data = asChars(bytes);
    Writer inner = [data](const fs::Path& part, std::string& error) {
        std::error_code ec;
        if (fs::writeNewFile(part, data, ec)) return true;
        if (ec) error = fs::changeFailureText(part.parent_path(), ec);
        return false;
    };
    return writeFile(folder, folderKey, name, atomically(std::move(inner)), sha1OfBytes(data));
}

// Passes no preset hash, so writeFile hashes the finished target. The source is captured by
// reference and must stay valid during the call.
bool InstallWriter::copyIn(const fs::Path& source, const fs::Path& folder, const std::string& folderKey,
                           const std::string& name) {
    Writer inner = [&source](const fs::Path& part, std::string& error) {
        std::error_code ec;
        if (fs::copyFile(source, part, false, ec)) return true;
        error = fs::changeFailureText(part.parent_path(), ec);
        return false;
    };
    return writeFile(folder, folderKey, name, atomically(std::move(inner)));
}

// The part file sits beside its target, so the final rename stays within one folder and the target
// changes only once the content is complete.
InstallWriter::Writer InstallWriter::atomically(Writer inner) {
    return [inner = std::move(inner)](const fs::Path& target, std::string& error) {
        fs::Path part = target;
        part += ".qvn-part";
        bool seenFree = false;
        // Tries ".qvn-part", then ".qvn-part-2", ".qvn-part-3" and so on until a name is free or
        // its state cannot be read.
        for (unsigned long counter = 2;; ++counter) {
            std::error_code ec;
            // A link, even a dangling one, is something: the part file is never written through it.
            const fs::Status st = fs::symlinkStatus(part, ec);
            if (ec) break;
            if (!st.exists()) {
                seenFree = true;
                break;
            }
            part = target;
            part += ".qvn-part-" + std::to_string(counter);
        }
        std::error_code ec;
        if (!inner(part, error)) {
            // A name not seen free may hold someone else's file.
            if (seenFree) fs::remove(part, ec);
            return false;
        }
        // The inner writer succeeded, so the part file is this install's own and can be removed if
        // the rename fails.
        if (!fs::rename(part, target, ec)) {
            error = fs::changeFailureText(target.parent_path(), ec);
            std::error_code ignored;
            fs::remove(part, ignored);
            return false;
        }
        return true;
    };
}

// The folder is listed on the first request only; names asked for later are added to the cache, so
// two new names differing only in case share the first spelling.
std::string InstallWriter::actualName(const fs::Path& folder, const std::string& name) {
    std::map<std::string, std::string>& names = nameCache_[folder.string()];
    if (names.empty()) {
        std::error_code ec;
        for (const fs::DirEntry& entry : fs::listDirectory(folder, ec))
            names.emplace(toLowerAscii(entry.name), entry.name);
    }
    // emplace keeps an existing pair: with "Norn.gen" cached, asking for "NORN.GEN" returns
    // "Norn.gen".
    return names.emplace(toLowerAscii(name), name).first->second;
}

std::string InstallWriter::prepareName(const fs::Path& folder, const std::string& name) {
    std::error_code ec;
    if (!folder.empty()) fs::createDirectories(folder, ec);
    return actualName(folder, name);
}

// A repeat write updates the existing entry's hash but leaves replacedExisting and replacedSha1
// alone, as they describe the file before the install.
void InstallWriter::recordWrite(const std::string& key, const std::string& folderKey, const std::string& actual,
                                const Sha1Hex& sha1, const std::string& backupPath, bool existedBefore,
                                const Sha1Hex& previousSha1, const fs::Path& target, const std::string& tempBackup) {
    if (auto it = entryIndex_.find(key); it != entryIndex_.end()) {
        InstallFileEntry& entry = entries_[it->second];
        entry.sha1 = sha1;
        // The first copy of the old content taken after the entry was made.
        if (entry.backupPath.empty() && tempBackups_[it->second].empty()) {
            entry.backupPath = backupPath;
            tempBackups_[it->second] = tempBackup;
        }
        return;
    }
    // The index is the size before the push, so the three lists below must each grow by one here.
    entryIndex_.emplace(key, entries_.size());
    InstallFileEntry entry;
    entry.folderKey = folderKey;
    entry.name = actual;
    entry.sha1 = sha1;
    entry.replacedExisting = existedBefore;
    entry.backupPath = backupPath;
    entry.replacedSha1 = previousSha1;
    entries_.push_back(std::move(entry));
    targets_.push_back(target);
    tempBackups_.push_back(tempBackup);
}

void InstallWriter::dropBackupCopy(const std::string& path) {
    std::error_code ec;
    fs::remove(path, ec);
    std::erase(backupCopies_, fs::Path(path));
}

// The lists and their index are emptied together, since an index left behind would point past the
// end. Failures, the name cache and backupCopies_ stay.
void InstallWriter::clearWrites() {
    entries_.clear();
    targets_.clear();
    tempBackups_.clear();
    entryIndex_.clear();
    if (!tempFolder_.empty()) removeInstallTempFolder(tempFolder_);
    tempFolder_.clear();
}

fs::Path makeInstallTempFolder() {
    std::error_code ec;
    const fs::Path systemTemp = fs::tempDirectoryPath(ec);
    // Without a temporary folder no copy can be kept; the caller refuses the write.
    if (ec || systemTemp.empty()) return {};
    std::random_device device;
    std::mt19937 engine(device());
    // This range gives six digits without padding.
    std::uniform_int_distribution<int> digits(100000, 999999);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const fs::Path candidate = systemTemp / (std::string(TempFolderPrefix) + std::to_string(digits(engine)));
        // False without an error moves on to another number, so a folder is returned only when
        // this call created it.
        if (fs::createDirectory(candidate, ec, fs::Access::OwnerOnly)) return candidate;
        if (ec) return {};
    }
    return {};
}

// Does nothing for an empty path, a missing folder or a name without the prefix, because removeAll
// takes the whole tree.
void removeInstallTempFolder(const fs::Path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    const fs::Status st = fs::symlinkStatus(folder, ec);
    if (ec || !st.exists()) return;
    if (!folder.filename().string().starts_with(TempFolderPrefix)) return;
    fs::removeAll(folder, ec);
}

}  // namespace qv
