/*
 * Collects, from a package folder or from PRAY blocks already in memory, the regions each slot
 * would receive and the genome file names. The folder versions share one walk over loose files and
 * agent files that honours the variant selection; the block versions take every FILE block, with
 * no selection applied. Names go into a slot inventory or into a list without case-insensitive
 * repeats.
 */
#include "plan/package_regions.h"

#include <functional>

#include "base/text.h"
#include "formats/breed_file_set.h"
#include "formats/package_files.h"

namespace qv {
namespace {

// Expects the extension in lower case with its dot, as the callers get it from lowerExtension.
bool isGenomeOrNotesExtension(std::string_view lowerExt) { return lowerExt == ".gen" || lowerExt == ".gno"; }

// Visits each name of the package's files whose copy the selection installs: loose files with
// their extension, FILE blocks of agent files through their headers only.
void walkPackageNames(const fs::Path& folder, const PackageFolderFiles& files, const VariantSelection& selection,
                      const std::function<bool(std::string_view)>& wantLoose,
                      const std::function<void(const std::string&)>& take) {
    // wantLoose filters loose files only. Names from agent files reach take whatever their
    // extension, so a taker that cares must check for itself.
    for (const fs::Path& file : files.loose) {
        const std::string name = file.filename().string();
        // The selection is asked with name and place together, so equal names in different places
        // stay distinct. A loose file's place is its folder, a block's place is the agent file
        // holding it.
        if (wantLoose(lowerExtension(name)) && containsNoCase(selection, name, relativeFolderOf(file, folder)))
            take(name);
    }
    for (const fs::Path& file : files.agents) {
        const fs::Path place = relativePathOf(file, folder);
        for (const PrayBlockHeader& header : indexPrayFile(file))
            if (header.type == "FILE" && containsNoCase(selection, header.name, place)) take(header.name);
    }
}

}  // namespace

SlotInventory folderRegionsBySlot(const fs::Path& folder, const VariantSelection& selection) {
    // Lists the folder and hands over; a caller that already has the listing can use the other
    // overload and avoid a second one.
    return folderRegionsBySlot(folder, listPackageFolder(folder), selection);
}

SlotInventory folderRegionsBySlot(const fs::Path& folder, const PackageFolderFiles& files,
                                  const VariantSelection& selection) {
    SlotInventory inventory;
    walkPackageNames(
        folder, files, selection, [](std::string_view e) { return isSpriteExtension(e) || isBodyDataExtension(e); },
        [&](const std::string& name) { addToSlotInventory(inventory, name); });
    return inventory;
}

std::vector<std::string> folderGenomeNames(const fs::Path& folder, const VariantSelection& selection) {
    return folderGenomeNames(folder, listPackageFolder(folder), selection);
}

std::vector<std::string> folderGenomeNames(const fs::Path& folder, const PackageFolderFiles& files,
                                           const VariantSelection& selection) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    walkPackageNames(folder, files, selection, isGenomeOrNotesExtension, [&](const std::string& name) {
        // Repeats the test already made for loose files, because FILE blocks arrive here
        // unfiltered.
        if (isGenomeOrNotesExtension(lowerExtension(name))) addUniqueNoCase(names, seen, name);
    });
    return names;
}

SlotInventory prayRegionsBySlot(const std::vector<PrayBlock>& blocks) {
    SlotInventory inventory;
    for (const PrayBlock& block : blocks)
        if (block.type == "FILE") addToSlotInventory(inventory, blockName(block));
    return inventory;
}

// Names come out in block order, each once.
std::vector<std::string> prayGenomeNames(const std::vector<PrayBlock>& blocks) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const PrayBlock& block : blocks) {
        if (block.type != "FILE") continue;
        const std::string name = blockName(block);
        if (isGenomeOrNotesExtension(lowerExtension(name))) addUniqueNoCase(names, seen, name);
    }
    return names;
}

void addUniqueNoCase(std::vector<std::string>& list, std::set<std::string>& seen, std::string_view name) {
    // The first spelling wins: "Norn.gen" followed by "norn.GEN" leaves only "Norn.gen". The same
    // seen set must accompany the list through all calls, since the list itself is not searched.
    if (seen.insert(toLowerAscii(name)).second) list.emplace_back(name);
}

}  // namespace qv
