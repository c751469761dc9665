/*
 * Selects the files that leave the game folders when a breed is deleted and passes them on to be
 * renamed aside, with failures gathered in a list for the caller. Genomes are chosen by content:
 * genomesForSlots reads their appearance genes, and stageUnclaimedGenomes backs up each hit before
 * giving it to the caller's stage callback. Breed files are chosen by name alone in
 * stageSlotFiles. Both finish reading a folder before the first file in it moves, so a listing
 * that breaks off stages nothing. The NameSet helpers at the end store lower-case names, so every
 * lookup in those sets has to lower-case its key first.
 */
#include "reslot/delete_staging.h"

#include <algorithm>

#include "services/breed_file_search.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/stock_breeds.h"
#include "reslot/delete_shared_files.h"

namespace qv {

namespace {

// Compares the paths as text once "." and ".." parts are folded, so "/g/x/../Genetics" equals
// "/g/Genetics"; the disk is not asked.
bool sameFolder(const fs::Path& a, const fs::Path& b) { return a.lexically_normal() == b.lexically_normal(); }

// Stages one file; a failure is recorded under folderLabel. True when the file was moved aside.
bool stageOrFail(StagedRemovals& staged, const fs::Path& file, const std::string& folderLabel,
                 std::vector<FileFailure>& failures, bool& failed) {
    // The two answers are separate: failed is set only for Failed and the return is true only for
    // Staged, so an outcome that is neither gives false for both and adds no failure.
    std::string error;
    StageOutcome outcome = stageRemoval(staged, file, folderLabel, error);
    failed = outcome == StageOutcome::Failed;
    if (failed) failures.push_back({lastPathComponent(file), folderLabel, error});
    return outcome == StageOutcome::Staged;
}

// The ".gno" (else ".GNO") beside the genome; ec set when that cannot be told, so a notes file
// is never left behind just because a look at it failed.
fs::Path companionOf(const fs::Path& genome, std::error_code& ec) {
    // For "a.gen" this tries "a.gno" and then "a.GNO". An error ends the search with an empty
    // path, so callers must test ec before they take an empty path to mean that there is no notes
    // file.
    for (const char* extension : {".gno", ".GNO"}) {
        fs::Path candidate = fs::Path(genome).replace_extension(extension);
        if (fs::symlinkStatus(candidate, ec).exists()) return candidate;
        if (ec) return {};
    }
    return {};
}

}  // namespace

bool stageGenomeRemoval(GenomeStagingContext& context, const fs::Path& genome) {
    std::string key = "Genetics";
    const NameSet* kept = &context.keptDsNames;
    // The genome's parent folder alone decides which record key and which kept names apply. With
    // no C3 game, or an empty C3 Genetics path, everything counts as "Genetics".
    if (context.c3 && !context.c3->genetics.empty() && sameFolder(genome.parent_path(), context.c3->genetics)) {
        key = "C3_Genetics";
        kept = &context.keptC3Names;
    }
    // Both checks come before any staging, so a genome that stays keeps its notes file too.
    if (isClaimedByOtherRecord(context.claims, key, genome)) return false;
    if (kept->count(toLowerAscii(lastPathComponent(genome)))) return false;
    bool failed = false;
    bool staged = stageOrFail(context.staged, genome, key, context.failures, failed);
    // The notes file is handled even when the genome itself was not staged. The return value
    // speaks only for the genome; trouble with the notes file shows up in context.failures.
    std::error_code ec;
    fs::Path companion = companionOf(genome, ec);
    if (ec)
        context.failures.push_back({lastPathComponent(fs::Path(genome).replace_extension(".gno")), key, ec.message()});
    else if (!companion.empty())
        stageOrFail(context.staged, companion, key, context.failures, failed);
    return staged;
}

std::vector<fs::Path> genomesForSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                      const SlotGrid& grid, std::string& error) {
    std::vector<fs::Path> found;
    std::set<SlotKey> slotSet(slots.begin(), slots.end());
    if (slotSet.empty()) return found;
    // One official slot in the list is enough to give up the whole search, even if the other slots
    // are not official.
    for (const SlotKey& key : slotSet)
        if (isStockBreedSlot(key.first, key.second)) return found;

    // Collects the genome names of every occupied slot outside the list, extra genomes included,
    // so a file another breed uses is not taken. The listed slots are skipped, or their own
    // genomes would count as claimed and never be found.
    std::set<std::string> claimed;
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            SlotKey key{static_cast<Genus>(g), static_cast<std::uint8_t>(s)};
            if (slotSet.count(key)) continue;
            const SlotGrid::Cell& cell = grid.at(key.first, key.second);
            if (!cell) continue;
            for (const std::string* name : {&cell->dsGenome, &cell->c3Genome})
                if (!name->empty()) claimed.insert(*name);
            for (const GenomeFileEntry& entry : cell->extraGenomes)
                if (!entry.fileName.empty()) claimed.insert(entry.fileName);
        }
    }

    std::string walkError;
    bool complete = forEachFileIn(
        geneticsFolder,
        [&](const std::string& fileName) {
            if (lowerExtension(fileName) != ".gen" || claimed.count(fileName)) return;
            fs::Path path = geneticsFolder / fileName;
            GenomeInfo genome = readGenomeFile(path);
            // A genome without appearance genes must be dropped here: all_of is true for an empty
            // range, so it would otherwise pass as belonging to the slots.
            if (!genome.ok || genome.genes.empty()) return;
            // With only genus 0, slot 3 in the set, a genome whose genes all name slot 3 is found,
            // while one with a single gene for slot 4 stays.
            bool allInSlots = std::all_of(genome.genes.begin(), genome.genes.end(), [&](const AppearanceGene& gene) {
                return slotSet.count({gene.genus, gene.slot}) > 0;
            });
            if (allInSlots) found.push_back(path);
        },
        &walkError);
    if (!complete) {
        error = walkError;
        found.clear();
    }
    return found;
}

