// Reads the package an install dialog is about to install, without writing anything: its files
// and their destination folders, genomes, source slots, versions, warnings, and whether it can
// be installed at all. Every problem ends up in the returned record, never thrown.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"
#include "install/install_sources.h"
#include "install/package_scan.h"
#include "scan/slot_grid.h"

namespace qv {

struct PackageSource {
    bool isPray = false;
    bool isZip = false;
    fs::Path sourcePath;
    fs::Path workFolder;                       // the prepared folder of a ZIP archive or folder; empty when none
    const PreparedSource* prepared = nullptr;  // null for an agent file
    std::vector<VariantGroup> variantGroups;   // the previous run's groups with the user's choices
    const SlotGrid* grid = nullptr;            // this machine's slots, which some warnings name; none: all empty
};

PackageScan analysePackageSource(const PackageSource& source);

// A package whose analysis stopped (reason being what stopped it): it cannot be installed, and its
// status says why.
PackageScan unanalysedPackage(bool fromPray, bool fromArchive, const std::string& reason);

// The preparation of a ZIP archive or folder (extraction into a temporary folder where needed).
// Whatever it throws (std::bad_alloc included) gives a failed preparation whose error says so; a
// temporary folder it had made is removed on the way out.
PreparedSource preparePackageSource(const fs::Path& source);

}  // namespace qv
