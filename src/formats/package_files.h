// Small file operations shared by the scan and the package analysis: listing the regular files
// of one folder, reading a whole file, paths relative to a package root, and the file-kind and
// slot tests for package file names. Stateless and thread-safe; only listings report a reason.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"

namespace qv {

// Calls visit(bare name) for each regular file directly in folder (links to regular files
// included), in listing order. The listing's own entry type spares a status call per file.
// False with the system's message when the folder cannot be listed or the listing breaks off;
// what was visited by then stays visited.
bool forEachRegularFileName(const fs::Path& folder, const std::function<void(const std::string& name)>& visit,
                            std::string& error);

// The files of a package folder that an install takes, each list in path order: regular files, and
// links that lead to a regular file inside the package. Links to folders are not entered.
struct PackageFolderFiles {
    std::vector<fs::Path> agents;  // ".agent" and ".agents" files
    std::vector<fs::Path> loose;   // every other file
    std::string error;             // the system's text when part of the folder could not be read
};
PackageFolderFiles listPackageFolder(const fs::Path& root);
// Whether the walk entry below root is one of those files.
bool isTakenPackageFile(const fs::WalkEntry& entry, const fs::Path& root);

// The whole of a regular file; false when it cannot be opened or read.
bool readWholeFile(const fs::Path& path, std::vector<std::uint8_t>& bytes);

// The file's folder relative to root, links resolved; empty when the file lies directly in root,
// the parent folder unchanged when the paths cannot be resolved.
fs::Path relativeFolderOf(const fs::Path& file, const fs::Path& root);
// The path relative to root, links resolved; empty for root itself, path unchanged on error.
fs::Path relativePathOf(const fs::Path& path, const fs::Path& root);

// ".gen", ".gno", or a sprite or body-data extension (lower case, with the dot).
bool isPackageFileExtension(std::string_view extension);

// The (genus, slot) of a breed sprite or body-data file name; nothing for other names.
std::optional<SlotKey> breedSlotOfFileName(std::string_view name);

// Sort order: higher count first, then byte order. Names missing from counts are added with 0.
bool byFrequencyThenName(std::map<std::string, std::size_t>& counts, const std::string& a, const std::string& b);

}  // namespace qv
