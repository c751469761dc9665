/*
 * Rates how well a slot's files cover the body regions a genome wants from it. Each factory
 * returns a function that looks the slot up in both indexes when it is called, so it sees their
 * contents at that moment. The scan and the rescan share indexedSlotScore, while the agent variant
 * also counts the artwork an agent carries.
 */
#include "scan/slot_scores.h"

#include "formats/breed_file_set.h"

namespace qv {

namespace {

// One region with sprites in either index is enough for 2, so every region is tried before the
// lower scores are considered. With no regions the result is at most 1.
int indexedSlotScore(const DirectoryIndex& primary, const DirectoryIndex& secondary, Genus genus, unsigned char slot,
                     const std::set<BodyRegion>& regions) {
    const BreedFileSet* first = findIndexRecord(primary, genus, slot);
    const BreedFileSet* second = findIndexRecord(secondary, genus, slot);
    for (BodyRegion region : regions) {
        if (first && regionHasSprites(*first, region)) return 2;
        if (second && regionHasSprites(*second, region)) return 2;
    }
    if (first && hasBodyPartFiles(*first)) return 1;
    if (second) return hasBodyPartFiles(*second) ? 1 : 0;
    return 0;
}

}  // namespace

SlotScoreFunction scanSlotScore(const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    return [&primary, &secondary](Genus genus, unsigned char slot, const std::set<BodyRegion>& regions) {
        return indexedSlotScore(primary, secondary, genus, slot, regions);
    };
}

SlotScoreFunction rescanSlotScore(const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    return [&primary, &secondary](Genus genus, unsigned char slot, const std::set<BodyRegion>& regions) {
        return indexedSlotScore(primary, secondary, genus, slot, regions);
    };
}

SlotScoreFunction agentSlotScore(const std::set<SlotKey>& breedFileSlots, const SlotInventory& inventory,
                                 const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    // All four arguments are captured by reference, so the slot set and the inventory must outlive
    // the returned function too.
    return [&breedFileSlots, &inventory, &primary, &secondary](Genus genus, unsigned char slot,
                                                               const std::set<BodyRegion>& regions) {
        const BreedFileSet* first = findIndexRecord(primary, genus, slot);
        const BreedFileSet* second = findIndexRecord(secondary, genus, slot);
        const auto carried = inventory.find(SlotKey{genus, slot});
        for (BodyRegion region : regions) {
            if (first && regionHasSprites(*first, region)) return 2;
            if (second && regionHasSprites(*second, region)) return 2;
            if (carried != inventory.end() && carried->second.spriteRegions.count(region)) return 2;
        }
        // A slot the agent has breed files for scores 1 even when neither index knows it.
        if (breedFileSlots.count(SlotKey{genus, slot})) return 1;
        if (hasIndexedBodyPartFiles(primary, genus, slot) || hasIndexedBodyPartFiles(secondary, genus, slot)) return 1;
        return 0;
    };
}

}  // namespace qv
