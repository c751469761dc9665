/*
 * Fills the slot grid from the stock tables and the parsed genomes, then joins the slots that one
 * genome serves. Stock slots come first, because genomes that name only stock slots are attached
 * to official records already in the grid. Install records must be read before the genomes are
 * placed, since they can override the slot chosen by score. Placing genomes leaves entries and
 * placements in the shared state; grouping works on the placements, and the name lookup on the
 * entries.
 */
#include "scan/placement.h"

#include <algorithm>
#include <set>

#include "base/text.h"
#include "formats/name_helpers.h"
#include "formats/stock_breeds.h"
#include "records/install_manifest.h"
#include "scan/scan_warnings.h"
#include "scan/slot_scores.h"
#include "services/settings.h"

namespace qv {

namespace {

void mergeSlotFiles(BreedInfo& record, SlotKey slot, const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    mergeIndexRecord(primary, slot.first, slot.second, record.files);
    mergeIndexRecord(secondary, slot.first, slot.second, record.files);
}

// The same file name in the other game is a separate extra genome; only a repeat of both name and
// game is dropped.
void addExtraGenome(BreedInfo& record, const std::string& fileName, const std::string& notesName, bool inDS) {
    for (const auto& extra : record.extraGenomes)
        if (extra.fileName == fileName && extra.inDS == inDS) return;
    GenomeFileEntry entry;
    entry.fileName = fileName;
    entry.notesName = notesName;
    entry.inDS = inDS;
    record.extraGenomes.push_back(entry);
}

// The genome becomes the slot's genome of its game, or an extra genome when the slot has another.
void recordGenomeName(BreedInfo& record, const std::string& fileName, const std::string& notesName, bool inDS) {
    bool& present = inDS ? record.presentInDS : record.presentInC3;
    std::string& genome = inDS ? record.dsGenome : record.c3Genome;
    std::string& notes = inDS ? record.dsGenomeNotes : record.c3GenomeNotes;
    // The first genome wins the main place. If "a.gen" and then "b.gen" of one game choose the
    // same slot, "a.gen" stays its genome and "b.gen" becomes an extra; meeting "a.gen" again
    // changes nothing.
    if (!present) {
        genome = fileName;
        notes = notesName;
        present = true;
    } else if (genome != fileName) {
        addExtraGenome(record, fileName, notesName, inDS);
    }
}

// Replaces the genes the record had, so when several genomes choose one slot, the last placement
// sets its genes and declared genus.
void takePlacementGenes(BreedInfo& record, const GenomePlacement& placement) {
    record.isPrimarySlot = true;
    record.appearanceGenes = placement.appearanceGenes;
    record.hasDeclaredGenus = placement.hasDeclaredGenus;
    record.declaredGenus = placement.declaredGenus;
}

}  // namespace

void placeStockSlots(SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    for (Genus g : {genus::Norn, genus::Grendel, genus::Ettin}) {
        for (const auto& [slot, name] : stockBreedTable(g)) {
            if (slot == ReservedSlot) continue;
            BreedInfo record;
            record.slot = slot;
            record.genus = g;
            record.state = BreedState::Official;
            record.name = name;
            grid.set(g, slot, record);
        }
    }
    for (Genus g = 0; g < genus::Count; ++g) {
        for (const auto& entry : stockBreedTable(g)) {
            const std::uint8_t slot = entry.first;
            auto& cell = grid.at(g, slot);
            // The second pass touches only official records, so a table slot that has none, such
            // as the reserved slot skipped above, is left out.
            if (!cell || cell->state != BreedState::Official) continue;
            mergeSlotFiles(*cell, {g, slot}, primary, secondary);
            // For stock slots presence comes from body part files, not from a genome, so a slot
            // can be present while its genome name is still empty.
            cell->presentInDS = hasIndexedBodyPartFiles(primary, g, slot);
            cell->presentInC3 = hasIndexedBodyPartFiles(secondary, g, slot);
        }
    }
}

void readInstallRecordsForScan(const fs::Path& recordsRoot, GenomePlacementState& state) {
    if (recordsRoot.empty()) return;
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (!manifest.loaded) continue;
        // Done before the source is checked: a record without a source can still tell which slot
        // installed a genome.
        addInstalledGenomes(state.installedGenomes, manifest);
        if (manifest.source.empty()) continue;
        // The first entry for a slot stays, as emplace does not overwrite. If two records claim
        // one slot, it keeps the source of the record listed first.
        state.installSourceBySlot.emplace(SlotKey{g, s}, manifest.source);
        for (const SlotKey& claimed : claimedSlots(manifest))
            state.installSourceBySlot.emplace(claimed, manifest.source);
    }
}

