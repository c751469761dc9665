// Where a package's non-genome files land in one game's folders: breed files by their name,
// shared extras (sounds, catalogue files, backgrounds) by their folder key. Pure; an empty path
// means the game has no such folder or the key names none.
#pragma once

#include <string_view>

#include "base/fs.h"
#include "formats/machine_config.h"

namespace qv {

// Body Data for ".att", Overlay Data for an "over<digits>_" name, Images for anything else.
fs::Path breedFileFolder(std::string_view fileName, const GameDirectories& folders);

// Sounds, Catalogue or Backgrounds for exactly those keys (case counts); empty otherwise.
fs::Path extraFileFolder(std::string_view folderKey, const GameDirectories& folders);

}  // namespace qv
