/*
 * Turns a breed's scanned records and the result of its delete into plain strings and lists for a
 * confirmation dialog and a message box. The slot set is the common input: countDeleteFiles walks
 * it to add up the files held in the grid, and deleteSummaryText then words those counts. The row
 * texts and their starts-checked tests read the same flags, so a row that carries a warning note
 * is one that starts unchecked. deleteReport takes the finished result down one of two paths, an
 * error with its failures or a list of what was removed and restored. Nothing is kept between
 * calls.
 */
#include "dialogs/delete_texts.h"

#include "dialogs/failure_lists.h"

#include "formats/breed_file_name.h"
#include "plan/slot_mappings.h"
#include "records/folder_keys.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// Takes the count because the word must agree with it: 1 gives "file", while 0 and 2 both give
// "files".
std::string fileWord(std::size_t n) { return n == 1 ? "file" : "files"; }
std::string pluralS(std::size_t n) { return n == 1 ? "" : "s"; }

}  // namespace

// An unnamed breed falls back to its slot label alone, so the question never shows empty quotes or
// a bare pair of brackets.
std::string deleteHeaderText(const BreedInfo& target, Genus genus, std::uint8_t slot, bool whole) {
    const std::string where = genusSlotLabel(genus, slot);
    const std::string name = whole ? target.name : ShortenedName(target.name);
    return "Delete " + (name.empty() ? where : name + " (" + where + ")") + "?";
}

// The target slot is put in front and duplicates are not removed. countDeleteFiles adds a slot's
// files once per entry, so linkedSlots must not repeat a slot or name the target itself if the
// counts are to be right.
std::vector<SlotKey> deleteSlotSet(const BreedInfo& target, Genus genus, std::uint8_t slot) {
    std::vector<SlotKey> slots{{genus, slot}};
    for (const LinkedSlot& linked : target.linkedSlots) slots.emplace_back(linked.genus, linked.slot);
    return slots;
}

std::vector<ReslotPlanEntry> deletePreview(const BreedInfo& target,
                                           const std::vector<std::pair<std::string, std::string>>& breedFiles) {
    std::vector<ReslotPlanEntry> entries;
    // The fourth field, the new name, stays empty because a deleted file gets none. The folder
    // text doubles as the heading under which FormatAffectedFiles groups the file, so equal
    // folders must be spelled exactly alike here and in breedFiles.
    auto add = [&](const std::string& file, const std::string& folder) {
        entries.push_back({file, folder, "delete", ""});
    };
    if (!target.dsGenome.empty()) add(target.dsGenome, "DS Genetics");
    if (!target.c3Genome.empty()) add(target.c3Genome, "C3 Genetics");
    for (const GenomeFileEntry& extra : target.extraGenomes)
        add(extra.fileName, extra.inDS ? "DS Genetics" : "C3 Genetics");
    for (const auto& [file, folder] : breedFiles) add(file, folder);
    for (const AgentFileEntry& agent : target.agentFiles) add(agent.fileName, "My Agents");
    for (const std::string& creature : target.creatureFiles) add(creature, "My Creatures");
    return entries;
}

// Genomes, agents and creatures hang on the breed itself and are counted once, outside the loop;
// only the files found per slot are summed over the slot set. A breed with a DS genome, no C3
// genome and two extra genomes counts 1 + 0 + 2 = 3.
DeleteFileCounts countDeleteFiles(const BreedInfo& target, const std::vector<SlotKey>& slotSet, const SlotGrid& grid) {
    DeleteFileCounts counts;
    counts.genomes = (target.dsGenome.empty() ? 0 : 1) + (target.c3Genome.empty() ? 0 : 1) + target.extraGenomes.size();
    for (const SlotKey& key : slotSet) {
        const SlotGrid::Cell& cell = grid.at(key.first, key.second);
        // A slot of the set can have no breed in the grid; it adds nothing, and its cell must not
        // be dereferenced.
        if (!cell) continue;
        counts.sprites += cell->files.sprites.count() + cell->files.otherSpriteNames.size();
        counts.attachments += cell->files.bodyData.count() + cell->files.otherBodyDataNames.size();
        counts.overlays += cell->files.overlayNames.size();
    }
    counts.agents = target.agentFiles.size();
    counts.creatures = target.creatureFiles.size();
    return counts;
}

std::string deleteSummaryText(const DeleteFileCounts& counts) {
    std::string text;
    auto line = [&](const char* kind, std::size_t n) {
        // Kinds with a count of zero get no line, so 1 genome and 12 sprites give just "Genome
        // file: 1" and "Sprite files: 12".
        if (n > 0) text += std::string(kind) + " " + fileWord(n) + ": " + std::to_string(n) + "\n";
    };
    line("Genome", counts.genomes);
    line("Sprite", counts.sprites);
    line("Attachment", counts.attachments);
    line("Overlay", counts.overlays);
    line("Agent", counts.agents);
    line("Creature", counts.creatures);
    // Each line ends in a line feed, so the last one is taken off. The test is needed because
    // pop_back on an empty string is undefined.
    if (!text.empty()) text.pop_back();
    return text;
}

