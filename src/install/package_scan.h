// The install dialog's analysis of one package, and the one check run on it before an install:
// which of the package's shared (non-breed) files already exist in the game folders and would be
// replaced. The check only lists folders; a folder it cannot read simply holds nothing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/name_helpers.h"
#include "formats/package_analysis.h"
#include "plan/target_slots.h"

namespace qv {

struct PackageScan {
    bool ok = false;
    std::string status;                     // why nothing can be installed, when not ok
    std::vector<std::string> sourceIssues;  // the messages of the source preparation's issues
    std::vector<std::string> warnings;
    std::vector<std::string> genomeFiles;
    std::vector<std::string> creatureFiles;
    // Every file with the folder key it installs to, or "Not installed".
    std::vector<std::pair<std::string, std::string>> packageFiles;
    std::vector<PackageSourceSlot> sourceSlots;
    SlotInventory slotRegions;
    std::vector<VariantGroup> variantGroups;
    // Set by the dialog's analysis: the kind of source, and whether the readable genomes state
    // exactly one genus (then packageGenus).
    bool fromPray = false;
    bool fromArchive = false;
    bool singleGenus = false;
    Genus packageGenus = genus::Norn;
    std::size_t fileCount = 0;  // package files the install would place
};

struct ReplacedFile {
    std::string fileName;  // the existing file's name as spelled on disk
    std::string folderKey;
    bool inSecondary = false;  // found in the Creatures 3 folders
    bool operator==(const ReplacedFile&) const = default;
};

// The existing files that the scan's shared files would replace, in package order, each once.
std::vector<ReplacedFile> sharedFilesToReplace(const PackageScan& scan, const GameDirectories& primary,
                                               const GameDirectories* secondary);

}  // namespace qv
