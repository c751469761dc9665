/*
 * Turns the state of a batch reslot into words, as plain strings and small structs that a dialog
 * can show. Before the run, makeBatchReslotPreview reads the grid once per selected slot and
 * collects lines, slot sets and file rows, while the summary and status functions work from bare
 * counts. After it, the results go one at a time through BatchRunTally::add, and the two report
 * functions only read the sums kept there, so the results have to be added before a report is
 * built.
 */
#include "dialogs/batch_reslot_texts.h"

#include "dialogs/failure_lists.h"

#include "formats/breed_file_name.h"
#include "plan/linked_slots.h"
#include "scan/breed_file_lists.h"
#include "records/folder_keys.h"

namespace qv {

namespace {

std::string countText(std::size_t n) { return std::to_string(n); }

// Counts take the singular only for exactly one ("1 breed", "0 breeds").
std::string breedCount(std::size_t n) { return countText(n) + (n == 1 ? " breed" : " breeds"); }

std::string genusAndSlot(SlotKey key) { return genusName(key.first) + " " + slotDisplayText(key.second); }

}  // namespace

// The two line vectors get exactly one entry each per selected slot, empty cells included, so one
// index fits the selection and both lists.
BatchReslotPreview makeBatchReslotPreview(const SlotGrid& grid, Genus genus, const std::vector<std::uint8_t>& slots,
                                          const GameDirectories& ds, const GameDirectories* c3,
                                          const fs::Path& recordsRoot) {
    BatchReslotPreview preview;
    for (std::uint8_t slot : slots) {
        std::string line = slotDisplayText(slot);
        const SlotGrid::Cell& cell = grid.at(genus, slot);
        // An empty cell keeps the lists in step with its bare slot text and adds nothing to needed
        // or files. The copy comes before the move, since line has no dependable content once
        // moved from.
        if (!cell) {
            preview.wholeBreedLines.push_back(line);
            preview.breedLines.push_back(std::move(line));
            continue;
        }
        const BreedInfo& breed = *cell;
        const std::string name = displayNameOf(breed);
        std::string wholeLine = line;
        if (!name.empty()) {
            line += ": " + ShortenedName(name);
            wholeLine += ": " + name;
        }
        const std::vector<SlotKey> linked = linkedSlotsOfBreed(breed, grid, &ds, c3, recordsRoot, nullptr);
        // A breed in a single slot gets no suffix; with three linked slots both lines end in " [3
        // slots]".
        if (linked.size() > 1) {
            const std::string count = " [" + countText(linked.size()) + " slots]";
            line += count;
            wholeLine += count;
        }
        preview.breedLines.push_back(std::move(line));
        preview.wholeBreedLines.push_back(std::move(wholeLine));

        std::set<SlotKey> unclaimed;
        // Starting with the selected slot itself means that a breed without any links still has
        // its files listed.
        std::set<SlotKey> slotSet{{genus, slot}};
        for (const LinkedSlot& link : breed.linkedSlots) {
            if (!link.byInstallRecord) unclaimed.insert({link.genus, link.slot});
            slotSet.insert({link.genus, link.slot});
        }
        // Both targets are sets, so a slot reached from two selected cells counts once. A key
        // enters inferred only after it entered needed, which keeps inferred a subset of needed.
        for (const SlotKey& key : linked) {
            preview.needed.insert(key);
            if (unclaimed.contains(key)) preview.inferred.insert(key);
        }

        // A breed without a display name is headed by its slot text instead.
        const std::string prefix = "[" + (name.empty() ? slotDisplayText(slot) : name) + "] ";
        if (!breed.dsGenome.empty()) preview.files.push_back({breed.dsGenome, prefix + "DS Genetics", "modify", {}});
        if (!breed.c3Genome.empty()) preview.files.push_back({breed.c3Genome, prefix + "C3 Genetics", "modify", {}});
        for (const auto& [file, folder] : listBreedFiles(ds, c3, slotSet, recordsRoot))
            preview.files.push_back({file, prefix + folder, "rename", {}});
        for (const AgentFileEntry& agent : breed.agentFiles)
            preview.files.push_back({agent.fileName, prefix + "My Agents", "modify", {}});
    }
    return preview;
}

std::string batchSummaryText(std::size_t needed, Genus targetGenus, std::size_t freeCount, std::size_t inferred) {
    std::string text =
        "Slots needed: " + countText(needed) + "\nFree " + genusName(targetGenus) + " slots: " + countText(freeCount);
    // With inferred at 1 the sentence reads "includes 1 slot inferred"; with 0 it is left out
    // altogether.
    if (inferred > 0)
        text += "\n\nThis batch includes " + countText(inferred) + (inferred == 1 ? " slot" : " slots") +
                " inferred from breed files.\nTo choose which slots to move, reslot each breed separately.";
    return text;
}

BatchStatus batchStatus(std::size_t needed, std::size_t freeCount) {
    // The shortage is tested first: 3 needed with 2 free stops here. A need of 0 can't be below an
    // unsigned count, so it passes both tests and gets the last message.
    if (freeCount < needed) return {"Choose a genus with more free slots.", false};
    if (needed > 0) return {{}, true};
    return {"No third-party slots available to reslot.", false};
}

std::string referencedTargetsQuestion(const std::set<SlotKey>& targets) {
    std::string list;
    for (const SlotKey& key : targets) {
        if (!list.empty()) list += ", ";
        list += genusAndSlot(key);
    }
    if (targets.size() == 1)
        return "Another breed references empty slot " + list +
               ". Moving a breed there may change how the other breed looks.\n\nReslot anyway?";
    return "Moving breeds into these empty slots (" + list +
           ") may change how breeds that already use them look.\n\nReslot anyway?";
}

// Mappings that stay in place are skipped, so a job made up only of those adds nothing. Repeated
// sources are not merged.
std::vector<SlotKey> movedSlotsOf(const std::vector<BatchReslotEntry>& jobs) {
    std::vector<SlotKey> moved;
    for (const BatchReslotEntry& job : jobs)
        for (const GenusSlotMapping& m : job.mappings)
            if (!m.isIdentity()) moved.push_back(m.source());
    return moved;
}

std::string batchProgressText(const std::string& label, std::size_t position, std::size_t count) {
    return "Reslotting " + label + " (" + countText(position) + " of " + countText(count) + ")...";
}

void BatchRunTally::add(const std::string& slotCode, const ReslotResult& result) {
    // f is a copy because its folder key is replaced by a label before failureLine words it; the
    // caller's result stays unchanged. These lines are added for a successful result too.
    for (FileFailure f : result.failures) {
        f.folder = folderLabelOfKey(f.folder);
        failureLines.push_back(slotCode + ": could not move " + failureLine(f));
    }
    for (const std::string& warning : result.warnings) warningLines.push_back(slotCode + ": " + warning);
    // The sums grow only on success. A failed reslot adds its message and one to failed, so the
    // totals cover just the breeds that went through.
    if (result.success) {
        ++succeeded;
        // A genome that two breeds' reslots both changed is one updated genome.
        for (const fs::Path& path : result.updatedGenomeFiles) genomeFiles.insert(path.lexically_normal());
        files += result.filesMoved;
        agents += result.agentFilesUpdated;
        worldCreatures += result.worldCreaturesUpdated;
    } else {
        ++failed;
        failureLines.push_back(slotCode + ": " + result.message);
    }
}

// jobCount comes from the caller because the tally knows only the results added to it: 3 successes
// and 1 failure out of 5 jobs read "Reslotted 3 of 5 breeds." and "1 failed:".
std::string batchIncompleteText(const BatchRunTally& tally, std::size_t jobCount) {
    std::string text = "Reslotted " + countText(tally.succeeded) + " of " + breedCount(jobCount) + ".\n" +
                       countText(tally.failed) + " failed:\n" + cappedList(tally.failureLines) + "\n";
    if (!tally.warningLines.empty()) {
        text += "\n\nWarnings:" + cappedList(tally.warningLines) + "\n";
    }
    return text;
}

std::string batchCompleteText(const BatchRunTally& tally) {
    std::string text = "Reslotted " + breedCount(tally.succeeded) +
                       ".\n\nGenomes updated: " + std::to_string(tally.genomeFiles.size()) +
                       "\nFiles renamed: " + std::to_string(tally.files) +
                       "\nAgents updated: " + std::to_string(tally.agents);
    // Unlike the three counts above, which are shown even at zero, this line appears only when
    // there is something to report.
    if (tally.worldCreatures != 0)
        text += "\nCreatures updated in saved worlds: " + std::to_string(tally.worldCreatures);
    return text;
}

}  // namespace qv
