// Questions answered from the install records together with the files on disk: which slots an
// install claims, which install covers a slot, which slots still hold what an install wrote, and
// which names a package's genomes get so that they never land on another breed's genome. The
// queries only read; unreadable records and files contribute nothing. Only the rename plan fails,
// when no free name exists, and then it says why.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/file_rename_table.h"
#include "records/install_manifest.h"

namespace qv {

using SlotSet = std::set<SlotKey>;

// Per install record (keyed by the record's own slot): the slots its files still hold unchanged,
// and all the slots it claims.
struct SlotOwnership {
    std::map<SlotKey, SlotSet> intact;
    std::map<SlotKey, SlotSet> claimed;
};

// folderKey + "/" + name, ASCII lower-cased.
std::string recordKey(const InstalledFileRecord& record);

// Slots named by the record's own breed files; files that replaced an existing one and files of
// stock slots never claim.
SlotSet slotsClaimedByFiles(const InstallManifest& manifest);
// slotsClaimedByFiles plus the non-stock slots of the record's "slot" lines.
SlotSet claimedSlots(const InstallManifest& manifest);

// Lower-cased names of the Docking Station overlay files that the installs recorded for the slots.
std::set<std::string> overlayNamesForSlots(const fs::Path& recordsRoot, const SlotSet& slots);
// recordKey -> recorded sha1 texts of every record other than (genus, slot).
std::map<std::string, std::set<std::string>> fileHashesOfOtherRecords(const fs::Path& recordsRoot, Genus genus,
                                                                      std::uint8_t slot);
// The record of (genus, slot) itself when there is one, else the first record (ascending) that
// claims the slot; recordSlot is set to the slot whose record was returned.
InstallManifest findCoveringRecord(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot, SlotKey& recordSlot);
SlotOwnership recordSlotOwnership(const fs::Path& recordsRoot, const GameDirectories& primary,
                                  const GameDirectories* secondary);
// Union of the sets of every entry other than (genus, slot).
SlotSet slotsClaimedByOthers(const std::map<SlotKey, SlotSet>& bySlot, Genus genus, std::uint8_t slot);

// 0: b holds neither content; 1: b holds what a's install wrote; 2: b holds what a's install
// replaced. A backup copy is only read when it lies inside the records root.
int matchRecordedContent(const InstalledFileRecord& a, const InstalledFileRecord& b, const fs::Path& recordsRoot);

// What a genome-name check needs to know about one install.
struct GenomeNameContext {
    std::set<std::string> takenNames;                            // lower-cased package genome names
    std::vector<fs::Path> folders;                               // existing Genetics folders, in order
    std::map<std::string, std::set<std::string>> knownContents;  // lower-cased name -> sha1 of earlier installs
    SlotSet allowedSlots;                                        // the install's target slots
};

// Whether a genome file found in a Genetics folder may be replaced by the install: its content
// was written by an earlier install of the target slots, or it is a readable genome whose
// appearance genes all name target slots.
bool isOwnGenomeCopy(const GenomeNameContext& context, const fs::Path& file);

// The name checks of install planning, handed in by the installer (they live above this layer).
class GenomeNameChecks {
public:
    virtual ~GenomeNameChecks() = default;
    // Every candidate is free; with checkEggs, no egg agent may select one either.
    virtual bool namesFree(const GenomeNameContext& context, const std::vector<std::string>& candidates,
                           bool checkEggs) = 0;
    // An egg agent in the game's agent folders can select a genome of this name.
    virtual bool eggSelectsGenome(const std::string& name) = 0;
};

// stem + "." + name for each name, in order.
std::vector<std::string> candidateGenomeNames(const std::vector<std::string>& names, const std::string& stem);

// How many numbered stems the rename plan tries before it gives up.
inline constexpr int MaxNumberedGenomeStems = 64;

// Plans the names of the package's genome and notes files. False, with a reason, when no set of
// free names was found; the table is then left empty.
bool planGenomeRenames(const std::vector<std::string>& names, const std::vector<fs::Path>& geneticsFolders,
                       const std::vector<GenusSlotMapping>& mappings, const fs::Path& recordsRoot,
                       GenomeNameChecks& checks, FileRenameTable& table, std::string& error);

}  // namespace qv
