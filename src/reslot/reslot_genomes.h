// The genome phase of a reslot: finding the genomes of a Genetics folder that point at the moving
// slots, rewriting the breed's own and those referencing genomes with an undo copy of each first,
// and putting them all back when one rewrite fails. Failures are reported in the result's message.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/exported_creature_scan.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/operation_result.h"
#include "records/undo_folder.h"
#include "scan/slot_grid.h"

namespace qv {

// Shared by every genome rewrite of one reslot.
struct GenomeUpdateContext {
    const std::vector<GenusSlotMapping>& mappings;
    UndoFolder& undo;
    BreedOperationResult& result;
    std::set<fs::Path> handled;   // paths already processed; each is rewritten at most once
    std::set<fs::Path> modified;  // paths whose content changed
};

struct BreedGenomeContext {
    const GameDirectories& ds;
    GenomeUpdateContext& update;
    const GameDirectories* c3;
};

// Lower-case genome file names of the moving breeds, per game.
struct OwnGenomeNames {
    std::set<std::string> ds;
    std::set<std::string> c3;
};

// ".gen" files directly in the folder whose genes name any of the slots, the breed's own names
// left out. Empty when a slot is official. A folder that cannot be read gives an empty list and error.
std::vector<fs::Path> genomesReferencingSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                              const std::set<std::string>& ownNames, std::string& error);

// One genome file with its appearance genes.
struct GenomeGenes {
    fs::Path path;
    std::vector<AppearanceGene> genes;
};
// As genomesReferencingSlots, with their genes and without the official-slot rule.
std::vector<GenomeGenes> genomesNamingSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                            const std::set<std::string>& ownNames, std::string& error);
// Whether the genomes of other breeds follow a move of these slots: never when one is official.
bool otherGenomesFollow(const std::vector<SlotKey>& movingSlots);

void breedGenomeNames(OwnGenomeNames& names, const BreedInfo& breed);

// The breed's own genome files as a reslot rewrites them, in order: DS, C3, then the additional
// ones, each with its label for messages. The path is empty where its folder is not available.
struct OwnGenomeFile {
    fs::Path path;
    const char* label;
};
std::vector<OwnGenomeFile> ownGenomeFiles(const BreedInfo& breed, const GameDirectories& ds, const GameDirectories* c3);

// Whether a reslot with these region-carrying mappings moves any of the genes, and so rewrites
// the genome or exported creature that holds them.
bool reslotMovesAnyGene(const std::vector<AppearanceGene>& genes, const std::vector<GenusSlotMapping>& mappings);
bool reslotMovesAnyGene(const std::vector<AppearanceRef>& genes, const std::vector<GenusSlotMapping>& mappings);

// False, with the result's message set, when the file could not be copied for undo or rewritten.
bool updateGenomeFile(GenomeUpdateContext& context, const fs::Path& path, const std::string& gameLabel);
bool updateBreedGenomes(BreedGenomeContext& context, const BreedInfo& breed);

// Puts the modified genomes back from their undo copies; genomesModified becomes 0.
void undoGenomeUpdates(UndoFolder& undo, const std::set<fs::Path>& modified, const GameDirectories& ds,
                       const GameDirectories* c3, BreedOperationResult& result);

}  // namespace qv
