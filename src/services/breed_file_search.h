// Looks into one game folder without recursing: walks its regular files, collects the breed files
// (sprites, body data, overlays) of a set of slots, and names a folder for display. Nothing throws
// for file-system problems: a folder that cannot be read gives false or an empty list and a reason.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/stock_breeds.h"

namespace qv {

// Calls visit once per regular file (or link to one) directly in dir, in listing order; an entry
// whose status cannot be read is skipped. True when the folder was read to its end or does not
// exist; otherwise false, and error (when given) is "Could not access the folder: " or "Could not
// read the entire folder: " followed by the system message. Files met before an error were visited.
bool forEachFileIn(const fs::Path& dir, const std::function<void(const std::string& name)>& visit,
                   std::string* error);

// Names (as on disk, in listing order) of the files directly in dir whose name parses as a breed
// file of one of the slots and whose lower-cased extension is one of extensions. With
// ownedStockNames, a stock overlay file is listed only when its lower-cased name is in the set.
// An empty dir or slot set gives an empty list; a folder that cannot be read completely gives an
// empty list and the reason in error.
std::vector<std::string> breedFilesAt(const fs::Path& dir, const std::set<SlotKey>& slots,
                                      const std::vector<std::string>& extensions,
                                      const std::set<std::string>* ownedStockNames, StockOverlays::Game game,
                                      std::string* error);

// The last non-empty component: "/games/Docking Station/" gives "Docking Station"; "/" gives "".
std::string folderNameOf(const fs::Path& path);

}  // namespace qv
