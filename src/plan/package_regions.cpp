#include "plan/package_regions.h"

#include <functional>
#include <system_error>

#include "base/text.h"
#include "formats/breed_file_set.h"
#include "records/package_files.h"

namespace qv {
namespace {

bool isGenomeOrNotesExtension(std::string_view lowerExt) { return lowerExt == ".gen" || lowerExt == ".gno"; }

// Visits each name of the package folder whose copy the selection installs: loose files with
// their extension, FILE blocks of agent files through their headers only.
void walkPackageNames(const fs::Path& folder, const VariantSelection& selection,
                      const std::function<bool(std::string_view)>& wantLoose,
                      const std::function<void(const std::string&)>& take) {
    std::error_code ec;
    if (!fs::status(folder, ec).isDirectory()) return;
    for (const fs::WalkEntry& entry : fs::walkRecursive(folder, ec)) {
        if (entry.type == fs::FileType::symlink) {
            std::error_code linkEc;
            if (!fs::status(entry.path, linkEc).isRegular()) continue;
        } else if (entry.type != fs::FileType::regular) {
            continue;
        }
        const std::string name = entry.path.filename().string();
        const std::string e = lowerExtension(name);
        if (wantLoose(e)) {
            if (containsNoCase(selection, name, relativeFolderOf(entry.path, folder))) take(name);
        } else if (isAgentExtension(e)) {
            const fs::Path place = relativePathOf(entry.path, folder);
            for (const PrayBlockHeader& header : indexPrayFile(entry.path))
                if (header.type == "FILE" && containsNoCase(selection, header.name, place)) take(header.name);
        }
    }
}

}  // namespace

SlotInventory folderRegionsBySlot(const fs::Path& folder, const VariantSelection& selection) {
    SlotInventory inventory;
    walkPackageNames(
        folder, selection, [](std::string_view e) { return isSpriteExtension(e) || isBodyDataExtension(e); },
        [&](const std::string& name) { addToSlotInventory(inventory, name); });
    return inventory;
}

std::vector<std::string> folderGenomeNames(const fs::Path& folder, const VariantSelection& selection) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    walkPackageNames(folder, selection, isGenomeOrNotesExtension, [&](const std::string& name) {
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
    if (seen.insert(toLowerAscii(name)).second) list.emplace_back(name);
}

}  // namespace qv
