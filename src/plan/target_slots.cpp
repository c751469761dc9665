/*
 * Works out which slots a package fills and where they could go. genomeSourceSlots groups the
 * genes by slot, and completeSourceSlots takes such a list and appends the slots known from files
 * alone, so slots with genes stay in front. targetSlotCandidates is separate: it walks the grid of
 * one genus and sorts out what may be offered.
 */
#include "plan/target_slots.h"

#include <algorithm>
#include <map>

namespace qv {

std::vector<PackageSourceSlot> genomeSourceSlots(const std::vector<AppearanceGene>& genes) {
    std::map<SlotKey, PackageSourceSlot> bySlot;
    for (const AppearanceGene& gene : genes) {
        if (gene.slot == ReservedSlot) continue;
        // The first gene of a slot creates its entry with a count of 0; later ones add to it. The
        // map also puts the entries in (genus, slot) order.
        PackageSourceSlot& entry = bySlot[{gene.genus, gene.slot}];
        entry.genus = gene.genus;
        entry.slot = gene.slot;
        ++entry.geneCount;
        entry.regions.insert(gene.region);
    }
    std::vector<PackageSourceSlot> slots;
    for (auto& [key, entry] : bySlot) slots.push_back(std::move(entry));
    // Stability keeps the map's order for equal counts: counts of 4, 9 and 4 in key order become
    // 9, then the two 4s as they stood.
    std::stable_sort(slots.begin(), slots.end(),
                     [](const PackageSourceSlot& a, const PackageSourceSlot& b) { return a.geneCount > b.geneCount; });
    return slots;
}

std::vector<PackageSourceSlot> completeSourceSlots(std::vector<PackageSourceSlot> slots,
                                                   const SlotInventory& inventory) {
    std::set<SlotKey> known;
    for (const PackageSourceSlot& s : slots) known.insert({s.genus, s.slot});
    std::vector<std::pair<SlotKey, std::size_t>> added;  // slot, file count
    // An entry with both region sets empty is not added, even when its file count is above zero.
    for (const auto& [key, entry] : inventory)
        if ((!entry.spriteRegions.empty() || !entry.bodyDataRegions.empty()) && !known.contains(key))
            added.emplace_back(key, entry.fileCount);
    // The inventory walk is already in (genus, slot) order, so a stable sort breaks ties by key.
    std::stable_sort(added.begin(), added.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // A gene count of 0 marks these as known from files; the package warnings skip them for that
    // reason.
    for (const auto& [key, count] : added) slots.push_back({key.first, key.second, 0, {}});
    return slots;
}

std::vector<TargetSlotCandidate> targetSlotCandidates(const SlotGrid& grid, Genus genus,
                                                      const std::set<SlotKey>& leaveOut) {
    std::vector<TargetSlotCandidate> candidates;
    for (int n = 0; n < SlotCount; ++n) {
        const auto slot = static_cast<std::uint8_t>(n);
        if (leaveOut.contains({genus, slot})) continue;
        const SlotGrid::Cell& cell = grid.at(genus, slot);
        // An occupied slot is offered as not free if its breed is third-party, and otherwise
        // dropped. A cell without a value counts as free, just like one in state Empty.
        if (cell && cell->state != BreedState::Empty) {
            if (cell->state == BreedState::ThirdParty) candidates.push_back({slot, false, false});
            continue;
        }
        candidates.push_back({slot, true, grid.referencedSlots.contains({genus, slot})});
    }
    return candidates;
}

}  // namespace qv
