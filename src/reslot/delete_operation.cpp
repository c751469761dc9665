// The delete command, BreedReslotter::deleteBreed: one BreedDelete object whose named steps choose
// the slots, back up, stage every file, settle the install record, then commit and update the grid.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "services/breed_file_search.h"
#include "services/settings.h"
#include "base/stopped_operation.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/stock_breeds.h"
#include "scan/breed_file_lists.h"
#include "records/folder_keys.h"
#include "records/install_records.h"
#include "base/sha1.h"
#include "records/undo_folder.h"
#include "reslot/breed_backup.h"
#include "reslot/breed_reslotter.h"
#include "reslot/delete_plan.h"
#include "reslot/delete_records.h"
#include "reslot/delete_shared_files.h"
#include "reslot/delete_staging.h"
#include "scan/breed_scanner.h"

namespace qv {

namespace {

// Deletion works as a transaction with one turning point, the moment settleInstallRecord has put
// the overwritten user files back. Up to there, files are merely moved aside under temporary
// names, and a refusal, a failed step or a throw ends with the removals undone and the breed still
// installed. After it, settled_ is true and trouble becomes a warning, because moving the breed's
// files back would overwrite the restored ones. The steps share their state through members: the
// slot choice steers each later step, the staged list and the put-back list hold what an undo
// needs, and result_ gathers counts, failures and warnings. The grid and the custom names change
// last, so an earlier failure leaves them as they were.
constexpr int DeleteSteps = 5;

// Whatever is still staged when the delete ends by any path goes back under its own name.
struct StagedRemovalsGuard {
    StagedRemovals list;
    // Passing nullptr means that files which could not go back are not reported here. rollBack,
    // which does report them, runs earlier on the handled failure paths, so this is the last
    // resort for whatever the list still holds.
    ~StagedRemovalsGuard() { rollBackStagedRemovals(list, nullptr); }
};

// Only exactly 1 takes the singular, so 0 reads as a plural. The texts bring their own leading
// space: 2 with " files could not be removed." gives "2 files could not be removed."
std::string countText(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + (n == 1 ? one : many);
}

std::string slotText(Genus genus, std::uint8_t slot) { return genusName(genus) + " " + slotDisplayText(slot); }

// Agent files are deliberately not part of the test: a cell that has nothing but agents counts as
// empty. Therefore such a cell does not hold a shared egg agent in place in stageAgents, and
// rescanRestoredSlots does not create a cell for a slot where none of these files turn up.
bool breedHasFiles(const BreedInfo& breed) {
    const BreedFileSet& f = breed.files;
    return !breed.dsGenome.empty() || !breed.c3Genome.empty() || !breed.extraGenomes.empty() || f.sprites.any() ||
           f.bodyData.any() || !f.overlayNames.empty() || !f.otherSpriteNames.empty() || !f.otherBodyDataNames.empty();
}

// One object serves one delete. run moves result_ out and no member is reset, so a second run on
// the same object would start from the slots, claims and staged files of the first.
class BreedDelete {
public:
    // The directories, the policy, the grid and the callback are kept as references and c3 as a
    // pointer that may be null, so the caller's objects must outlive this one. Only the genus, the
    // slot and the records root are copied.
    BreedDelete(Genus genus, std::uint8_t slot, const GameDirectories& ds, const GameDirectories* c3,
                const BackupPolicy& backup, SlotGrid& grid, const ProgressCallback& progress)
        : genus_(genus), slot_(slot), ds_(ds), c3_(c3), policy_(backup), root_(backup.folder), grid_(grid),
          progress_(progress) {}

    BreedOperationResult run(const std::vector<UninstallExtra>& extras,
                             const std::vector<UninstallLinkedSlot>& chosenLinks);
    // Called from a catch block around run: its failure result, after the undo of what it staged.
    BreedOperationResult failed();

private:
    // The steps report 0 to 4 as they begin and run reports 5 on completion, which equals
    // DeleteSteps. An empty callback is allowed.
    void report(const std::string& message, int step) {
        if (progress_) progress_(message, step, DeleteSteps);
    }
    void chooseSlots(const BreedInfo& breed, const std::vector<UninstallLinkedSlot>& chosenLinks);
    bool recordsReadable();
    void collectOtherClaims();
    bool makeBackups(const BreedInfo& breed);
    void stageGenomes(const BreedInfo& breed);
    void stageBreedFiles();
    void stageAgents(const BreedInfo& breed);
    std::size_t rollBack();
    void warnArtworkUsers(const std::vector<ArtworkUser>& users);
    bool settleInstallRecord();
    void removeEggImagesOfAgents();
    void removeExtras(const std::vector<UninstallExtra>& extras);
    void updateGrid();
    void rescanRestoredSlots();

