// The checks that refuse an install's or reslot's list of slot mappings before any file is
// touched, the narrowing of each mapping to the body regions a package really draws, and the
// (genus, slot) labels of their messages. The checks only return a text: empty when they pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/genus.h"
#include "formats/name_helpers.h"

namespace qv {

// Such as "Norn A (0)", "Grendel 1A (26)", "Unknown FE (254)".
std::string genusSlotLabel(Genus genus, std::uint8_t slot);
std::string genusSlotLabel(SlotKey key);

// The refusal when a mapping comes from or goes to slot 255, else "".
std::string checkReservedSlotFF(const std::vector<GenusSlotMapping>& mappings);

// The first source sent to two targets, or two sources sent to one target, else "". Repeats,
// swaps and chains pass.
std::string checkMappingConflicts(const std::vector<GenusSlotMapping>& mappings);

// Gives every mapping the sprite regions the package has for its source slot (an empty set
// when it has none), so that genes of regions without artwork keep their slot.
void assignMappingRegions(std::vector<GenusSlotMapping>& mappings, const SlotInventory& inventory);

// The refusal when the package carries breed files for a source that goes to an official slot,
// else "".
std::string checkOfficialSlotOverwrite(const std::vector<GenusSlotMapping>& mappings, const SlotInventory& inventory);

}  // namespace qv
