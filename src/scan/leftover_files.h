// Files that a change stopped part-way (a crash, a kill, a power cut) left under the program's
// temporary names: the scan names each one, what it was and how to put it back. They are only
// reported; nothing here renames or removes a file, and a folder that cannot be read is skipped.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/machine_config.h"

namespace qv {

// One warning per leftover in the game folders of both games and in the install-record folder
// below recordsRoot, folder by folder in listing order; a folder named for both games is read once.
void appendLeftoverFileWarnings(const GameDirectories& primary, const GameDirectories* secondary,
                                const fs::Path& recordsRoot, std::vector<std::string>& warnings);

}  // namespace qv
