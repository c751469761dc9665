// The folder keys that install records and backups use to name a game folder ("Images",
// "C3_Images", ...), the breed-file folders of both games with their extensions and labels, and a
// short list text for messages. Nothing here fails: an unknown key names no folder (empty path).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/machine_config.h"
#include "formats/stock_breeds.h"

namespace qv {

// One folder that holds breed files: images, body data or overlays of one game.
struct BreedFileFolder {
    fs::Path dir;
    std::vector<std::string> extensions;  // lower case, with the dot
    std::string folderKey;                // "Images", "C3_Body Data", ...
    std::string label;                    // "DS/Images", "C3/Overlay Data", ...
    bool isOverlay = false;
    StockOverlays::Game game = StockOverlays::Game::DockingStation;
    bool operator==(const BreedFileFolder&) const = default;
};

// The folder a key names (exact, case-sensitive match), possibly empty; empty for an unknown key,
// and for a "C3_" key when there is no C3 set (c3 null).
fs::Path folderForKey(std::string_view key, const GameDirectories& ds, const GameDirectories* c3);

// True for "Images", "C3_Images", "Body Data", "C3_Body Data", "Overlay Data", "C3_Overlay Data".
bool isBreedFileFolderKey(std::string_view key);

// DS images, body data, overlays, then the same of C3 when given; folders not set are left out.
std::vector<BreedFileFolder> breedFileFolders(const GameDirectories& ds, const GameDirectories* c3);
// Appends the row unless its folder path is empty.
void addBreedFileFolder(std::vector<BreedFileFolder>& folders, BreedFileFolder folder);

// The label a report shows for a folder key: "Images" is "DS/Images", "C3_Genetics" is "C3/Genetics".
// A label (it holds a "/") and the empty text are returned as they are.
std::string folderLabelOfKey(std::string_view key);

// "a, b, c" for up to six names; beyond that the first six and ", and N more".
std::string joinNames(const std::vector<std::string>& names);

}  // namespace qv
