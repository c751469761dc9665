/*
 * Takes a partly done reslot back in two stages. Moved breed files are grouped by folder and each
 * group returns to its old names; then the rewritten genomes, agents, exports and worlds are
 * restored from the undo folder's copies. Both stages append to one failures list and carry on, so
 * a single bad file does not keep the others from being restored.
 */
#include "records/reslot_rollback.h"

#include <map>
#include <string>
#include <utility>

#include "records/folder_keys.h"
#include "records/free_name.h"

namespace qv {

namespace {

// The folder a moved file's entry names, by folder key or by label; null when none is set.
const BreedFileFolder* folderOf(const std::vector<BreedFileFolder>& folders, const std::string& keyOrLabel) {
    for (const BreedFileFolder& f : folders)
        if (f.folderKey == keyOrLabel || f.label == keyOrLabel) return &f;
    return nullptr;
}

// Two passes are needed because one file's old name may be another's current name. After a swap of
// a and b, renaming b straight to a would meet the other file, so the first pass parks both under
// temporary names and the second hands out the old ones. A file that cannot be parked keeps its
// current name and takes no part in the second pass.
void moveGroupBack(const BreedFileFolder& folder, const std::vector<const MovedFile*>& group,
                   std::vector<FileFailure>& failures) {
    const fs::Path& dir = folder.dir;
    std::vector<std::pair<const MovedFile*, fs::Path>> parked;
    for (const MovedFile* m : group) {
        fs::Path current = dir / m->currentName;
        fs::Path temp;
        std::error_code ec;
        if (renameToFreeName(current, current, ".qvn-moving", temp, ec))
            parked.emplace_back(m, temp);
        else
            failures.push_back(
                {m->currentName, folder.label, "could not be moved back: " + fs::changeFailureText(dir, ec)});
    }
    for (const auto& [m, temp] : parked) {
        fs::Path old = dir / m->oldName;
        std::string tempName = temp.filename().native();
        std::error_code ec;
        std::error_code statusEc;
        // The link itself is examined, so a dangling link at the old name also counts as occupying
        // it.
        bool occupied = fs::symlinkStatus(old, statusEc).exists();
        if (!occupied) {
            if (fs::renameNoReplace(temp, old, ec)) continue;
            // A file can appear between the check and the rename; the refusal is then reported as
            // an occupied name, not as a folder problem.
            occupied = ec == std::errc::file_exists;
        }
        if (occupied)
            failures.push_back({m->oldName, folder.label,
                                "could not be restored because the destination is occupied. This breed's copy "
                                "remains as " +
                                    tempName});
        else
            failures.push_back({m->currentName, folder.label,
                                "Could not restore the original filename (" + fs::changeFailureText(dir, ec) +
                                    "). Rename '" + tempName + "' manually."});
    }
}

// The key of the folder a changed file lies in: the C3 one when it lies in that game's folder.
std::string gameKey(const fs::Path& file, const GameDirectories* c3, fs::Path GameDirectories::*folder,
                    const std::string& key) {
    // Both paths are normalised lexically, so a spelling with . or .. parts still matches. For the
    // key Genetics, a file in C3's genetics folder gives C3_Genetics and a file elsewhere
    // Genetics.
    if (c3 && !(c3->*folder).empty() && file.parent_path().lexically_normal() == (c3->*folder).lexically_normal())
        return "C3_" + key;
    return key;
}

}  // namespace

void rollBackReslot(UndoFolder& undo, const std::vector<MovedFile>& moved, const std::set<fs::Path>& genomes,
                    const std::vector<fs::Path>& agents, const std::vector<fs::Path>& exports,
                    const std::vector<fs::Path>& worlds, const GameDirectories& ds, const GameDirectories* c3,
                    std::vector<FileFailure>& failures) {
    // The groups below point into this vector and into moved, so neither may change until the
    // moves are done.
    std::vector<BreedFileFolder> folders = breedFileFolders(ds, c3);
    // Grouped by folder, in the order of the folders' labels.
    std::map<std::string, std::pair<const BreedFileFolder*, std::vector<const MovedFile*>>> groups;
    for (const MovedFile& m : moved) {
        const BreedFileFolder* folder = folderOf(folders, m.folderKey);
        if (!folder) continue;
        auto& group = groups[folder->label];
        group.first = folder;
        group.second.push_back(&m);
    }
    for (const auto& [label, group] : groups) moveGroupBack(*group.first, group.second, failures);

    for (const fs::Path& genome : genomes)
        restoreChangedFile(undo, failures, genome, gameKey(genome, c3, &GameDirectories::genetics, "Genetics"));
    for (const fs::Path& agent : agents)
        restoreChangedFile(undo, failures, agent, gameKey(agent, c3, &GameDirectories::resourceFiles, "My Agents"));
    for (const fs::Path& exported : exports)
        restoreChangedFile(undo, failures, exported,
                           gameKey(exported, c3, &GameDirectories::exportedCreatures, "My Creatures"));
    // The label takes the name two levels above the file: W1/Genetics/x.gen gives Worlds/W1.
    for (const fs::Path& world : worlds)
        restoreChangedFile(undo, failures, world, "Worlds/" + world.parent_path().parent_path().filename().native());
}

}  // namespace qv
