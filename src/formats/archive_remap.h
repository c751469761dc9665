// Rewrites archives held in memory for a breed's new slots: genomes inside blocks, the names of
// packed breed files, and every tag or script that names one of them. Blocks change in place and
// the number of changed blocks is returned; names stay block names and never become paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/genus.h"
#include "formats/pray.h"
#include "formats/file_rename_table.h"

namespace qv {

// Exported creature: "GENE" genomes and the "Head Gallery" tags of "DSEX", "EXPC" and "SFAM" blocks.
std::int64_t remapCreatureArchive(std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings);
// The same for one block: true when it changed. Only blocks of the four types above can change.
bool remapCreatureBlock(PrayBlock& block, const std::vector<GenusSlotMapping>& mappings);
bool isCreatureRemapType(std::string_view type);

// Agent archive: "FILE" names and genomes, and file references in "EGGS", "AGNT" and "DSAG" tags.
// renameTable may be null. Old names whose new name does not fit the 128-byte field are appended
// to tooLongNames and keep their name.
std::int64_t remapAgentArchive(std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings,
                               const FileRenameTable* renameTable, std::vector<std::string>& tooLongNames);

}  // namespace qv
