/*
 * Works out which existing game files an install would overwrite, from the name and folder key of
 * each scanned package file. sharedFilesToReplace drops files that have no shared folder key or
 * whose names parse as breed files, resolves a folder for the rest with destinationIn, and looks
 * the name up through FolderListings. The primary folders are asked first. The listings live for
 * one call, so a later call sees the disk afresh.
 */
#include "install/package_scan.h"

#include <map>
#include <optional>
#include <set>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "install/package_destinations.h"

namespace qv {

namespace {

// Lower-case name -> name as stored, one listing per folder for the length of one check.
class FolderListings {
public:
    // Names match without regard to ASCII case, and the result is the spelling on disk. A folder
    // is listed at its first lookup only; later lookups reuse that listing.
    std::optional<std::string> find(const fs::Path& folder, const std::string& name) {
        auto it = listings_.find(folder);
        if (it == listings_.end()) it = listings_.emplace(folder, list(folder)).first;
        auto hit = it->second.find(toLowerAscii(name));
        if (hit == it->second.end()) return std::nullopt;
        return hit->second;
    }

private:
    static std::map<std::string, std::string> list(const fs::Path& folder) {
        std::map<std::string, std::string> names;
        std::error_code ec;
        // A broken-off listing keeps what it read; the first of two names differing in case stays.
        for (const fs::DirEntry& e : fs::listDirectory(folder, ec)) names.emplace(toLowerAscii(e.name), e.name);
        return names;
    }

    std::map<fs::Path, std::map<std::string, std::string>> listings_;
};

fs::Path destinationIn(const std::string& name, const std::string& key, const GameDirectories& folders) {
    if (key == "Images" || key == "Overlay Data" || key == "Body Data") return breedFileFolder(name, folders);
    return extraFileFolder(key, folders);
}

}  // namespace

std::vector<ReplacedFile> sharedFilesToReplace(const PackageScan& scan, const GameDirectories& primary,
                                               const GameDirectories* secondary) {
    std::vector<ReplacedFile> out;
    if (!scan.ok) return out;
    static const std::set<std::string> kSharedKeys = {"Images", "Overlay Data", "Body Data",
                                                      "Sounds", "Catalogue",    "Backgrounds"};
    FolderListings listings;
    std::set<std::string> seen;
    for (const auto& [name, key] : scan.packageFiles) {
        if (!kSharedKeys.count(key)) continue;
        const bool breedKey = key == "Images" || key == "Overlay Data" || key == "Body Data";
        // Breed files go where the slot mapping sends them; they never replace a shared file.
        if (breedKey && parseBreedFileName(name)) continue;
        std::optional<std::string> existing;
        bool inSecondary = false;
        const fs::Path first = destinationIn(name, key, primary);
        if (!first.empty()) existing = listings.find(first, name);
        // The secondary folders count only when the primary ones hold no such file, so one package
        // file yields at most one entry.
        if (!existing && secondary) {
            const fs::Path second = destinationIn(name, key, *secondary);
            if (!second.empty()) existing = listings.find(second, name);
            inSecondary = existing.has_value();
        }
        if (!existing) continue;
        // The key is part of the identity: "A.wav" and "a.wav" under Sounds hit one disk file and
        // give one entry, while equal names under different keys stay separate.
        if (seen.insert(key + "/" + toLowerAscii(*existing)).second) out.push_back({*existing, key, inSecondary});
    }
    return out;
}

}  // namespace qv
