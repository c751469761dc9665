#include "reslot/reslot_genomes.h"

#include "base/text.h"
#include "formats/genome.h"
#include "formats/stock_breeds.h"
#include "records/reslot_rollback.h"
#include "services/breed_file_search.h"

namespace qv {

std::vector<fs::Path> genomesReferencingSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                              const std::set<std::string>& ownNames, std::string& error) {
    std::vector<fs::Path> found;
    std::set<SlotKey> wanted(slots.begin(), slots.end());
    if (wanted.empty()) return found;
    // An official slot's genomes are the game's own; none of them is touched.
    for (const SlotKey& key : wanted)
        if (isStockBreedSlot(key.first, key.second)) return found;
    bool complete = forEachFileIn(
        geneticsFolder,
        [&](const fs::DirEntry& entry) {
            fs::Path name(entry.name);
            if (toLowerAscii(name.extension().native()) != ".gen") return;
            if (ownNames.count(toLowerAscii(entry.name))) return;
            GenomeInfo genome = readGenomeFile(geneticsFolder / entry.name);
            if (!genome.ok) return;
            for (const AppearanceGene& gene : genome.genes) {
                if (wanted.count({gene.genus, gene.slot})) {
                    found.push_back(geneticsFolder / entry.name);
                    return;
                }
            }
        },
        &error);
    if (!complete) found.clear();
    return found;
}

void breedGenomeNames(OwnGenomeNames& names, const BreedInfo& breed) {
    if (!breed.dsGenome.empty()) names.ds.insert(toLowerAscii(breed.dsGenome));
    if (!breed.c3Genome.empty()) names.c3.insert(toLowerAscii(breed.c3Genome));
    for (const GenomeFileEntry& extra : breed.extraGenomes)
        (extra.inDS ? names.ds : names.c3).insert(toLowerAscii(extra.fileName));
}

bool updateGenomeFile(GenomeUpdateContext& context, const fs::Path& path, const std::string& gameLabel) {
    if (path.empty() || !fs::exists(path)) return true;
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

bool updateBreedGenomes(BreedGenomeContext& context, const BreedInfo& breed) {
    const fs::Path c3Genetics = context.c3 ? context.c3->genetics : fs::Path{};
    if (!breed.dsGenome.empty() && !context.ds.genetics.empty() &&
        !updateGenomeFile(context.update, genomePath(context.ds.genetics, breed.dsGenome), "DS"))
        return false;
    if (!breed.c3Genome.empty() && !c3Genetics.empty() &&
        !updateGenomeFile(context.update, genomePath(c3Genetics, breed.c3Genome), "C3"))
        return false;
    for (const GenomeFileEntry& extra : breed.extraGenomes) {
        fs::Path path = genomePath(extra.inDS ? context.ds.genetics : c3Genetics, extra.fileName);
        if (!updateGenomeFile(context.update, path, "additional")) return false;
    }
    return true;
}

void undoGenomeUpdates(UndoFolder& undo, const std::set<fs::Path>& modified, const GameDirectories& ds,
                       const GameDirectories* c3, BreedOperationResult& result) {
    rollBackReslot(undo, {}, modified, {}, {}, {}, ds, c3, result.failures);
    result.genomesModified = 0;
    result.updatedGenomeFiles.clear();
}

}  // namespace qv
