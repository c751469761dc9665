/*
 * Finds the genome files whose genes name given slots, and rewrites a breed's own genomes to
 * follow a reslot. The search looks up lower-cased file names, so the set of names to leave out
 * must be lower-cased too, as breedGenomeNames does. Updates go through updateGenomeFile, which
 * keeps a copy in the undo folder before it rewrites a file and records the paths that changed.
 * undoGenomeUpdates takes such a set of paths to roll the genomes back.
 */
#include "reslot/reslot_genomes.h"

#include <algorithm>

#include "base/text.h"
#include "formats/genome.h"
#include "formats/stock_breeds.h"
#include "records/reslot_rollback.h"
#include "services/breed_file_search.h"

namespace qv {

// Keeps a file when at least one of its genes sits on a wanted slot, and returns its genes with
// it. Genomes that cannot be read are skipped without a message. An empty slot list returns at
// once and leaves error as it was.
std::vector<GenomeGenes> genomesNamingSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                            const std::set<std::string>& ownNames, std::string& error) {
    std::vector<GenomeGenes> found;
    std::set<SlotKey> wanted(slots.begin(), slots.end());
    if (wanted.empty()) return found;
    bool complete = forEachFileIn(
        geneticsFolder,
        [&](const std::string& fileName) {
            fs::Path name(fileName);
            if (toLowerAscii(name.extension().native()) != ".gen") return;
            if (ownNames.count(toLowerAscii(fileName))) return;
            GenomeInfo genome = readGenomeFile(geneticsFolder / fileName);
            if (!genome.ok) return;
            const bool names = std::any_of(genome.genes.begin(), genome.genes.end(), [&](const AppearanceGene& gene) {
                return wanted.count({gene.genus, gene.slot}) != 0;
            });
            if (names) found.push_back({geneticsFolder / fileName, std::move(genome.genes)});
        },
        &error);
    // A listing that was cut short gives nothing at all, so that a partial list is not taken for
    // the whole.
    if (!complete) found.clear();
    return found;
}

// One stock slot among several is enough for false; an empty list gives true.
bool otherGenomesFollow(const std::vector<SlotKey>& movingSlots) {
    // An official slot's genomes are the game's own; none of them is touched.
    for (const SlotKey& key : movingSlots)
        if (isStockBreedSlot(key.first, key.second)) return false;
    return true;
}

// An empty result can mean a stock slot, no match or an incomplete listing, so the list alone does
// not tell a caller which it was.
std::vector<fs::Path> genomesReferencingSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                              const std::set<std::string>& ownNames, std::string& error) {
    std::vector<fs::Path> found;
    if (!otherGenomesFollow(slots)) return found;
    for (GenomeGenes& genome : genomesNamingSlots(geneticsFolder, slots, ownNames, error))
        found.push_back(std::move(genome.path));
    return found;
}

// Adds to the sets without clearing them, so repeated calls can gather the names of several
// breeds.
void breedGenomeNames(OwnGenomeNames& names, const BreedInfo& breed) {
    if (!breed.dsGenome.empty()) names.ds.insert(toLowerAscii(breed.dsGenome));
    if (!breed.c3Genome.empty()) names.c3.insert(toLowerAscii(breed.c3Genome));
    for (const GenomeFileEntry& extra : breed.extraGenomes)
        (extra.inDS ? names.ds : names.c3).insert(toLowerAscii(extra.fileName));
}

bool updateGenomeFile(GenomeUpdateContext& context, const fs::Path& path, const std::string& gameLabel) {
    if (path.empty() || !fs::exists(path)) return true;
    // A path is rewritten at most once per context. With 3 to 5 and 5 to 7, a second rewrite would
    // carry a gene that had just moved from 3 to 5 on to 7.
    if (!context.handled.insert(path).second) return true;
    std::string reason;
    if (!context.undo.keepCopy(path, reason)) {
        context.result.success = false;
        context.result.message =
            "Could not update " + gameLabel + " genome " + path.string() + ": backup failed (" + reason + ").";
        return false;
    }
    GenomeRewriteResult rewrite = rewriteGenomeFile(path, context.mappings);
    if (!rewrite.ok) {
        context.result.success = false;
        context.result.message = "Failed to modify " + gameLabel + " genome: " + rewrite.error;
        return false;
    }
    if (rewrite.changedGenes > 0) {
        context.modified.insert(path);
        context.result.updatedGenomeFiles.push_back(path);
        ++context.result.genomesModified;
    }
    return true;
}

namespace {

// The genome's path in its folder; empty when the folder is not set or the name could leave it.
fs::Path genomePath(const fs::Path& folder, const std::string& name) {
    if (folder.empty() || !isPlainFileName(name)) return {};
    return folder / name;
}

}  // namespace

// DS and C3 genomes are left out when their name or folder is empty. An additional genome is
// listed regardless, possibly with an empty path, which updateGenomeFile passes over as success.
std::vector<OwnGenomeFile> ownGenomeFiles(const BreedInfo& breed, const GameDirectories& ds,
                                          const GameDirectories* c3) {
    const fs::Path c3Genetics = c3 ? c3->genetics : fs::Path{};
    std::vector<OwnGenomeFile> files;
    if (!breed.dsGenome.empty() && !ds.genetics.empty())
        files.push_back({genomePath(ds.genetics, breed.dsGenome), "DS"});
    if (!breed.c3Genome.empty() && !c3Genetics.empty()) files.push_back({genomePath(c3Genetics, breed.c3Genome), "C3"});
    for (const GenomeFileEntry& extra : breed.extraGenomes)
        files.push_back({genomePath(extra.inDS ? ds.genetics : c3Genetics, extra.fileName), "additional"});
    return files;
}

// Stops at the first failure and leaves the genomes before it rewritten; taking them back is a
// separate step.
bool updateBreedGenomes(BreedGenomeContext& context, const BreedInfo& breed) {
    for (const OwnGenomeFile& file : ownGenomeFiles(breed, context.ds, context.c3))
        if (!updateGenomeFile(context.update, file.path, file.label)) return false;
    return true;
}

namespace {

template <typename Gene>
bool movesAny(const std::vector<Gene>& genes, const std::vector<GenusSlotMapping>& mappings) {
    for (const Gene& gene : genes)
        if (mappingMovingGene(mappings, gene.genus, gene.slot, gene.region)) return true;
    return false;
}

}  // namespace

bool reslotMovesAnyGene(const std::vector<AppearanceGene>& genes, const std::vector<GenusSlotMapping>& mappings) {
    return movesAny(genes, mappings);
}

bool reslotMovesAnyGene(const std::vector<AppearanceRef>& genes, const std::vector<GenusSlotMapping>& mappings) {
    return movesAny(genes, mappings);
}

// Hands only the modified genomes to the rollback, with the other lists empty, then resets the
// count and the list so the result no longer reports these updates.
void undoGenomeUpdates(UndoFolder& undo, const std::set<fs::Path>& modified, const GameDirectories& ds,
                       const GameDirectories* c3, BreedOperationResult& result) {
    rollBackReslot(undo, {}, modified, {}, {}, {}, ds, c3, result.failures);
    result.genomesModified = 0;
    result.updatedGenomeFiles.clear();
}

}  // namespace qv
