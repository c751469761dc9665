// How installed breeds will look after a reslot: the body parts that would draw their artwork
// or positioning from another slot, or lose it, and the sentences that describe this. Works in
// memory on the grid and the region inventories the caller holds; nothing fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/genus.h"
#include "formats/name_helpers.h"
#include "scan/slot_grid.h"

namespace qv {

struct PartFallback {
    char part = 0;                  // a to q
    std::int32_t kind = 0;          // 0: sprite; 1: body data
    std::optional<SlotKey> before;  // absent: no slot has it now
    std::optional<SlotKey> after;   // absent: no slot will have it
    bool operator==(const PartFallback&) const = default;
};

struct AffectedBreed {
    Genus genus = genus::Norn;  // the breed's representative slot
    std::uint8_t slot = 0;
    std::string name;
    bool isMovedBreed = false;
    std::vector<PartFallback> fallbacks;  // in the order found
    bool operator==(const AffectedBreed&) const = default;
};

// current: every installed sprite and body-data file by slot; mappings: with regions assigned.
std::vector<AffectedBreed> appearanceFallbacks(const SlotGrid& grid, const SlotInventory& current,
                                               const std::vector<GenusSlotMapping>& mappings);

// The slot the game draws the part from when asked for (genus, slot): the closest slot by genus,
// then slot, that has it (kind 0 sprites, otherwise body data).
std::optional<SlotKey> nearestSlotWithPart(const SlotInventory& inventory, Genus genus, std::uint8_t slot, char part,
                                           std::int32_t kind);

// One sentence per group of parts, each starting with a line break; "" without fallbacks.
std::string fallbackDescription(const AffectedBreed& breed, const SlotGrid& grid);

// "Norn 1A (26)", or the breed's name (or the stock breed's) followed by that in parentheses.
std::string slotBreedLabel(SlotKey key, const SlotGrid& grid);

}  // namespace qv
