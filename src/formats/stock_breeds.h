// The breeds and overlay sprites that ship with the games: fixed tables and lookups over them,
// and the text that names a set of slots in messages. Read-only after first use; thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "formats/genus.h"

namespace qv {

namespace StockOverlays {
// The game a breed-file folder belongs to. The stock overlay names are the same for both.
enum class Game : std::uint8_t { DockingStation = 0, Creatures3 = 1 };
}  // namespace StockOverlays

bool isStockBreedSlot(Genus genus, std::uint8_t slot);
// The stock breed's name, or "" for a slot without one.
std::string stockBreedName(Genus genus, std::uint8_t slot);
// Slot number to breed name, in ascending slot order; empty for Geat and unknown genera.
const std::map<std::uint8_t, std::string>& stockBreedTable(Genus genus);

// The 17 lower-case names "over_a00a.c16" ... "over_q00a.c16".
const std::set<std::string>& stockOverlayNames();
// Exact match after ASCII lower-casing of a bare file name.
bool isStockOverlayName(std::string_view name);

// "Norn A (0), Ettin 1B (27)"; "no breed slot" for an empty set.
std::string describeSlotReferences(const std::set<SlotKey>& slots);

}  // namespace qv
