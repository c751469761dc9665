/*
 * Copies the moved breed and the breeds it links to, rewrites the copies for their new slots, and
 * only then empties the old grid cells and stores them. Other breeds in the grid have their genes
 * and links rewritten in place, after which install records, custom names and warnings follow. The
 * plain mappings decide slots and links, while the region mappings decide genes, file names,
 * records and names. Much of the order exists because one slot may be both a source and a target.
 */
#include "reslot/reslot_finish.h"

#include <utility>

#include "formats/breed_file_name.h"
#include "reslot/reslot_files.h"
#include "reslot/reslot_records.h"
#include "services/settings.h"

namespace qv {

namespace {

// Holds its own copy of the breed, so clearing the cell at oldKey does not touch it. The keys are
// equal for a linked breed that no mapping moves.
struct MovedRecord {
    SlotKey oldKey;
    SlotKey newKey;
    BreedInfo breed;
};

const GenusSlotMapping* firstMappingFrom(const std::vector<GenusSlotMapping>& mappings, SlotKey source) {
    for (const GenusSlotMapping& m : mappings)
        if (m.source() == source) return &m;
    return nullptr;
}

// Links to moved slots follow them; two links that end on one slot become one.
void remapLinks(BreedInfo& breed, const std::vector<GenusSlotMapping>& mappings) {
    std::vector<LinkedSlot> links = std::move(breed.linkedSlots);
    breed.linkedSlots.clear();
    // Each link is looked up once, by its old slot: with 3 to 5 and 5 to 3, a link to 3 ends on 5
    // and is not sent back.
    for (LinkedSlot& link : links) {
        if (const GenusSlotMapping* m = firstMappingFrom(mappings, {link.genus, link.slot})) {
            link.genus = m->targetGenus;
            link.slot = m->targetSlot;
        }
        breed.linkSlot(link.genus, link.slot, link.byInstallRecord, link.byArtwork);
    }
}

// File names, genes and links of a moved breed, rewritten for its new slots.
void rewriteMovedBreed(BreedInfo& breed, SlotKey newKey, const ReslotFinish& finish) {
    remapAppearanceGenes(finish.regionMappings, breed.appearanceGenes);
    remapLinks(breed, finish.mappings);
    breed.genus = newKey.first;
    breed.slot = newKey.second;
    remapBreedInfoFileNames(breed.files, finish.regionMappings);
}

std::string regionList(const std::set<BodyRegion>& regions) {
    std::string text;
    for (BodyRegion r : regions) {
        if (!text.empty()) text += ", ";
        text += bodyRegionName(r);
    }
    return text;
}

// Reads all names before writing any, so a swap loses neither. With 3 to 5 and 5 to 7, all named,
// slot 5 takes the name of 3, slot 7 takes the old name of 5, and 3 is blanked.
void carryNames(const std::vector<GenusSlotMapping>& regionMappings) {
    struct NameNote {
        SlotKey source, target;
        std::string name;
    };
    AppSettings& settings = AppSettings::instance();
    std::vector<NameNote> notes;
    std::set<SlotKey> targets;
    for (const GenusSlotMapping& m : regionMappings) {
        if (m.isIdentity()) continue;
        notes.push_back({m.source(), m.target(), settings.displayName(m.sourceGenus, m.sourceSlot)});
        targets.insert(m.target());
    }
    bool changed = false;
    for (const NameNote& note : notes) {
        // A source that is also a target is left to the next loop, which settles its new name.
        if (note.name.empty() || targets.count(note.source)) continue;
        setBreedName(settings, note.source.first, note.source.second, "");
        changed = true;
    }
    // An unnamed source blanks its target, because the arriving breed would otherwise show the
    // name that slot had before.
    for (const NameNote& note : notes) {
        if (!note.name.empty()) {
            setBreedName(settings, note.target.first, note.target.second, note.name);
            changed = true;
        } else if (!settings.displayName(note.target.first, note.target.second).empty()) {
            setBreedName(settings, note.target.first, note.target.second, "");
            changed = true;
        }
    }
    // A failed save keeps its reason in the settings; the window says it after the reslot.
    if (changed) static_cast<void>(settings.save());
}

}  // namespace

// The mappings must not be empty, and the first must be the moved breed's own, because its target
// becomes that breed's new slot.
void finishReslot(const ReslotFinish& finish, BreedOperationResult& result) {
    if (finish.progress) finish.progress("Updating slot grid...", 5, 6);
    SlotGrid& grid = finish.grid;

    std::vector<MovedRecord> moved;
    std::vector<std::pair<SlotKey, BreedInfo>> linked;
    // Linked breeds are copied out while the grid still has its old contents; links to empty cells
    // are skipped.
    for (const LinkedSlot& link : finish.workingCopy.linkedSlots) {
        const SlotGrid::Cell& cell = grid.at(link.genus, link.slot);
        if (cell) linked.emplace_back(SlotKey{link.genus, link.slot}, *cell);
    }

    SlotKey ownTarget = finish.mappings.front().target();
    moved.push_back({finish.source, ownTarget, finish.workingCopy});
    rewriteMovedBreed(moved.back().breed, ownTarget, finish);
    for (auto& [oldKey, breed] : linked) {
        const GenusSlotMapping* m = firstMappingFrom(finish.mappings, oldKey);
        SlotKey newKey = m ? m->target() : oldKey;
        moved.push_back({oldKey, newKey, std::move(breed)});
        rewriteMovedBreed(moved.back().breed, newKey, finish);
    }

    // Every old slot is cleared before any breed is stored, so swapped breeds do not erase each other.
    for (const MovedRecord& r : moved)
        if (r.newKey != r.oldKey) grid.clear(r.oldKey.first, r.oldKey.second);
    std::set<SlotKey> newKeys;
    for (const MovedRecord& r : moved) {
        grid.set(r.newKey.first, r.newKey.second, r.breed);
        newKeys.insert(r.newKey);
    }
    // Breeds stored above are skipped because their genes have already moved: under a swap of 3
    // and 5, a second pass would send a gene now on 5 back to 3.
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            SlotKey key{static_cast<Genus>(g), static_cast<std::uint8_t>(s)};
            if (newKeys.count(key)) continue;
            SlotGrid::Cell& cell = grid.at(key.first, key.second);
            if (!cell) continue;
            remapAppearanceGenes(finish.regionMappings, cell->appearanceGenes);
            remapLinks(*cell, finish.mappings);
        }
    }

    std::vector<std::pair<std::string, std::string>> genomes;
    for (const MovedRecord& r : moved) genomeFilesWithKeys(genomes, r.breed);
    // Paths are normalised lexically, so two spellings such as a/./b and a/b count as one file in
    // the set.
    std::set<fs::Path> changed;
    for (const fs::Path& p : finish.modifiedGenomes) changed.insert(p.lexically_normal());
    for (const fs::Path& p : result.updatedAgentFiles) changed.insert(p.lexically_normal());
    for (const fs::Path& p : result.updatedExportFiles) changed.insert(p.lexically_normal());
    moveInstallRecords(finish.backup.folder, finish.regionMappings, genomes, finish.ds, finish.c3, changed,
                       result.warnings);

    carryNames(finish.regionMappings);

    for (const auto& [key, regions] : finish.stayingParts)
        result.warnings.push_back("No sprites for " + regionList(regions) + " at " + genusName(key.first) + " " +
                                  slotDisplayText(key.second) +
                                  ". Those body parts will continue using their "
                                  "current slots.");
    for (const std::string& text : finish.appearanceTexts) result.warnings.push_back(text);

    if (finish.progress) finish.progress("Complete", 6, 6);
    result.success = true;
}

}  // namespace qv
