// The reslot command, BreedReslotter::reslotBreed: one BreedReslot object whose named steps check,
// back up, rewrite the files of the moving slots, then settle the records and grid or roll back.
#include <optional>
#include <set>
#include <string>

#include "base/stopped_operation.h"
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

constexpr int ReslotSteps = 6;

// One reslot, as BreedReslotter::reslotBreed runs it: check, back up, rewrite (genomes, breed files,
// agents, exports, saved worlds), then settle, or roll back when a rewrite failed. run() is called
// once; when it throws, failed() (from the catch block) undoes what it changed and says what happened.
class BreedReslot {
public:
    BreedReslot(std::uint8_t sourceSlot, Genus sourceGenus, const std::vector<GenusSlotMapping>& mappings,
                const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                const ProgressCallback& progress, bool updateWorlds)
        : sourceSlot_(sourceSlot),
          sourceGenus_(sourceGenus),
          mappings_(mappings),
          ds_(ds),
          c3_(c3),
          policy_(backup),
          grid_(grid),
          progress_(progress),
          updateWorlds_(updateWorlds) {}
    BreedReslot(const BreedReslot&) = delete;
    BreedReslot& operator=(const BreedReslot&) = delete;

    BreedOperationResult run();
    // Called from a catch block around run: its result, after the undo of what it changed.
    BreedOperationResult failed();

private:
    // How far the reslot got: whether a throw has game files to put back, or must leave them.
    enum class Stage {
        Untouched,  // no game file has changed yet (backups may have been made)
        Changing,   // files may have changed: a throw rolls every recorded change back
        RollingBack,  // a rewrite failed and its undo is running: a throw must not undo again
        Settled,    // every file is in its new place: a throw leaves the files as they are
    };

    void report(const char* text, int step) {
        if (progress_) progress_(text, step, ReslotSteps);
    }
    std::string check();
    bool backUp();
    bool findOtherGenomes();
    bool rewriteGenomes();
    void rewriteBreedFiles();
    void rewriteAgents();
    void rewriteExports();
    void rewriteWorlds();
    void settle();
    std::size_t undoChanges();
    void rollBack();
    std::string undoAfterThrow();
    std::string unfinishedUndo(const std::string& stopped);
    void keepWhatTheUndoNames();

    std::uint8_t sourceSlot_;
    Genus sourceGenus_;
    const std::vector<GenusSlotMapping>& mappings_;
    const GameDirectories& ds_;
    const GameDirectories* c3_;
    const BackupPolicy& policy_;
    SlotGrid& grid_;
    const ProgressCallback& progress_;
    bool updateWorlds_;

    BreedOperationResult result_;
    Stage stage_ = Stage::Untouched;
    BreedInfo working_;                // a copy of the source cell: the grid changes when the reslot settles
    std::vector<SlotKey> breedSlots_;  // the breed's own slot, then its linked slots
    std::set<SlotKey> slotSet_;
    std::vector<GenusSlotMapping> regionMappings_;  // the mappings with the breed's regions filled in
    StayingParts staying_;
    std::vector<std::string> appearanceTexts_;
    fs::Path backupFolder_;
    std::vector<const BreedInfo*> linkedBreeds_;   // the grid's breeds in the linked slots
    std::vector<fs::Path> dsGenomes_, c3Genomes_;  // other breeds' genomes that name the moving slots
    // Removed with every copy in it when the reslot ends, whatever the outcome.
    UndoFolder undo_;
    GenomeUpdateContext genomes_{regionMappings_, undo_, result_, {}, {}};
    FileMoveContext moves_{regionMappings_, result_};
};

