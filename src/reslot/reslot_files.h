// The file phase of a reslot: renaming one folder's breed files to their new slot names through
// temporary names, so swapped slots and chains work, and undoing that folder's renames when one
// fails. Also the in-memory rewrites that keep a moved breed's record in step with the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "records/operation_result.h"
#include "scan/slot_grid.h"

namespace qv {

struct FileMoveContext {
    const std::vector<GenusSlotMapping>& mappings;
    BreedOperationResult& result;  // movedFiles and failures are appended to
    // Failures of a folder's own undo: each names a file left under a temporary or new name.
    std::size_t notRestored = 0;
};

// The number of files given their new names; 0, with failures recorded and the folder's names
// restored as far as possible, whenever anything in the folder failed.
std::uint64_t moveSlotFiles(FileMoveContext& context, const fs::Path& folder, const std::vector<std::string>& fileNames,
                            const std::string& folderKey);

void remapBreedInfoFileNames(BreedFileSet& files, const std::vector<GenusSlotMapping>& mappings);
void remapAppearanceGenes(const std::vector<GenusSlotMapping>& mappings, std::vector<AppearanceGene>& genes);
// Appends (folder key, file name) of the breed's DS, C3 and additional genomes.
void genomeFilesWithKeys(std::vector<std::pair<std::string, std::string>>& list, const BreedInfo& breed);

}  // namespace qv