std::uint64_t stageUnclaimedGenomes(const GameDirectories& game, const std::vector<SlotKey>& slots,
                                    const SlotGrid& grid, const fs::Path& backupFolder, const std::string& folderKey,
                                    std::vector<fs::Path>& backups, std::vector<std::string>& warnings,
                                    const std::function<bool(const fs::Path&)>& stage, std::string& error) {
    // A fresh string, because text already in the caller's error would otherwise look like a
    // failed search.
    std::string searchError;
    std::vector<fs::Path> genomes = genomesForSlots(game.genetics, slots, grid, searchError);
    if (!searchError.empty()) {
        error = searchError;
        return 0;
    }
    std::uint64_t count = 0;
    for (const fs::Path& genome : genomes) {
        if (!backupFolder.empty()) {
            fs::Path destination = backupFolder / folderKey;
            std::error_code ec;
            fs::createDirectories(destination, ec);
            fs::Path companion;
            if (!ec) companion = companionOf(genome, ec);
            // One ec runs through all these steps, so the first error skips the later copies and
            // leaves the genome in the game. A genome that has vanished since the search sets no
            // error; it is just not copied.
            bool there = !ec && fs::status(genome, ec).exists();
            if (there && fs::copyFile(genome, destination / genome.filename(), true, ec))
                backups.push_back(destination / genome.filename());
            if (!ec && !companion.empty() && fs::copyFile(companion, destination / companion.filename(), true, ec))
                backups.push_back(destination / companion.filename());
            if (ec) {
                warnings.push_back(lastPathComponent(genome) +
                                   " could not be removed because a backup could not be created (" + ec.message() +
                                   ").");
                continue;
            }
        }
        if (stage(genome)) ++count;
    }
    return count;
}

