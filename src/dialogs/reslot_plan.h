// What the reslot dialog works out without windows: the breed's source slots, the offers of a
// target-slot choice, the file plan and the preview texts. Everything here only reads the grid and
// the game folders; folders that cannot be read leave their files out, nothing fails.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "dialogs/dialog_helpers.h"
#include "formats/exported_creature_scan.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/name_helpers.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"

namespace qv {

// The slots a reslot of one breed starts from.
struct ReslotSources {
    Genus genus = genus::Norn;  // the primary slot: the one that carries the breed's agent
    std::uint8_t slot = 0;
    std::vector<SlotKey> sources;      // the primary slot's linked slots, in their order
    std::set<SlotKey> referencedOnly;  // references no install record claims for the breed
};

// Starts at (genus, slot) and moves to the first referenced slot that carries the agent when the
// slot itself does not.
ReslotSources findReslotSources(const SlotGrid& grid, Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                const GameDirectories* c3, const fs::Path& recordsRoot);

// The breed has nothing of its own but agent files, so its slot files must be gathered first.
bool isAgentOnlyBreed(const BreedInfo& breed);

// Per exported creature that uses a source slot, its genes that name a source slot.
struct ExportReferences {
    std::vector<std::vector<AppearanceRef>> refs;
    bool unreadable = false;  // some export or exports folder could not be read completely
};
void addExportReferences(ExportReferences& into, const GenomeSourceScan& scan, const std::vector<SlotKey>& sources);

// One offer of a target-slot choice.
struct SlotChoiceItem {
    std::string label;
    std::uint8_t slot = 0;
};
struct SlotChoiceFill {
    std::vector<SlotChoiceItem> items;
    int selection = -1;  // -1: nothing can be chosen
};

// The offers for one row sending source to genus target. takenByOtherRows: the slots of genus
// target that other rows have chosen; previous: the row's slot before the refill.
SlotChoiceFill fillSlotChoiceItems(const SlotGrid& grid, Genus target, SlotKey source, bool referencedOnly,
                                   std::optional<std::uint8_t> previous,
                                   const std::set<std::uint8_t>& takenByOtherRows);

// What the preview needs of the game folders: read once when the dialog opens, since only the
// target choices change while it is open and each folder may hold tens of thousands of files.
struct ReslotFolderFacts {
    std::vector<std::pair<std::string, std::string>> breedFiles;  // (file, folder label) of the slots
    SlotInventory regions;                                         // body regions the breed's files supply
    // The genes of each genome file the run would rewrite if its genes move: the breed's own
    // (its slots' records, each file once) and the other genomes that name one of its slots.
    std::vector<std::vector<AppearanceGene>> ownGenomes;
    std::vector<std::vector<AppearanceGene>> otherGenomes;
};
ReslotFolderFacts readReslotFolderFacts(const SlotGrid& grid, SlotKey primary, const GameDirectories& ds,
                                        const GameDirectories* c3, const BackupPolicy& backup);

// Genomes of the breed and its referenced slots ("modify"), the breed files the mappings give a
// new name ("rename"), then the primary slot's agent files ("modify").
std::vector<ReslotPlanEntry> buildReslotFilePlan(const SlotGrid& grid, SlotKey primary,
                                                 const std::vector<GenusSlotMapping>& mappings,
                                                 const ReslotFolderFacts& facts);

// The sources whose mapping sends them somewhere else, in mapping order.
std::vector<SlotKey> movedSources(const std::vector<GenusSlotMapping>& mappings);

// The counts of the "Files affected" box. Genomes and exported creatures are counted as the run
// changes them: only those with a gene the mappings move, as narrowed to the regions the breed's
// files supply.
std::string reslotSummaryText(const BreedInfo& primary, const std::vector<ReslotPlanEntry>& plan,
                              const std::vector<GenusSlotMapping>& mappings, const ReslotFolderFacts& facts,
                              const ExportReferences& exports);

// The plan grouped by folder label, renames as "old -> new", genomes and agents "(modified)".
std::string reslotFileListText(const std::vector<ReslotPlanEntry>& plan);

// How the breed and other breeds will look different after the move.
std::vector<std::string> reslotPreviewWarnings(const SlotGrid& grid, SlotKey primary,
                                               const std::vector<GenusSlotMapping>& mappings,
                                               const ReslotFolderFacts& facts);

// The texts joined with an empty line between them.
std::string joinWarningTexts(const std::vector<std::string>& texts);

}  // namespace qv
