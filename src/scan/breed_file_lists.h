// Which files in the game folders belong to a breed: its breed files (sprites, body data,
// overlays) with the label of their folder, its agent archives, and the file names an egg uses.
// Nothing here reports an error: folders that cannot be read and records that cannot be loaded add nothing.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/pray_tags.h"
#include "scan/slot_grid.h"

namespace qv {

// (file name, folder label) of every breed file of the slots, folder by folder in the order of
// the breed-file folders; a stock overlay counts only when an install record of the slots lists it.
std::vector<std::pair<std::string, std::string>> listBreedFiles(const GameDirectories& ds, const GameDirectories* c3,
                                                                const std::set<SlotKey>& slots,
                                                                const fs::Path& recordsRoot);

// The breed's agent archives, each (inDS, lower-case name) once: its own, those of the linked
// slots' records, and the ".agent"/".agents" files the install records of the linked slots list.
std::vector<AgentFileEntry> agentFilesOfBreed(const BreedInfo& breed, const std::vector<SlotKey>& linkedSlots,
                                              const SlotGrid& grid, const fs::Path& recordsRoot);

// Adds the lower-case glyph names, and each lower-case gallery name alone and with ".c16", ".s16"
// and ".s32" appended.
void addEggFileNames(const EggFiles& egg, std::set<std::string>& names);

}  // namespace qv
