/*
 * Works out what moving one breed to other slots involves and puts it into words. The source slots
 * are found first, then the facts of the game folders are read once; after that, each change of
 * target only combines those facts with new mappings into a plan, counts and warnings. The facts
 * therefore go stale if the grid or the folders change in between. Functions that take a primary
 * slot return an empty result when its grid cell is empty.
 */
#include "dialogs/reslot_plan.h"

#include <algorithm>
#include <map>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "formats/remap_file_name.h"
#include "plan/linked_slots.h"
#include "plan/slot_mappings.h"
#include "scan/breed_file_lists.h"
#include "reslot/reslot_appearance.h"
#include "reslot/reslot_genomes.h"
#include "reslot/reslot_regions.h"

namespace qv {

namespace {

// The singular text carries its own number, the plural one gets it appended: 1 gives "Sprite
// renamed: 1", 3 gives "Sprites renamed: 3". Callers leave out zero counts.
std::string countLine(std::size_t n, const char* one, const char* many) {
    return n == 1 ? std::string(one) : many + std::to_string(n);
}

// The mappings as the run applies them: each narrowed to the regions the breed's files supply at its source.
std::vector<GenusSlotMapping> withBreedRegions(const std::vector<GenusSlotMapping>& mappings,
                                               const ReslotFolderFacts& facts) {
    std::vector<GenusSlotMapping> narrowed = mappings;
    assignMappingRegions(narrowed, facts.regions);
    return narrowed;
}

}  // namespace

ReslotSources findReslotSources(const SlotGrid& grid, Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                const GameDirectories* c3, const fs::Path& recordsRoot) {
    ReslotSources out;
    out.genus = genus;
    out.slot = slot;
    const BreedInfo* record = grid.at(genus, slot) ? &*grid.at(genus, slot) : nullptr;
    // A slot that is not primary hands over to the first of its linked slots that is, and record
    // moves along so that the sources below come from that entry. If none is primary, the given
    // slot and its own record stay in use.
    if (record && !record->isPrimarySlot) {
        for (const LinkedSlot& link : record->linkedSlots) {
            const SlotGrid::Cell& cell = grid.at(link.genus, link.slot);
            if (!cell || !cell->isPrimarySlot) continue;
            out.genus = link.genus;
            out.slot = link.slot;
            record = &*cell;
            break;
        }
    }
    if (!record) return out;
    for (const LinkedSlot& link : record->linkedSlots)
        if (!link.byInstallRecord) out.referencedOnly.insert({link.genus, link.slot});
    out.sources = linkedSlotsOfBreed(*record, grid, &ds, c3, recordsRoot, nullptr);
    return out;
}

bool isAgentOnlyBreed(const BreedInfo& breed) {
    return breed.dsGenome.empty() && breed.c3Genome.empty() && breed.extraGenomes.empty() &&
           !hasBodyPartFiles(breed.files) && !breed.agentFiles.empty();
}

void addExportReferences(ExportReferences& into, const GenomeSourceScan& scan, const std::vector<SlotKey>& sources) {
    // The flag is only ever set here, never cleared, so one bad folder marks the whole collection
    // across calls. Whatever could be read is still used.
    if (!scan.warnings.empty() || scan.sourcesFailed != 0) into.unreadable = true;
    const std::set<SlotKey> wanted(sources.begin(), sources.end());
    for (const GenomeSource& item : scan.sources) {
        if (item.unreadableGenomes != 0) into.unreadable = true;
        // One list per creature, however many of its genomes match, so the size of refs is a
        // number of creatures. A creature naming two source slots and one foreign slot adds a
        // single list with two entries.
        std::vector<AppearanceRef> used;
        for (const GenomeAppearance& genome : item.genomes)
            for (const AppearanceRef& ref : genome.refs)
                if (wanted.count({ref.genus, ref.slot})) used.push_back(ref);
        if (!used.empty()) into.refs.push_back(std::move(used));
    }
}

SlotChoiceFill fillSlotChoiceItems(const SlotGrid& grid, Genus target, SlotKey source, bool referencedOnly,
                                   std::optional<std::uint8_t> previous,
                                   const std::set<std::uint8_t>& takenByOtherRows) {
    SlotChoiceFill fill;
    const bool keep = target == source.first;
    // This offer has to be item 0, because the branches below that stay in place select index 0
    // without searching. It exists only when the target is the source's own genus.
    if (keep) fill.items.push_back({slotDisplayText(source.second) + " (keep current slot)", source.second});
    int first = -1, firstFree = -1, previousIndex = -1;
    for (std::uint8_t n : grid.freeSlots(target)) {
        if (takenByOtherRows.count(n)) continue;
        const bool referenced = grid.referencedSlots.count({target, n}) != 0;
        const int index = static_cast<int>(fill.items.size());
        fill.items.push_back({slotDisplayText(n) + (referenced ? " (empty, referenced by another breed)" : ""), n});
        if (first < 0) first = index;
        if (firstFree < 0 && !referenced) firstFree = index;
        if (previous && *previous == n) previousIndex = index;
    }
    // The previous slot wins if still offered, then staying in place for a row that was there or
    // is only referenced, then a free slot no breed references, then any free one. Given the
    // offers keep 5, referenced 7 and unreferenced 9, a new row gets index 2 (slot 9), one that
    // had 7 keeps index 1, and a new referenced-only row gets index 0. The last case is a list
    // with just the keep offer; an empty list leaves -1.
    if (previous && previousIndex >= 0)
        fill.selection = previousIndex;
    else if (previous && keep && (*previous == source.second || referencedOnly))
        fill.selection = 0;
    else if (!previous && referencedOnly && keep)
        fill.selection = 0;
    else if (firstFree >= 0)
        fill.selection = firstFree;
    else if (first >= 0)
        fill.selection = first;
    else if (!fill.items.empty())
        fill.selection = 0;
    return fill;
}

ReslotFolderFacts readReslotFolderFacts(const SlotGrid& grid, SlotKey primary, const GameDirectories& ds,
                                        const GameDirectories* c3, const BackupPolicy& backup) {
    ReslotFolderFacts facts;
    const SlotGrid::Cell& cell = grid.at(primary.first, primary.second);
    if (!cell) return facts;
    // present holds only slots with a breed in the grid, and files are listed for those.
    // referenced also holds links to empty cells, for the regions and the genome search.
    std::set<SlotKey> present{primary};
    std::vector<SlotKey> referenced{primary};
    for (const LinkedSlot& link : cell->linkedSlots) {
        if (grid.at(link.genus, link.slot)) present.insert({link.genus, link.slot});
        referenced.emplace_back(link.genus, link.slot);
    }
    facts.breedFiles = listBreedFiles(ds, c3, present, backup.folder);
    facts.regions = breedFileRegions(*cell, referenced, grid, ds, c3, backup);

    // The run rewrites the genomes of the breed's records and every other genome naming a moved slot.
    std::vector<const BreedInfo*> records{&*cell};
    for (const LinkedSlot& link : cell->linkedSlots)
        if (const SlotGrid::Cell& other = grid.at(link.genus, link.slot)) records.push_back(&*other);
    OwnGenomeNames ownNames;
    // Shared by all records, so a genome file that two of them name is read and counted once.
    std::set<fs::Path> seen;
    for (const BreedInfo* record : records) {
        // Has to run for every record before the folder search below, which takes the complete set
        // of own names.
        breedGenomeNames(ownNames, *record);
        for (const OwnGenomeFile& file : ownGenomeFiles(*record, ds, c3)) {
            if (file.path.empty() || !seen.insert(file.path).second || !fs::exists(file.path)) continue;
            GenomeInfo genome = readGenomeFile(file.path);
            if (genome.ok) facts.ownGenomes.push_back(std::move(genome.genes));
        }
    }
    std::string unread;  // such a folder stops the run itself before any change; here its genomes are left out
    // Each folder is paired with the own names of its game. Without C3 the path is empty and the
    // loop skips it.
    for (const auto& [folder, names] :
         {std::pair{ds.genetics, &ownNames.ds}, std::pair{c3 ? c3->genetics : fs::Path{}, &ownNames.c3}}) {
        if (folder.empty()) continue;
        for (GenomeGenes& genome : genomesNamingSlots(folder, referenced, *names, unread))
            facts.otherGenomes.push_back(std::move(genome.genes));
    }
    return facts;
}

std::vector<ReslotPlanEntry> buildReslotFilePlan(const SlotGrid& grid, SlotKey primary,
                                                 const std::vector<GenusSlotMapping>& mappings,
                                                 const ReslotFolderFacts& facts) {
    std::vector<ReslotPlanEntry> plan;
    const SlotGrid::Cell& cell = grid.at(primary.first, primary.second);
    if (!cell) return plan;
    std::vector<const BreedInfo*> records{&*cell};
    for (const LinkedSlot& link : cell->linkedSlots)
        if (const SlotGrid::Cell& other = grid.at(link.genus, link.slot)) records.push_back(&*other);

    // Genomes are listed here whether or not one of their genes moves, so there can be more of
    // them than reslotSummaryText counts, which tests the genes.
    for (const BreedInfo* record : records) {
        if (!record->dsGenome.empty()) plan.push_back({record->dsGenome, "DS Genetics", "modify", ""});
        if (!record->c3Genome.empty()) plan.push_back({record->c3Genome, "C3 Genetics", "modify", ""});
        for (const GenomeFileEntry& extra : record->extraGenomes)
            plan.push_back({extra.fileName, extra.inDS ? "DS Genetics" : "C3 Genetics", "modify", ""});
    }
    const std::vector<GenusSlotMapping> moving = movingMappings(mappings);
    for (const auto& [file, folder] : facts.breedFiles) {
        // The name is remapped on trial. If it comes back unchanged, no moving mapping applies to
        // the file and it stays out of the plan.
        std::string renamed = remapBreedFileNameOnly(file, moving);
        if (renamed != file) plan.push_back({file, folder, "rename", std::move(renamed)});
    }
    for (const AgentFileEntry& agent : cell->agentFiles) plan.push_back({agent.fileName, "My Agents", "modify", ""});
    return plan;
}

std::vector<SlotKey> movedSources(const std::vector<GenusSlotMapping>& mappings) {
    std::vector<SlotKey> moved;
    for (const GenusSlotMapping& m : mappings)
        if (!m.isIdentity()) moved.push_back(m.source());
    return moved;
}

std::string reslotSummaryText(const BreedInfo& primary, const std::vector<ReslotPlanEntry>& plan,
                              const std::vector<GenusSlotMapping>& mappings, const ReslotFolderFacts& facts,
                              const ExportReferences& exports) {
    const std::vector<SlotKey> moved = movedSources(mappings);
    if (moved.empty()) return "Choose a new destination for at least one slot.";
    const std::vector<GenusSlotMapping> regionMappings = withBreedRegions(mappings, facts);
    // Generic because genomes hold AppearanceGene lists and exports hold AppearanceRef lists. Both
    // go through the same test, so the genome and creature counts follow one rule.
    const auto changed = [&](const auto& genes) { return reslotMovesAnyGene(genes, regionMappings); };
    std::size_t genomes =
        static_cast<std::size_t>(std::count_if(facts.ownGenomes.begin(), facts.ownGenomes.end(), changed));
    // The breed's own genomes count in any case; the others only if this test accepts the moved
    // slots.
    if (otherGenomesFollow(moved))
        genomes +=
            static_cast<std::size_t>(std::count_if(facts.otherGenomes.begin(), facts.otherGenomes.end(), changed));
    std::size_t sprites = 0, attachments = 0;
    for (const ReslotPlanEntry& entry : plan) {
        if (entry.action != "rename") continue;
        // A rename is told apart by its folder label alone: with "Body Data" in it, it is an
        // attachment, otherwise a sprite.
        if (entry.folder.find("Body Data") != std::string::npos)
            ++attachments;
        else
            ++sprites;
    }
    std::string text;
    if (genomes > 0) text += countLine(genomes, "Genome modified: 1", "Genomes modified: ") + "\n";
    if (sprites > 0) text += countLine(sprites, "Sprite renamed: 1", "Sprites renamed: ") + "\n";
    if (attachments > 0) text += countLine(attachments, "Attachment renamed: 1", "Attachments renamed: ") + "\n";
    if (!primary.agentFiles.empty())
        text += countLine(primary.agentFiles.size(), "Agent modified: 1", "Agents modified: ") + "\n";

    const std::size_t toUpdate =
        static_cast<std::size_t>(std::count_if(exports.refs.begin(), exports.refs.end(), changed));
    if (toUpdate > 0) text += countLine(toUpdate, "Exported creature to update: 1", "Exported creatures to update: ");
    if (exports.unreadable) {
        // The creature line is the only count written without a line break at its end, so the
        // break is added only when this note follows it.
        if (toUpdate > 0) text += "\n";
        text += "Some exported creatures could not be read and may still use the old slot.";
    }
    return text;
}

std::string reslotFileListText(const std::vector<ReslotPlanEntry>& plan) {
    if (plan.empty()) return "No files affected.";
    // The map sorts the folders by label, while the entries within each keep the order of the
    // plan. It holds pointers into plan, which must stay unchanged until the text is built.
    std::map<std::string, std::vector<const ReslotPlanEntry*>> groups;
    for (const ReslotPlanEntry& entry : plan) groups[entry.folder].push_back(&entry);
    std::string text;
    for (const auto& [folder, entries] : groups) {
        if (!text.empty()) text += "\n";
        text += "[" + folder + "]\n";
        for (const ReslotPlanEntry* entry : entries) {
            // The new name is tested before the action: file "a" with new name "b" gives "a -> b",
            // and without one a "modify" entry gives "a (modified)".
            if (!entry->newName.empty() && entry->newName != entry->file)
                text += "  " + entry->file + " -> " + entry->newName + "\n";
            else if (entry->action == "modify")
                text += "  " + entry->file + " (modified)\n";
            else
                text += "  " + entry->file + "\n";
        }
    }
    return text;
}

std::vector<std::string> reslotPreviewWarnings(const SlotGrid& grid, SlotKey primary,
                                               const std::vector<GenusSlotMapping>& mappings,
                                               const ReslotFolderFacts& facts) {
    if (!grid.at(primary.first, primary.second) || mappings.empty()) return {};
    return reslotAppearanceTexts(grid, facts.regions, withBreedRegions(mappings, facts));
}

std::string joinWarningTexts(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        if (!joined.empty()) joined += "\n\n";
        joined += text;
    }
    return joined;
}

}  // namespace qv
