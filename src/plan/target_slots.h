// The source slots a package fills, as the install dialog lists them, and the slots of one genus
// offered to receive one of them. Pure functions over their arguments; nothing here fails.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "formats/genome.h"
#include "formats/genus.h"
#include "formats/name_helpers.h"
#include "scan/slot_grid.h"

namespace qv {

struct PackageSourceSlot {
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
    std::uint64_t geneCount = 0;   // appearance genes naming the slot; 0 when known from files only
    std::set<BodyRegion> regions;  // regions of those genes
    bool operator==(const PackageSourceSlot&) const = default;
};

struct TargetSlotCandidate {
    std::uint8_t slot = 0;
    bool isFree = false;
    bool referencedByOtherBreed = false;  // free, and a scanned genome names it
    bool operator==(const TargetSlotCandidate&) const = default;
};

// One entry per slot the genes name, most genes first; equal counts in (genus, slot) order.
// Genes naming slot 255 name no slot.
std::vector<PackageSourceSlot> genomeSourceSlots(const std::vector<AppearanceGene>& genes);

// Appends the slots whose files give a sprite or body-data region but no gene names, most
// files first, then in (genus, slot) order.
std::vector<PackageSourceSlot> completeSourceSlots(std::vector<PackageSourceSlot> slots,
                                                   const SlotInventory& inventory);

// Slots 0-254 of the genus, ascending: free slots and those of third-party breeds, never an
// official breed's, nor one of leaveOut.
std::vector<TargetSlotCandidate> targetSlotCandidates(const SlotGrid& grid, Genus genus,
                                                      const std::set<SlotKey>& leaveOut);

}  // namespace qv
