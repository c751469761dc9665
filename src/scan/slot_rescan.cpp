/*
 * Gathers what the game folders hold for one slot into an existing BreedInfo, without scanning
 * every breed. rescanSlotFiles indexes the folders of both games, loads the install records and
 * builds a score function from the indexes. rescanGenomes uses the records and the score to decide
 * which genomes belong to the slot, and SlotFileCollector then adds sprites, overlays and body
 * data. Nothing here clears the record first, so names already in it stay and influence which
 * genome becomes the main one.
 */
#include <algorithm>
#include <set>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/genome.h"
#include "formats/stock_breeds.h"
#include "records/install_manifest.h"
#include "records/install_records.h"
#include "formats/package_files.h"
#include "scan/breed_scanner.h"
#include "scan/genome_discovery.h"
#include "scan/install_record_pass.h"
#include "scan/slot_scores.h"

namespace qv {

namespace {

// Ignores case, so a file present in both games' folders under different capitals is listed once,
// in the spelling met first.
void appendIfNew(std::vector<std::string>& names, const std::string& name) {
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return equalsIgnoringAsciiCase(n, name); }))
        names.push_back(name);
}

// The collectors of one slot's files from one folder into one record.
struct SlotFileCollector {
    Genus genus;
    unsigned char slot;
    // Refers to the caller's record, which must outlive the collector.
    BreedFileSet& files;

    // Overlays found in an images folder are taken without the stock-name check that
    // overlayFilesOfSlot applies.
    void spriteFilesOfSlot(const fs::Path& folder, bool overlays) {
        const auto names = BreedScanner::findFilesForSlot(folder, genus, slot, spriteExtensions(), overlays);
        if (overlays) {
            for (const std::string& name : names) appendIfNew(files.overlayNames, name);
        } else {
            addBreedFiles(files, names, {}, {}, genus, slot);
        }
    }

    void bodyDataFilesOfSlot(const fs::Path& folder) {
        addBreedFiles(files, {}, {}, BreedScanner::findFilesForSlot(folder, genus, slot, {".att"}, false), genus, slot);
    }

    // Stock overlay names are the game's own unless an install record put them there.
    void overlayFilesOfSlot(const fs::Path& folder, const std::set<std::string>& knownOverlays) {
        if (folder.empty()) return;
        for (const std::string& name : BreedScanner::findFilesForSlot(folder, genus, slot, spriteExtensions(), true)) {
            // The known names are looked up in lower case, so the set must hold them that way.
            // With an empty set every stock overlay name is skipped.
            if (isStockOverlayName(name) && !knownOverlays.count(toLowerAscii(name))) continue;
            appendIfNew(files.overlayNames, name);
        }
    }
};

// Adds the genomes of one genetics folder whose own slot is the requested one. The first match
// fills the game's main field if that is empty, and further ones become extra genomes. With an
// empty dsGenome, matches a.gen and b.gen give a.gen as the main genome and b.gen as an extra; a
// second run adds neither again, because a.gen equals the field and b.gen is already listed.
void rescanGenomes(const fs::Path& genetics, bool inDS, Genus genus, unsigned char slot, BreedInfo& info,
                   const SlotScoreFunction& score, const InstalledGenomes& installedGenomes) {
    const SlotKey target{genus, slot};
    for (const fs::Path& path : BreedScanner::findGenomeFiles(genetics, nullptr)) {
        const GenomeInfo genome = readGenomeFile(path);
        // Without appearance genes a genome refers to no slot, so it cannot be assigned to one.
        if (!genome.ok || genome.genes.empty()) continue;
        SlotReferenceSummary summary = summarizeSlotReferences(genome.genes, score);
        // The slot from an install record overrides the computed choice, but only if the genome's
        // genes really use that slot; otherwise the computed choice stands.
        const std::optional<SlotKey> recorded = installRecordSlotOf(installedGenomes, path, inDS);
        if (recorded && std::find(summary.customSlots.begin(), summary.customSlots.end(), *recorded) !=
                            summary.customSlots.end())
            summary.chosenSlot = recorded;
        // An unset choice also differs from the target, so a genome without a slot of its own is
        // skipped here.
        if (summary.chosenSlot != target) continue;

        const std::string name = path.filename().string();
        const std::string notes = genomeNotesName(path);
        std::string& genomeField = inDS ? info.dsGenome : info.c3Genome;
        if (genomeField.empty()) {
            genomeField = name;
            (inDS ? info.dsGenomeNotes : info.c3GenomeNotes) = notes;
            (inDS ? info.presentInDS : info.presentInC3) = true;
            // Appearance genes are taken only from the DS genome that has just filled the main
            // field; a C3 genome adds its names and its presence flag.
            if (!inDS) continue;
            for (const AppearanceGene& gene : genome.genes) {
                // A genome can span several slots, and the record keeps only the genes that point
                // at its own.
                if (gene.genus != genus || gene.slot != slot) continue;
                // Several genes may name the same region of this slot; the first one is kept.
                const bool known = std::any_of(info.appearanceGenes.begin(), info.appearanceGenes.end(),
                                               [&](const AppearanceGene& g) {
                                                   return g.region == gene.region && g.slot == gene.slot &&
                                                          g.genus == gene.genus;
                                               });
                if (!known) info.appearanceGenes.push_back(gene);
            }
        } else if (genomeField != name) {
            const bool listed = std::any_of(info.extraGenomes.begin(), info.extraGenomes.end(),
                                            [&](const GenomeFileEntry& e) { return e.fileName == name && e.inDS == inDS; });
            if (!listed) info.extraGenomes.push_back({name, notes, inDS});
        }
    }
}

}  // namespace

