// Finds the alternative versions a breed package folder carries: file names that occur in more
// than one place (sub-folders, agent archives) with different contents, gathered into groups with
// a default choice, and turns the chosen versions into per-name answers. It only reads, reports
// nothing and never fails: what it cannot read takes no part.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"

namespace qv {

// Where one name of a variant comes from.
struct VariantFile {
    fs::Path relativePath;   // the loose file, or the agent file holding the copy
    std::string agentBlock;  // the FILE block's name; empty for a loose file
    bool operator==(const VariantFile&) const = default;
};

// One version of a group: the places whose copies are byte-for-byte the same.
struct Variant {
    std::vector<fs::Path> locations;           // folders or agent files relative to the root, sorted; never empty
    std::map<std::string, VariantFile> files;  // lower-case name -> file, for the names present here
    bool inAgent = false;                      // some location is an agent file
};

struct VariantGroup {
    std::vector<std::string> names;  // lower-case, sorted; never empty
    std::vector<Variant> variants;   // sorted by first location
    std::size_t selected = 0;        // the default; the install dialog puts the user's choice here
};

struct VariantChoice {
    // For every grouped name: the locations of its group's selected variant (empty when that
    // variant lacks the name).
    std::map<std::string, std::set<fs::Path>> locationsByName;
    // For every grouped name the selected variant has: the file to take.
    std::map<std::string, VariantFile> fileByName;
};

// Walks the package root and returns its groups of alternative versions; empty when there is
// nothing to choose. A symbolic link is followed only when it resolves inside the root.
std::vector<VariantGroup> findVariantGroups(const fs::Path& root);

// Turns the groups, as the user left them, into per-name answers. A group whose selected index
// is out of range contributes nothing.
VariantChoice resolveVariantChoices(const std::vector<VariantGroup>& groups);

}  // namespace qv
