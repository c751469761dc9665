/*
 * Turns slots picked in one genus into per-breed move lists onto free slots of another genus. The
 * selection is first reduced to breeds that no earlier pick already covers, then the union of
 * their linked slots is weighed against the free slots, and only after that does each slot receive
 * a target. Both refusals return before any entry exists, so ok stays false beside the message.
 */
#include "plan/batch_reslot_plan.h"

#include <map>
#include <optional>

#include "plan/linked_slots.h"
#include "records/install_records.h"

namespace qv {

BatchReslotPlan planBatchReslot(const SlotGrid& grid, Genus sourceGenus, const std::vector<std::uint8_t>& selected,
                                Genus targetGenus, const GameDirectories* ds, const GameDirectories* c3,
                                const fs::Path& recordsRoot) {
    BatchReslotPlan plan;
    std::optional<SlotOwnership> index;
    if (!recordsRoot.empty() && ds) index = recordSlotOwnership(recordsRoot, *ds, c3);

    std::map<std::uint8_t, std::vector<SlotKey>> cache;
    // Dereferences the grid cell unchecked, so it may only be asked about slots filled in the
    // source genus; the selection loop below tests that first. The returned reference outlives
    // later insertions because map nodes do not move.
    const auto linkedSlots = [&](std::uint8_t slot) -> const std::vector<SlotKey>& {
        auto found = cache.find(slot);
        if (found == cache.end())
            found = cache
                        .emplace(slot, linkedSlotsOfBreed(*grid.at(sourceGenus, slot), grid, ds, c3, recordsRoot,
                                                          index ? &*index : nullptr))
                        .first;
        return found->second;
    };

    std::vector<std::uint8_t> breeds;
    std::set<SlotKey> covered;
    for (std::uint8_t slot : selected) {
        // Selection order matters: if slot 3 links to 5, picking 3 then 5 leaves one breed, while
        // 5 then 3 keeps both unless 5 links back to 3.
        if (!grid.at(sourceGenus, slot) || covered.contains({sourceGenus, slot})) continue;
        breeds.push_back(slot);
        for (const SlotKey& key : linkedSlots(slot)) covered.insert(key);
    }
    std::set<SlotKey> toMove;
    for (std::uint8_t slot : breeds)
        for (const SlotKey& key : linkedSlots(slot)) toMove.insert(key);
    if (toMove.empty()) {
        plan.message = "No slots to reslot.";
        return plan;
    }

    const std::vector<std::uint8_t> free = grid.freeSlots(targetGenus);
    if (free.size() < toMove.size()) {
        plan.message = "Not enough available slots: " + std::to_string(toMove.size()) + " needed, " +
                       std::to_string(free.size()) + " free.";
        return plan;
    }
    // Slots no scanned genome names come first, so that filling them changes no other breed's look.
    std::vector<std::uint8_t> order;
    for (bool referenced : {false, true})
        for (std::uint8_t slot : free)
            if (grid.referencedSlots.contains({targetGenus, slot}) == referenced) order.push_back(slot);
    std::map<SlotKey, std::uint8_t> targetOf;
    std::size_t next = 0;
    // Cannot run past the end, since order holds every free slot once. With slots 2 and 7 to move
    // and 4 and 9 free, 4 being referenced, order is 9, 4: slot 2 goes to 9, slot 7 to 4, and 4 is
    // reported.
    for (const SlotKey& key : toMove) {
        const std::uint8_t given = order[next++];
        targetOf[key] = given;
        if (grid.referencedSlots.contains({targetGenus, given})) plan.referencedTargets.insert({targetGenus, given});
    }

    // A slot two breeds share moves with the first of them; the later breed's reslot would
    // otherwise find the slot already moved and its target taken.
    std::set<SlotKey> mapped;
    for (std::uint8_t slot : breeds) {
        BatchReslotEntry entry{slot, {}};
        for (const SlotKey& key : linkedSlots(slot))
            if (mapped.insert(key).second)
                entry.mappings.push_back({key.first, key.second, targetGenus, targetOf.at(key), {}});
        if (!entry.mappings.empty()) plan.entries.push_back(std::move(entry));
    }
    plan.ok = true;
    return plan;
}

}  // namespace qv
