// Egg agents in the games' agent folders: listing the archives that carry an "EGGS" block
// (headers only), and the parse task that reads one archive whole on a worker thread. Bad
// archives become warnings or a result with ok false; nothing here throws for file content.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/bytes.h"
#include "formats/genome.h"
#include "formats/genus.h"
#include "formats/pray_tags.h"
#include "scan/directory_index.h"
#include "scan/placement.h"

namespace qv {

// One slot an egg names.
struct EggSlotRef {
    fs::Path agentFile;
    std::string eggName;  // the "EGGS" block's name, shown as the breed's name
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
    bool ownEgg = false;  // the egg's breed belongs here rather than borrowing the slot
    bool operator==(const EggSlotRef&) const = default;
};

struct AgentParseTask {
    fs::Path agentFile;
    bool inDS = true;
    std::vector<EggSlotRef> eggRefs;
    std::vector<AppearanceGene> genes;  // of every genome block that parsed, in block order
    bool ok = false;                    // false: only agentFile, inDS and message mean anything
    std::set<SlotKey> breedFileSlots;   // slots the archive carries sprites or body data for
    std::set<SlotKey> dependencySlots;  // non-stock slots the eggs' dependency tags name
    bool truncated = false;
    bool hasGenus = false;
    bool genusConflict = false;
    Genus genus = genus::Norn;          // the first declared genus
    std::vector<std::string> warnings;  // genome blocks that differ from installed genomes
    std::string message;                // the reader's error or truncation text
};

using GenomeEntriesByName = std::map<std::string, std::vector<std::size_t>>;

// What the genome files a genetics tag names have in common.
struct GeneticsReference {
    std::set<SlotKey> slots;
    std::optional<SlotKey> chosenSlot;
    bool operator==(const GeneticsReference&) const = default;
};

// Reads one agent archive completely. Reads the shared genome entries and indexes, writes only
// its own result; safe on any thread while nobody changes those.
AgentParseTask parseAgentFile(ScanInput input, const std::vector<GenomeEntry>& genomeEntries,
                              const GenomeEntriesByName& genomeEntriesByName, const DirectoryIndex& primaryIndex,
                              const DirectoryIndex& secondaryIndex);

// The slot references of one "EGGS" block; none when its tags do not parse.
std::vector<EggSlotRef> eggSlotRefs(const fs::Path& agentFile, const std::string& eggName, ByteView eggBlockData,
                                    const std::vector<GenomeEntry>& entries, bool inDS);

// The slots shared by every genome file the name (a wildcard pattern without ".gen") matches;
// empty when they disagree or nothing matches. Same-named files of the agent's own game win.
GeneticsReference resolveGeneticsReference(const std::string& name, const std::vector<GenomeEntry>& entries, bool inDS);

// The non-stock slots of the breed file names in the "Dependency" string tags.
std::set<SlotKey> dependencySlotsOf(const TagBlock& tags);

}  // namespace qv
