// Finds the saved worlds of the configured games and the breed slots that the genomes kept in
// each world's genetics folder draw on. It only reads. Unreadable roots and worlds become
// warnings or sources that are not ok; the scan never fails as a whole and never throws.
#pragma once

#include <optional>
#include <vector>

#include "base/fs.h"
#include "formats/exported_creature_scan.h"
#include "formats/machine_config.h"

namespace qv {

// Scans the Docking Station worlds folder, then the Creatures 3 one, then each further worlds
// folder. A game whose folders name no worlds folder falls back to <game folder>/"My Worlds".
GenomeSourceScan scanWorldGenomes(const GameDirectories& dsDirectories,
                                  const std::optional<GameDirectories>& c3Directories, const fs::Path& dsGameFolder,
                                  const fs::Path& c3GameFolder, const std::vector<fs::Path>& furtherWorldsFolders);

}  // namespace qv