// The refusals of what can be seen to be wrong before anything is touched; empty when the request
// may go ahead.
std::string BreedReslot::check() {
    std::string refusal = checkRequest(sourceSlot_, sourceGenus_, mappings_, policy_, grid_);
    if (!refusal.empty()) return refusal;

    working_ = *grid_.at(sourceGenus_, sourceSlot_);
    breedSlots_ = {{sourceGenus_, sourceSlot_}};
    for (const LinkedSlot& link : working_.linkedSlots) breedSlots_.emplace_back(link.genus, link.slot);

    SlotInventory regionMap = breedFileRegions(working_, breedSlots_, grid_, ds_, c3_, policy_);
    regionMappings_ = mappings_;
    assignMappingRegions(regionMappings_, regionMap);
    staying_ = stayingPartsOf(working_, regionMappings_);
    appearanceTexts_ = reslotAppearanceTexts(grid_, regionMap, regionMappings_);

    slotSet_ = std::set<SlotKey>(breedSlots_.begin(), breedSlots_.end());
    for (const GenusSlotMapping& m : mappings_) {
        if (m.isIdentity() || slotSet_.count(m.source())) continue;
        return "Cannot move " + genusName(m.sourceGenus) + " " + slotDisplayText(m.sourceSlot) +
               ". It is referenced by this breed but belongs to another breed.";
    }
    return {};
}

// The breed's files and its linked slots' into this reslot's backup folder.
bool BreedReslot::backUp() {
    std::string error;
    if (!makeBackupDestination(policy_, backupFolder_, error)) {
        result_.message = error;
        return false;
    }
    report("Creating backup...", 0);
    linkedBreeds_ =
        backUpBreedAndLinks(working_, breedSlots_, grid_, ds_, c3_, backupFolder_, result_.backups, policy_, error);
    if (error.empty()) return true;
    result_.message = error;
    return false;
}

// The genomes of other breeds that name a moving slot, found and backed up before any is rewritten.
bool BreedReslot::findOtherGenomes() {
    std::vector<SlotKey> movingSlots;
    for (const GenusSlotMapping& m : regionMappings_)
        if (!m.isIdentity()) movingSlots.push_back(m.source());
    OwnGenomeNames ownNames;
    breedGenomeNames(ownNames, working_);
    for (const BreedInfo* linked : linkedBreeds_) breedGenomeNames(ownNames, *linked);
    const char* stayed = ". Some affected genomes could not be checked. The breed stayed in its original slots.";
    std::string reason;
    if (!ds_.genetics.empty()) {
        dsGenomes_ = genomesReferencingSlots(ds_.genetics, movingSlots, ownNames.ds, reason);
        if (!reason.empty()) {
            result_.message = "DS/Genetics: " + reason + stayed;
            return false;
        }
    }
    if (c3_ && !c3_->genetics.empty()) {
        c3Genomes_ = genomesReferencingSlots(c3_->genetics, movingSlots, ownNames.c3, reason);
        if (!reason.empty()) {
            result_.message = "C3/Genetics: " + reason + stayed;
            return false;
        }
    }
    if (!backUpFilesInto(dsGenomes_, backupFolder_, "Genetics", result_.backups) ||
        !backUpFilesInto(c3Genomes_, backupFolder_, "C3_Genetics", result_.backups)) {
        result_.message = "Failed to create backup";
        return false;
    }
    return true;
}

// The breed's genomes, its linked breeds' and the other genomes that name a moving slot. When one
// cannot be rewritten, those already rewritten are put back and the reslot ends here.
bool BreedReslot::rewriteGenomes() {
    report("Modifying genome files...", 1);
    if (!findOtherGenomes()) return false;

    stage_ = Stage::Changing;
    BreedGenomeContext breedGenomes{ds_, genomes_, c3_};
    bool genomesOk = updateBreedGenomes(breedGenomes, working_);
    for (const BreedInfo* linked : linkedBreeds_) genomesOk = genomesOk && updateBreedGenomes(breedGenomes, *linked);
    for (const fs::Path& path : dsGenomes_) genomesOk = genomesOk && updateGenomeFile(genomes_, path, "DS");
    for (const fs::Path& path : c3Genomes_) genomesOk = genomesOk && updateGenomeFile(genomes_, path, "C3");
    if (genomesOk) return true;
    const std::size_t before = result_.failures.size();
    undoGenomeUpdates(undo_, genomes_.modified, ds_, c3_, result_);
    if (result_.failures.size() > before)
        result_.message +=
            genomeUndoOutcomeText(result_.failures.size() - before) + keptCopiesText(undo_, backupFolder_);
    return false;
}

