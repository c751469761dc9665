// The breed files of a game's Images and Body Data folders, listed once and kept per (genus,
// slot) for hash lookups. Building one renames files whose slot letter is upper case where that
// is safe; folders that cannot be read give a warning, missing folders nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/progress.h"
#include "formats/breed_file_set.h"
#include "formats/genus.h"
#include "formats/machine_config.h"

namespace qv {

// genus × 256 + slot.
inline std::uint32_t slotKey(Genus genus, std::uint8_t slot) { return std::uint32_t{genus} * 256u + slot; }

struct DirectoryIndex {
    std::unordered_map<std::uint32_t, BreedFileSet> records;
    // Names whose upper-case slot letter could not be made lower case, in the order met.
    std::vector<std::string> uppercaseNames;
};

// The record of (genus, slot), or null when no file of that slot was met.
const BreedFileSet* findIndexRecord(const DirectoryIndex& index, Genus genus, std::uint8_t slot);

// Images as sprites, then Body Data as body data, each when its path is set.
DirectoryIndex indexGameFolders(const GameDirectories& dirs, const ProgressCallback& progress,
                                std::vector<std::string>* warnings);

// ORs the slot's bits into target and appends its names that target lacks (ignoring ASCII case).
void mergeIndexRecord(const DirectoryIndex& index, Genus genus, unsigned char slot, BreedFileSet& target);

// Whether the slot has any sprite or body-data file of the body parts a-q.
bool hasIndexedBodyPartFiles(const DirectoryIndex& index, Genus genus, unsigned char slot);

}  // namespace qv