// Lists the files of one slot directly in a folder, in listing order and with their names as on
// disk. A folder that is missing or whose status cannot be read gives an empty list. The
// extensions must be lower case and include the dot, since the file's extension is lowered and
// given a dot before comparing.
std::vector<std::string> BreedScanner::findFilesForSlot(const fs::Path& dir, Genus genus, unsigned char slot,
                                                        const std::vector<std::string>& extensions, bool overlays) {
    std::vector<std::string> names;
    std::error_code ec;
    const fs::Status st = fs::status(dir, ec);
    if (ec || !st.exists()) return names;
    std::string error;
    forEachRegularFileName(
        dir,
        [&](const std::string& listedName) {
            std::string name = listedName;
            const auto parsed = parseBreedFileName(name);
            // Keeps overlays only when they are asked for and plain files only when they are not:
            // the two sides are equal exactly when the kind is wrong.
            if (!parsed || parsed->overlayPrefix.empty() == overlays) return;
            std::string extension(1, '.');
            extension += toLowerAscii(parsed->extension);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return;
            // Each genus owns two digits, four apart: genus 1 accepts 1 and 5.
            if (parsed->genusSexDigit != genus && parsed->genusSexDigit != genus + 4) return;
            if (parsed->slotNumber != slot) return;
            names.push_back(std::move(name));
        },
        error);
    return names;
}

void BreedScanner::rescanSlotFiles(Genus genus, unsigned char slot, const GameDirectories& ds,
                                   const GameDirectories* c3, BreedInfo& info, const fs::Path& recordsRoot) {
    // The score function below refers to both indexes, so they have to live until the last
    // rescanGenomes call returns.
    const DirectoryIndex dsIndex = indexGameFolders(ds, {}, nullptr);
    // Without C3 an empty index stands in, so the scoring needs no special case.
    const DirectoryIndex c3Index = c3 ? indexGameFolders(*c3, {}, nullptr) : DirectoryIndex{};

    InstalledGenomes installedGenomes;
    if (!recordsRoot.empty()) {
        // Reads the records of all slots, not just this one, because a genome met below may be
        // claimed by another slot's record and then belongs there.
        for (const auto& [g, s] : listManifests(recordsRoot)) {
            const InstallManifest manifest = readManifest(recordsRoot, g, s);
            if (manifest.loaded) addInstalledGenomes(installedGenomes, manifest);
        }
    }

    const SlotScoreFunction score = rescanSlotScore(dsIndex, c3Index);
    // DS goes before C3 here and in the steps below, so names that are merged without regard to
    // case keep their DS spelling.
    if (!ds.genetics.empty()) rescanGenomes(ds.genetics, true, genus, slot, info, score, installedGenomes);
    if (c3 && !c3->genetics.empty()) rescanGenomes(c3->genetics, false, genus, slot, info, score, installedGenomes);

    SlotFileCollector collect{genus, slot, info.files};
    if (!ds.images.empty()) {
        collect.spriteFilesOfSlot(ds.images, false);
        collect.spriteFilesOfSlot(ds.images, true);
    }
    if (c3 && !c3->images.empty()) {
        collect.spriteFilesOfSlot(c3->images, false);
        collect.spriteFilesOfSlot(c3->images, true);
    }

    // Stays empty without a records folder, and stock overlay names in the overlay folders are
    // then all left out.
    std::set<std::string> knownOverlays;
    if (!recordsRoot.empty()) knownOverlays = overlayNamesForSlots(recordsRoot, {{genus, slot}});
    collect.overlayFilesOfSlot(ds.overlayData, knownOverlays);
    if (c3) collect.overlayFilesOfSlot(c3->overlayData, knownOverlays);

    if (!ds.bodyData.empty()) collect.bodyDataFilesOfSlot(ds.bodyData);
    if (c3 && !c3->bodyData.empty()) collect.bodyDataFilesOfSlot(c3->bodyData);
}

}  // namespace qv