    Genus genus_;
    std::uint8_t slot_;
    const GameDirectories& ds_;
    const GameDirectories* c3_;
    const BackupPolicy& policy_;
    fs::Path root_;
    SlotGrid& grid_;
    const ProgressCallback& progress_;

    BreedOperationResult result_;
    bool settled_ = false;  // the install record is settled: the delete no longer rolls back
    // The breed's own slot is the first element, as backUpBreedAndLinks requires of its slot list.
    // deletedSet_ holds the same keys for quick lookup, and the two must be extended together.
    std::vector<SlotKey> deleted_;
    std::set<SlotKey> deletedSet_;
    // The breed's links that were not chosen. They share no slot with deletedSet_, and they decide
    // which recorded files survive in settleInstallRecord.
    std::vector<LinkedSlot> keptLinks_;
    // The record's key can differ from (genus_, slot_), since the record may be stored under
    // another slot of the breed. Code that reads, removes or rewrites the record has to use
    // found_.key.
    FoundInstallRecord found_;
    // Maps a recorded file to the content hashes that records of other installs hold for it. The
    // staging steps and the egg image removal consult it so that they don't take away a file
    // another package relies on.
    RecordClaims claims_;
    // May stay empty, in which case no copies are made and removeExtras deletes without a backup.
    fs::Path backupFolder_;
    StagedRemovalsGuard staged_;
    std::vector<PutBack> putBacks_;  // the user's files put back over the breed's, until settled
    // Egg agents that breeds outside the delete use, with the name of one such breed for the
    // warning. stageAgents fills it, and settleInstallRecord later passes it on when it restores
    // overwritten files, so staging has to come first.
    std::map<EggAgentKey, std::string> otherEggAgents_;
    std::vector<EggFiles> removedEggAgents_;
};

// Splits the breed's slots into those to delete and those to keep. With links A and B and a choice
// of A, A and X, deleted_ becomes own slot, A; the repeated A and the unlisted X are dropped, and
// keptLinks_ gets B.
void BreedDelete::chooseSlots(const BreedInfo& breed, const std::vector<UninstallLinkedSlot>& chosenLinks) {
    deleted_.push_back({genus_, slot_});
    deletedSet_.insert({genus_, slot_});
    for (const UninstallLinkedSlot& chosen : chosenLinks) {
        SlotKey key{chosen.genus, chosen.slot};
        bool listed = std::any_of(breed.linkedSlots.begin(), breed.linkedSlots.end(), [&](const LinkedSlot& link) {
            return link.genus == key.first && link.slot == key.second;
        });
        // The order of the two tests matters: insert runs only for a slot the breed really lists.
        // Otherwise an unrelated slot would enter deletedSet_ and count as deleted in every later
        // step.
        if (listed && deletedSet_.insert(key).second) deleted_.push_back(key);
    }
    for (const LinkedSlot& link : breed.linkedSlots)
        if (!deletedSet_.count({link.genus, link.slot})) keptLinks_.push_back(link);
}

// A record file of a deleted slot (or the breed's own record) that is there but cannot be read
// at all would make the delete go on as if the install had replaced nothing: the user's files it
// backed up would never come back.
bool BreedDelete::recordsReadable() {
    std::vector<SlotKey> keys = deleted_;
    // When the record was found under a linked slot that is being kept, that slot is not in
    // deleted_, yet its record still decides what is restored. It is therefore checked as well.
    if (found_.record.loaded && !deletedSet_.count(found_.key)) keys.push_back(found_.key);
    // The message doubles as the answer: an empty text means the delete may go on, any other text
    // is the refusal shown to the user.
    result_.message = deleteRecordsRefusal(root_, keys);
    return result_.message.empty();
}

// Gathers the hashes from the records of other installs, which the staging steps test files
// against. Without a records root there are no claims, and an entry without a hash claims nothing.
void BreedDelete::collectOtherClaims() {
    if (root_.empty()) return;
    for (const SlotKey& key : listManifests(root_)) {
        // The breed's own record and those of the deleted slots are left out. If they were
        // counted, the breed's files would appear to be in use by another package and would stay
        // behind.
        if (key == found_.key || deletedSet_.count(key)) continue;
        InstallManifest record = readManifest(root_, key.first, key.second);
        if (!record.loaded) continue;
        for (const InstalledFileRecord& file : record.files)
            if (!file.sha1.empty()) claims_[recordKey(file)].insert(file.sha1);
    }
}

// Runs before anything is staged, so a false return needs no rollback. Copies made before the
// error stay on disk and in result_.backups.
bool BreedDelete::makeBackups(const BreedInfo& breed) {
    std::string error;
    if (!makeBackupDestination(policy_, backupFolder_, error)) {
        result_.message = error;
        return false;
    }
    report("Creating backup...", 0);
    // The linked breeds it returns are not needed here, because the staging steps walk deleted_
    // themselves. Success is judged by error alone.
    backUpBreedAndLinks(breed, deleted_, grid_, ds_, c3_, backupFolder_, result_.backups, policy_, error);
    if (error.empty()) return true;
    result_.message = error;
    return false;
}

// Stages genomes in two passes: first those the scan listed by name, then whatever
// stageUnclaimedGenomes finds for the deleted slots in each configured game. Both passes go
// through the same context, so the same claims and kept names apply to each file.
void BreedDelete::stageGenomes(const BreedInfo& breed) {
    const InstallManifest& record = found_.record;
    GenomeStagingContext context{result_.failures, staged_.list, claims_, c3_,
                                 unchangedOverwrittenNames(record, "Genetics"),
                                 unchangedOverwrittenNames(record, "C3_Genetics")};
    report("Deleting genome files...", 1);
    fs::Path c3Genetics = c3_ ? c3_->genetics : fs::Path{};
    auto stageNamed = [&](const fs::Path& folder, const std::string& name) {
        // Names come from the scan of that very folder, but never reach outside it.
        if (folder.empty() || !isPlainFileName(name)) return;
        if (stageGenomeRemoval(context, folder / name)) ++result_.genomesModified;
    };
    if (!breed.dsGenome.empty()) stageNamed(ds_.genetics, breed.dsGenome);
    if (!breed.c3Genome.empty()) stageNamed(c3Genetics, breed.c3Genome);
    // Each entry lies in its own game's folder; one whose folder is not set is skipped, never looked
    // for in the other game's folder, where a file of that name is someone else's.
    for (const GenomeFileEntry& entry : breed.extraGenomes)
        stageNamed(entry.inDS ? ds_.genetics : c3Genetics, entry.fileName);
    auto stage = [&](const fs::Path& genome) { return stageGenomeRemoval(context, genome); };
    auto unclaimed = [&](const GameDirectories& game, const std::string& key, const std::string& label) {
        std::string error;
        result_.genomesModified += stageUnclaimedGenomes(game, deleted_, grid_, backupFolder_, key, result_.backups,
                                                         result_.warnings, stage, error);
        // The final true marks a failure of a whole folder instead of one file. run counts these
        // apart and words them as folders that could not be read.
        if (!error.empty()) result_.failures.push_back({folderNameOf(game.genetics), label, error, true});
    };
    if (!ds_.genetics.empty()) unclaimed(ds_, "Genetics", "DS/Genetics");
    if (c3_ && !c3_->genetics.empty()) unclaimed(*c3_, "C3_Genetics", "C3/Genetics");
}

void BreedDelete::stageBreedFiles() {
    report("Deleting breed files...", 2);
    std::vector<BreedFileFolder> folders = breedFileFolders(ds_, c3_);
    for (const SlotKey& key : deleted_) {
        // The overlay names are looked up for this one slot and handed over only for overlay
        // folders; other folders get a null pointer.
        NameSet stockOverlays = overlayNamesForSlots(root_, SlotSet{key});
        for (const BreedFileFolder& folder : folders) {
            NameSet kept = unchangedOverwrittenNames(found_.record, folder.folderKey);
            result_.filesMoved += stageSlotFiles(folder.dir, key.first, key.second, folder.extensions,
                                                 folder.isOverlay ? &stockOverlays : nullptr, folder.label,
                                                 kept.empty() ? nullptr : &kept, staged_.list, result_.failures);
        }
    }
}

// Stages an agent only if it holds an egg of a deleted slot, no other install record claims it, no
// remaining breed uses it for its own egg, and it is not among the overwritten files to be kept.
// The first matching claim or user gives the warning, so an agent is not reported twice for the
// same reason.
void BreedDelete::stageAgents(const BreedInfo& breed) {
    report("Deleting agent files...", 3);
    std::set<EggAgentKey> own;
    for (const SlotKey& key : deleted_) {
        const SlotGrid::Cell& cell = grid_.at(key.first, key.second);
        if (cell) addEggAgentKeys(own, cell->agentFiles);
    }
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            SlotKey key{static_cast<Genus>(g), static_cast<std::uint8_t>(s)};
            if (deletedSet_.count(key)) continue;
            const SlotGrid::Cell& cell = grid_.at(key.first, key.second);
            if (!cell || !breedHasFiles(*cell)) continue;
            // Names are lowered so that "Egg.agents" and "egg.agents" are one agent, while inDS
            // keeps equal names in the two games apart. emplace keeps the first breed met, so with
            // several users the warning names the one with the lowest genus and then the lowest
            // slot.
            for (const AgentFileEntry& agent : cell->agentFiles)
                if (agent.ownEgg) otherEggAgents_.emplace(EggAgentKey{agent.inDS, toLowerAscii(agent.fileName)},
                                                          displayNameOf(*cell));
        }
    }
    NameSet keptDs = unchangedOverwrittenNames(found_.record, "My Agents");
    NameSet keptC3 = unchangedOverwrittenNames(found_.record, "C3_My Agents");
    for (const AgentFileEntry& entry : agentFilesOfBreed(breed, deleted_, grid_, root_)) {
        EggAgentKey key{entry.inDS, toLowerAscii(entry.fileName)};
        // agentFilesOfBreed may list agents that are not among the egg agents of the deleted
        // slots; those are passed over silently.
        if (!own.count(key)) continue;
        const std::string& name = entry.fileName;
        fs::Path folder = myAgentsFolder(entry.inDS, ds_, c3_);
        if (!isPlainFileName(name)) continue;
        if (!folder.empty() && isClaimedByOtherRecord(claims_, myAgentsKey(entry.inDS), folder / name)) {
            result_.warnings.push_back(name +
                                       " was left in place because another installed package still uses it. The "
                                       "removed breed's egg may no longer hatch correctly.");
            continue;
        }
        auto other = otherEggAgents_.find(key);
        if (other != otherEggAgents_.end()) {
            result_.warnings.push_back(name + " was left in place because " + other->second +
                                       " also uses it. The removed breed's egg may no longer hatch correctly; remove " +
                                       other->second + " to remove the shared agent.");
            continue;
        }
        if ((entry.inDS ? keptDs : keptC3).count(key.second)) continue;
        if (folder.empty()) continue;
        // Read before staging; staging itself tells a missing file from one that cannot be looked at.
        std::vector<EggFiles> eggs = eggFilesOfAgent(folder / name);
        std::string error;
        StageOutcome outcome = stageRemoval(staged_.list, folder / name, myAgentsKey(entry.inDS), error);
        if (outcome == StageOutcome::Failed) {
            result_.failures.push_back({name, myAgentsKey(entry.inDS), error});
        } else if (outcome == StageOutcome::Staged) {
            // The eggs are remembered only for an agent that was really staged. An agent left in
            // place or already missing adds nothing, so the search for egg images does not start
            // from it.
            removedEggAgents_.insert(removedEggAgents_.end(), eggs.begin(), eggs.end());
            result_.removedAgentFiles.push_back(folder / name);
            ++result_.agentFilesRemoved;
        }
    }
}

