// The last two steps of the sprite-only phase of the breed scan: records for custom slots that
// only have overlay sprites, then the removal of third-party records with nothing to show.
// Nothing is reported: unreadable folders and names that are not custom overlays are skipped.
#pragma once

#include <set>

#include "formats/genus.h"
#include "formats/machine_config.h"
#include "scan/directory_index.h"
#include "scan/slot_grid.h"
#include "services/settings.h"

namespace qv {

// Walks the primary game's Overlay Data folder, then the secondary one's (secondary may be null).
void addOverlayOnlySlots(SlotGrid& grid, const GameDirectories& primary, const GameDirectories* secondary,
                         const AppSettings& settings = appSettings());

// Clears every third-party record without files, genomes, own eggs or agent artwork (agentSlots),
// then drops the links other records hold to the cleared slots.
void pruneEmptySlots(SlotGrid& grid, const DirectoryIndex& primaryIndex, const DirectoryIndex& secondaryIndex,
                     const std::set<SlotKey>& agentSlots);

}  // namespace qv
