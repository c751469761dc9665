// What a package's breed files supply per (genus, slot), read from the FILE blocks of an agent
// archive, and the genome files it carries. Names are only looked at, never opened; nothing
// here fails. Single names go through addToSlotInventory.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "formats/name_helpers.h"
#include "formats/pray.h"

namespace qv {

// The inventory of the names of every block of type exactly "FILE", in block order.
SlotInventory prayRegionsBySlot(const std::vector<PrayBlock>& blocks);

// The ".gen" and ".gno" names of the FILE blocks, in block order, each once ignoring ASCII case
// (the first spelling is kept).
std::vector<std::string> prayGenomeNames(const std::vector<PrayBlock>& blocks);

// Appends the name as written unless its lower-case form is already in seen, which it joins.
void addUniqueNoCase(std::vector<std::string>& list, std::set<std::string>& seen, std::string_view name);

}  // namespace qv