// Undoes the staging and returns how many failures the undo itself added, the number
// rolledBackText needs. If 2 failures caused the rollback and 1 file cannot be returned, the list
// grows from 2 to 3 and the result is 1.
std::size_t BreedDelete::rollBack() {
    // A genome tried twice may be listed twice; the count is of what the rollback adds.
    dropRepeatedFailures(result_.failures);
    std::size_t before = result_.failures.size();
    StagedRemovals notBack;
    // The moved files go back first; the backup copies are turned to afterwards, and what is still
    // not back is reported last.
    rollBackStagedRemovals(staged_.list, &notBack);
    putBackBackups(result_.backups, ds_, c3_, result_.failures);
    reportUnrestoredRemovals(notBack, result_.failures, result_.warnings);
    dropRepeatedFailures(result_.failures);
    result_.success = false;
    // The counters and the agent list describe removals, and after a rollback none of those stand.
    // The failures remain, since they explain why the delete ended.
    result_.genomesModified = 0;
    result_.filesMoved = 0;
    result_.agentFilesRemoved = 0;
    result_.removedAgentFiles.clear();
    return result_.failures.size() - before;
}

// The text starts with a space because callers append it to the sentence that names the cause.
// Zero added failures gives the plain statement that the breed is still installed.
std::string rolledBackText(std::size_t added) {
    if (added == 0) return " The delete was rolled back. The breed is still installed.";
    return " The delete was rolled back, but " + std::to_string(added) +
           (added == 1 ? " file could not be restored to its original name."
                       : " files could not be restored to their original names.");
}