// Every breed file of the moving slots gets its new name, folder by folder; none moves unless every
// folder could be listed.
void BreedReslot::rewriteBreedFiles() {
    report("Renaming breed files...", 2);
    std::set<std::string> overlays = recordedStockOverlays(policy_.folder, slotSet_);
    std::vector<BreedFileFolder> folders = breedFileFolders(ds_, c3_);
    std::vector<std::vector<std::string>> folderFiles;
    bool listed = true;
    for (const BreedFileFolder& folder : folders) {
        std::string error;
        folderFiles.push_back(breedFilesAt(folder.dir, slotSet_, folder.extensions,
                                           folder.isOverlay ? &overlays : nullptr, folder.game, &error));
        if (!error.empty()) {
            result_.failures.push_back({folderNameOf(folder.dir), folder.label, error});
            listed = false;
        }
    }
    if (listed) {
        for (std::size_t i = 0; i < folders.size(); ++i)
            result_.filesMoved += moveSlotFiles(moves_, folders[i].dir, folderFiles[i], folders[i].folderKey);
    }
    report("Renaming C3 files...", 3);
}

void BreedReslot::rewriteAgents() {
    report("Updating agent files...", 4);
    updateBreedAgents(working_, breedSlots_, grid_, ds_, c3_, policy_, backupFolder_, regionMappings_, undo_, result_);
}

// An exported creature that cannot be rewritten keeps its old slot, with a warning.
void BreedReslot::rewriteExports() {
    result_.exportedCreaturesUpdated =
        updateExportedCreatures(ds_.exportedCreatures, regionMappings_, backupFolder_, "My Creatures", result_.backups,
                                result_.updatedExportFiles, undo_, result_.warnings);
    if (c3_)
        result_.exportedCreaturesUpdated +=
            updateExportedCreatures(c3_->exportedCreatures, regionMappings_, backupFolder_, "C3_My Creatures",
                                    result_.backups, result_.updatedExportFiles, undo_, result_.warnings);
}

// Only when asked; a saved world that cannot be rewritten keeps its old slot, with a warning.
void BreedReslot::rewriteWorlds() {
    if (!updateWorlds_) return;
    report("Updating saved worlds...", 5);
    result_.worldCreaturesUpdated =
        updateWorldGenomes(ds_.worlds, folderNameOf(ds_.genetics), regionMappings_, backupFolder_, "Worlds",
                           result_.backups, result_.updatedWorldFiles, undo_, result_.warnings);
    if (c3_)
        result_.worldCreaturesUpdated +=
            updateWorldGenomes(c3_->worlds, folderNameOf(c3_->genetics), regionMappings_, backupFolder_, "C3_Worlds",
                               result_.backups, result_.updatedWorldFiles, undo_, result_.warnings);
}

// Every file is in its new place: the grid, install records and custom names follow.
void BreedReslot::settle() {
    stage_ = Stage::Settled;
    finishReslot({{sourceGenus_, sourceSlot_},
                  working_,
                  mappings_,
                  regionMappings_,
                  staying_,
                  appearanceTexts_,
                  genomes_.modified,
                  grid_,
                  ds_,
                  c3_,
                  policy_,
                  progress_},
                 result_);
}

// Puts back every change recorded so far; the number of files not back, those of a folder's own
// undo in the file step included.
std::size_t BreedReslot::undoChanges() {
    const std::size_t before = result_.failures.size();
    rollBackReslot(undo_, result_.movedFiles, genomes_.modified, result_.updatedAgentFiles, result_.updatedExportFiles,
                   result_.updatedWorldFiles, ds_, c3_, result_.failures);
    return result_.failures.size() - before + moves_.notRestored;
}

