// The names an install gives the package's files when its own names would clash (genomes and
// their companions), passed from the genome-name check to the writers and the archive rewriting.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct FileRenameTable {
    std::map<std::string, std::string> renames;  // ASCII lower-cased package name -> installed name
    std::vector<std::string> warnings;
    std::string genomePrefix;  // numbered stem in front of new genome names; empty for the default names
};

// The installed name of a package file: the table's entry for its lower-cased name, else the name itself.
std::string applyRenameTable(const FileRenameTable& table, std::string_view name);

}  // namespace qv
