#include "records/undo_folder.h"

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

std::string fileNameOf(const fs::Path& p) { return p.filename().native(); }

}  // namespace

UndoFolder::UndoFolder(std::function<std::string()> stamp) : stamp_(std::move(stamp)) {
    if (!stamp_) stamp_ = timestampText;
}

UndoFolder::~UndoFolder() { dispose(); }

void UndoFolder::dispose() {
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
        fs::Path candidate = temp / (n == 1 ? base : base + "-" + std::to_string(n));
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
    fs::Path key = source.lexically_normal();
    if (copies.count(key)) return true;
    if (!fs::exists(source)) return true;
    if (folder.empty() && !makeFolder(error)) return false;
    fs::Path copy = folder / (std::to_string(nextNumber) + "-" + fileNameOf(source));
    std::error_code ec;
    if (!fs::copyFile(source, copy, true, ec, fs::Access::OwnerOnly)) {
        error = ec.message();
        return false;
    }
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
    failures.push_back({fileNameOf(target), label, message});
}

namespace {

// Copies of one breed into the backup folder; the first file-system error ends the whole backup.
class BreedBackup {
public:
    BreedBackup(const fs::Path& backupFolder, std::vector<fs::Path>& list) : root_(backupFolder), list_(list) {}

    bool exists(const fs::Path& p, bool& there) {
        std::error_code ec;
        there = fs::status(p, ec).exists();
        return !ec;
    }

    bool copy(const fs::Path& source, const std::string& subfolder, const fs::Path& name) {
        std::error_code ec;
        fs::Path destination = root_ / subfolder;
        fs::createDirectories(destination, ec);
        if (ec) return false;
        fs::Path copy = destination / name;
        if (!fs::copyFile(source, copy, true, ec)) return false;
        list_.push_back(copy);
        return true;
    }

    bool copyWithCompanion(const fs::Path& folder, const std::string& name, const std::string& subfolder) {
        if (folder.empty() || !isPlainFileName(name)) return true;
        fs::Path source = folder / name;
        bool there = false;
        if (!exists(source, there)) return false;
        if (!there) return true;
        if (!copy(source, subfolder, name)) return false;
        fs::Path companion = genomeCompanionPath(source);
        return companion.empty() || copy(companion, subfolder, companion.filename());
    }

private:
    fs::Path root_;
    std::vector<fs::Path>& list_;
};

}  // namespace

bool backUpBreedFiles(const BreedInfo& breed, const GameDirectories& ds, const GameDirectories* c3,
                      const fs::Path& backupFolder, std::vector<fs::Path>& backupList, const BackupPolicy& policy) {
    if (backupFolder.empty()) return true;
    std::error_code ec;
    fs::createDirectories(backupFolder, ec);
    if (ec) return false;
    BreedBackup backup(backupFolder, backupList);
    fs::Path c3Genetics = c3 ? c3->genetics : fs::Path{};

    if (!breed.dsGenome.empty() && !backup.copyWithCompanion(ds.genetics, breed.dsGenome, "Genetics")) return false;
    if (!breed.c3Genome.empty() && !backup.copyWithCompanion(c3Genetics, breed.c3Genome, "C3_Genetics")) return false;
    for (const GenomeFileEntry& extra : breed.extraGenomes) {
        bool ok = extra.inDS ? backup.copyWithCompanion(ds.genetics, extra.fileName, "Genetics")
                             : backup.copyWithCompanion(c3Genetics, extra.fileName, "C3_Genetics");
        if (!ok) return false;
    }

    std::set<SlotKey> slots{{breed.genus, breed.slot}};
    std::set<std::string> overlayNames = overlayNamesForSlots(policy.folder, slots);
    for (const BreedFileFolder& folder : breedFileFolders(ds, c3)) {
        std::string error;
        std::vector<std::string> names = breedFilesAt(folder.dir, slots, folder.extensions,
                                                      folder.isOverlay ? &overlayNames : nullptr, folder.game, &error);
        if (!error.empty()) return false;
        for (const std::string& name : names) {
            bool there = false;
            if (!backup.exists(folder.dir / name, there)) return false;
            if (there && !backup.copy(folder.dir / name, folder.folderKey, name)) return false;
        }
    }

    for (const AgentFileEntry& agent : breed.agentFiles) {
        fs::Path folder = agent.inDS ? ds.resourceFiles : (c3 ? c3->resourceFiles : fs::Path{});
        if (folder.empty() || !isPlainFileName(agent.fileName)) continue;
        bool there = false;
        if (!backup.exists(folder / agent.fileName, there)) return false;
        if (there && !backup.copy(folder / agent.fileName, agent.inDS ? "My Agents" : "C3_My Agents", agent.fileName))
            return false;
    }
    return true;
}

bool backUpFilesInto(const std::vector<fs::Path>& files, const fs::Path& backupFolder, const std::string& subfolder,
                     std::vector<fs::Path>& backupList) {
    if (backupFolder.empty()) return true;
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
        std::string name = fileNameOf(copy);
        std::string key = fileNameOf(copy.parent_path());
        fs::Path gameFolder = folderForKey(key, ds, c3);
        if (gameFolder.empty()) {
            failures.push_back({name, key, "cannot be restored because its original folder is unknown"});
            continue;
        }
        fs::Path target = gameFolder / name;
        if (fs::exists(target)) continue;
        std::error_code ec;
        fs::createDirectories(gameFolder, ec);
        // A folder that could not be made is refused by the nearest one above it that exists.
        fs::Path refusing = ec ? fs::refusingAncestor(gameFolder) : gameFolder;
        // Never over a file that appeared in the meantime.
        if (!ec) fs::copyFile(copy, target, false, ec);
        if (ec) failures.push_back({name, key, "could not be put back: " + fs::changeFailureText(refusing, ec)});
    }
}

}  // namespace qv
