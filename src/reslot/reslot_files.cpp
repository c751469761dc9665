#include "reslot/reslot_files.h"

#include <set>

#include "base/text.h"
#include "formats/remap_file_name.h"
#include "records/free_name.h"

namespace qv {

namespace {

struct PendingMove {
    std::string oldName;
    std::string newName;
    fs::Path temp;
};

bool isThere(const fs::Path& p) {
    std::error_code ec;
    return fs::symlinkStatus(p, ec).exists();
}

}  // namespace

std::uint64_t moveSlotFiles(FileMoveContext& context, const fs::Path& folder, const std::vector<std::string>& fileNames,
                            const std::string& folderKey) {
    std::error_code ec;
    if (folder.empty() || !fs::status(folder, ec).isDirectory()) return 0;
    std::vector<FileFailure>& failures = context.result.failures;

    const std::vector<GenusSlotMapping> moving = movingMappings(context.mappings);
    std::set<std::string> leaving;
    std::vector<std::pair<std::string, std::string>> renames;
    for (const std::string& name : fileNames) {
        std::string newName = remapBreedFileNameOnly(name, moving);
        if (newName == name || !isPlainFileName(name) || !isPlainFileName(newName)) continue;
        if (!isThere(folder / name)) continue;
        leaving.insert(toLowerAscii(name));
        renames.emplace_back(name, newName);
    }

    std::vector<PendingMove> pending;
    std::set<fs::Path> reserved;  // temporary names chosen in this plan
    bool blocked = false;
    for (const auto& [name, newName] : renames) {
        if (isThere(folder / newName) && !leaving.count(toLowerAscii(newName))) {
            failures.push_back(
                {name, folderKey, "a file named " + newName + " is already there and does not belong to this breed"});
            blocked = true;
            continue;
        }
        fs::Path temp;
        for (std::uint64_t n = 1;; ++n) {
            temp = suffixedPath(folder / name, ".qvn-moving", n);
            if (!isThere(temp) && !reserved.count(temp)) break;
        }
        reserved.insert(temp);
        pending.push_back({name, newName, temp});
    }
    if (blocked || pending.empty()) return 0;

    // Everything a move records is made before the first rename, so that nothing between a rename
    // and its record can fail: a throw then leaves every file where this folder's undo looks for it.
    std::vector<MovedFile> records;
    records.reserve(pending.size());
    for (const PendingMove& move : pending) records.push_back({move.oldName, move.newName, folderKey});
    context.result.movedFiles.reserve(context.result.movedFiles.size() + pending.size());
    std::vector<const PendingMove*> parked;
    parked.reserve(pending.size());
    std::size_t done = 0;     // files given their new names in phase two
    std::size_t handled = 0;  // parked files this folder's undo has put back or counted as not back

    // Puts this folder's parked files back under their old names. Each file is counted before its
    // failure is written down, so that a throw in between cannot leave it uncounted.
    const auto unpark = [&] {
        for (auto it = parked.rbegin(); it != parked.rend(); ++it) {
            const bool back = fs::renameNoReplace((*it)->temp, folder / (*it)->oldName, ec);
            ++handled;
            if (back) continue;
            ++context.notRestored;
            failures.push_back({(*it)->oldName, folderKey,
                                "Rename '" + (*it)->temp.string() + "' to the original filename manually."});
        }
    };
    // Takes the new names given so far back to the temporary ones, then every file to its old name.
    const auto unname = [&] {
        std::vector<bool> stuck(parked.size(), false);
        for (std::size_t i = done; i-- > 0;) {
            const PendingMove& move = *parked[i];
            if (fs::renameNoReplace(folder / move.newName, move.temp, ec)) continue;
            stuck[i] = true;
            ++handled;
            ++context.notRestored;
            failures.push_back(
                {move.oldName, folderKey, "Rename '" + move.newName + "' to the original filename manually."});
        }
        for (std::size_t i = parked.size(); i-- > 0;) {
            if (stuck[i]) continue;
            const PendingMove& move = *parked[i];
            const bool taken = isThere(folder / move.oldName);
            const bool back = !taken && fs::renameNoReplace(move.temp, folder / move.oldName, ec);
            ++handled;
            if (back) continue;
            ++context.notRestored;
            if (taken)
                failures.push_back({move.oldName, folderKey,
                                    "could not be restored because the destination is occupied. This breed's copy "
                                    "remains as " +
                                        move.temp.string()});
            else
                failures.push_back({move.oldName, folderKey,
                                    "Rename '" + move.temp.string() + "' to the original filename manually."});
        }
    };

    bool naming = false;    // phase two has begun
    bool undoing = false;   // this folder's own undo has begun: a throw in it is not undone again
    try {
        // Phase one: every file leaves for its temporary name, so a name given up is free in phase two.
        bool phaseOneFailed = false;
        for (const PendingMove& move : pending) {
            if (fs::renameNoReplace(folder / move.oldName, move.temp, ec)) {
                parked.push_back(&move);
            } else {
                failures.push_back({move.oldName, folderKey, fs::changeFailureText(folder, ec)});
                phaseOneFailed = true;
            }
        }
        if (phaseOneFailed) {
            undoing = true;
            unpark();
            return 0;
        }

        // Phase two: each file takes its new name; never over a file that appeared in between.
        naming = true;
        for (; done < parked.size(); ++done) {
            const PendingMove& move = *parked[done];
            if (!fs::renameNoReplace(move.temp, folder / move.newName, ec)) {
                failures.push_back({move.oldName, folderKey, fs::changeFailureText(folder, ec)});
                break;
            }
        }
        if (done < parked.size()) {
            undoing = true;
            unname();
            return 0;
        }
    } catch (...) {
        // Whatever this folder's undo did not get to counts as not back, so no headline says it is.
        try {
            if (!undoing) {
                if (naming)
                    unname();
                else
                    unpark();
            }
        } catch (...) {
            context.notRestored += parked.size() - handled;
            throw;
        }
        if (undoing) context.notRestored += parked.size() - handled;
        throw;
    }

    for (MovedFile& record : records) context.result.movedFiles.push_back(std::move(record));
    return parked.size();
}

void remapBreedInfoFileNames(BreedFileSet& files, const std::vector<GenusSlotMapping>& mappings) {
    const std::vector<GenusSlotMapping> moving = movingMappings(mappings);
    for (std::vector<std::string>* list : {&files.overlayNames, &files.otherSpriteNames, &files.otherBodyDataNames})
        for (std::string& name : *list) name = remapBreedFileName(name, moving).name;
}

void remapAppearanceGenes(const std::vector<GenusSlotMapping>& mappings, std::vector<AppearanceGene>& genes) {
    for (AppearanceGene& gene : genes) {
        if (const GenusSlotMapping* m = mappingMovingGene(mappings, gene.genus, gene.slot, gene.region)) {
            gene.genus = m->targetGenus;
            gene.slot = m->targetSlot;
        }
    }
}

void genomeFilesWithKeys(std::vector<std::pair<std::string, std::string>>& list, const BreedInfo& breed) {
    if (!breed.dsGenome.empty()) list.emplace_back("Genetics", breed.dsGenome);
    if (!breed.c3Genome.empty()) list.emplace_back("C3_Genetics", breed.c3Genome);
    for (const GenomeFileEntry& extra : breed.extraGenomes)
        list.emplace_back(extra.inDS ? "Genetics" : "C3_Genetics", extra.fileName);
}

}  // namespace qv