// Handles each result in the order given, which matters because the first genome to reach a slot
// becomes its main one. A failed parse can add a warning but leaves the grid and the state
// untouched.
void placeGenomes(const std::vector<GenomeParseTask>& results, SlotGrid& grid, std::vector<std::string>& warnings,
                  const DirectoryIndex& primary, const DirectoryIndex& secondary, GenomePlacementState& state,
                  const AppSettings& settings) {
    const SlotScoreFunction score = scanSlotScore(primary, secondary);
    for (const GenomeParseTask& result : results) {
        appendGenomeResultWarning(result, warnings);
        if (!result.ok) continue;
        const std::string fileName = result.file.filename().string();
        for (const AppearanceGene& gene : result.genes)
            if (gene.slot != ReservedSlot) grid.referencedSlots.insert({gene.genus, gene.slot});

        SlotReferenceSummary summary = summarizeSlotReferences(result.genes, score);
        const auto& custom = summary.customSlots;
        // The recorded slot beats the scored choice, but only if the genes really name it. A
        // record that points to a slot the genome does not mention is ignored.
        if (auto recorded = installRecordSlotOf(state.installedGenomes, result.file, result.inDS);
            recorded && std::find(custom.begin(), custom.end(), *recorded) != custom.end())
            summary.chosenSlot = *recorded;

        GenomeEntry entry;
        entry.fileName = fileName;
        entry.path = result.file;
        entry.inDS = result.inDS;
        entry.slots = SlotSet(custom.begin(), custom.end());
        entry.chosenSlot = summary.chosenSlot;
        state.genomeEntries.push_back(std::move(entry));

        if (result.referencesCustomSlot) {
            for (const SlotKey& key : custom) {
                // Every custom slot the genes name gets a record and its files, but only the
                // chosen one gets the genome's name. Without a chosen slot this is false for all
                // of them.
                const bool own = summary.chosenSlot == key;
                auto& cell = grid.at(key.first, key.second);
                if (cell) {
                    if (own) recordGenomeName(*cell, fileName, result.notesName, result.inDS);
                    mergeSlotFiles(*cell, key, primary, secondary);
                    continue;
                }
                BreedInfo record;
                record.slot = key.second;
                record.genus = key.first;
                record.state = BreedState::ThirdParty;
                if (own) recordGenomeName(record, fileName, result.notesName, result.inDS);
                // A new record starts with only the genes that name its own slot. If the slot is
                // the chosen one, grouping later replaces them with all the genes of the genome.
                for (const AppearanceGene& gene : result.genes)
                    if (gene.genus == key.first && gene.slot == key.second) record.appearanceGenes.push_back(gene);
                mergeSlotFiles(record, key, primary, secondary);
                record.name = breedNameFor(settings, key.first, key.second);
                grid.set(key.first, key.second, record);
            }
        } else {
            for (const auto& [slot, g] : result.referencedPairs) {
                auto& cell = grid.at(g, slot);
                if (!cell || cell->state != BreedState::Official) continue;
                std::string& genome = result.inDS ? cell->dsGenome : cell->c3Genome;
                // Tests the name and not the presence flag, which body part files may already have
                // set. Going by the flag, as recordGenomeName does, would turn a stock slot's
                // first genome into an extra.
                if (genome.empty()) {
                    genome = fileName;
                    (result.inDS ? cell->dsGenomeNotes : cell->c3GenomeNotes) = result.notesName;
                    (result.inDS ? cell->presentInDS : cell->presentInC3) = true;
                } else if (genome != fileName) {
                    addExtraGenome(*cell, fileName, result.notesName, result.inDS);
                }
            }
        }

        GenomePlacement placement;
        placement.slots = custom;
        placement.geneCounts = summary.geneCounts;
        placement.chosenSlot = summary.chosenSlot;
        placement.appearanceGenes = result.genes;
        placement.hasDeclaredGenus = result.hasDeclaredGenus;
        placement.declaredGenus = result.declaredGenus;
        // Placements are added for genomes without custom slots too; grouping passes over those
        // that have no chosen slot.
        state.placements.push_back(std::move(placement));
    }
}

