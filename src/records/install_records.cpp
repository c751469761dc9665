/*
 * Works out which breed slots and files the install records lay claim to, and uses that to choose
 * names for genome files. Searches through the records list and read them again on every call and
 * pass over those that do not load. A claim comes either from the breed file names in a record or
 * from its own slot list, and claimedSlots joins the two. planGenomeRenames gathers claims and
 * known hashes into a context first, then finds conflicts, picks names and fills the table, each
 * step relying on the one before.
 */
#include "records/install_records.h"

#include <algorithm>

#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/stock_breeds.h"
#include "records/folder_keys.h"
#include "base/sha1.h"

namespace qv {

namespace {

// The slot a recorded breed file names, if its name is a breed file name.
std::optional<SlotKey> slotOfRecordedName(const std::string& name) {
    auto parsed = parseBreedFileName(name);
    if (!parsed) return std::nullopt;
    // Only the genus is taken from the combined digit, so files that differ just in the sex it
    // holds give the same slot.
    return SlotKey{decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber};
}

bool isGenomeExtension(const std::string& name) { return lowerExtension(name) == ".gen"; }

std::vector<fs::Path> existingFolders(const std::vector<fs::Path>& folders) {
    std::vector<fs::Path> out;
    for (const auto& folder : folders) {
        if (folder.empty()) continue;
        std::error_code ec;
        // A folder whose status cannot be read is left out just like a missing one.
        if (fs::status(folder, ec).isDirectory() && !ec) out.push_back(folder);
    }
    return out;
}

}  // namespace

// The folder is part of the key, so equal names in two folders stay apart, while "Images/A.bin"
// and "images/a.bin" meet. Look-ups in a map built with this key must go through this function
// too.
std::string recordKey(const InstalledFileRecord& record) { return toLowerAscii(record.folderKey + "/" + record.name); }

SlotSet slotsClaimedByFiles(const InstallManifest& manifest) {
    SlotSet slots;
    for (const auto& file : manifest.files) {
        // A file that took the place of an existing one is no evidence that this install brought
        // the slot, so it makes no claim.
        if (file.replacedExisting) continue;
        auto slot = slotOfRecordedName(file.name);
        if (slot && !isStockBreedSlot(slot->first, slot->second)) slots.insert(*slot);
    }
    return slots;
}

// Adds the slots the record lists itself, so a slot whose files all replaced existing ones can
// still be claimed here though slotsClaimedByFiles leaves it out.
SlotSet claimedSlots(const InstallManifest& manifest) {
    SlotSet slots = slotsClaimedByFiles(manifest);
    for (const auto& slot : manifest.slots)
        if (!isStockBreedSlot(slot.first, slot.second)) slots.insert(slot);
    return slots;
}

std::set<std::string> overlayNamesForSlots(const fs::Path& recordsRoot, const SlotSet& slots) {
    std::set<std::string> names;
    if (recordsRoot.empty() || slots.empty()) return names;
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (!manifest.loaded) continue;
        for (const auto& file : manifest.files) {
            if (file.folderKey != "Overlay Data") continue;
            // The slot in the overlay's own name decides, not the slot the record is filed under,
            // so one record can supply names for several slots. The names come back in lower case.
            auto slot = slotOfRecordedName(file.name);
            if (slot && slots.count(*slot)) names.insert(toLowerAscii(file.name));
        }
    }
    return names;
}

std::map<std::string, std::set<std::string>> fileHashesOfOtherRecords(const fs::Path& recordsRoot, Genus genus,
                                                                      std::uint8_t slot) {
    // Records can disagree about the contents of one file, hence a set of hashes for each key. An
    // entry without a hash adds nothing, so a missing key does not prove that no other record
    // names the file.
    std::map<std::string, std::set<std::string>> hashes;
    if (recordsRoot.empty()) return hashes;
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        if (g == genus && s == slot) continue;
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (!manifest.loaded) continue;
        for (const auto& file : manifest.files)
            if (!file.sha1.empty()) hashes[recordKey(file)].insert(file.sha1);
    }
    return hashes;
}

InstallManifest findCoveringRecord(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, SlotKey& recordSlot) {
    // Set before the search, so the caller gets the asked slot back when nothing is found and has
    // to look at loaded to tell.
    recordSlot = {genus, slot};
    if (recordsRoot.empty()) return {};
    InstallManifest own = readManifest(recordsRoot, genus, slot);
    if (own.loaded) return own;
    auto listed = listManifests(recordsRoot);
    // Several records may claim the same slot. Sorting makes the lowest pair win whatever order
    // the folder gives: of 1-3 and 0-7, record 0-7 is returned.
    std::sort(listed.begin(), listed.end());
    for (const auto& [g, s] : listed) {
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (manifest.loaded && claimedSlots(manifest).count({genus, slot})) {
            recordSlot = {g, s};
            return manifest;
        }
    }
    return {};
}

