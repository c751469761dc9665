#include "plan/package_regions.h"

#include "base/text.h"

namespace qv {
namespace {

bool isGenomeOrNotesExtension(std::string_view lowerExt) { return lowerExt == ".gen" || lowerExt == ".gno"; }

}  // namespace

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