// Names other breeds that rely on artwork from the deleted slots. The warning doesn't stop the
// delete, and run issues it only once staging has succeeded, so a rolled-back delete does not
// carry it.
void BreedDelete::warnArtworkUsers(const std::vector<ArtworkUser>& users) {
    if (users.empty()) return;
    std::vector<std::string> names;
    for (const ArtworkUser& user : users) {
        std::string where = slotText(user.genus, user.slot);
        names.push_back(user.name.empty() ? where : user.name + " (" + where + ")");
    }
    if (users.size() == 1)
        result_.warnings.push_back("The following breed still uses the removed slot: " + joinNames(names) +
                                   ". Reslot it or reinstall the removed breed.");
    else
        result_.warnings.push_back("The following breeds still use the removed slot: " + joinNames(names) +
                                   ". Reslot them or reinstall the removed breed.");
}

// Restores what the install overwrote and then takes the breed out of the install records. It
// returns false only after it has rolled everything back and set the message. Without a loaded
// record there is nothing to restore, and it returns true at once.
bool BreedDelete::settleInstallRecord() {
    const InstallManifest& record = found_.record;
    if (!record.loaded) return true;
    std::set<SlotKey> kept;
    for (const LinkedSlot& link : keptLinks_) kept.insert({link.genus, link.slot});
    // Both parts start as full copies so that they keep the record's other fields; only their file
    // lists are built anew. remainingPart is later written out as a record in its own right.
    InstallManifest ownPart = record;
    InstallManifest remainingPart = record;
    ownPart.files.clear();
    remainingPart.files.clear();
    for (const InstalledFileRecord& file : record.files) {
        auto parsed = parseBreedFileName(file.name);
        // Only a breed file name that carries the genus and slot of a kept link stays with the
        // remaining part. With slot 12 kept, a sprite named for slot 12 of that genus remains,
        // while an agent, whose name does not parse, belongs to the deleted part. The limit of 7
        // is tested before the digit is decoded.
        bool remains = parsed && parsed->genusSexDigit <= 7 &&
                       kept.count({decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber});
        (remains ? remainingPart : ownPart).files.push_back(file);
    }

    // Unlike claims_, this lookup is told to leave out only the found record, so records under
    // other deleted slots can still count here.
    RecordClaims recordedFiles = fileHashesOfOtherRecords(root_, found_.key.first, found_.key.second);
    std::set<std::string> restoredKeys;
    std::size_t before = result_.failures.size();
    restoreOverwrittenFiles(ownPart.files, ds_, c3_, recordedFiles, otherEggAgents_, staged_.list, putBacks_,
                            result_.restoredFiles, result_.failures, restoredKeys);
    if (result_.failures.size() > before) {
        // The whole list can be taken as the number of failed restores because run gets here only
        // when staging left result_.failures empty. It must be read before undoPutBacks adds its
        // own entries.
        std::size_t n = result_.failures.size();
        // The breed's versions go back first, so the staged files can then move back to free names.
        undoPutBacks(putBacks_, staged_.list, result_.restoredFiles, result_.failures);
        std::size_t added = result_.failures.size() - n;
        added += rollBack();
        result_.message = countText(n, " overwritten file could not be restored.",
                                    " overwritten files could not be restored.") +
                          (added == 0 ? std::string(" The breed remains installed.") : rolledBackText(added));
        return false;
    }
    // The user's files are back in place: from here the delete only goes forward, so a throw in
    // the record work below must not roll the staged files back over them.
    settled_ = true;

    // A copy the record names but may not use (outside the records folder, not found inside it)
    // leaves the replaced file as it is: said, with the reason.
    for (const InstalledFileRecord& file : ownPart.files) {
        if (file.backupUnusable.empty() || folderForKey(file.folderKey, ds_, c3_).empty()) continue;
        result_.warnings.push_back((file.installedName.empty() ? file.name : file.installedName) + " in " +
                                   folderLabelOfKey(file.folderKey) + " was not put back: " + file.backupUnusable +
                                   ".");
    }

    std::vector<std::string> still, gone;
    for (const InstalledFileRecord& file : ownPart.files) {
        // Looks for originals that are lost: the install replaced a file, kept no backup, and the
        // two contents differed. If both hashes are equal, the file in place still has the
        // original content and needs no warning.
        if (!file.replacedExisting || !file.backupPath.empty() || file.replacedSha1.empty() ||
            file.replacedSha1 == file.sha1)
            continue;
        fs::Path folder = folderForKey(file.folderKey, ds_, c3_);
        if (folder.empty()) continue;
        std::string label = file.name + " in " + file.folderKey;
        std::error_code ec;
        fs::Status st = fs::symlinkStatus(folder / file.name, ec);
        if (ec) continue;
        // A missing file goes to gone, and one that still has the installed hash goes to still. A
        // file with any other content was changed after the install and is not mentioned.
        if (!st.exists())
            gone.push_back(label);
        else if (sha1OfFile(folder / file.name) == file.sha1)
            still.push_back(label);
    }
    if (!still.empty())
        result_.warnings.push_back(
            (still.size() == 1 ? std::string("This file still contains the removed breed's version. There's no backup "
                                             "of the original.")
                               : std::string("These files still contain the removed breed's versions. There are no "
                                             "backups of the originals.")) +
            "\n" + joinNames(still));
    if (!gone.empty())
        result_.warnings.push_back(
            (gone.size() == 1 ? std::string("This file was deleted. There's no backup of the original.")
                              : std::string("These files were deleted. There are no backups of the originals.")) +
            "\n" + joinNames(gone));

    // Entries that were restored are finished. The rest go to updateInstallRecordsAfterDelete, so
    // that the remaining records can take account of them before this one is removed.
    std::vector<InstalledFileRecord> handOn;
    for (const InstalledFileRecord& file : ownPart.files)
        if (!restoredKeys.count(recordKey(file))) handOn.push_back(file);
    std::vector<std::string> notUpdated;
    updateInstallRecordsAfterDelete(root_, found_.key.first, found_.key.second, handOn, record.installed, notUpdated);
    for (const std::string& label : notUpdated)
        result_.warnings.push_back("Could not update the install record for " + label +
                                   ". A later uninstall may restore the wrong version of an overwritten file.");

    std::string error;
    // This has to come before the remaining files are recorded below: found_.key may itself be a
    // kept slot, and its path counts as free only once the old record is gone.
    if (!removeManifest(root_, found_.key.first, found_.key.second, error))
        result_.warnings.push_back("The install record could not be removed (" + error +
                                   "). Remove it before installing another breed in this slot.");

    if (!remainingPart.files.empty()) {
        std::vector<SlotKey> candidates;
        for (const LinkedSlot& link : keptLinks_) {
            SlotKey key{link.genus, link.slot};
            // The slot that held the record until now is tried first, the others in link order.
            // With kept links A and B and the record under B, the order is B, A.
            if (key == found_.key)
                candidates.insert(candidates.begin(), key);
            else
                candidates.push_back(key);
        }
        for (const SlotKey& key : candidates) {
            // Any record file there, readable or not, is another install's: never written over.
            std::error_code ec;
            // An error while looking counts as occupied, so a path whose state is unknown is not
            // written to.
            if (fs::symlinkStatus(manifestPath(root_, key.first, key.second), ec).exists() || ec) continue;
            if (!writeManifest(remainingPart, root_, key.first, key.second))
                result_.warnings.push_back("The remaining files could not be recorded under " +
                                           slotText(key.first, key.second) +
                                           ". They may appear as separate breeds, and overwritten files cannot be "
                                           "restored.");
            // One record holds all remaining files, so the search ends at the first free slot,
            // also when writing there failed and only left a warning.
            break;
        }
    }
    return true;
}

