// A content snapshot of a whole folder tree, for before/after comparisons around a failing
// operation: every entry's relative path, kind, and bytes (or link target).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv::test {

struct TreeSnapshot {
    std::map<std::string, std::string> entries;  // relative path -> "file:<bytes>", "dir", "link:<target>"
    bool operator==(const TreeSnapshot&) const = default;
};

TreeSnapshot snapshotTree(const std::filesystem::path& root);
// Human-readable differences ("added x", "removed y", "changed z"); empty when equal.
std::vector<std::string> diffSnapshots(const TreeSnapshot& before, const TreeSnapshot& after);
// The files of before whose bytes are in no file of after and in none of the copies: what an
// operation lost, wherever it moved the rest.
std::vector<std::string> lostFiles(const TreeSnapshot& before, const TreeSnapshot& after,
                                   const std::vector<std::filesystem::path>& copies);

}  // namespace qv::test
