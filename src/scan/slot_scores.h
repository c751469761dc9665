// How well a slot's files back the body regions a genome uses it for: 2 when sprites of one of
// the regions are there, 1 when only other body-part files are, 0 when nothing is. The functions
// hold references to the indexes they read, which must outlive them; they only read.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "formats/genus.h"
#include "formats/name_helpers.h"
#include "scan/directory_index.h"

namespace qv {

using SlotScoreFunction = std::function<int(Genus genus, unsigned char slot, const std::set<BodyRegion>& regions)>;

// The scan's score over its two game indexes.
SlotScoreFunction scanSlotScore(const DirectoryIndex& primary, const DirectoryIndex& secondary);
// The slot-file rescan's score over its own two indexes; the same rules.
SlotScoreFunction rescanSlotScore(const DirectoryIndex& primary, const DirectoryIndex& secondary);
// An agent parse task's score: the game indexes plus the artwork the agent carries itself
// (breedFileSlots: slots it has breed files for; inventory: what those files supply).
SlotScoreFunction agentSlotScore(const std::set<SlotKey>& breedFileSlots, const SlotInventory& inventory,
                                 const DirectoryIndex& primary, const DirectoryIndex& secondary);

}  // namespace qv