// Must run after the staged agents are committed, because it scans the agent folders to learn
// which egg agents remain. That scan and claims_ are passed along so that images others depend on
// can be told apart. If no agent was removed, nothing is scanned.
void BreedDelete::removeEggImagesOfAgents() {
    if (removedEggAgents_.empty()) return;
    std::vector<EggImageFolder> folders;
    auto addFolder = [&](const fs::Path& dir, const std::string& key) {
        folders.push_back({dir, key, unchangedOverwrittenNames(found_.record, key), recordedNames(found_.record, key)});
    };
    if (!ds_.images.empty()) addFolder(ds_.images, "Images");
    if (c3_ && !c3_->images.empty()) addFolder(c3_->images, "C3_Images");
    std::vector<fs::Path> agentFolders;
    if (!ds_.resourceFiles.empty()) agentFolders.push_back(ds_.resourceFiles);
    if (c3_ && !c3_->resourceFiles.empty()) agentFolders.push_back(c3_->resourceFiles);
    EggAgentScan remaining = scanEggAgents(agentFolders, {});
    result_.eggImagesRemoved = removeEggImages(removedEggAgents_, folders, remaining, claims_, backupFolder_,
                                               result_.backups, result_.removedEggImages, result_.warnings);
}

// Extras are not staged: each is copied to the backup folder, if there is one, and then removed
// for good. That cannot be rolled back, which is why run calls this only after the delete is
// settled. A failure or a throw costs that one file and leaves a warning.
void BreedDelete::removeExtras(const std::vector<UninstallExtra>& extras) {
    for (const UninstallExtra& extra : extras) {
        try {
            fs::Path folder = folderForKey(extra.folderKey, ds_, c3_);
            // An unset folder is skipped, and a name with a path in it is refused so that the
            // removal stays inside the folder the key stands for.
            if (folder.empty() || !isPlainFileName(extra.fileName)) continue;
            fs::Path path = folder / extra.fileName;
            std::error_code ec;
            bool there = fs::symlinkStatus(path, ec).exists();
            if (ec) {
                result_.warnings.push_back(extra.fileName + " could not be removed from " + extra.folderKey + " (" +
                                           ec.message() + ").");
                continue;
            }
            if (!there) continue;
            if (!backupFolder_.empty()) {
                fs::Path destination = backupFolder_ / extra.folderKey;
                fs::createDirectories(destination, ec);
                // ec is tested first so that a failed folder creation skips the copy and its own
                // reason reaches the warning. A file that could not be copied is kept.
                if (!ec && fs::copyFile(path, destination / extra.fileName, true, ec)) {
                    result_.backups.push_back(destination / extra.fileName);
                } else {
                    result_.warnings.push_back(extra.fileName + " was kept because a backup could not be created (" +
                                               ec.message() + ").");
                    continue;
                }
            }
            std::string reason;
            if (fs::removeForGood(path, reason))
                result_.removedExtraFiles.push_back(path);
            else
                result_.warnings.push_back(extra.fileName + " could not be removed from " + extra.folderKey + " (" +
                                           reason + ").");
        } catch (...) {
            result_.warnings.push_back(extra.fileName + " could not be removed from " + extra.folderKey + " (" +
                                       currentExceptionText() + ").");
        }
    }
}

