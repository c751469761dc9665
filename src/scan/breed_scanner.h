// The breed scanner: turns the game folders into the slot grid. Its folder readers never fail
// the scan: a folder that cannot be read becomes a warning and the scan goes on with what it read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "scan/directory_index.h"

namespace qv {

class BreedScanner {
public:
    // Which files a folder contributes to a directory index; any other value indexes nothing.
    enum class DirectoryKind : std::int32_t {
        Sprites = 0,   // an Images folder
        BodyData = 1,  // a Body Data folder
    };

    // Adds the breed files of one folder to the index, giving files with an upper-case slot
    // letter their lower-case name where that is safe. warnings may be null.
    static void indexDirectory(const fs::Path& dir, DirectoryIndex& index, DirectoryKind kind,
                               std::vector<std::string>* warnings);

    // The ".gen" files of one folder that start with the "dna3" marker, in listing order.
    static std::vector<fs::Path> findGenomeFiles(const fs::Path& dir, std::vector<std::string>* warnings);
};

}  // namespace qv
