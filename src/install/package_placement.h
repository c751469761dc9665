// Places the FILE blocks of a breed package: decides for each whether it is installed, under
// which name and into which Docking Station folder, rewrites genomes and exported creatures for
// the new slots, and writes every file through the install's writer. Files that cannot go
// anywhere are listed by name; a failed write sits in the writer's failures and never stops the
// placement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/pray.h"
#include "install/install_result.h"
#include "install/install_writer.h"
#include "plan/variant_order.h"
#include "formats/file_rename_table.h"
#include "scan/slot_grid.h"

namespace qv {

// What one install wrote, collected for the breed records of the slot grid.
struct InstalledFiles {
    std::vector<fs::Path> genomePaths;         // folder / written name, each genome name once
    std::vector<std::string> genomeNames;      // parallel to genomePaths
    std::vector<std::string> genomeNoteNames;  // parallel; "" until the genome's notes are written
    std::vector<AppearanceGene> genes;         // of every readable genome block, after rewriting
    bool genusKnown = false;
    bool mixedGenera = false;
    Genus genus = genus::Norn;  // named by the first genome that named one
    std::vector<std::string> spriteNames;
    std::vector<std::string> overlayNames;
    std::vector<std::string> attNames;
    std::vector<AgentFileEntry> agentFiles;  // filled by the folder install
    std::vector<std::string> creatureNames;
    std::string eggName;                   // filled by the folder install
    std::vector<InstalledFileName> files;  // every file written, in write order
};

// Returns the number of files written; the agent itself is neither written nor counted here.
// agentPath: the package-relative path of the agent whose blocks these are (empty for a lone agent).
std::uint64_t placePackageFiles(const std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings,
                                const GameDirectories& ds, InstalledFiles& collector, std::vector<std::string>& skipped,
                                std::vector<std::string>& unreadable, std::vector<std::string>& reservedFF,
                                std::vector<std::string>& noDestination, const FileRenameTable& plan,
                                InstallWriter& writer, bool installCreatures, const VariantSelection& choices,
                                const fs::Path& agentPath);

// Writes an exported creature, rewritten for the mappings, into My Creatures; false when it was
// not written (also when that folder is not set, which is not reported).
bool installCreatureFile(const std::vector<PrayBlock>& blocks, const std::string& name,
                         const std::vector<GenusSlotMapping>& mappings, const GameDirectories& ds,
                         InstalledFiles& collector, InstallWriter& writer);

// Notes a written genome unless a genome of exactly that name is noted already.
void addInstalledGenome(InstalledFiles& collector, const fs::Path& path, const std::string& name);
// For lower-case names: ".creature" or ".exp" after at least one character.
bool isExportedCreatureName(std::string_view name);
// For lower-case names: "Sounds", "Catalogue" or "Backgrounds" by extension, else "".
std::string extraFolderKey(std::string_view name);

}  // namespace qv