SlotOwnership recordSlotOwnership(const fs::Path& recordsRoot, const GameDirectories& primary,
                                  const GameDirectories* secondary) {
    SlotOwnership ownership;
    if (recordsRoot.empty()) return ownership;
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (!manifest.loaded) continue;
        // Holds the claimed slots that still have at least one recorded file in place. One match
        // is enough, and a slot drops out only when none of its files gives a reason to keep it.
        SlotSet intact;
        for (const SlotKey& claimed : slotsClaimedByFiles(manifest)) {
            for (const auto& file : manifest.files) {
                if (file.replacedExisting || slotOfRecordedName(file.name) != claimed) continue;
                // With no hash to compare, the claim cannot be disproved and stands. The same goes
                // for a folder that cannot be found, just below.
                if (file.sha1.empty()) {
                    intact.insert(claimed);
                    break;
                }
                fs::Path folder = folderForKey(file.folderKey, primary, secondary);
                if (folder.empty()) {
                    intact.insert(claimed);
                    break;
                }
                // A recorded name only ever stands for one file inside its folder.
                if (!isPlainFileName(file.name)) continue;
                fs::Path path = folder / file.name;
                // A missing or altered file does not end the search; the next recorded file of the
                // same slot may still match.
                if (fs::exists(path) && sha1OfFile(path) == file.sha1) {
                    intact.insert(claimed);
                    break;
                }
            }
        }
        // An entry is added even when intact is empty, which keeps a record whose files are gone
        // distinct from no record at all.
        ownership.intact.emplace(SlotKey{g, s}, std::move(intact));
        ownership.claimed.emplace(SlotKey{g, s}, claimedSlots(manifest));
    }
    return ownership;
}

// Joins the other records' slots without taking away the asked record's own. If 0-1 holds slots
// 0-1 and 0-2, and 0-3 holds 0-2, asking for 0-3 gives both 0-1 and 0-2.
SlotSet slotsClaimedByOthers(const std::map<SlotKey, SlotSet>& bySlot, Genus genus, std::uint8_t slot) {
    SlotSet out;
    for (const auto& [key, slots] : bySlot)
        if (key != SlotKey{genus, slot}) out.insert(slots.begin(), slots.end());
    return out;
}

// Gives 2 when the file that a replaced has b's content, 1 when a records no replaced file and
// both hashes agree, and 0 otherwise. The order of the arguments matters, since only a's replaced
// file is looked at.
int matchRecordedContent(const InstalledFileRecord& a, const InstalledFileRecord& b, const fs::Path& recordsRoot) {
    if (b.sha1.empty()) return 0;
    // A recorded hash settles the answer, so the backup is read and hashed only for entries
    // without one.
    if (!a.replacedSha1.empty()) return a.replacedSha1 == b.sha1 ? 2 : 0;
    if (a.backupPath.empty()) return a.sha1 == b.sha1 ? 1 : 0;
    // The backup path comes from a record on disk: never read anything outside the records.
    const fs::Path backup = usableBackupCopy(a);
    // usableBackupCopy judges by the entry's fields alone, so the place is checked against the
    // disk here, before the copy is read.
    if (backup.empty() || recordsRoot.empty() || !resolvesWithinFolder(recordsRoot, backup)) return 0;
    return sha1OfFile(backup) == b.sha1 ? 2 : 0;
}

bool isOwnGenomeCopy(const GenomeNameContext& context, const fs::Path& file) {
    auto known = context.knownContents.find(toLowerAscii(file.filename().string()));
    // A hash known from a record decides at once, without parsing the genome.
    if (known != context.knownContents.end() && known->second.count(sha1OfFile(file))) return true;
    GenomeInfo genome = readGenomeFile(file);
    // all_of is true for an empty list, so without this test a genome with no genes would pass as
    // our own.
    if (!genome.ok || genome.genes.empty()) return false;
    return std::all_of(genome.genes.begin(), genome.genes.end(), [&](const AppearanceGene& gene) {
        return context.allowedSlots.count({gene.genus, gene.slot}) > 0;
    });
}

std::vector<std::string> candidateGenomeNames(const std::vector<std::string>& names, const std::string& stem) {
    std::vector<std::string> out;
    out.reserve(names.size());
    // Stem "x" turns "a.gen" into "x.a.gen". Order and length match names, which the caller relies
    // on when it pairs the two by index.
    for (const auto& name : names) out.push_back(stem + "." + name);
    return out;
}

