/*
 * Proposes a target for each source slot that brings breed files, working down from an explicit
 * choice to whatever slot is free. Install records are read first for the targets an earlier
 * install of the same package used. The source slots are then split into file slots and
 * genome-only slots, and the file slots are placed one after another, with a shared set of targets
 * already given out. Regions are assigned last, over the finished mapping list.
 */
#include "plan/first_assignment.h"

#include <map>
#include <optional>

#include "base/text.h"
#include "formats/stock_breeds.h"
#include "plan/slot_mappings.h"
#include "records/install_manifest.h"

namespace qv {
namespace {

// A source slot that lists no regions counts as soon as the inventory has sprites or body data for
// it; one that lists regions needs at least one of them present.
bool isFileSlot(const PackageSourceSlot& s, const SlotInventory& inventory) {
    const auto found = inventory.find({s.genus, s.slot});
    if (found == inventory.end()) return false;
    const SlotInventoryEntry& entry = found->second;
    if (entry.spriteRegions.empty() && entry.bodyDataRegions.empty()) return false;
    if (s.regions.empty()) return true;
    for (BodyRegion r : s.regions)
        if (entry.spriteRegions.contains(r) || entry.bodyDataRegions.contains(r)) return true;
    return false;
}

bool holdsBreed(const SlotGrid& grid, SlotKey key) {
    const SlotGrid::Cell& cell = grid.at(key.first, key.second);
    return cell && cell->state != BreedState::Empty;
}

// Source -> target of the records whose install source names a file of the package's name; every
// target those records name goes into installedAt.
std::map<SlotKey, SlotKey> earlierTargets(const fs::Path& packagePath, const fs::Path& recordsRoot,
                                          std::set<SlotKey>& installedAt) {
    std::map<SlotKey, SlotKey> targets;
    const std::string packageName = packagePath.filename().string();
    if (packageName.empty() || recordsRoot.empty()) return targets;
    static constexpr std::string_view separator = " + ";
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        const InstallManifest record = readManifest(recordsRoot, g, s);
        if (!record.loaded || record.source.empty()) continue;
        // A record's source may join several files. For "One.agents + Two.agents" and a package
        // named "two.agents", the first piece fails and the second matches, ignoring case and any
        // folder.
        std::string_view rest = record.source;
        bool matches = false;
        while (!matches) {
            const std::size_t cut = rest.find(separator);
            const std::string_view piece = rest.substr(0, cut);
            matches = equalsIgnoringAsciiCase(fs::Path(std::string(piece)).filename().string(), packageName);
            // The last piece must leave the loop here: npos plus the separator's length would wrap
            // around to 2.
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + separator.size());
        }
        if (!matches) continue;
        for (const GenusSlotMapping& m : record.mappings) {
            // If several matching records map the same source, the one listed last wins here,
            // while installedAt keeps the targets of all of them.
            targets[m.source()] = m.target();
            installedAt.insert(m.target());
        }
    }
    return targets;
}

}  // namespace

ArchiveSlotAssignment assignArchiveSlots(const std::vector<PackageSourceSlot>& sourceSlots,
                                         const SlotInventory& inventory, const SlotGrid& grid, Genus preferredGenus,
                                         int preferredSlot, const fs::Path& packagePath, const fs::Path& recordsRoot) {
    ArchiveSlotAssignment result;
    // Runs before the refusals below, so existingInstallSlots is filled even when no assignment
    // comes out.
    const std::map<SlotKey, SlotKey> earlier = earlierTargets(packagePath, recordsRoot, result.existingInstallSlots);
    if (sourceSlots.empty()) {
        result.message = "No breed slots detected in this archive.";
        return result;
    }
    std::vector<PackageSourceSlot> genomeOnly;
    for (const PackageSourceSlot& s : sourceSlots) {
        if (isFileSlot(s, inventory)) {
            result.sourceSlots.push_back(s);
        } else {
            genomeOnly.push_back(s);
            if (!holdsBreed(grid, {s.genus, s.slot})) result.emptyReferencedSlots.insert({s.genus, s.slot});
        }
    }
    // Taken before the genome-only slots are appended, because this count is the only border
    // between the two groups.
    result.fileSlotCount = result.sourceSlots.size();
    result.sourceSlots.insert(result.sourceSlots.end(), genomeOnly.begin(), genomeOnly.end());

    std::set<SlotKey> given;
    for (std::size_t i = 0; i < result.fileSlotCount; ++i) {
        const PackageSourceSlot& s = result.sourceSlots[i];
        std::optional<int> wanted;
        bool fromEarlierInstall = false;
        Genus genus = s.genus;
        // The caller's choice applies to the first file slot alone. The others, or all of them
        // without a choice, try their earlier target unless this run has given it out or it is a
        // stock slot.
        if (i == 0 && preferredSlot >= 0) {
            genus = preferredGenus;
            wanted = preferredSlot;
        } else if (const auto e = earlier.find({s.genus, s.slot});
                   e != earlier.end() && !given.contains(e->second) &&
                   !isStockBreedSlot(e->second.first, e->second.second)) {
            genus = e->second.first;
            wanted = e->second.second;
            fromEarlierInstall = true;
        }
        const std::vector<TargetSlotCandidate> candidates = targetSlotCandidates(grid, genus, given);
        std::optional<std::uint8_t> chosen;
        // A wanted slot is accepted even if it is not free, as long as it is among the candidates.
        for (const TargetSlotCandidate& c : candidates)
            if (wanted && c.slot == *wanted) chosen = c.slot;
        // Next best is keeping the source's own slot number, but only within the same genus and
        // when the slot is free and no other breed refers to it.
        if (!chosen && genus == s.genus)
            for (const TargetSlotCandidate& c : candidates)
                if (c.slot == s.slot && c.isFree && !c.referencedByOtherBreed) chosen = c.slot;
        // Last resort is the first free slot, unreferenced ones before referenced ones. With 6
        // free but referenced and 8 free, the first pass skips 6 and takes 8.
        for (bool referenced : {false, true}) {
            for (const TargetSlotCandidate& c : candidates) {
                if (chosen) break;
                if (c.isFree && c.referencedByOtherBreed == referenced) chosen = c.slot;
            }
        }
        if (!chosen) {
            // One slot without a target refuses the whole proposal, so no partial mapping list is
            // returned.
            result.mappings.clear();
            result.message = "Not enough available slots for all mappings.";
            return result;
        }
        const SlotKey target{genus, *chosen};
        if (fromEarlierInstall && wanted && *chosen == *wanted && holdsBreed(grid, target))
            result.reusedOccupiedTargets.insert(target);
        given.insert(target);
        result.mappings.push_back({s.genus, s.slot, genus, *chosen, {}});
    }
    // Only reached empty when there are no file slots. The list still has a front, as every input
    // slot went into one of the two groups, and that slot is mapped onto itself without consulting
    // the candidates.
    if (result.mappings.empty()) {
        const PackageSourceSlot& first = result.sourceSlots.front();
        result.mappings.push_back({first.genus, first.slot, first.genus, first.slot, {}});
    }
    assignMappingRegions(result.mappings, inventory);
    result.ok = true;
    return result;
}

}  // namespace qv
