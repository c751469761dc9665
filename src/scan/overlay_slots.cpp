/*
 * Finishes the grid around custom slots in two steps. The first gathers overlay sprites from both
 * games by slot, then creates a third-party record or adds the names to an existing one. The
 * second removes third-party records that nothing backs up, and the links to them. Run in this
 * order, the slots created for overlays survive, because their file set is no longer empty.
 */
#include "scan/overlay_slots.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/stock_breeds.h"
#include "formats/package_files.h"

namespace qv {

namespace {

struct OverlayFile {
    std::string fileName;
    bool inDS = true;
};

// Overlay names are compared without regard to ASCII case, so two spellings of one file name count
// as the same sprite.
bool holdsNameIgnoringCase(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return equalsIgnoringAsciiCase(n, name); });
}

// Adds to found instead of replacing it, so one map can take both games in turn; each file keeps
// the game it came from.
void collectOverlays(const fs::Path& folder, bool inDS, std::map<SlotKey, std::vector<OverlayFile>>& found) {
    std::string error;
    // A folder that cannot be read, or breaks off, simply contributes what was listed.
    forEachRegularFileName(
        folder,
        [&](const std::string& listedName) {
            std::string name = listedName;
            const auto parsed = parseBreedFileName(name);
            // Without an overlay prefix a name belongs to an ordinary breed file, and with another
            // extension it is no sprite; both are passed over.
            if (!parsed || parsed->overlayPrefix.empty() || !isSpriteExtension(parsed->extension)) return;
            const Genus genus = decodeGenusSexDigit(parsed->genusSexDigit).genus;
            if (isStockBreedSlot(genus, parsed->slotNumber)) return;
            found[{genus, parsed->slotNumber}].push_back({std::move(name), inDS});
        },
        error);
}

// Every part of the set has to be empty: one overlay name or one unusual sprite name is enough to
// keep a slot from being pruned.
bool isEmptyFileSet(const BreedFileSet& set) {
    return set.sprites.none() && set.bodyData.none() && set.overlayNames.empty() && set.otherSpriteNames.empty() &&
           set.otherBodyDataNames.empty();
}

// A slot without an index record and a slot with an empty one both count as having no files.
bool indexHasFiles(const DirectoryIndex& index, Genus genus, std::uint8_t slot) {
    const BreedFileSet* record = findIndexRecord(index, genus, slot);
    return record && !isEmptyFileSet(*record);
}

}  // namespace

void addOverlayOnlySlots(SlotGrid& grid, const GameDirectories& primary, const GameDirectories* secondary,
                         const AppSettings& settings) {
    std::map<SlotKey, std::vector<OverlayFile>> found;
    if (!primary.overlayData.empty()) collectOverlays(primary.overlayData, true, found);
    if (secondary && !secondary->overlayData.empty()) collectOverlays(secondary->overlayData, false, found);

    for (const auto& [key, overlays] : found) {
        const auto [genus, slot] = key;
        SlotGrid::Cell& cell = grid.at(genus, slot);
        // A cell without a record and one whose state is Empty are treated alike: both get a fresh
        // record. Official slots match neither branch and stay as they are.
        if (!cell || cell->state == BreedState::Empty) {
            BreedInfo info;
            info.slot = slot;
            info.genus = genus;
            info.state = BreedState::ThirdParty;
            info.isPrimarySlot = true;
            info.name = breedNameFor(settings, genus, slot);
            // With "A.c16" in the primary game and "a.C16" in the secondary one, overlayNames
            // holds just "A.c16", the first spelling, but both presence flags are set.
            for (const OverlayFile& overlay : overlays) {
                if (!holdsNameIgnoringCase(info.files.overlayNames, overlay.fileName))
                    info.files.overlayNames.push_back(overlay.fileName);
                (overlay.inDS ? info.presentInDS : info.presentInC3) = true;
            }
            grid.set(genus, slot, info);
        } else if (cell->state == BreedState::ThirdParty) {
            // Here only missing names are added; the presence flags of the existing record are
            // left alone.
            for (const OverlayFile& overlay : overlays)
                if (!holdsNameIgnoringCase(cell->files.overlayNames, overlay.fileName))
                    cell->files.overlayNames.push_back(overlay.fileName);
        }
    }
}

void pruneEmptySlots(SlotGrid& grid, const DirectoryIndex& primaryIndex, const DirectoryIndex& secondaryIndex,
                     const std::set<SlotKey>& agentSlots) {
    // Slots are collected first and cleared afterwards, because the same set is needed again to
    // find the links that point at them.
    std::set<SlotKey> cleared;
    for (int g = 0; g < genus::Count; ++g) {
        const auto genus = static_cast<Genus>(g);
        for (int s = 0; s < SlotCount; ++s) {
            const auto slot = static_cast<std::uint8_t>(s);
            const SlotGrid::Cell& cell = grid.at(genus, slot);
            if (!cell || cell->state != BreedState::ThirdParty) continue;
            const BreedInfo& info = *cell;
            if (!isEmptyFileSet(info.files)) continue;
            // The indexes are asked as well as the record, so a slot whose files were indexed but
            // not merged into its record is kept.
            if (indexHasFiles(primaryIndex, genus, slot) || indexHasFiles(secondaryIndex, genus, slot)) continue;
            if (!info.dsGenome.empty() || !info.c3Genome.empty() || !info.extraGenomes.empty()) continue;
            if (agentSlots.count({genus, slot})) continue;
            // An agent file listed on the record keeps the slot only when it carries an egg of its
            // own; other agent files do not.
            if (std::any_of(info.agentFiles.begin(), info.agentFiles.end(),
                            [](const AgentFileEntry& a) { return a.ownEgg; }))
                continue;
            cleared.insert({genus, slot});
        }
    }
    if (cleared.empty()) return;
    for (const auto& [genus, slot] : cleared) grid.clear(genus, slot);

    // Any remaining record may link to a cleared slot, whatever its state, so the whole grid is
    // searched; otherwise links would lead to empty cells.
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            SlotGrid::Cell& cell = grid.at(static_cast<Genus>(g), static_cast<std::uint8_t>(s));
            if (!cell) continue;
            std::erase_if(cell->linkedSlots, [&](const LinkedSlot& link) {
                return cleared.count({link.genus, link.slot}) != 0;
            });
        }
    }
}

}  // namespace qv
