/*
 * Flattens a tree into a map from relative path to one text that holds both kind and content, so
 * comparing entries is plain string comparison. The diff matches entries by path; the loss check
 * ignores paths and matches by content, picking out files by the "file:" prefix the snapshot
 * writes.
 */
#include "support/snapshot.h"

#include <set>

#include "support/temp_dir.h"

namespace qv::test {

TreeSnapshot snapshotTree(const std::filesystem::path& root) {
    namespace sfs = std::filesystem;
    TreeSnapshot snap;
    // The directory iterator would throw on a missing root; an empty snapshot lets a tree created
    // later show up as added.
    if (!sfs::exists(sfs::symlink_status(root))) return snap;
    for (auto it = sfs::recursive_directory_iterator(root); it != sfs::recursive_directory_iterator(); ++it) {
        // Lexical, so a link and its target stay two entries.
        std::string rel = it->path().lexically_relative(root).string();
        // Does not follow links, so a dangling link is recorded like any other.
        sfs::file_status st = it->symlink_status();
        if (sfs::is_symlink(st))
            snap.entries[rel] = "link:" + sfs::read_symlink(it->path()).string();
        else if (sfs::is_directory(st))
            snap.entries[rel] = "dir";
        else if (sfs::is_regular_file(st))
            snap.entries[rel] = "file:" + readBytes(it->path());
        else
            snap.entries[rel] = "other";
    }
    return snap;
}

std::vector<std::string> diffSnapshots(const TreeSnapshot& before, const TreeSnapshot& after) {
    std::vector<std::string> out;
    for (const auto& [k, v] : before.entries) {
        auto it = after.entries.find(k);
        if (it == after.entries.end())
            out.push_back("removed " + k);
        else if (it->second != v)
            out.push_back("changed " + k);
    }
    for (const auto& [k, v] : after.entries)
        if (!before.entries.count(k)) out.push_back("added " + k);
    return out;
}

std::vector<std::string> lostFiles(const TreeSnapshot& before, const TreeSnapshot& after,
                                   const std::vector<std::filesystem::path>& copies) {
    // Holds contents, not paths: a file moved from a to b counts as kept, and one surviving copy
    // covers several identical files.
    std::set<std::string> kept;
    for (const auto& [path, entry] : after.entries)
        if (entry.starts_with("file:")) kept.insert(entry);
    for (const std::filesystem::path& copy : copies)
        if (std::filesystem::is_regular_file(copy)) kept.insert("file:" + readBytes(copy));
    std::vector<std::string> lost;
    for (const auto& [path, entry] : before.entries)
        if (entry.starts_with("file:") && !kept.count(entry)) lost.push_back(path);
    return lost;
}

}  // namespace qv::test
