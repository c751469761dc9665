// Genome files of a Genetics folder: finding them (by extension and the "dna3" marker), the
// self-contained parse task the scan runs on worker threads, and the summary of the non-stock
// slots a genome's appearance genes name. A bad genome gives ok false, never an exception.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "scan/slot_scores.h"

namespace qv {

// (slot, genus): ordered by slot first, unlike SlotKey.
using SlotGenusPair = std::pair<std::uint8_t, Genus>;

struct GenomeParseTask {
    fs::Path file;
    bool inDS = true;
    bool ok = false;
    std::string error;
    std::vector<AppearanceGene> genes;
    std::uint8_t mainSlot = 0;
    Genus mainGenus = genus::Norn;
    bool hasDeclaredGenus = false;
    Genus declaredGenus = genus::Norn;
    std::set<SlotGenusPair> referencedPairs;  // every gene's (slot, genus) but slot 255
    bool referencesCustomSlot = false;        // a referenced pair is not a stock breed slot
    std::string notesName;
};

// Reads and parses one genome file. Touches only that file and its result; safe on any thread.
GenomeParseTask runGenomeParseTask(ScanInput input);

// The file name of the genome's ".gno" (else ".GNO") companion, or empty when there is none.
std::string genomeNotesName(const fs::Path& genome);

struct SlotReferenceSummary {
    std::vector<SlotKey> customSlots;     // non-stock slots named by genes, by slot then genus
    std::vector<SlotKey> candidateSlots;  // the custom slots with the best score
    std::map<SlotKey, int> geneCounts;
    std::map<SlotKey, std::set<BodyRegion>> regionsBySlot;
    std::optional<SlotKey> chosenSlot;  // the candidate most genes name; the earlier one on a tie
};

// An empty score function leaves every custom slot a candidate.
SlotReferenceSummary summarizeSlotReferences(const std::vector<AppearanceGene>& genes, const SlotScoreFunction& score);

}  // namespace qv
