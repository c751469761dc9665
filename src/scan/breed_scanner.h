// The breed scanner: turns the game folders into the slot grid. Its folder readers never fail
// the scan: a folder that cannot be read becomes a warning and the scan goes on with what it read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/machine_config.h"
#include "scan/directory_index.h"
#include "scan/slot_grid.h"
#include "services/settings.h"

namespace qv {

// What a scan hands back: the filled grid and the warnings in the order they arose.
struct ScanResult {
    bool ok = false;
    std::string error;
    SlotGrid grid;
    std::vector<std::string> warnings;
};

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

    // The ".agent" and ".agents" files of one folder that hold an "EGGS" block, in listing order.
    static std::vector<fs::Path> findAgentFiles(const fs::Path& folder, std::vector<std::string>* warnings);

    // Scans one game (secondary null) or two into a fresh grid. Unreadable files become warnings;
    // only an exception from a parse task or a thread that cannot start leaves the scan. Breed
    // names are read from, and egg names written to, the given settings.
    static ScanResult scan(const GameDirectories& primary, const GameDirectories* secondary, ProgressCallback progress,
                           const fs::Path& recordsRoot, AppSettings& settings);
    static ScanResult scan(const GameDirectories& primary, const GameDirectories* secondary, ProgressCallback progress,
                           const fs::Path& recordsRoot);

    // Adds to info the genomes, sprites, overlays and body data the game folders now hold for
    // one slot. Only adds; c3 may be null and recordsRoot empty.
    static void rescanSlotFiles(Genus genus, unsigned char slot, const GameDirectories& ds, const GameDirectories* c3,
                                BreedInfo& info, const fs::Path& recordsRoot);

    // The names of the slot's files in one folder (either sex) with one of the extensions, with
    // or without an overlay prefix, in listing order.
    static std::vector<std::string> findFilesForSlot(const fs::Path& dir, Genus genus, unsigned char slot,
                                                     const std::vector<std::string>& extensions, bool overlays);
};

}  // namespace qv
