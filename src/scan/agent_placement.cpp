/*
 * Puts the results of the agent parse into the slot grid. An egg either adds its agent to the
 * breed already in its cell or creates a third-party breed there from the egg, the settings and
 * the file indexes. Slots known only by their body part files get cells too, and slots that share
 * artwork are linked. The grid is the shared state: naming and linking touch only cells that are
 * already filled, so they have no effect before cells are placed.
 */
#include "scan/agent_placement.h"

#include <algorithm>

#include "formats/name_helpers.h"
#include "formats/stock_breeds.h"
#include "scan/scan_warnings.h"

namespace qv {

namespace {

// Genes count as equal by region, slot and genus alone, which keeps several agents of one breed
// from piling up the same gene.
bool holdsGene(const std::vector<AppearanceGene>& genes, const AppearanceGene& gene) {
    return std::any_of(genes.begin(), genes.end(), [&](const AppearanceGene& g) {
        return g.region == gene.region && g.slot == gene.slot && g.genus == gene.genus;
    });
}

void placeEgg(const AgentParseTask& agent, const EggSlotRef& egg, SlotGrid& grid, const DirectoryIndex& primary,
              const DirectoryIndex& secondary, AppSettings& settings) {
    const std::string fileName = egg.agentFile.filename().string();
    const bool namesSlot = egg.ownEgg && !egg.eggName.empty();
    SlotGrid::Cell& cell = grid.at(egg.genus, egg.slot);
    // An occupied cell keeps its state, files and genomes; the egg only fills an empty name and
    // adds its agent and any new genes.
    if (cell) {
        BreedInfo& info = *cell;
        if (info.name.empty() && namesSlot) {
            info.name = egg.eggName;
            setBreedName(settings, egg.genus, egg.slot, egg.eggName);
        }
        info.addAgentFile({fileName, egg.eggName, agent.inDS, egg.ownEgg});
        for (const AppearanceGene& gene : agent.genes)
            if (gene.genus == egg.genus && gene.slot == egg.slot && !holdsGene(info.appearanceGenes, gene))
                info.appearanceGenes.push_back(gene);
        return;
    }

    BreedInfo info;
    info.slot = egg.slot;
    info.genus = egg.genus;
    info.state = BreedState::ThirdParty;
    // A name stored in the settings wins over the egg's. Only an own egg may supply a name, and
    // that name is stored as well.
    info.name = breedNameFor(settings, egg.genus, egg.slot);
    if (info.name.empty() && namesSlot) {
        info.name = egg.eggName;
        setBreedName(settings, egg.genus, egg.slot, egg.eggName);
    }
    info.agentFiles.push_back({fileName, egg.eggName, agent.inDS, egg.ownEgg});
    for (const AppearanceGene& gene : agent.genes)
        if (gene.genus == egg.genus && gene.slot == egg.slot) info.appearanceGenes.push_back(gene);
    // An egg that merely borrows the slot says nothing about this breed's genus, and neither do
    // genomes that disagree.
    if (egg.ownEgg && agent.hasGenus && !agent.genusConflict) {
        info.hasDeclaredGenus = true;
        info.declaredGenus = agent.genus;
    }
    mergeIndexRecord(primary, egg.genus, egg.slot, info.files);
    mergeIndexRecord(secondary, egg.genus, egg.slot, info.files);
    info.presentInDS = hasIndexedBodyPartFiles(primary, egg.genus, egg.slot);
    info.presentInC3 = hasIndexedBodyPartFiles(secondary, egg.genus, egg.slot);
    grid.set(egg.genus, egg.slot, info);
}

void addSpriteOnlySlotsOf(const DirectoryIndex& walked, SlotGrid& grid, const DirectoryIndex& primary,
                          const DirectoryIndex& secondary, const AppSettings& settings) {
    for (const auto& [key, files] : walked.records) {
        // The index key packs both parts as genus * 256 + slot: 517 is genus 2, slot 5. Keys
        // beyond the known genera are dropped before grid.at is called.
        const auto genus = static_cast<Genus>(key / 256);
        const auto slot = static_cast<std::uint8_t>(key % 256);
        if (genus >= genus::Count || slot == ReservedSlot) continue;
        if (!hasBodyPartFiles(files) || isStockBreedSlot(genus, slot)) continue;
        const SlotGrid::Cell& cell = grid.at(genus, slot);
        // Cells already taken are left alone. This also makes the pass over the second index skip
        // slots the first pass filled, whose files were merged from both indexes already.
        if (cell && cell->state != BreedState::Empty) continue;
        BreedInfo info;
        info.slot = slot;
        info.genus = genus;
        info.state = BreedState::ThirdParty;
        info.isPrimarySlot = true;
        info.name = breedNameFor(settings, genus, slot);
        mergeIndexRecord(primary, genus, slot, info.files);
        mergeIndexRecord(secondary, genus, slot, info.files);
        info.presentInDS = findIndexRecord(primary, genus, slot) != nullptr;
        info.presentInC3 = findIndexRecord(secondary, genus, slot) != nullptr;
        grid.set(genus, slot, info);
    }
}

bool hasNoGenome(const BreedInfo& info) {
    return info.dsGenome.empty() && info.c3Genome.empty() && info.extraGenomes.empty();
}

bool hasOwnEgg(const BreedInfo& info) {
    return std::any_of(info.agentFiles.begin(), info.agentFiles.end(), [](const AgentFileEntry& a) { return a.ownEgg; });
}

}  // namespace

void placeAgents(const std::vector<AgentParseTask>& results, SlotGrid& grid, std::vector<std::string>& warnings,
                 const DirectoryIndex& primary, const DirectoryIndex& secondary, std::set<SlotKey>& agentSlots,
                 AppSettings& settings) {
    for (const AgentParseTask& agent : results) {
        if (!agent.ok) {
            warnings.push_back(agentParseFailureWarning(agent.agentFile, agent.message));
            continue;
        }
        agentSlots.insert(agent.breedFileSlots.begin(), agent.breedFileSlots.end());
        // Genes are recorded as references even when no egg of the agent leads to a slot.
        for (const AppearanceGene& gene : agent.genes)
            if (gene.slot != ReservedSlot) grid.referencedSlots.insert({gene.genus, gene.slot});
        if (agent.truncated) warnings.push_back(agentIncompleteWarning(agent.agentFile, agent.message));
        warnings.insert(warnings.end(), agent.warnings.begin(), agent.warnings.end());
        for (const EggSlotRef& egg : agent.eggRefs) placeEgg(agent, egg, grid, primary, secondary, settings);
    }
}

// Members without a name take the primary slot's display name. Empty cells stay empty, and names
// already given are kept.
void nameGroupMembers(SlotGrid& grid, const std::vector<SlotGroup>& groups) {
    for (const SlotGroup& group : groups) {
        const SlotGrid::Cell& primary = grid.at(group.primarySlot.first, group.primarySlot.second);
        if (!primary) continue;
        const std::string text = displayNameOf(*primary);
        if (text.empty()) continue;
        for (const SlotKey& other : group.otherSlots) {
            SlotGrid::Cell& cell = grid.at(other.first, other.second);
            if (cell && cell->name.empty()) cell->name = text;
        }
    }
}

void addSpriteOnlySlots(SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary,
                        const AppSettings& settings) {
    addSpriteOnlySlotsOf(primary, grid, primary, secondary, settings);
    addSpriteOnlySlotsOf(secondary, grid, primary, secondary, settings);
}

void linkSlotsByArtwork(SlotGrid& grid, const std::vector<AgentParseTask>& results) {
    for (const AgentParseTask& agent : results) {
        if (!agent.ok || agent.dependencySlots.empty()) continue;
        std::set<SlotKey> own;
        for (const EggSlotRef& egg : agent.eggRefs)
            if (egg.ownEgg) own.insert({egg.genus, egg.slot});
        // With no own slot, or several, it is unclear which breed depends on the artwork, so
        // nothing is linked.
        if (own.size() != 1) continue;
        const SlotKey ownSlot = *own.begin();

        SlotGrid::Cell& a = grid.at(ownSlot.first, ownSlot.second);
        if (!a || a->state != BreedState::ThirdParty) continue;
        for (const SlotKey& d : agent.dependencySlots) {
            if (d == ownSlot) continue;
            SlotGrid::Cell& b = grid.at(d.first, d.second);
            // Only a third-party slot with neither genome nor own egg is taken as borrowed
            // artwork. With own slot 5 and dependencies 5 and 8, slot 5 is passed over and 8 is
            // linked from both sides, unless a breed with its own genome or egg lives there.
            if (!b || b->state != BreedState::ThirdParty || !hasNoGenome(*b) || hasOwnEgg(*b)) continue;
            a->linkSlot(d.first, d.second, false, true);
            b->linkSlot(ownSlot.first, ownSlot.second, false, true);
        }
    }
}

}  // namespace qv
