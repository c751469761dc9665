#include <exception>
#include <set>
#include <string>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/stock_breeds.h"
#include "plan/slot_mappings.h"
#include "records/folder_keys.h"
#include "records/reslot_rollback.h"
#include "records/undo_folder.h"
#include "reslot/breed_backup.h"
#include "reslot/breed_reslotter.h"
#include "reslot/reslot_agents.h"
#include "reslot/reslot_appearance.h"
#include "reslot/reslot_exports.h"
#include "reslot/reslot_files.h"
#include "reslot/reslot_finish.h"
#include "reslot/reslot_genomes.h"
#include "reslot/reslot_records.h"
#include "reslot/reslot_regions.h"
#include "services/breed_file_search.h"

namespace qv {

namespace {

BreedOperationResult refused(std::string message) {
    BreedOperationResult result;
    result.message = std::move(message);
    return result;
}

bool isSourceOfSome(const std::vector<GenusSlotMapping>& mappings, SlotKey key) {
    for (const GenusSlotMapping& m : mappings)
        if (m.source() == key) return true;
    return false;
}

// Refuses what can be seen to be wrong before any file changes; empty when the request may go ahead.
std::string checkRequest(std::uint8_t sourceSlot, Genus sourceGenus, const std::vector<GenusSlotMapping>& mappings,
                         const BackupPolicy& backup, const SlotGrid& grid) {
    if (mappings.empty()) return "No slot mappings provided";
    std::string text = checkReservedSlotFF(mappings);
    if (text.empty()) text = checkMappingConflicts(mappings);
    if (!text.empty()) return text;
    std::string reason;
    if (!checkRecordsFolderWritable(backup, reason))
        return "Cannot reslot because the install-record folder is not writable (" + reason + ").";
    const SlotGrid::Cell& source = grid.at(sourceGenus, sourceSlot);
    if (!source || source->state != BreedState::ThirdParty) return "Source slot does not contain a third-party breed";
    for (const GenusSlotMapping& m : mappings) {
        if (isStockBreedSlot(m.targetGenus, m.targetSlot))
            return "Cannot reslot to an official breed slot: " + slotDisplayText(m.targetSlot);
        const SlotGrid::Cell& target = grid.at(m.targetGenus, m.targetSlot);
        if (target && target->state != BreedState::Empty && !isSourceOfSome(mappings, m.target()))
            return "Target slot is occupied: " + slotDisplayText(m.targetSlot);
    }
    return {};
}

StayingParts stayingPartsOf(const BreedInfo& breed, const std::vector<GenusSlotMapping>& regionMappings) {
    StayingParts staying;
    for (const AppearanceGene& gene : breed.appearanceGenes) {
        for (const GenusSlotMapping& m : regionMappings) {
            if (m.sourceGenus != gene.genus || m.sourceSlot != gene.slot) continue;
            if (!m.isIdentity() && m.regions && !m.regions->count(gene.region))
                staying[{gene.genus, gene.slot}].insert(gene.region);
            break;
        }
    }
    return staying;
}

// What the undo achieved: the breed is said to be back only when no file is left elsewhere.
std::string undoOutcomeText(std::size_t notBack) {
    if (notBack == 0) return " The breed is still in its original slot.";
    return " Could not restore " + std::to_string(notBack) + (notBack == 1 ? " file" : " files") +
           " during the undo. Breed files may remain in both slots.";
}

// No breed file has moved yet when the genome step is undone: what is not back is a genome.
std::string genomeUndoOutcomeText(std::size_t notBack) {
    return " Could not restore " + std::to_string(notBack) + (notBack == 1 ? " file" : " files") +
           " during the undo. " + (notBack == 1 ? "That genome still names" : "Those genomes still name") +
           " the new slot.";
}

// With backups off, the undo folder holds the only copy of what could not be put back, and it
// lies where a restart may empty it.
std::string keptCopiesText(const UndoFolder& undo, const fs::Path& backupFolder) {
    if (!undo.holdsUnrestored || undo.folder.empty() || !backupFolder.empty()) return {};
    return onlyCopiesInTempText(undo.folder);
}

// failed: the failures of the change itself; notBack: the files its undo could not put back.
std::string failureCountMessage(std::size_t failed, std::size_t notBack) {
    std::string text =
        failed == 1 ? std::string("1 file could not be moved.") : std::to_string(failed) + " files could not be moved.";
    return text + undoOutcomeText(notBack);
}

// Once files may change: whatever is thrown past it (std::bad_alloc included) first undoes every
// change recorded so far, and leaves the outcome where the operation's catch finds it. Once every
// file is in its new place (settled), a throw leaves the files as they are: the outcome is the
// result so far, marked successful.
class UndoOnThrow {
public:
    UndoOnThrow(UndoFolder& undo, const std::set<fs::Path>& genomes, const GameDirectories& ds,
                const GameDirectories* c3, BreedOperationResult& result, BreedOperationResult& undone,
                const std::size_t& movesNotRestored, const fs::Path& backupFolder)
        : undo_(undo), genomes_(genomes), ds_(ds), c3_(c3), result_(result), undone_(undone),
          movesNotRestored_(movesNotRestored), backupFolder_(backupFolder), thrown_(std::uncaught_exceptions()) {}
    UndoOnThrow(const UndoOnThrow&) = delete;
    UndoOnThrow& operator=(const UndoOnThrow&) = delete;
    void settle() { settled_ = true; }
    ~UndoOnThrow() {
        if (std::uncaught_exceptions() <= thrown_) return;
        if (settled_) {
            try {
                undone_ = result_;
                undone_.success = true;
            } catch (...) {
                undone_.success = true;
            }
            return;
        }
        try {
            const std::size_t before = result_.failures.size();
            rollBackReslot(undo_, result_.movedFiles, genomes_, result_.updatedAgentFiles, result_.updatedExportFiles,
                           result_.updatedWorldFiles, ds_, c3_, result_.failures);
            undone_.failures = result_.failures;
            undone_.backups = result_.backups;
            undone_.warnings = result_.warnings;
            undone_.message = undoOutcomeText(result_.failures.size() - before + movesNotRestored_) +
                              keptCopiesText(undo_, backupFolder_);
        } catch (...) {
            // The copies of what was not put back must outlive this undo, and the result names them.
            undo_.holdsUnrestored = !undo_.folder.empty();
            undone_.message = " The undo could not be finished. Breed files may remain in both slots.";
            if (undo_.holdsUnrestored) undone_.message += " The originals are kept in " + undo_.folder.string() + ".";
            try {
                undone_.message += keptCopiesText(undo_, backupFolder_);
            } catch (...) {
                // The message says where the originals are already; the note is only lost.
            }
        }
    }

private:
    UndoFolder& undo_;
    const std::set<fs::Path>& genomes_;
    const GameDirectories& ds_;
    const GameDirectories* c3_;
    BreedOperationResult& result_;
    BreedOperationResult& undone_;
    const std::size_t& movesNotRestored_;
    const fs::Path& backupFolder_;
    int thrown_;
    bool settled_ = false;
};

BreedOperationResult reslotBreedIn(BreedOperationResult& undone, std::uint8_t sourceSlot, Genus sourceGenus,
                                   const std::vector<GenusSlotMapping>& mappings, const GameDirectories& ds,
                                   const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                   const ProgressCallback& progress, bool updateWorlds) {
    auto report = [&](const char* text, int step) {
        if (progress) progress(text, step, 6);
    };
    std::string refusal = checkRequest(sourceSlot, sourceGenus, mappings, backup, grid);
    if (!refusal.empty()) return refused(refusal);

    const BreedInfo working = *grid.at(sourceGenus, sourceSlot);
    std::vector<SlotKey> breedSlots{{sourceGenus, sourceSlot}};
    for (const LinkedSlot& link : working.linkedSlots) breedSlots.emplace_back(link.genus, link.slot);

    SlotInventory regionMap = breedFileRegions(working, breedSlots, grid, ds, c3, backup);
    std::vector<GenusSlotMapping> regionMappings = mappings;
    assignMappingRegions(regionMappings, regionMap);
    StayingParts staying = stayingPartsOf(working, regionMappings);
    std::vector<std::string> appearanceTexts = reslotAppearanceTexts(grid, regionMap, regionMappings);

    std::set<SlotKey> slotSet(breedSlots.begin(), breedSlots.end());
    for (const GenusSlotMapping& m : mappings) {
        if (m.isIdentity() || slotSet.count(m.source())) continue;
        return refused("Cannot move " + genusName(m.sourceGenus) + " " + slotDisplayText(m.sourceSlot) +
                       ". It is referenced by this breed but belongs to another breed.");
    }

    BreedOperationResult result;
    fs::Path backupFolder;
    std::string reason;
    if (!makeBackupDestination(backup, backupFolder, reason)) return refused(reason);

    report("Creating backup...", 0);
    if (!backUpBreedFiles(working, ds, c3, backupFolder, result.backups, backup)) {
        result.message = "Failed to create backup";
        return result;
    }
    std::vector<const BreedInfo*> linkedBreeds;
    for (const LinkedSlot& link : working.linkedSlots) {
        const SlotGrid::Cell& cell = grid.at(link.genus, link.slot);
        if (!cell) continue;
        linkedBreeds.push_back(&*cell);
        std::vector<fs::Path> copies;
        bool ok = backUpBreedFiles(*cell, ds, c3, backupFolder, copies, backup);
        result.backups.insert(result.backups.end(), copies.begin(), copies.end());
        if (!ok) {
            result.message = "Failed to create backup for slot " + slotDisplayText(link.slot);
            return result;
        }
    }

    // Removed with every copy in it when this call returns, whatever the outcome.
    UndoFolder undo;

    report("Modifying genome files...", 1);
    std::vector<SlotKey> movingSlots;
    for (const GenusSlotMapping& m : regionMappings)
        if (!m.isIdentity()) movingSlots.push_back(m.source());
    OwnGenomeNames ownNames;
    breedGenomeNames(ownNames, working);
    for (const BreedInfo* linked : linkedBreeds) breedGenomeNames(ownNames, *linked);
    std::vector<fs::Path> dsGenomes, c3Genomes;
    const char* stayed = ". Some affected genomes could not be checked. The breed stayed in its original slots.";
    if (!ds.genetics.empty()) {
        dsGenomes = genomesReferencingSlots(ds.genetics, movingSlots, ownNames.ds, reason);
        if (!reason.empty()) {
            result.message = "DS/Genetics: " + reason + stayed;
            return result;
        }
    }
    if (c3 && !c3->genetics.empty()) {
        c3Genomes = genomesReferencingSlots(c3->genetics, movingSlots, ownNames.c3, reason);
        if (!reason.empty()) {
            result.message = "C3/Genetics: " + reason + stayed;
            return result;
        }
    }
    if (!backUpFilesInto(dsGenomes, backupFolder, "Genetics", result.backups) ||
        !backUpFilesInto(c3Genomes, backupFolder, "C3_Genetics", result.backups)) {
        result.message = "Failed to create backup";
        return result;
    }

    GenomeUpdateContext genomes{regionMappings, undo, result, {}, {}};
    FileMoveContext moves{regionMappings, result};
    UndoOnThrow undoOnThrow(undo, genomes.modified, ds, c3, result, undone, moves.notRestored, backupFolder);
    BreedGenomeContext breedGenomes{ds, genomes, c3};
    bool genomesOk = updateBreedGenomes(breedGenomes, working);
    for (const BreedInfo* linked : linkedBreeds) genomesOk = genomesOk && updateBreedGenomes(breedGenomes, *linked);
    for (const fs::Path& path : dsGenomes) genomesOk = genomesOk && updateGenomeFile(genomes, path, "DS");
    for (const fs::Path& path : c3Genomes) genomesOk = genomesOk && updateGenomeFile(genomes, path, "C3");
    if (!genomesOk) {
        const std::size_t before = result.failures.size();
        undoGenomeUpdates(undo, genomes.modified, ds, c3, result);
        if (result.failures.size() > before)
            result.message +=
                genomeUndoOutcomeText(result.failures.size() - before) + keptCopiesText(undo, backupFolder);
        return result;
    }

    report("Renaming breed files...", 2);
    std::set<std::string> overlays = recordedStockOverlays(backup.folder, slotSet);
    std::vector<BreedFileFolder> folders = breedFileFolders(ds, c3);
    std::vector<std::vector<std::string>> folderFiles;
    bool listed = true;
    for (const BreedFileFolder& folder : folders) {
        std::string error;
        folderFiles.push_back(breedFilesAt(folder.dir, slotSet, folder.extensions,
                                           folder.isOverlay ? &overlays : nullptr, folder.game, &error));
        if (!error.empty()) {
            result.failures.push_back({folderNameOf(folder.dir), folder.label, error});
            listed = false;
        }
    }
    if (listed) {
        for (std::size_t i = 0; i < folders.size(); ++i)
            result.filesMoved += moveSlotFiles(moves, folders[i].dir, folderFiles[i], folders[i].folderKey);
    }
    report("Renaming C3 files...", 3);
    report("Updating agent files...", 4);

    updateBreedAgents(working, breedSlots, grid, ds, c3, backup, backupFolder, regionMappings, undo, result);

    result.exportedCreaturesUpdated =
        updateExportedCreatures(ds.exportedCreatures, regionMappings, backupFolder, "My Creatures", result.backups,
                                result.updatedExportFiles, undo, result.warnings);
    if (c3)
        result.exportedCreaturesUpdated +=
            updateExportedCreatures(c3->exportedCreatures, regionMappings, backupFolder, "C3_My Creatures",
                                    result.backups, result.updatedExportFiles, undo, result.warnings);
    if (updateWorlds) {
        report("Updating saved worlds...", 5);
        result.worldCreaturesUpdated =
            updateWorldGenomes(ds.worlds, folderNameOf(ds.genetics), regionMappings, backupFolder, "Worlds",
                               result.backups, result.updatedWorldFiles, undo, result.warnings);
        if (c3)
            result.worldCreaturesUpdated +=
                updateWorldGenomes(c3->worlds, folderNameOf(c3->genetics), regionMappings, backupFolder, "C3_Worlds",
                                   result.backups, result.updatedWorldFiles, undo, result.warnings);
    }

    if (result.failures.empty()) {
        undoOnThrow.settle();
        finishReslot({{sourceGenus, sourceSlot},
                      working,
                      mappings,
                      regionMappings,
                      staying,
                      appearanceTexts,
                      genomes.modified,
                      grid,
                      ds,
                      c3,
                      backup,
                      progress},
                     result);
        return result;
    }

    // A folder's own undo records its failures with the change's: they are files not back.
    const std::size_t before = result.failures.size();
    rollBackReslot(undo, result.movedFiles, genomes.modified, result.updatedAgentFiles, result.updatedExportFiles,
                   result.updatedWorldFiles, ds, c3, result.failures);
    result.message =
        failureCountMessage(before - moves.notRestored, result.failures.size() - before + moves.notRestored) +
        keptCopiesText(undo, backupFolder);
    result.genomesModified = result.filesMoved = result.agentFilesUpdated = 0;
    result.exportedCreaturesUpdated = result.worldCreaturesUpdated = 0;
    result.movedFiles.clear();
    result.updatedGenomeFiles.clear();
    result.updatedAgentFiles.clear();
    result.updatedExportFiles.clear();
    result.updatedWorldFiles.clear();
    return result;
}

}  // namespace

BreedOperationResult BreedReslotter::reslotBreed(std::uint8_t sourceSlot, Genus sourceGenus,
                                                 const std::vector<GenusSlotMapping>& mappings,
                                                 const GameDirectories& ds, const GameDirectories* c3,
                                                 const BackupPolicy& backup, SlotGrid& grid,
                                                 const ProgressCallback& progress, bool updateWorlds) {
    BreedOperationResult undone;
    try {
        return reslotBreedIn(undone, sourceSlot, sourceGenus, mappings, ds, c3, backup, grid, progress, updateWorlds);
    } catch (...) {
        const std::string reason = currentExceptionText();
        if (undone.success) {
            undone.warnings.push_back("The slot grid and install records could not be fully updated (" + reason +
                                      "). Rescan to see the moved breed.");
            return undone;
        }
        if (undone.message.empty()) undone.message = " The breed is still in its original slot.";
        undone.message = "The reslot stopped (" + reason + ")." + undone.message;
        return undone;
    }
}

}  // namespace qv
