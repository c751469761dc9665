// What a delete would take with it, asked before the user confirms: the breed's other slots, the
// breeds that wear artwork from those slots, and the further files its install record lists, each
// marked when something else may still use it. Planning only reads; unreadable records, genomes,
// agents and folders shrink the lists or set flags and are never reported as errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/pray_tags.h"
#include "records/install_manifest.h"
#include "scan/slot_grid.h"

namespace qv {

// One other slot the breed uses, offered for deletion with it.
struct UninstallLinkedSlot {
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
    std::string name;                    // display name of the slot's breed; empty when the slot is empty
    std::size_t fileCount = 0;           // breed files the slot's record lists
    bool claimedByOtherInstall = false;  // live in an install record other than the breed's
    bool changedSinceInstall = false;    // a recorded file of the slot now has other content
    bool inferred = false;               // the breed's own install record does not claim the link
    bool inferredFromAgent = false;      // the link comes from the breed's agent, not its genome
    bool operator==(const UninstallLinkedSlot&) const = default;
};

// One further file of the breed's install, offered for removal.
struct UninstallExtra {
    std::string folderKey;
    std::string fileName;
    bool usedElsewhere = false;
    bool changedSinceInstall = false;
    bool otherUsesUnchecked = false;  // nothing was found to use it, but My Agents could not be read whole
    bool operator==(const UninstallExtra&) const = default;
};

// A breed outside the deleted slots whose appearance draws from one of them.
struct ArtworkUser {
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
    std::string name;
    std::vector<SlotKey> drawsFrom;  // ascending, no repeats
    bool operator==(const ArtworkUser&) const = default;
};

struct DeletePlan {
    bool recordFound = false;
    bool recordIncomplete = false;
    std::vector<UninstallExtra> extras;
    std::vector<UninstallLinkedSlot> linkedSlots;
    std::vector<ArtworkUser> artworkUsers;
    // Why the delete would be refused before it touches anything (deleteRecordsRefusal for the
    // slot and the breed's record); empty when it may go on.
    std::string refusal;
};

// The files the agents left in My Agents use; complete is false when something could not be read.
struct EggAgentScan {
    std::set<std::string> names;  // lower case
    bool complete = true;
};

// An install record together with the key it is stored under.
struct FoundInstallRecord {
    InstallManifest record;
    SlotKey key{};
};

// The slot's own record, else the first record claiming it, else the same for each linked slot
// of the breed in order; not found (record.loaded false) with key (genus, slot) otherwise.
FoundInstallRecord findInstallRecordFor(const BreedInfo& breed, Genus genus, std::uint8_t slot,
                                        const fs::Path& recordsRoot);

// The delete's refusal when a record file at one of these keys is there but cannot be read: going
// on would leave the files its install replaced without a way back. Empty when none is.
std::string deleteRecordsRefusal(const fs::Path& recordsRoot, const std::vector<SlotKey>& keys);

// Grid order; slots in the set and empty cells are passed over.
std::vector<ArtworkUser> breedsUsingArtwork(const SlotGrid& grid, const std::set<SlotKey>& slots);

// Reads the agent files (".agent", ".agents") directly in each folder, except the excluded
// lower-case names, for the FILE block names and egg images they use.
EggAgentScan scanEggAgents(const std::vector<fs::Path>& folders, const std::set<std::string>& excluded);

// The egg images of each EGGS block of the agent that names any; read failures give fewer.
std::vector<EggFiles> eggFilesOfAgent(const fs::Path& agentFile);

// Sprite and body-data bits, the further name lists, and the genome and notes names of the record.
std::size_t breedFileCount(const BreedInfo& breed);

DeletePlan planBreedDelete(Genus genus, std::uint8_t slot, const GameDirectories& ds, const GameDirectories* c3,
                           const fs::Path& recordsRoot, const SlotGrid& grid);

}  // namespace qv
