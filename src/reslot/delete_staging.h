// How a delete decides which genome and breed files of the deleted slots leave the game folders,
// and stages each (renames it aside) so the delete can still be undone. A file that cannot be
// staged, or a folder that cannot be listed, becomes a FileFailure; the delete then rolls back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/install_manifest.h"
#include "records/staged_removals.h"
#include "scan/slot_grid.h"

namespace qv {

using NameSet = std::set<std::string>;
// file key (lower-case "folder key/file name") -> the contents (sha1 texts) install records list for it.
using RecordClaims = std::map<std::string, std::set<std::string>>;
// (inDS, lower-case file name) of an agent file.
using EggAgentKey = std::pair<bool, std::string>;

// What the genome stagings of one delete share.
struct GenomeStagingContext {
    std::vector<FileFailure>& failures;
    StagedRemovals& staged;
    const RecordClaims& claims;
    const GameDirectories* c3 = nullptr;
    NameSet keptDsNames;  // unchanged overwritten names of the breed's record under "Genetics"
    NameSet keptC3Names;  // the same under "C3_Genetics"
};

// Stages the genome and its ".gno" companion unless another install still lists the genome with
// its current content or the breed's install found it there unchanged. True when the genome itself
// was staged.
bool stageGenomeRemoval(GenomeStagingContext& context, const fs::Path& genome);

// The ".gen" files of the folder that no other occupied slot names and whose appearance genes all
// point into the slots. Empty when a slot is an official one; empty with error when the folder
// cannot be read to its end.
std::vector<fs::Path> genomesForSlots(const fs::Path& geneticsFolder, const std::vector<SlotKey>& slots,
                                      const SlotGrid& grid, std::string& error);

// Backs up (when backupFolder is set) and stages each genome genomesForSlots finds in the game's
// Genetics folder; returns how many the step staged. A genome that cannot be backed up stays with
// a warning; a folder error fills error and stages nothing.
std::uint64_t stageUnclaimedGenomes(const GameDirectories& game, const std::vector<SlotKey>& slots,
                                    const SlotGrid& grid, const fs::Path& backupFolder, const std::string& folderKey,
                                    std::vector<fs::Path>& backups, std::vector<std::string>& warnings,
                                    const std::function<bool(const fs::Path&)>& stage, std::string& error);

// Stages the breed files of (genus, slot) directly in folder with one of the extensions; with
// recordedStockOverlays, a stock overlay name only when listed; with keptNames, never those.
// Returns the number staged; a folder that cannot be read to its end stages nothing.
std::uint64_t stageSlotFiles(const fs::Path& folder, Genus genus, std::uint8_t slot,
                             const std::vector<std::string>& extensions, const NameSet* recordedStockOverlays,
                             const std::string& label, const NameSet* keptNames, StagedRemovals& staged,
                             std::vector<FileFailure>& failures);

// Lower-case names of the files the install found already there with the very content it wrote.
NameSet unchangedOverwrittenNames(const InstallManifest& record, const std::string& folderKey);
// Lower-case names of every file the record lists under the key.
NameSet recordedNames(const InstallManifest& record, const std::string& folderKey);

// Adds the lower-case genome name and the same name with ".gno"; an empty name adds nothing.
void addGenomeNames(NameSet& names, const std::string& genomeName);
// Adds (inDS, lower-case name) of each agent file that carries the breed's own egg.
void addEggAgentKeys(std::set<EggAgentKey>& keys, const std::vector<AgentFileEntry>& agentFiles);

}  // namespace qv