bool planGenomeRenames(const std::vector<std::string>& names, const std::vector<fs::Path>& geneticsFolders,
                       const std::vector<GenusSlotMapping>& mappings, const fs::Path& recordsRoot,
                       GenomeNameChecks& checks, FileRenameTable& table, std::string& error) {
    // Returning true with an empty table means that no file has to be renamed; false comes with a
    // text in error.
    table = {};
    error.clear();
    GenomeNameContext context;
    context.folders = existingFolders(geneticsFolders);
    // Also guards the front() calls below, which need at least one mapping.
    if (context.folders.empty() || mappings.empty()) return true;

    for (const auto& mapping : mappings) context.allowedSlots.insert(mapping.target());
    // The first mapping's target alone shapes the new names, while the targets of all mappings
    // count as ours when a genome is judged.
    const Genus genus = mappings.front().targetGenus;
    const std::uint8_t slot = mappings.front().targetSlot;
    for (const auto& name : names) context.takenNames.insert(toLowerAscii(name));

    if (!recordsRoot.empty()) {
        for (const auto& [g, s] : listManifests(recordsRoot)) {
            InstallManifest manifest = readManifest(recordsRoot, g, s);
            if (!manifest.loaded) continue;
            SlotSet claimed = claimedSlots(manifest);
            bool sharesTarget = std::any_of(claimed.begin(), claimed.end(),
                                            [&](const SlotKey& k) { return context.allowedSlots.count(k) > 0; });
            // Only records that claim one of our target slots may vouch for a genome; a file known
            // to some other breed's record has to count as a conflict.
            if (!sharesTarget) continue;
            for (const auto& file : manifest.files)
                if (file.folderKey == "Genetics" && !file.replacedExisting && !file.sha1.empty())
                    context.knownContents[toLowerAscii(file.name)].insert(file.sha1);
        }
    }

    std::vector<std::string> conflicts;
    for (const auto& name : names) {
        if (!isGenomeExtension(name)) continue;
        for (const auto& folder : context.folders) {
            fs::Path found = findFileAnyCase(folder, name);
            if (found.empty() || isOwnGenomeCopy(context, found)) continue;
            conflicts.push_back(name);
            // One folder with a foreign file is enough. Going on would list the same name once per
            // folder, and the case check below would then see it as a clash with itself.
            break;
        }
    }
    if (conflicts.empty()) return true;

    // Two names that differ only in case can never both be free, whatever stem they get.
    for (std::size_t i = 0; i < conflicts.size(); ++i) {
        for (std::size_t j = i + 1; j < conflicts.size(); ++j) {
            if (!equalsIgnoringAsciiCase(conflicts[i], conflicts[j])) continue;
            error = "The package holds the genome files " + conflicts[i] + " and " + conflicts[j] +
                    ", whose names differ only in letter case. No free names can be chosen for them.";
            return false;
        }
    }

    std::vector<std::string> chosen;
    std::string prefix;
    // The names are tested as a group, so the conflicting files all get default names or all share
    // one numbered stem. chosen and prefix change only on success, and prefix stays empty when the
    // defaults are free.
    auto tryNames = [&](bool checkEggs) {
        std::vector<std::string> defaults = defaultGenomeNames(conflicts, genus, slot);
        if (checks.namesFree(context, defaults, checkEggs)) {
            chosen = std::move(defaults);
            return true;
        }
        for (int i = 1; i <= MaxNumberedGenomeStems; ++i) {
            std::string stem = numberedGenomeStem(genus, slot, i);
            std::vector<std::string> numbered = candidateGenomeNames(conflicts, stem);
            if (checks.namesFree(context, numbered, checkEggs)) {
                chosen = std::move(numbered);
                prefix = stem;
                return true;
            }
        }
        return false;
    };
    // The strict pass runs through every numbered stem before the egg check is given up, so the
    // warning is added only when no set of names passed with it.
    if (!tryNames(true)) {
        if (!tryNames(false)) {
            error = "No free name was found for the genome file " + conflicts.front() + " after trying " +
                    std::to_string(MaxNumberedGenomeStems) +
                    " numbered names. Remove unused genomes from the Genetics folder and try again.";
            return false;
        }
        table.warnings.push_back(
            "Another breed's egg can also select this genome. It may hatch a creature using this breed's genome. "
            "Uninstall either breed to resolve the conflict.");
    }
    table.genomePrefix = prefix;

    for (std::size_t k = 0; k < conflicts.size(); ++k) {
        const std::string& name = conflicts[k];
        // Keys are in lower case, so look-ups have to lower the name first, as the loop for .gno
        // files does.
        table.renames[toLowerAscii(name)] = chosen[k];
        std::string defaultName = defaultGenomeName(name, genus, slot);
        // Worth a warning only if the default name was passed over and an egg selects it; then a
        // copy of our own genome left under that name could still be used.
        if (chosen[k] == defaultName || !checks.eggSelectsGenome(defaultName)) continue;
        for (const auto& folder : context.folders) {
            fs::Path found = findFileAnyCase(folder, defaultName);
            if (found.empty() || !isOwnGenomeCopy(context, found)) continue;
            table.warnings.push_back("Another breed's egg may use " + defaultName + " from an earlier install in " +
                                     folder.string() + ". Uninstall that earlier copy to resolve the conflict.");
            break;
        }
    }

    for (const auto& name : names) {
        if (lowerExtension(name) != ".gno") continue;
        // Runs last because it needs the finished .gen entries. If "a.gen" became "b.gen", then
        // "A.gno" becomes "b.gno"; a .gno file whose genome keeps its name is left alone.
        auto genome = table.renames.find(toLowerAscii(fileStem(name)) + ".gen");
        if (genome == table.renames.end()) continue;
        table.renames[toLowerAscii(name)] = fileStem(genome->second) + lowerExtension(name);
    }
    return true;
}

}  // namespace qv