// Clears the deleted slots before rescanRestoredSlots reads the folders again. In the other order,
// the cells just rebuilt for restored files would be wiped.
void BreedDelete::updateGrid() {
    report("Updating slot grid...", 4);
    AppSettings& settings = AppSettings::instance();
    for (const SlotKey& key : deleted_) {
        grid_.clear(key.first, key.second);
        settings.setCustomName(key.first, key.second, "");
    }
    // The kept slots still list the deleted ones as links. Those entries are dropped, or the cells
    // would point to slots that no longer hold this breed.
    for (const LinkedSlot& link : keptLinks_) {
        SlotGrid::Cell& cell = grid_.at(link.genus, link.slot);
        if (!cell) continue;
        std::erase_if(cell->linkedSlots,
                      [&](const LinkedSlot& other) { return deletedSet_.count({other.genus, other.slot}) > 0; });
    }
    // A failed save keeps its reason in the settings; the window says it after the delete.
    static_cast<void>(settings.save());
    rescanRestoredSlots();
}

// The files put back are what stood in their slots before the install: those slots are read from
// the folders again, so the grid does not show them as free.
void BreedDelete::rescanRestoredSlots() {
    if (result_.restoredFiles.empty()) return;
    // Starts from the deleted slots and adds each slot that a restored file name points to, since
    // restored files may belong elsewhere. Being a set, it has each slot read once, however many
    // files came back for it.
    std::set<SlotKey> slots(deletedSet_);
    for (const fs::Path& file : result_.restoredFiles) {
        auto parsed = parseBreedFileName(file.filename().string());
        if (parsed && parsed->genusSexDigit <= 7)
            slots.insert({decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber});
    }
    for (const SlotKey& key : slots) {
        if (key.second == ReservedSlot) continue;
        SlotGrid::Cell& cell = grid_.at(key.first, key.second);
        // An occupied cell is refreshed in place and keeps its other details. The deleted slots
        // were cleared just before, so they take the path below.
        if (cell) {
            BreedScanner::rescanSlotFiles(key.first, key.second, ds_, c3_, *cell, root_);
            continue;
        }
        if (isStockBreedSlot(key.first, key.second)) continue;
        BreedInfo info;
        info.genus = key.first;
        info.slot = key.second;
        // These values are provisional: the new entry reaches the grid only if the scan finds
        // breed files. If slots 5 and 6 were deleted and files came back only for 5, slot 5 gets a
        // new cell and 6 stays free.
        info.state = BreedState::ThirdParty;
        info.isPrimarySlot = true;
        BreedScanner::rescanSlotFiles(key.first, key.second, ds_, c3_, info, root_);
        if (breedHasFiles(info)) grid_.set(key.first, key.second, info);
    }
}

