/*
 * Copies a breed's genomes, its slot's breed files and its agent files into the backup folder,
 * each under a subfolder named by its folder key, so that the copies can later be traced to their
 * game folders. Files that are absent are skipped, while a file-system error stops the backup at
 * once. The linked variant repeats this for the breeds in further slots and reports failure
 * through its error text.
 */
#include "reslot/breed_backup.h"

#include <set>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/genome.h"
#include "records/folder_keys.h"
#include "records/install_records.h"
#include "services/breed_file_search.h"

namespace qv {

namespace {

// Copies of one breed into the backup folder; the first file-system error ends the whole backup.
class BreedBackup {
public:
    // The list belongs to the caller and grows with each copy, so after a failure it still names
    // the copies already made.
    BreedBackup(const fs::Path& backupFolder, std::vector<fs::Path>& list) : root_(backupFolder), list_(list) {}

    // The result tells whether the status could be read, and there whether something exists.
    // Keeping them apart lets callers skip a missing file yet stop on one they could not examine.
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
        // An existing copy of the same name is overwritten; a file copied twice therefore lies
        // there once but is listed twice.
        if (!fs::copyFile(source, copy, true, ec)) return false;
        list_.push_back(copy);
        return true;
    }

    bool copyWithCompanion(const fs::Path& folder, const std::string& name, const std::string& subfolder) {
        // An unset folder or a name that isPlainFileName rejects counts as nothing to copy, not as
        // a failure. The name is joined to the folder only after this check.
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
    // Without C3 this stays empty, which makes copyWithCompanion skip the C3 genomes.
    fs::Path c3Genetics = c3 ? c3->genetics : fs::Path{};

    if (!breed.dsGenome.empty() && !backup.copyWithCompanion(ds.genetics, breed.dsGenome, "Genetics")) return false;
    if (!breed.c3Genome.empty() && !backup.copyWithCompanion(c3Genetics, breed.c3Genome, "C3_Genetics")) return false;
    for (const GenomeFileEntry& extra : breed.extraGenomes) {
        bool ok = extra.inDS ? backup.copyWithCompanion(ds.genetics, extra.fileName, "Genetics")
                             : backup.copyWithCompanion(c3Genetics, extra.fileName, "C3_Genetics");
        if (!ok) return false;
    }

    std::set<SlotKey> slots{{breed.genus, breed.slot}};
    // Overlay files are looked up by the names the install records hold for this slot; the other
    // folders get no such list.
    std::set<std::string> overlayNames = overlayNamesForSlots(policy.folder, slots);
    for (const BreedFileFolder& folder : breedFileFolders(ds, c3)) {
        std::string error;
        std::vector<std::string> names = breedFilesAt(folder.dir, slots, folder.extensions,
                                                      folder.isOverlay ? &overlayNames : nullptr, folder.game, &error);
        // A folder that could not be searched fails the backup, since its files would otherwise be
        // left out unnoticed.
        if (!error.empty()) return false;
        for (const std::string& name : names) {
            bool there = false;
            // A file may have vanished since the folder was listed; it is then skipped.
            if (!backup.exists(folder.dir / name, there)) return false;
            if (there && !backup.copy(folder.dir / name, folder.folderKey, name)) return false;
        }
    }

    for (const AgentFileEntry& agent : breed.agentFiles) {
        fs::Path folder = agent.inDS ? ds.resourceFiles : (c3 ? c3->resourceFiles : fs::Path{});
        if (folder.empty() || !isPlainFileName(agent.fileName)) continue;
        bool there = false;
        if (!backup.exists(folder / agent.fileName, there)) return false;
        // Separate subfolders keep agents of the same name in both games from overwriting each
        // other's copy.
        if (there && !backup.copy(folder / agent.fileName, agent.inDS ? "My Agents" : "C3_My Agents", agent.fileName))
            return false;
    }
    return true;
}

std::vector<const BreedInfo*> backUpBreedAndLinks(const BreedInfo& breed, const std::vector<SlotKey>& slots,
                                                  const SlotGrid& grid, const GameDirectories& ds,
                                                  const GameDirectories* c3, const fs::Path& backupFolder,
                                                  std::vector<fs::Path>& backupList, const BackupPolicy& policy,
                                                  std::string& error) {
    error.clear();
    std::vector<const BreedInfo*> linked;
    if (!backUpBreedFiles(breed, ds, c3, backupFolder, backupList, policy)) {
        error = "Failed to create backup";
        return linked;
    }
    // The first slot is passed over because the breed itself was copied above: with slots 7, 9 and
    // 12, only 9 and 12 are looked up. Empty cells are skipped.
    for (std::size_t i = 1; i < slots.size(); ++i) {
        const SlotGrid::Cell& cell = grid.at(slots[i].first, slots[i].second);
        if (!cell) continue;
        // The pointer refers into the grid, so the result is valid only while the grid's cells
        // stay unchanged. It is added before the copying, so after a failure the last entry is the
        // breed that failed.
        linked.push_back(&*cell);
        std::vector<fs::Path> copies;
        bool ok = backUpBreedFiles(*cell, ds, c3, backupFolder, copies, policy);
        // Appended before ok is tested, so the copies of a partly backed-up breed are listed too.
        backupList.insert(backupList.end(), copies.begin(), copies.end());
        if (!ok) {
            error = "Failed to create backup for slot " + slotDisplayText(slots[i].second);
            return linked;
        }
    }
    return linked;
}

}  // namespace qv
