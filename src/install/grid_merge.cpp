/*
 * Folds the breed built by an install into the slot grid held in memory. mergeInstalledBreed picks
 * one of three ways by slot and by the state of the cell: store the incoming breed, add to the
 * held one in place, or build a merged copy and store that. In both merges a second, different DS
 * genome goes to the extra genomes and does not displace the one held.
 */
#include "install/grid_merge.h"

#include "formats/name_helpers.h"
#include "formats/stock_breeds.h"

namespace qv {

namespace {

void addDsGenomeAsExtra(BreedInfo& cell, const BreedInfo& incoming) {
    cell.extraGenomes.push_back({incoming.dsGenome, incoming.dsGenomeNotes, true});
}

// Names are compared exactly, case included. The search covers entries added during this call, so
// a name repeated in the incoming list is also added once.
void appendNewAgentFiles(BreedInfo& cell, const BreedInfo& incoming) {
    for (const AgentFileEntry& agent : incoming.agentFiles) {
        bool known = false;
        for (const AgentFileEntry& held : cell.agentFiles) known = known || held.fileName == agent.fileName;
        if (!known) cell.agentFiles.push_back(agent);
    }
}

void appendCreatures(BreedInfo& cell, const BreedInfo& incoming) {
    cell.creatureFiles.insert(cell.creatureFiles.end(), incoming.creatureFiles.begin(), incoming.creatureFiles.end());
}

// Adds what the install brought to a breed whose own picture (name, genes, artwork) stays.
void mergeInPlace(BreedInfo& cell, const BreedInfo& incoming) {
    // An empty cell genome is filled, an equal one is left alone, and a different one goes to the
    // extras. Name, appearance genes and artwork are not touched here.
    if (!incoming.dsGenome.empty()) {
        if (cell.dsGenome.empty()) {
            cell.dsGenome = incoming.dsGenome;
            cell.dsGenomeNotes = incoming.dsGenomeNotes;
            cell.presentInDS = true;
        } else if (cell.dsGenome != incoming.dsGenome) {
            addDsGenomeAsExtra(cell, incoming);
        }
    }
    appendNewAgentFiles(cell, incoming);
    appendCreatures(cell, incoming);
}

// The held breed arrives by value, so the grid keeps its old cell until the caller stores the
// result. Flags are combined with OR and lists only grow, so what was known about the slot
// survives.
BreedInfo mergedCustomBreed(BreedInfo copy, const BreedInfo& incoming) {
    copy.files.sprites |= incoming.files.sprites;
    copy.files.bodyData |= incoming.files.bodyData;
    appendNamesIgnoringCase(copy.files.overlayNames, incoming.files.overlayNames);
    appendNamesIgnoringCase(copy.files.otherSpriteNames, incoming.files.otherSpriteNames);
    appendNamesIgnoringCase(copy.files.otherBodyDataNames, incoming.files.otherBodyDataNames);
    if (copy.dsGenome.empty()) {
        copy.dsGenome = incoming.dsGenome;
        copy.dsGenomeNotes = incoming.dsGenomeNotes;
    } else if (!incoming.dsGenome.empty() && incoming.dsGenome != copy.dsGenome) {
        addDsGenomeAsExtra(copy, incoming);
    }
    copy.extraGenomes.insert(copy.extraGenomes.end(), incoming.extraGenomes.begin(), incoming.extraGenomes.end());
    appendNewAgentFiles(copy, incoming);
    appendCreatures(copy, incoming);
    copy.appearanceGenes.insert(copy.appearanceGenes.end(), incoming.appearanceGenes.begin(),
                                incoming.appearanceGenes.end());
    // Links match on genus and slot alone; for a known pair the held entry keeps its other fields.
    for (const LinkedSlot& link : incoming.linkedSlots) {
        bool known = false;
        for (const LinkedSlot& held : copy.linkedSlots)
            known = known || (held.genus == link.genus && held.slot == link.slot);
        if (!known) copy.linkedSlots.push_back(link);
    }
    // Unlike mergeInPlace, the incoming name wins here, unless it is empty.
    if (!incoming.name.empty()) copy.name = incoming.name;
    copy.presentInDS = copy.presentInDS || incoming.presentInDS;
    copy.presentInC3 = copy.presentInC3 || incoming.presentInC3;
    return copy;
}

}  // namespace

void mergeInstalledBreed(SlotGrid& grid, Genus genus, std::uint8_t slot, const BreedInfo& incoming) {
    if (slot == ReservedSlot) return;
    SlotGrid::Cell& cell = grid.at(genus, slot);
    // Tested before the cell's state, so a stock slot follows this path whatever its breed is
    // marked as, and its identity is kept.
    if (isStockBreedSlot(genus, slot)) {
        if (cell) mergeInPlace(*cell, incoming);
        return;
    }
    if (!cell) {
        grid.set(genus, slot, incoming);
    } else if (cell->state == BreedState::Official) {
        mergeInPlace(*cell, incoming);
    } else if (cell->state == BreedState::ThirdParty) {
        grid.set(genus, slot, mergedCustomBreed(*cell, incoming));
    } else {
        // A cell in any other state has nothing worth merging and is replaced whole.
        grid.set(genus, slot, incoming);
    }
}

}  // namespace qv