BreedOperationResult BreedDelete::run(const std::vector<UninstallExtra>& extras,
                                      const std::vector<UninstallLinkedSlot>& chosenLinks) {
    const SlotGrid::Cell& cell = grid_.at(genus_, slot_);
    // An empty slot or a breed of any other state is refused before a file is touched.
    if (!cell || cell->state != BreedState::ThirdParty) {
        result_.message = "Slot does not contain a third-party breed";
        return std::move(result_);
    }
    // The cell is cleared at the end; work on a copy so nothing points into the grid.
    const BreedInfo breed = *cell;
    chooseSlots(breed, chosenLinks);
    // Has to follow chooseSlots, which fills deletedSet_, and precede updateGrid, which clears the
    // cells. The result is held back until staging has succeeded.
    std::vector<ArtworkUser> artworkUsers = breedsUsingArtwork(grid_, deletedSet_);
    found_ = findInstallRecordFor(breed, genus_, slot_, root_);
    if (!recordsReadable()) return std::move(result_);
    if (found_.record.incomplete)
        result_.warnings.push_back(
            "This install record is incomplete. Some files may remain, and overwritten files may not be restored.");
    collectOtherClaims();
    if (!makeBackups(breed)) return std::move(result_);

    // All three steps run even if an earlier one recorded failures, so the message covers
    // everything that is in the way. A single failure is then enough to roll back the lot.
    stageGenomes(breed);
    stageBreedFiles();
    stageAgents(breed);
    if (!result_.failures.empty()) {
        // A genome is tried by name and again among the slot's genomes: each file counts once.
        dropRepeatedFailures(result_.failures);
        // Folders and files are counted before rollBack adds entries of its own. Two files and one
        // folder give "2 files could not be removed. 1 folder could not be read.", followed by the
        // rollback text.
        const std::size_t folders = std::count_if(result_.failures.begin(), result_.failures.end(),
                                                  [](const FileFailure& f) { return f.wholeFolder; });
        const std::size_t files = result_.failures.size() - folders;
        std::size_t added = rollBack();
        std::string text;
        if (files > 0) text = countText(files, " file could not be removed.", " files could not be removed.");
        if (folders > 0)
            text += (text.empty() ? "" : " ") +
                    countText(folders, " folder could not be read.", " folders could not be read.");
        result_.message = text + rolledBackText(added);
        return std::move(result_);
    }
    warnArtworkUsers(artworkUsers);
    if (!settleInstallRecord()) return std::move(result_);
    // settleInstallRecord sets this itself once files are restored, but returns early without
    // doing so when the breed has no record. This line covers that case, so that failed does not
    // try to undo a delete that stands.
    settled_ = true;
    // The delete stands from here on: what one step throws costs that step only, with a warning.
    const auto step = [this](const std::string& leftText, const auto& work) {
        try {
            work();
        } catch (...) {
            result_.warnings.push_back(leftText + " (" + currentExceptionText() + ").");
        }
    };
    // Comes before the egg image step, so that the scan there meets folders from which the staged
    // agents are already gone.
    step("Some removed files kept their temporary names",
         [&] { commitStagedRemovals(staged_.list, result_.warnings); });
    step("The egg images of the removed agents were kept", [&] { removeEggImagesOfAgents(); });
    // Needs no wrapper, since it catches what each file throws and words the warning for that
    // file.
    removeExtras(extras);
    step("The slot grid could not be updated; rescan to see the result", [&] { updateGrid(); });
    report("Complete", 5);
    result_.success = true;
    return std::move(result_);
}

