// The scan's steps that fill a fresh grid from the stock breed tables and the parsed genomes:
// stock slots and their files, the install-record pre-pass, one slot per genome with its own
// slot chosen, and the grouping of multi-slot breeds. They run on the scan's thread; bad genomes
// become warnings and the steps go on.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "records/install_records.h"
#include "scan/directory_index.h"
#include "scan/genome_discovery.h"
#include "scan/install_record_pass.h"
#include "scan/slot_grid.h"
#include "services/settings.h"

namespace qv {

// One genome that parsed, as the agent tasks look it up.
struct GenomeEntry {
    std::string fileName;
    fs::Path path;
    bool inDS = true;
    SlotSet slots;                      // the genome's custom slots
    std::optional<SlotKey> chosenSlot;  // the genome's own slot
};

// What one parsed genome contributes to the grouping step.
struct GenomePlacement {
    std::vector<SlotKey> slots;  // custom slots, in summary order
    std::map<SlotKey, int> geneCounts;
    std::optional<SlotKey> chosenSlot;
    std::vector<AppearanceGene> appearanceGenes;
    bool hasDeclaredGenus = false;
    Genus declaredGenus = 0;
};

// A breed that spans several slots.
struct SlotGroup {
    SlotKey primarySlot{0, 0};
    std::vector<SlotKey> otherSlots;
};

// Working state of one scan's genome placement.
struct GenomePlacementState {
    InstalledGenomes installedGenomes;
    std::map<SlotKey, std::string> installSourceBySlot;  // first record read wins
    std::vector<GenomeEntry> genomeEntries;
    std::map<std::string, std::vector<std::size_t>> genomeEntriesByName;  // lower-cased file name -> positions
    std::vector<GenomePlacement> placements;
    std::vector<SlotGroup> slotGroups;
};

// Puts every stock breed into the grid with the files both indexes hold for it.
void placeStockSlots(SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary);

// Reads every install record once: its genomes and the source of the slots it claims.
void readInstallRecordsForScan(const fs::Path& recordsRoot, GenomePlacementState& state);

// Places the genome results in order; failures and reserved-slot genes become warnings.
void placeGenomes(const std::vector<GenomeParseTask>& results, SlotGrid& grid, std::vector<std::string>& warnings,
                  const DirectoryIndex& primary, const DirectoryIndex& secondary, GenomePlacementState& state,
                  const AppSettings& settings = appSettings());

// Marks each genome's own slot and links the slots of breeds that span several.
void groupGenomeSlots(SlotGrid& grid, GenomePlacementState& state);

// Fills genomeEntriesByName from the genome entries.
void buildGenomeNameLookup(GenomePlacementState& state);

}  // namespace qv