// The notes add up: one row can carry several. inferredFromAgent only chooses the wording and is
// read only when inferred is set.
std::string linkedSlotRowText(const UninstallLinkedSlot& linked, bool whole) {
    std::string text = genusSlotLabel(linked.genus, linked.slot);
    if (!linked.name.empty()) text += "  \"" + (whole ? linked.name : ShortenedName(linked.name)) + "\"";
    text += "  (" + std::to_string(linked.fileCount) + " " + fileWord(linked.fileCount) + ")";
    if (linked.claimedByOtherInstall) text += "   (also used by another install)";
    if (linked.changedSinceInstall) text += "   (changed since it was installed)";
    if (linked.inferred) text += linked.inferredFromAgent ? "   (inferred from agent)" : "   (inferred from genome)";
    return text;
}

// Tests the same three flags that add a note in linkedSlotRowText. A new note there needs its flag
// here too, or a doubtful slot would start out selected for deletion.
bool linkedSlotStartsChecked(const UninstallLinkedSlot& linked) {
    return !linked.claimedByOtherInstall && !linked.changedSinceInstall && !linked.inferred;
}

std::string extraRowText(const UninstallExtra& extra) {
    std::string text = extra.folderKey + " / " + extra.fileName;
    if (extra.usedElsewhere) text += "   (used by another install or agent)";
    if (extra.otherUsesUnchecked) text += "   (other uses could not be checked)";
    if (extra.changedSinceInstall) text += "   (changed since it was installed)";
    return text;
}

// Mirrors the notes of extraRowText: a single one of them is enough to leave the file unchecked
// until the user picks it.
bool extraStartsChecked(const UninstallExtra& extra) {
    return !extra.usedElsewhere && !extra.otherUsesUnchecked && !extra.changedSinceInstall;
}

std::string artworkUsersText(const std::vector<ArtworkUser>& users, bool whole) {
    constexpr std::size_t Listed = 8;
    std::string text =
        "These breeds will use fallback artwork after deletion. To restore their appearance, reslot them or "
        "reinstall this breed.\n";
    // Both bounds matter: with 3 users the loop ends at the list's end, with 11 it stops after 8
    // and the closing line says "and 3 more". Exactly 8 users get no closing line.
    for (std::size_t i = 0; i < users.size() && i < Listed; ++i) {
        const ArtworkUser& user = users[i];
        text += "\n    " + genusSlotLabel(user.genus, user.slot);
        if (!user.name.empty()) text += "  \"" + (whole ? user.name : ShortenedName(user.name)) + "\"";
        text += ": draws from ";
        for (std::size_t k = 0; k < user.drawsFrom.size(); ++k) {
            if (k > 0) text += ", ";
            text += genusSlotLabel(user.drawsFrom[k]);
        }
    }
    if (users.size() > Listed) text += "\n    and " + std::to_string(users.size() - Listed) + " more";
    return text;
}

DeleteReport deleteReport(const DeleteResult& result) {
    DeleteReport report;
    std::string& m = report.message;
    if (!result.success) {
        report.failed = true;
        report.title = "Error";
        m = "Failed to delete breed: " + result.message;
        // Works on a copy because the result is const and the folder fields are overwritten below.
        // Repeats are dropped while those fields still hold the folder keys; the readable labels
        // go in afterwards.
        std::vector<FileFailure> failures = result.failures;
        dropRepeatedFailures(failures);
        for (FileFailure& f : failures) f.folder = folderLabelOfKey(f.folder);
        // cappedList starts each line with its own line feed, so the extra one here leaves an
        // empty line between the message and the list.
        if (!failures.empty()) m += "\n" + cappedList(failureLines(failures));
        return report;
    }
    // These three counts are shown even when they are zero, unlike the egg sprites and extra
    // package files below, which appear only when some were removed.
    m = "Breed deleted.\n\nFiles removed:\n- " + std::to_string(result.genomesModified) + " genome " +
        fileWord(result.genomesModified) + "\n- " + std::to_string(result.filesMoved) + " breed " +
        fileWord(result.filesMoved) + "\n- " + std::to_string(result.agentFilesRemoved) + " agent " +
        fileWord(result.agentFilesRemoved);
    if (result.eggImagesRemoved > 0)
        m += "\n- " + std::to_string(result.eggImagesRemoved) + " egg sprite " + fileWord(result.eggImagesRemoved);
    if (!result.removedExtraFiles.empty())
        m += "\n- " + std::to_string(result.removedExtraFiles.size()) + " extra package file" +
             pluralS(result.removedExtraFiles.size());
    if (!result.restoredFiles.empty()) {
        m += "\n\nRestored " + std::to_string(result.restoredFiles.size()) + " file" +
             pluralS(result.restoredFiles.size()) + " overwritten by this breed.";
        // Only the last part of each path is listed, and cappedList shortens a long list, while
        // the sentence above still gives the full number.
        std::vector<std::string> names;
        for (const fs::Path& path : result.restoredFiles) names.push_back(lastPathComponent(path));
        m += cappedList(names);
    }
    if (!result.warnings.empty()) {
        m += "\n\nWarnings:";
        for (const std::string& warning : result.warnings) m += "\n- " + warning;
    }
    report.hasWarnings = !result.warnings.empty();
    report.title = report.hasWarnings ? "Deleted with warnings" : "Deleted";
    return report;
}

// The closing sentence is true only while nothing has been changed, so a delete that fails once it
// is running has to be reported through deleteReport instead.
std::string deleteStoppedBeforeRunText(const std::string& reason) {
    return "Failed to delete breed: The delete stopped (" + reason + "). The breed is still installed.";
}

}  // namespace qv
