/*
 * Compares what a package's genes ask for, slot by slot, with what its files supply, and turns the
 * gaps into texts for the user. Three of the four passes first go through servedEntry, which drops
 * slots where genes and files do not meet; the official-slot pass reads the inventory itself,
 * since there the file count alone matters. Regions are compared first, then the single part
 * letters inside them. The passes share no state and change none of their inputs, so they can run
 * in any order.
 */
#include "plan/package_warnings.h"

#include "formats/breed_file_name.h"
#include "formats/stock_breeds.h"
#include "plan/body_parts.h"
#include "plan/slot_mappings.h"

namespace qv {
namespace {

// A region whose only sprites are ".s16" ones: the mappings give it no new slot, so its genes
// keep the package's own slot.
bool hasOnlyS16Sprites(const SlotInventoryEntry& entry, BodyRegion r) {
    // One entry in spriteRegions settles the answer, even if other parts of the region are ".s16".
    // Past this test a single ".s16" part is enough.
    if (entry.spriteRegions.contains(r)) return false;
    for (char c : partLettersOfRegion(r))
        if (entry.s16Parts.contains(c)) return true;
    return false;
}

// The gene regions of a slot the package serves with files, or nothing for any other slot.
const SlotInventoryEntry* servedEntry(const PackageSourceSlot& s, const SlotInventory& inventory) {
    // Slots that completeSourceSlots adds from files have no genes, so no creature of this package
    // draws from them and no warning applies.
    if (s.geneCount == 0) return nullptr;
    const auto found = inventory.find({s.genus, s.slot});
    if (found == inventory.end()) return nullptr;
    const SlotInventoryEntry& entry = found->second;
    // The inventory can hold an entry that has files but no artwork or attachments; such a slot
    // counts as not served.
    if (entry.spriteRegions.empty() && entry.bodyDataRegions.empty() && entry.s16Parts.empty()) return nullptr;
    // Genes counted without regions still give the entry, but the callers loop over s.regions and
    // so produce no text for it.
    if (s.regions.empty()) return &entry;
    for (BodyRegion r : s.regions)
        if (entry.spriteRegions.contains(r) || entry.bodyDataRegions.contains(r) || hasOnlyS16Sprites(entry, r))
            return &entry;
    // Files exist, but for other regions than the genes name. With genes for one region and
    // sprites for another, the slot relies on a breed from elsewhere, and a list of missing parts
    // would mislead.
    return nullptr;
}

// Ears and hair are optional parts: packages often leave them out on purpose.
bool isOptionalPart(char letter) { return letter == 'o' || letter == 'p' || letter == 'q'; }

// The set gives each part once, in letter order. Callers test for an empty set first, so a
// sentence is not built around an empty list.
std::string partNames(const std::set<char>& letters) {
    std::vector<std::string> names;
    for (char c : letters) names.emplace_back(partName(c));
    return joinWithAnd(names);
}

}  // namespace

std::vector<std::string> attachmentsWithoutSpritesWarnings(const std::vector<PackageSourceSlot>& slots,
                                                           const SlotInventory& inventory) {
    std::vector<std::string> warnings;
    for (const PackageSourceSlot& s : slots) {
        const SlotInventoryEntry* entry = servedEntry(s, inventory);
        if (!entry) continue;
        std::vector<std::string> regions;
        // A region with ".s16" sprites and attachments is named here too, because spriteRegions
        // does not hold it. missingSpriteWarnings leaves that combination out, so the two texts do
        // not both report it.
        for (BodyRegion r : s.regions)
            if (!entry->spriteRegions.contains(r) && entry->bodyDataRegions.contains(r))
                regions.push_back(bodyRegionName(r));
        if (!regions.empty())
            warnings.push_back("This package has attachments but no sprites for " + joinWithAnd(regions) + " at " +
                               genusSlotLabel(s.genus, s.slot) +
                               ". Those body parts will use the breed already in that slot.");
    }
    return warnings;
}

std::vector<std::string> missingSpriteWarnings(const std::vector<PackageSourceSlot>& slots,
                                               const SlotInventory& inventory, const SlotGrid& grid) {
    std::vector<std::string> warnings;
    for (const PackageSourceSlot& s : slots) {
        const SlotInventoryEntry* entry = servedEntry(s, inventory);
        if (!entry) continue;
        // Kept apart because the outcome differs: missing parts fall back to other artwork, while
        // ".s16" parts stay tied to the package's own slot number.
        std::set<char> missing, s16Only;
        for (BodyRegion r : s.regions) {
            // With attachments the other warning already names the region.
            const bool onlyS16 = hasOnlyS16Sprites(*entry, r) && !entry->bodyDataRegions.contains(r);
            // A region without any sprites is skipped here: either it has attachments and the
            // other warning covers it, or the package does not supply it at all. What remains is
            // partly drawn or ".s16" only.
            if (!entry->spriteRegions.contains(r) && !onlyS16) continue;
            // For a partly drawn region with letters a, b and c, where spriteParts holds just a,
            // both b and c go into missing. Optional letters are left out.
            for (char c : partLettersOfRegion(r))
                if (!isOptionalPart(c) && !entry->spriteParts.contains(c)) (onlyS16 ? s16Only : missing).insert(c);
        }
        const std::string label = genusSlotLabel(s.genus, s.slot);
        std::string text;
        if (!missing.empty())
            text = "Missing sprites at " + label + ": " + partNames(missing) +
                   ". Those body parts will use fallback artwork.";
        if (!s16Only.empty()) {
            // Their genes are not redirected, so the game draws them from whatever that slot holds here.
            if (!text.empty()) text += " ";
            text += "Only .s16 sprites at " + label + " for: " + partNames(s16Only) +
                    ". Those body parts keep pointing at " + label;
            // A cell without a value and a cell in state Empty both mean that no breed is there. A
            // breed without a display name is called "another breed" so that the sentence stays
            // whole.
            const SlotGrid::Cell& there = grid.at(s.genus, s.slot);
            if (there && there->state != BreedState::Empty) {
                const std::string name = displayNameOf(*there);
                text += ", which holds " + (name.empty() ? std::string("another breed") : name) +
                        " on this machine: the creature will use that breed's parts.";
            } else {
                text += ", which holds no breed on this machine: they will use fallback artwork.";
            }
        }
        // Both findings share one text, so a slot adds at most one warning, and none when both
        // sets stayed empty.
        if (!text.empty()) warnings.push_back(std::move(text));
    }
    return warnings;
}

std::vector<std::string> missingAttachmentWarnings(const std::vector<PackageSourceSlot>& slots,
                                                   const SlotInventory& inventory) {
    std::vector<std::string> warnings;
    for (const PackageSourceSlot& s : slots) {
        const SlotInventoryEntry* entry = servedEntry(s, inventory);
        // A slot without any attachment files gets no warning; just an incomplete set is reported.
        if (!entry || entry->bodyDataParts.empty()) continue;
        std::set<char> missing;
        // With sprites for a and b but body data for a alone, b is reported. A part without a
        // sprite is left to missingSpriteWarnings.
        for (BodyRegion r : s.regions)
            for (char c : partLettersOfRegion(r))
                if (!isOptionalPart(c) && entry->spriteParts.contains(c) && !entry->bodyDataParts.contains(c))
                    missing.insert(c);
        if (!missing.empty())
            warnings.push_back("Missing attachment points for " + partNames(missing) + " at " +
                               genusSlotLabel(s.genus, s.slot) + ". Placement may be incorrect.");
    }
    return warnings;
}

std::vector<std::string> officialSlotFileWarnings(const std::vector<PackageSourceSlot>& slots,
                                                  const SlotInventory& inventory) {
    std::vector<std::string> warnings;
    for (const PackageSourceSlot& s : slots) {
        if (s.geneCount == 0 || !isStockBreedSlot(s.genus, s.slot)) continue;
        const auto found = inventory.find({s.genus, s.slot});
        // Genes that name an official slot without bringing files for it simply use the breed
        // already there, so they need no warning. Any file counts here, whatever its region, which
        // is why servedEntry is not used.
        if (found == inventory.end() || found->second.fileCount == 0) continue;
        const std::size_t n = found->second.fileCount;
        warnings.push_back(genusSlotLabel(s.genus, s.slot) + " is an official breed slot. These " + std::to_string(n) +
                           (n == 1 ? " file" : " files") +
                           " will be installed to a free slot instead and may not display correctly.");
    }
    return warnings;
}

}  // namespace qv