// A rewrite failed: everything goes back, and the result counts nothing as changed.
void BreedReslot::rollBack() {
    stage_ = Stage::RollingBack;
    // A folder's own undo records its failures with the change's: they are files not back.
    const std::size_t moveFailures = result_.failures.size() - moves_.notRestored;
    const std::size_t notBack = undoChanges();
    result_.message = failureCountMessage(moveFailures, notBack) + keptCopiesText(undo_, backupFolder_);
    result_.genomesModified = result_.filesMoved = result_.agentFilesUpdated = 0;
    result_.exportedCreaturesUpdated = result_.worldCreaturesUpdated = 0;
    result_.movedFiles.clear();
    result_.updatedGenomeFiles.clear();
    result_.updatedAgentFiles.clear();
    result_.updatedExportFiles.clear();
    result_.updatedWorldFiles.clear();
}

BreedOperationResult BreedReslot::run() {
    std::string refusal = check();
    if (!refusal.empty()) {
        result_.message = std::move(refusal);
        return std::move(result_);
    }
    if (!backUp() || !rewriteGenomes()) return std::move(result_);
    rewriteBreedFiles();
    rewriteAgents();
    rewriteExports();
    rewriteWorlds();
    if (result_.failures.empty())
        settle();
    else
        rollBack();
    return std::move(result_);
}

// After a throw while files were changing: the result keeps the failures, backups and warnings,
// and says what the undo achieved.
std::string BreedReslot::undoAfterThrow() {
    const std::size_t notBack = undoChanges();
    keepWhatTheUndoNames();
    return undoOutcomeText(notBack) + keptCopiesText(undo_, backupFolder_);
}

// Nothing counts as changed any more; the failures, backups and warnings say where every file is.
void BreedReslot::keepWhatTheUndoNames() {
    BreedOperationResult kept;
    kept.failures = std::move(result_.failures);
    kept.backups = std::move(result_.backups);
    kept.warnings = std::move(result_.warnings);
    result_ = std::move(kept);
}

// The undo after a throw threw too.
std::string BreedReslot::unfinishedUndo(const std::string& stopped) {
    // The copies of what was not put back must outlive this undo, and the result names them.
    undo_.holdsUnrestored = !undo_.folder.empty();
    keepWhatTheUndoNames();
    std::string message = stopped + ". The undo could not be finished. Breed files may remain in both slots.";
    if (undo_.holdsUnrestored) message += " The originals are kept in " + undo_.folder.string() + ".";
    try {
        message += keptCopiesText(undo_, backupFolder_);
    } catch (...) {
        // The message says where the originals are already; the note is only lost.
    }
    return message;
}

BreedOperationResult BreedReslot::failed() {
    StoppedOperation<BreedOperationResult> stop(result_, "reslot");
    switch (stage_) {
        case Stage::Settled:
            return stop.standing("The slot grid and install records could not be fully updated (" + stop.reason() +
                                 "). Rescan to see the moved breed.");
        case Stage::Untouched:
            result_ = BreedOperationResult{};
            return stop.untouched(" The breed is still in its original slot.");
        case Stage::RollingBack:
            return stop.interrupted([this](const std::string& stopped) { return unfinishedUndo(stopped); });
        case Stage::Changing:
            break;
    }
    return stop.undone([this] { return undoAfterThrow(); },
                       [this](const std::string& stopped) { return unfinishedUndo(stopped); });
}

}  // namespace

BreedOperationResult BreedReslotter::reslotBreed(std::uint8_t sourceSlot, Genus sourceGenus,
                                                 const std::vector<GenusSlotMapping>& mappings,
                                                 const GameDirectories& ds, const GameDirectories* c3,
                                                 const BackupPolicy& backup, SlotGrid& grid,
                                                 const ProgressCallback& progress, bool updateWorlds) {
    std::optional<BreedReslot> operation;
    try {
        operation.emplace(sourceSlot, sourceGenus, mappings, ds, c3, backup, grid, progress, updateWorlds);
        return operation->run();
    } catch (...) {
        if (operation) return operation->failed();
        BreedOperationResult result;
        return StoppedOperation<BreedOperationResult>(result, "reslot")
            .untouched(" The breed is still in its original slot.");
    }
}

}  // namespace qv
