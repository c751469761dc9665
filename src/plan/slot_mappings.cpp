/*
 * Checks a list of slot mappings and fits it to the package's files. The checks walk the list in
 * order and return the text for the first mapping that breaks a rule, so one problem is reported
 * at a time. assignMappingRegions is the one function that changes the list; it and the
 * official-slot check look up the inventory by source slot, not by target.
 */
#include "plan/slot_mappings.h"

#include <map>

#include "formats/breed_file_name.h"
#include "formats/stock_breeds.h"

namespace qv {

std::string genusSlotLabel(Genus genus, std::uint8_t slot) { return genusName(genus) + " " + slotDisplayText(slot); }

std::string genusSlotLabel(SlotKey key) { return genusSlotLabel(key.first, key.second); }

std::string checkReservedSlotFF(const std::vector<GenusSlotMapping>& mappings) {
    for (const GenusSlotMapping& m : mappings)
        if (m.sourceSlot == ReservedSlot || m.targetSlot == ReservedSlot)
            return "This package uses reserved slot FF and cannot be installed.";
    return {};
}

std::string checkMappingConflicts(const std::vector<GenusSlotMapping>& mappings) {
    // Holds the mappings accepted so far. Each new one is compared with these, so a clash is found
    // whichever of the two comes first.
    std::map<SlotKey, SlotKey> targetBySource;
    for (const GenusSlotMapping& m : mappings) {
        const SlotKey source = m.source();
        const SlotKey target = m.target();
        if (const auto known = targetBySource.find(source); known != targetBySource.end()) {
            if (known->second == target) continue;
            return "Cannot send " + genusSlotLabel(source) + " to two slots at once (" + genusSlotLabel(known->second) +
                   " and " + genusSlotLabel(target) + ").";
        }
        targetBySource.emplace(source, target);
        for (const auto& [otherSource, otherTarget] : targetBySource) {
            // Only equal targets clash. A swap (3 to 5, 5 to 3) and a chain (3 to 5, 5 to 7) have
            // different targets and get past this line.
            if (otherSource == source || otherTarget != target) continue;
            // One of the two stays in place when this mapping is an identity or the other source
            // is the target itself. For 5 to 3 and 3 to 3, in either order, the mover named is 5
            // and the slot that stays is 3.
            if (m.isIdentity() || otherSource == target) {
                const SlotKey mover = m.isIdentity() ? otherSource : source;
                return "Cannot move " + genusSlotLabel(mover) + " to " + genusSlotLabel(target) + " while " +
                       genusSlotLabel(target) + " stays there. Their files would conflict.";
            }
            return "Cannot send " + genusSlotLabel(otherSource) + " and " + genusSlotLabel(source) + " both to " +
                   genusSlotLabel(target) + ": one slot's files would be written over by the other's.";
        }
    }
    return {};
}

void assignMappingRegions(std::vector<GenusSlotMapping>& mappings, const SlotInventory& inventory) {
    for (GenusSlotMapping& m : mappings) {
        const auto entry = inventory.find(m.source());
        // Replaces any regions set before. Attachments alone do not add a region, so genes of a
        // region without an entry in spriteRegions keep their slot.
        m.regions = entry != inventory.end() ? entry->second.spriteRegions : std::set<BodyRegion>{};
    }
}

std::string checkOfficialSlotOverwrite(const std::vector<GenusSlotMapping>& mappings, const SlotInventory& inventory) {
    for (const GenusSlotMapping& m : mappings) {
        if (!isStockBreedSlot(m.targetGenus, m.targetSlot)) continue;
        const auto entry = inventory.find(m.source());
        // Without files for the source nothing can be overwritten, so pointing genes at an
        // official breed is allowed. A mapping that leaves an official slot where it is gets
        // refused as well if it has files.
        if (entry != inventory.end() && entry->second.fileCount > 0)
            return "Cannot install " + genusSlotLabel(m.source()) + " at " + genusSlotLabel(m.target()) +
                   " because it would overwrite an official breed slot.";
    }
    return {};
}

}  // namespace qv