// Chooses between two endings by settled_: after the turning point the delete stands and only the
// message is written, before it the work is undone.
BreedOperationResult BreedDelete::failed() {
    StoppedOperation<BreedOperationResult> stop(result_, "delete");
    if (settled_) {
        // The staged files are removed or still under their temporary names; nothing is lost.
        return stop.standing("The delete stopped before it was finished (" + stop.reason() +
                             "). Rescan to see what remains of the breed.");
    }
    return stop.undone(
        [this] {
            // As when a put-back fails: the breed's versions go back first, then the staged files.
            const std::size_t before = result_.failures.size();
            // putBacks_ is a member so that it can be reached here even when the throw came in the
            // middle of restoring. Both undo steps count their new failures, and the sum decides
            // which rollback text is used.
            undoPutBacks(putBacks_, staged_.list, result_.restoredFiles, result_.failures);
            std::size_t added = result_.failures.size() - before;
            added += rollBack();
            return rolledBackText(added);
        },
        [](const std::string& stopped) {
            return stopped + " and could not be fully rolled back. Rescan to see which files keep a temporary name.";
        });
}

}  // namespace

BreedOperationResult BreedReslotter::deleteBreed(Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                                 const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                                 const ProgressCallback& progress,
                                                 const std::vector<UninstallExtra>& extras,
                                                 const std::vector<UninstallLinkedSlot>& linkedSlots) {
    // Declared outside the try block so that the object is still alive in the handler. Inside it,
    // unwinding would destroy the staged list and the result before failed could use them.
    std::optional<BreedDelete> operation;
    try {
        operation.emplace(genus, slot, ds, c3, backup, grid, progress);
        return operation->run(extras, linkedSlots);
    } catch (...) {
        // An empty optional means construction itself threw. Nothing has been staged then, so the
        // result only says that the breed is untouched.
        if (operation) return operation->failed();
        BreedOperationResult result;
        return StoppedOperation<BreedOperationResult>(result, "delete").untouched(" The breed is still installed.");
    }
}

}  // namespace qv
