// The installer's view of a package's alternative versions: the groups and choices of
// formats/package_analysis under the names the install code uses, and the one question it asks
// of a choice: is this copy of a file the one to install? Pure; nothing here touches the disk.
#pragma once

#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/package_analysis.h"

namespace qv {

using VariantSelection = VariantChoice;

// The groups of a prepared package folder, each with its default choice.
inline std::vector<VariantGroup> analyzeSourceFolder(const fs::Path& folder) { return findVariantGroups(folder); }

// The choices left in the groups, as per-name answers.
inline VariantSelection applyVariantChoices(const std::vector<VariantGroup>& groups) {
    return resolveVariantChoices(groups);
}

// Whether the copy of fileName lying in the package-relative folder ("." or empty for the top
// folder) is to be installed. A name that no group governs is installed from everywhere.
bool containsNoCase(const VariantSelection& selection, std::string_view fileName, const fs::Path& folder);

}  // namespace qv