std::uint64_t stageSlotFiles(const fs::Path& folder, Genus genus, std::uint8_t slot,
                             const std::vector<std::string>& extensions, const NameSet* recordedStockOverlays,
                             const std::string& label, const NameSet* keptNames, StagedRemovals& staged,
                             std::vector<FileFailure>& failures) {
    std::error_code ec;
    fs::Status st = fs::status(folder, ec);
    if (!ec && !st.exists()) return 0;
    // A folder whose state cannot be read may still hold the breed's files: that is a failure, not an absence.
    if (ec) {
        failures.push_back({folderNameOf(folder), label, "the folder could not be read: " + ec.message(), true});
        return 0;
    }
    // Paths are gathered first and staged after the walk, so renames do not change the folder
    // while it is being listed.
    std::vector<fs::Path> files;
    bool opened = false;
    fs::forEachEntry(
        folder,
        [&](const fs::DirEntry& entry) {
            // A link to a regular file counts as the breed's file, as the scan counts it; staging
            // moves the link itself and never touches what it points at.
            if (entry.type != fs::FileType::regular) {
                if (entry.type != fs::FileType::symlink) return true;
                std::error_code linkEc;
                if (!fs::status(folder / entry.name, linkEc).isRegular() || linkEc) return true;
            }
            auto parsed = parseBreedFileName(entry.name);
            // Digits above 7 are turned away before decodeGenusSexDigit sees them.
            if (!parsed || parsed->genusSexDigit > 7) return true;
            // The parsed extension has no dot, so "C16" becomes ".c16"; the caller's extensions
            // must be lower case with the dot to match.
            std::string extension = toLowerAscii("." + parsed->extension);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return true;
            if (decodeGenusSexDigit(parsed->genusSexDigit).genus != genus || parsed->slotNumber != slot) return true;
            std::string lower = toLowerAscii(entry.name);
            // A null set turns this filter off, while an empty set keeps every stock overlay in
            // place.
            if (recordedStockOverlays && isStockOverlayName(entry.name) && !recordedStockOverlays->count(lower))
                return true;
            if (keptNames && keptNames->count(lower)) return true;
            files.push_back(folder / entry.name);
            return true;
        },
        ec, &opened);
    if (ec) {
        failures.push_back(
            {folderNameOf(folder), label,
             (opened ? "Could not read the entire folder: " : "the folder could not be read: ") + ec.message(), true});
        return 0;
    }
    std::uint64_t count = 0;
    for (const fs::Path& file : files) {
        bool failed = false;
        stageOrFail(staged, file, label, failures, failed);
        if (!failed) ++count;
    }
    return count;
}

NameSet unchangedOverwrittenNames(const InstallManifest& record, const std::string& folderKey) {
    NameSet names;
    std::string key = toLowerAscii(folderKey);
    for (const InstalledFileRecord& file : record.files) {
        // Equal hashes mean the install wrote what was already there. The empty test is needed
        // because two missing hashes would also compare equal.
        if (!file.replacedExisting || !file.backupPath.empty() || file.replacedSha1.empty() ||
            file.replacedSha1 != file.sha1 || toLowerAscii(file.folderKey) != key)
            continue;
        names.insert(toLowerAscii(file.installedName.empty() ? file.name : file.installedName));
    }
    return names;
}

NameSet recordedNames(const InstallManifest& record, const std::string& folderKey) {
    NameSet names;
    std::string key = toLowerAscii(folderKey);
    for (const InstalledFileRecord& file : record.files)
        if (toLowerAscii(file.folderKey) == key) names.insert(toLowerAscii(file.name));
    return names;
}

void addGenomeNames(NameSet& names, const std::string& genomeName) {
    if (genomeName.empty()) return;
    names.insert(toLowerAscii(genomeName));
    // "Norn.gen" adds "norn.gen" and "norn.gno", so a set of names covers the notes file along
    // with its genome.
    names.insert(toLowerAscii(fs::Path(genomeName).replace_extension(".gno").native()));
}

void addEggAgentKeys(std::set<EggAgentKey>& keys, const std::vector<AgentFileEntry>& agentFiles) {
    for (const AgentFileEntry& agent : agentFiles)
        if (agent.ownEgg) keys.insert({agent.inDS, toLowerAscii(agent.fileName)});
}

}  // namespace qv
