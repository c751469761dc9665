/*
 * Finds genome files and works out which breed slots their appearance genes use. The folder search
 * checks just the extension and the first bytes; full parsing happens later, one file per task,
 * and touches no shared state. The summary function then weighs the custom slots a gene list names
 * and picks one of them. Genes in the reserved slot and pairs that belong to stock breeds never
 * become candidates.
 */
#include "scan/genome_discovery.h"

#include "base/text.h"
#include "formats/stock_breeds.h"
#include "formats/package_files.h"
#include "scan/breed_scanner.h"

namespace qv {

namespace {

constexpr std::string_view GenomeMarker = "dna3";

bool startsWithGenomeMarker(const fs::Path& file) {
    std::string head;
    std::error_code ec;
    // A file shorter than the marker fails the comparison, so it is treated like one that cannot
    // be read.
    return fs::readFilePrefix(file, GenomeMarker.size(), head, ec) && head == GenomeMarker;
}

}  // namespace

std::vector<fs::Path> BreedScanner::findGenomeFiles(const fs::Path& dir, std::vector<std::string>* warnings) {
    std::vector<fs::Path> found;
    std::error_code ec;
    const fs::Status folder = fs::status(dir, ec);
    // A missing folder gives an empty list and no warning.
    if (ec || !folder.exists()) return found;

    std::string error;
    const bool complete = forEachRegularFileName(
        dir,
        [&](const std::string& name) {
            const fs::Path file = dir / name;
            if (toLowerAscii(file.extension().string()) != ".gen") return;
            if (startsWithGenomeMarker(file))
                found.push_back(file);
            else if (warnings)
                warnings->push_back(file.string() +
                                    " could not be read as a genome. Its slot was not included in the scan.");
        },
        error);
    // Files found before the listing broke off are still returned.
    if (!complete && warnings)
        warnings->push_back(dir.string() + " could not be fully read (" + error +
                            "). Some breeds may be missing from the scan.");
    return found;
}

std::string genomeNotesName(const fs::Path& genome) {
    const fs::Path notes = genomeCompanionPath(genome);
    return notes.empty() ? std::string() : notes.filename().string();
}

GenomeParseTask runGenomeParseTask(ScanInput input) {
    GenomeParseTask task;
    // The path is moved out of input, so everything below has to use task.file.
    task.file = std::move(input.path);
    task.inDS = input.inDS;
    GenomeInfo info = readGenomeFile(task.file);
    task.ok = info.ok;
    task.error = std::move(info.error);
    task.genes = std::move(info.genes);
    task.mainSlot = info.mainSlot;
    task.mainGenus = info.mainGenus;
    task.hasDeclaredGenus = info.hasDeclaredGenus;
    task.declaredGenus = info.declaredGenus;
    task.notesName = genomeNotesName(task.file);
    if (task.ok) {
        // The set merges repeats: ten genes for one slot and genus leave one pair. Pairs are
        // (slot, genus), the reverse of SlotKey, hence the swapped arguments below.
        for (const AppearanceGene& gene : task.genes)
            if (gene.slot != ReservedSlot) task.referencedPairs.insert({gene.slot, gene.genus});
        for (const SlotGenusPair& pair : task.referencedPairs) {
            if (!isStockBreedSlot(pair.second, pair.first)) {
                task.referencesCustomSlot = true;
                break;
            }
        }
    }
    return task;
}

// Works in two rounds: the score, if given, narrows the custom slots to the best rated, then the
// number of genes decides among those.
SlotReferenceSummary summarizeSlotReferences(const std::vector<AppearanceGene>& genes, const SlotScoreFunction& score) {
    SlotReferenceSummary summary;
    std::set<SlotGenusPair> named;
    for (const AppearanceGene& gene : genes)
        if (gene.slot != ReservedSlot) named.insert({gene.slot, gene.genus});

    for (const SlotGenusPair& pair : named) {
        if (isStockBreedSlot(pair.second, pair.first)) continue;
        const SlotKey key{pair.second, pair.first};
        summary.customSlots.push_back(key);
        int& count = summary.geneCounts[key];
        std::set<BodyRegion>& regions = summary.regionsBySlot[key];
        for (const AppearanceGene& gene : genes) {
            if (gene.slot == pair.first && gene.genus == pair.second) {
                ++count;
                regions.insert(gene.region);
            }
        }
    }
    // With no custom slot, chosenSlot keeps its default, so callers should check customSlots
    // first.
    if (summary.customSlots.empty()) return summary;

    if (score) {
        std::vector<int> scores;
        scores.reserve(summary.customSlots.size());
        int best = 0;
        for (const SlotKey& key : summary.customSlots) {
            scores.push_back(score(key.first, key.second, summary.regionsBySlot[key]));
            if (scores.back() > best) best = scores.back();
        }
        // Scores of 3, 5 and 5 keep the last two slots. If none is above zero the scores say
        // nothing, and the fallback below makes every custom slot a candidate.
        if (best > 0) {
            for (std::size_t i = 0; i < summary.customSlots.size(); ++i)
                if (scores[i] == best) summary.candidateSlots.push_back(summary.customSlots[i]);
        }
    }
    if (summary.candidateSlots.empty()) summary.candidateSlots = summary.customSlots;

    // Starting at -1 lets the first candidate always be taken, and the strict comparison leaves
    // ties with the earlier one: counts of 4, 6 and 6 choose the second.
    int mostGenes = -1;
    for (const SlotKey& key : summary.candidateSlots) {
        const int count = summary.geneCounts[key];
        if (count > mostGenes) {
            mostGenes = count;
            summary.chosenSlot = key;
        }
    }
    return summary;
}

}  // namespace qv
