// Exported creatures and saved-world genomes follow a reslot. A file that cannot be read, backed
// up or written only adds a warning and keeps its old slots: these updaters never fail the reslot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "records/undo_folder.h"

namespace qv {

// Rewrites the ".creature" and ".exp" files directly in folder; returns how many were rewritten.
std::uint64_t updateExportedCreatures(const fs::Path& folder, const std::vector<GenusSlotMapping>& mappings,
                                      const fs::Path& backupFolder, const std::string& folderKey,
                                      std::vector<fs::Path>& backups, std::vector<fs::Path>& updatedFiles,
                                      UndoFolder& undo, std::vector<std::string>& warnings);

// Rewrites the ".gen" files in <world>/<geneticsFolderName> of every world folder; returns how
// many genomes changed.
std::uint64_t updateWorldGenomes(const fs::Path& worldsFolder, const std::string& geneticsFolderName,
                                 const std::vector<GenusSlotMapping>& mappings, const fs::Path& backupFolder,
                                 const std::string& folderKey, std::vector<fs::Path>& backups,
                                 std::vector<fs::Path>& updatedFiles, UndoFolder& undo,
                                 std::vector<std::string>& warnings);

}  // namespace qv