void groupGenomeSlots(SlotGrid& grid, GenomePlacementState& state) {
    // Collected over all placements before any grouping, so the result does not depend on which
    // genome comes first.
    SlotSet allChosen;
    for (const auto& placement : state.placements)
        if (placement.chosenSlot) allChosen.insert(*placement.chosenSlot);

    // Sources count as different only when both are known; a slot without a recorded source does
    // not block grouping.
    auto differentSources = [&](SlotKey a, SlotKey b) {
        auto sa = state.installSourceBySlot.find(a);
        auto sb = state.installSourceBySlot.find(b);
        return sa != state.installSourceBySlot.end() && sb != state.installSourceBySlot.end() &&
               sa->second != sb->second;
    };

    for (const auto& placement : state.placements) {
        if (!placement.chosenSlot) continue;
        const SlotKey p = *placement.chosenSlot;
        std::vector<SlotKey> members;
        // A slot that another genome chose stays out of this group. If one genome names 5, 6 and 7
        // and chose 5, while another chose 6, the members are 5 and 7, provided their sources do
        // not differ.
        for (const SlotKey& s : placement.slots)
            if (s == p || (!allChosen.count(s) && !differentSources(s, p))) members.push_back(s);

        // The chosen slot stands alone, so it takes the genes but gets no links and no group.
        if (members.size() < 2) {
            if (auto& cell = grid.at(p.first, p.second)) takePlacementGenes(*cell, placement);
            continue;
        }
        SlotGroup group;
        group.primarySlot = p;
        for (const SlotKey& s : members) {
            auto& cell = grid.at(s.first, s.second);
            if (!cell) continue;
            if (s == p) {
                takePlacementGenes(*cell, placement);
            } else {
                // The group's genome is shown at its primary slot, so the other members give up
                // their genome names, notes and extras.
                cell->isPrimarySlot = false;
                group.otherSlots.push_back(s);
                cell->dsGenome.clear();
                cell->c3Genome.clear();
                cell->dsGenomeNotes.clear();
                cell->c3GenomeNotes.clear();
                cell->extraGenomes.clear();
            }
            // A new link has neither flag; an existing one keeps its flags.
            for (const SlotKey& t : members)
                if (t != s) cell->linkSlot(t.first, t.second, false, false);
        }
        if (!group.otherSlots.empty()) state.slotGroups.push_back(std::move(group));
    }
}

void buildGenomeNameLookup(GenomePlacementState& state) {
    // Stores positions, so genomeEntries must not be reordered or shortened afterwards. "A.gen" at
    // 0 and "a.GEN" at 3 give "a.gen" the list 0, 3. A second call would add each position again.
    for (std::size_t i = 0; i < state.genomeEntries.size(); ++i)
        state.genomeEntriesByName[toLowerAscii(state.genomeEntries[i].fileName)].push_back(i);
}

}  // namespace qv
