// Types shared by every operation: progress reports and per-file failures.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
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
    bool operator==(const FileFailure&) const = default;
};

// Keeps the first failure of each file (name and folder), so a file that failed in two steps of
// one operation is listed and counted once.
inline void dropRepeatedFailures(std::vector<FileFailure>& failures) {
    std::set<std::pair<std::string, std::string>> seen;
    std::erase_if(failures, [&seen](const FileFailure& f) { return !seen.insert({f.name, f.folder}).second; });
}

// One file handed to a parse task; inDS is true for the primary game's (Docking Station's) folders.
struct ScanInput {
    std::filesystem::path path;
    bool inDS = true;
};

}  // namespace qv
