/*
 * Lists the files of a package folder and works out what a path or name means inside it.
 * listPackageFolder covers the whole tree and separates agent archives from loose files, while
 * forEachRegularFileName visits a single folder. Both relative-path functions go through
 * relativeResolved, which prefers resolved paths and falls back to the listed one. The name
 * functions judge extension, slot and sort order from text alone.
 */
#include "formats/package_files.h"

#include <algorithm>

#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"

namespace qv {
namespace {

// An empty path counts as outside too. Only the first component is compared, and as a whole, so
// ..x/a.gen is not taken for a climb.
bool climbsOut(const fs::Path& relative) {
    if (relative.empty() || relative.is_absolute()) return true;
    return *relative.begin() == "..";
}

// Plain names only, so the path means the same with or without links resolved along it.
bool isPlainRelative(const fs::Path& relative) {
    if (relative.empty() || relative.is_absolute()) return false;
    for (const fs::Path& part : relative)
        if (part == "." || part == ".." || part.empty()) return false;
    return true;
}

// Both sides are resolved so that a root reached through a link still matches the files under it.
// When either cannot be resolved, p comes back unchanged, so a caller may receive an absolute
// path.
fs::Path relativeResolved(const fs::Path& p, const fs::Path& root) {
    std::error_code ec;
    const fs::Path resolved = fs::weaklyCanonical(p, ec);
    if (ec) return p;
    const fs::Path resolvedRoot = fs::weaklyCanonical(root, ec);
    if (ec) return p;
    fs::Path rel = fs::relative(resolved, resolvedRoot);
    // A link inside the package that leads elsewhere would give a path that climbs out of the
    // root; the path as listed stays inside it and still names the same file.
    if (climbsOut(rel)) {
        const fs::Path listed = fs::relative(p, root);
        if (isPlainRelative(listed)) rel = listed;
    }
    if (rel == ".") return {};
    return rel;
}

}  // namespace

bool forEachRegularFileName(const fs::Path& folder, const std::function<void(const std::string& name)>& visit,
                            std::string& error) {
    std::error_code ec;
    const bool complete = fs::forEachEntry(
        folder,
        [&](const fs::DirEntry& entry) {
            bool regular = entry.type == fs::FileType::regular;
            // The listing settles plain files and folders; links and undetermined types need a
            // status call. It has its own error code, so a dangling link is skipped without
            // failing the listing.
            if (entry.type == fs::FileType::symlink || entry.type == fs::FileType::unknown ||
                entry.type == fs::FileType::none) {
                std::error_code statusError;
                const fs::Status s = fs::status(folder / entry.name, statusError);
                regular = !statusError && s.isRegular();
            }
            if (regular) visit(entry.name);
            return true;
        },
        ec);
    // Names may already have been visited by now, so after a failure they are not the full list.
    if (!complete || ec) {
        error = ec.message();
        return false;
    }
    return true;
}

// Unlike in forEachRegularFileName, a link must also resolve inside the root.
bool isTakenPackageFile(const fs::WalkEntry& entry, const fs::Path& root) {
    if (entry.type == fs::FileType::regular) return true;
    if (entry.type != fs::FileType::symlink && entry.type != fs::FileType::unknown && entry.type != fs::FileType::none)
        return false;
    std::error_code ec;
    return fs::status(entry.path, ec).isRegular() && !ec && resolvesWithinFolder(root, entry.path);
}

PackageFolderFiles listPackageFolder(const fs::Path& root) {
    PackageFolderFiles files;
    std::error_code ec;
    const std::vector<fs::WalkEntry> entries = fs::walkRecursive(root, ec, [&](const fs::Path&, std::error_code e) {
        if (files.error.empty()) files.error = e.message();
    });
    // The first error is the one kept, and the entries that were found are still sorted into the
    // lists.
    if (ec && files.error.empty()) files.error = ec.message();
    for (const fs::WalkEntry& entry : entries) {
        if (!isTakenPackageFile(entry, root)) continue;
        (isAgentExtension(lowerExtension(entry.path.filename().native())) ? files.agents : files.loose)
            .push_back(entry.path);
    }
    std::sort(files.agents.begin(), files.agents.end());
    std::sort(files.loose.begin(), files.loose.end());
    return files;
}

bool readWholeFile(const fs::Path& path, std::vector<std::uint8_t>& bytes) { return readFileBytes(path, bytes); }

// Resolves the parent folder alone, so a linked file belongs to the folder that lists it, not to
// its target's.
fs::Path relativeFolderOf(const fs::Path& file, const fs::Path& root) {
    return relativeResolved(file.parent_path(), root);
}

fs::Path relativePathOf(const fs::Path& path, const fs::Path& root) { return relativeResolved(path, root); }

bool isPackageFileExtension(std::string_view extension) {
    return extension == ".gen" || extension == ".gno" || isSpriteExtension(extension) || isBodyDataExtension(extension);
}

std::optional<SlotKey> breedSlotOfFileName(std::string_view name) {
    const std::string ext = lowerExtension(name);
    if (!isSpriteExtension(ext) && !isBodyDataExtension(ext)) return std::nullopt;
    const auto parsed = parseBreedFileName(name);
    if (!parsed) return std::nullopt;
    return SlotKey{decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber};
}

// Indexing adds a missing name with count 0, so the map cannot be const. Equal counts fall back to
// the name, which gives a sort one definite order.
bool byFrequencyThenName(std::map<std::string, std::size_t>& counts, const std::string& a, const std::string& b) {
    const std::size_t countA = counts[a];
    const std::size_t countB = counts[b];
    if (countA != countB) return countA > countB;
    return a < b;
}

}  // namespace qv
