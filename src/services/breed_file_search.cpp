/*
 * Walks a single game folder and picks out the breed files that belong to a set of slots.
 * breedFilesAt filters names through the callback it gives to forEachFileIn, which turns
 * file-system errors into a false result and a message. folderNameOf works on the path text alone.
 */
#include "services/breed_file_search.h"

#include <algorithm>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/package_files.h"

namespace qv {

bool forEachFileIn(const fs::Path& dir, const std::function<void(const std::string& name)>& visit,
                   std::string* error) {
    std::error_code ec;
    fs::Status st = fs::status(dir, ec);
    if (ec || !st.known()) {
        if (error) *error = "Could not access the folder: " + ec.message();
        return false;
    }
    if (!st.exists()) return true;
    std::string listError;
    if (forEachRegularFileName(dir, visit, listError)) return true;
    if (error) *error = "Could not read the entire folder: " + listError;
    return false;
}

// Extensions are compared in lower case with their dot, so the list must be written as ".att" and
// the like.
std::vector<std::string> breedFilesAt(const fs::Path& dir, const std::set<SlotKey>& slots,
                                      const std::vector<std::string>& extensions,
                                      const std::set<std::string>* ownedStockNames, StockOverlays::Game /*game*/,
                                      std::string* error) {
    std::vector<std::string> names;
    if (dir.empty() || slots.empty()) return names;
    bool complete = forEachFileIn(
        dir,
        [&](const std::string& fileName) {
            std::optional<ParsedBreedFileName> parsed = parseBreedFileName(fileName);
            // Higher digits are dropped before decodeGenusSexDigit sees them.
            if (!parsed || parsed->genusSexDigit > 7) return;
            std::string extension = toLowerAscii("." + parsed->extension);
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end()) return;
            Genus genus = decodeGenusSexDigit(parsed->genusSexDigit).genus;
            if (!slots.count(SlotKey{genus, parsed->slotNumber})) return;
            if (ownedStockNames && isStockOverlayName(fileName) && !ownedStockNames->count(toLowerAscii(fileName)))
                return;
            names.push_back(fileName);
        },
        error);
    // A partial list could pass for a full one, so names gathered before the error are discarded.
    if (!complete) names.clear();
    return names;
}

std::string folderNameOf(const fs::Path& path) {
    if (path.empty()) return {};
    fs::Path name = path.filename();
    // A trailing separator leaves filename() empty; parent_path() drops the separator, and its
    // last component is the folder's name.
    if (name.empty()) name = path.parent_path().filename();
    return name.native();
}

}  // namespace qv
