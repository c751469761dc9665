// The breed vocabulary every subsystem shares: genus, body regions, slot keys and the mapping of
// one source slot to one target slot that drives installs and reslots.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// Norn, Grendel, Ettin, Geat (0-3); other values display as "Unknown".
using Genus = std::uint8_t;
namespace genus {
inline constexpr Genus Norn = 0;
inline constexpr Genus Grendel = 1;
inline constexpr Genus Ettin = 2;
inline constexpr Genus Geat = 3;
inline constexpr int Count = 4;
}  // namespace genus

// Head, Body, Legs, Arms, Tail, Hair (0-5).
using BodyRegion = std::uint8_t;
namespace region {
inline constexpr BodyRegion Head = 0;
inline constexpr BodyRegion Body = 1;
inline constexpr BodyRegion Legs = 2;
inline constexpr BodyRegion Arms = 3;
inline constexpr BodyRegion Tail = 4;
inline constexpr BodyRegion Hair = 5;
inline constexpr int Count = 6;
}  // namespace region

// Slot 255 ("ff") is reserved and never holds a breed.
inline constexpr int SlotCount = 255;
inline constexpr std::uint8_t ReservedSlot = 255;

// A (genus, slot) pair, ordered by genus then slot.
using SlotKey = std::pair<Genus, std::uint8_t>;
inline int slotNumberOf(SlotKey k) { return k.first * 256 + k.second; }

// One source breed slot sent to one target slot.
struct GenusSlotMapping {
    Genus sourceGenus = 0;
    std::uint8_t sourceSlot = 0;
    Genus targetGenus = 0;
    std::uint8_t targetSlot = 0;
    // Absent: every region of the source is redirected; present: only these (empty: none).
    std::optional<std::set<BodyRegion>> regions;

    SlotKey source() const { return {sourceGenus, sourceSlot}; }
    SlotKey target() const { return {targetGenus, targetSlot}; }
    bool isIdentity() const { return sourceGenus == targetGenus && sourceSlot == targetSlot; }
    bool operator==(const GenusSlotMapping&) const = default;
};

// The mapping that sends an appearance gene of (genus, slot, region) to another slot, or null when
// the gene stays: the first mapping from that slot decides, and a region set it carries must hold
// the region. Every rewrite of genes and every count of what a move changes asks this.
inline const GenusSlotMapping* mappingMovingGene(const std::vector<GenusSlotMapping>& mappings, Genus genus,
                                                 std::uint8_t slot, BodyRegion region) {
    for (const GenusSlotMapping& m : mappings) {
        if (m.sourceGenus != genus || m.sourceSlot != slot) continue;
        if (m.isIdentity() || (m.regions && !m.regions->count(region))) return nullptr;
        return &m;
    }
    return nullptr;
}

}  // namespace qv
