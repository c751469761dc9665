// Types shared by every operation: progress reports and per-file failures.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// (message, value, range): value / range is the fraction done. May be empty; test before calling.
using ProgressCallback = std::function<void(const std::string& message, int value, int range)>;

// One file an operation failed to handle.
struct FileFailure {
    std::string name;     // the file name
    std::string folder;   // a folder key ("Images"), a folder label ("DS/Images") or a game folder's name
    std::string message;
    bool wholeFolder = false;  // the folder itself (name is its name) could not be read: no one file
    bool operator==(const FileFailure&) const = default;
};

// One entry per file (name and folder), so a file that failed in two steps of one operation is
// listed and counted once; a repeat that says something new (where a copy was left) is added to
// the first entry's message, never dropped.
inline void dropRepeatedFailures(std::vector<FileFailure>& failures) {
    std::map<std::pair<std::string, std::string>, std::size_t> first;
    std::vector<FileFailure> kept;
    for (FileFailure& f : failures) {
        const auto [at, fresh] = first.emplace(std::pair{f.name, f.folder}, kept.size());
        if (fresh) {
            kept.push_back(std::move(f));
        } else if (kept[at->second].message.find(f.message) == std::string::npos) {
            kept[at->second].message += "; " + f.message;
        }
    }
    failures = std::move(kept);
}

// One file handed to a parse task; inDS is true for the primary game's (Docking Station's) folders.
struct ScanInput {
    std::filesystem::path path;
    bool inDS = true;
};

}  // namespace qv
