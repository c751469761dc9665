// What a package's breed files supply per (genus, slot), read from the FILE blocks of an agent
// archive or from a package folder, and the genome files it carries. Only names and block
// headers are read; what cannot be read contributes nothing and nothing here fails.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "plan/variant_order.h"
#include "formats/package_files.h"

namespace qv {

// The inventory of the names of every block of type exactly "FILE", in block order.
SlotInventory prayRegionsBySlot(const std::vector<PrayBlock>& blocks);

// The ".gen" and ".gno" names of the FILE blocks, in block order, each once ignoring ASCII case
// (the first spelling is kept).
std::vector<std::string> prayGenomeNames(const std::vector<PrayBlock>& blocks);

// The loose sprite and body-data files below the folder and the FILE blocks of its agent files,
// as far as the selection lets each copy be installed. Empty when the folder is not a folder.
SlotInventory folderRegionsBySlot(const fs::Path& folder, const VariantSelection& selection);
// The same over the files of the folder listed once (listPackageFolder).
SlotInventory folderRegionsBySlot(const fs::Path& folder, const PackageFolderFiles& files,
                                  const VariantSelection& selection);

// The same walk for the loose genome and notes files and those inside agent files.
std::vector<std::string> folderGenomeNames(const fs::Path& folder, const VariantSelection& selection);
std::vector<std::string> folderGenomeNames(const fs::Path& folder, const PackageFolderFiles& files,
                                           const VariantSelection& selection);

// Appends the name as written unless its lower-case form is already in seen, which it joins.
void addUniqueNoCase(std::vector<std::string>& list, std::set<std::string>& seen, std::string_view name);

}  // namespace qv
