/*
 * Finds agent archives that carry eggs and works out which breed slots each egg belongs to. A
 * cheap header walk picks the archives; a full parse then collects artwork slots, genes and
 * genomes and compares the genomes with the installed ones. Each egg's genetics tags are resolved
 * against the installed genomes, with the agent's own added or put in their place. An egg whose
 * genetics lead to no slot falls back on its dependency tags.
 */
#include "scan/agent_discovery.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "formats/stock_breeds.h"
#include "formats/wildcard.h"
#include "formats/package_files.h"
#include "scan/breed_scanner.h"
#include "scan/genome_discovery.h"
#include "scan/slot_scores.h"

namespace qv {

namespace {

using EntryList = std::vector<const GenomeEntry*>;

enum class Probe { NoEggs, HasEggs, Unreadable, Invalid, Incomplete };

// A single read may return fewer bytes than asked for, so this loops until n bytes are in buf. End
// of file or an error before that gives false, with buf partly filled.
bool readFully(fs::InputFile& in, char* buf, std::size_t n) {
    std::error_code ec;
    while (n > 0) {
        const long got = in.read(buf, n, ec);
        if (got <= 0) return false;
        buf += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Walks the block headers only, seeking over the data, until the first "EGGS" block.
Probe probeAgentFile(const fs::Path& file) {
    fs::InputFile in;
    std::error_code ec;
    if (!in.open(file, ec)) return Probe::Unreadable;
    const std::uint64_t n = in.size();
    char magic[4];
    if (!readFully(in, magic, sizeof magic) || std::memcmp(magic, "PRAY", 4) != 0) return Probe::Invalid;
    // Blocks start right after the 4-byte magic. The walk ends in NoEggs only when a block ends
    // exactly at the file size, or when no block follows the magic at all.
    std::uint64_t offset = 4;
    for (;;) {
        if (offset == n) return Probe::NoEggs;
        if (offset > n || n - offset < PrayHeaderSize) return Probe::Incomplete;
        if (!in.seek(offset, ec)) return Probe::Incomplete;
        char header[PrayHeaderSize];
        if (!readFully(in, header, sizeof header)) return Probe::Incomplete;
        const auto* sizes = reinterpret_cast<const std::uint8_t*>(header) + 4 + PrayNameSize;
        const std::uint32_t storedSize = loadU32le(sizes);
        const std::uint32_t size = loadU32le(sizes + 4);
        const std::uint32_t flags = loadU32le(sizes + 8);
        // Only a compressed block takes up its stored size in the file. With a stored size of 300
        // and a size of 1000, the next block starts 300 bytes after dataStart if the flag is set,
        // otherwise 1000.
        const std::uint64_t length = (flags & PrayCompressedFlag) ? storedSize : size;
        const std::uint64_t dataStart = offset + PrayHeaderSize;
        // This comes before the type test, so an EGGS block whose data is cut short counts as
        // Incomplete. Damage behind a whole EGGS block goes unnoticed, as the walk stops there.
        if (n - dataStart < length) return Probe::Incomplete;
        if (std::memcmp(header, "EGGS", 4) == 0) return Probe::HasEggs;
        offset = dataStart + length;
    }
}

// The installed file holds exactly these bytes; any failure to tell counts as different.
bool fileHasContent(const fs::Path& file, ByteView data) {
    std::error_code ec;
    const fs::Status st = fs::status(file, ec);
    if (ec || !st.isRegular() || st.size != data.size()) return false;
    fs::InputFile in;
    if (!in.open(file, ec)) return false;
    const std::size_t chunk = std::min<std::size_t>(data.size(), 65536);
    std::vector<char> buf(chunk);
    for (std::size_t done = 0; done < data.size();) {
        // The last piece may be shorter: 150000 bytes are compared as 65536, 65536 and 18928.
        // Empty data skips the loop and matches an empty file that opens.
        const std::size_t want = std::min(chunk, data.size() - done);
        if (!readFully(in, buf.data(), want)) return false;
        if (std::memcmp(buf.data(), data.data() + done, want) != 0) return false;
        done += want;
    }
    return true;
}

bool sameSlots(const GenomeEntry& a, const std::set<SlotKey>& slots, const std::optional<SlotKey>& chosen) {
    return a.slots == slots && a.chosenSlot == chosen;
}

// Keeps one entry per file name, ignoring case, then demands that all kept entries agree. An empty
// result may mean no name, no match or a conflict; callers treat these alike.
GeneticsReference resolveReference(const std::string& name, const EntryList& entries, bool inDS) {
    if (name.empty()) return {};
    const std::string pattern = toUtf8(name) + ".gen";
    std::map<std::string, const GenomeEntry*> remembered;
    for (const GenomeEntry* entry : entries) {
        if (!wildcardMatch(pattern, entry->fileName)) continue;
        auto [it, added] = remembered.try_emplace(toLowerAscii(entry->fileName), entry);
        if (added) continue;
        const GenomeEntry* kept = it->second;
        if (kept->inDS == entry->inDS) {
            if (!sameSlots(*kept, entry->slots, entry->chosenSlot)) return {};
        } else if (entry->inDS == inDS) {
            // The games may be listed in either order: a copy from the agent's own game displaces
            // one kept from the other game, and is not displaced by it.
            it->second = entry;
        }
    }
    if (remembered.empty()) return {};
    const GenomeEntry* first = remembered.begin()->second;
    // A pattern may match several names. If one file uses slot 5 and another slot 6, the egg's
    // slot cannot be told and nothing is returned.
    for (const auto& [key, entry] : remembered)
        if (!sameSlots(*entry, first->slots, first->chosenSlot)) return {};
    return {first->slots, first->chosenSlot};
}

// The value of the last string tag of exactly this name, or null.
const std::string* lastStringTag(const TagBlock& tags, std::string_view name) {
    const std::string* value = nullptr;
    for (const auto& [tagName, tagValue] : tags.stringTags)
        if (tagName == name) value = &tagValue;
    return value;
}

// A tag that is present but empty counts as missing, so an empty mother tag does not hide the
// single one.
bool hasText(const std::string* value) { return value && !value->empty(); }

std::vector<EggSlotRef> eggRefsOf(const fs::Path& agentFile, const std::string& eggName, ByteView data,
                                  const EntryList& entries, bool inDS) {
    std::vector<EggSlotRef> refs;
    const TagBlock tags = parseTagBlock(data);
    if (!tags.ok) return refs;

    GeneticsReference genetics;
    const std::string* mother = lastStringTag(tags, "Mother Genetics File");
    const std::string* father = lastStringTag(tags, "Father Genetics File");
    const std::string* single = lastStringTag(tags, "Genetics File");
    // The mother's tag takes precedence over the single one. A father given as well must resolve
    // to the same slots and chosen slot, or the genetics are dropped; a father without a mother is
    // not looked at.
    if (hasText(mother)) {
        genetics = resolveReference(*mother, entries, inDS);
        if (hasText(father) && resolveReference(*father, entries, inDS) != genetics) genetics = {};
    } else if (hasText(single)) {
        genetics = resolveReference(*single, entries, inDS);
    }

    // Each slot of the genome gets a reference, but only the chosen one is the egg's own. Slots 5
    // and 7 with 7 chosen give two references, with ownEgg set on 7 alone; without a chosen slot
    // it is set on neither.
    for (const SlotKey& key : genetics.slots)
        refs.push_back({agentFile, eggName, key.first, key.second, genetics.chosenSlot == key});
    if (!refs.empty()) return refs;

    // Without usable genetics the dependencies must serve. A lone slot is taken as the egg's own;
    // with several there is no telling which, so all lose the mark.
    for (const SlotKey& key : dependencySlotsOf(tags)) refs.push_back({agentFile, eggName, key.first, key.second, true});
    if (refs.size() > 1)
        for (EggSlotRef& ref : refs) ref.ownEgg = false;
    return refs;
}

// The pointers refer into entries, so the list must not outlive that vector or a change of its
// size.
EntryList pointersTo(const std::vector<GenomeEntry>& entries) {
    EntryList list;
    list.reserve(entries.size());
    for (const GenomeEntry& entry : entries) list.push_back(&entry);
    return list;
}

}  // namespace

// A folder that is missing or cannot be queried gives an empty list without a warning. Files that
// fail the probe are left out, and reported if warnings is not null.
std::vector<fs::Path> BreedScanner::findAgentFiles(const fs::Path& folder, std::vector<std::string>* warnings) {
    std::vector<fs::Path> found;
    std::error_code ec;
    const fs::Status st = fs::status(folder, ec);
    if (ec || !st.exists()) return found;

    std::string error;
    const bool complete = forEachRegularFileName(
        folder,
        [&](const std::string& name) {
            const fs::Path file = folder / name;
            if (!isAgentExtension(toLowerAscii(file.extension().string()))) return;
            const char* suffix = nullptr;
            switch (probeAgentFile(file)) {
                case Probe::HasEggs:
                    found.push_back(file);
                    return;
                case Probe::NoEggs:
                    return;
                case Probe::Unreadable:
                    suffix = "";
                    break;
                case Probe::Invalid:
                    suffix = " (invalid agent file)";
                    break;
                case Probe::Incomplete:
                    suffix = " (incomplete agent file)";
                    break;
            }
            if (warnings)
                warnings->push_back("Could not read agent " + file.string() + suffix +
                                    ". Breeds from this agent may be missing from the scan.");
        },
        error);
    if (!complete && warnings)
        warnings->push_back(folder.string() + " could not be fully read (" + error +
                            "). Some egg agents may be missing from the scan.");
    return found;
}

// Works in three passes whose order matters: FILE names give the artwork slots, genomes are scored
// against these, and eggs are resolved against the genomes.
AgentParseTask parseAgentFile(ScanInput input, const std::vector<GenomeEntry>& genomeEntries,
                              const GenomeEntriesByName& genomeEntriesByName, const DirectoryIndex& primaryIndex,
                              const DirectoryIndex& secondaryIndex) {
    AgentParseTask task;
    task.agentFile = std::move(input.path);
    task.inDS = input.inDS;

    // Eggs and genomes are all the scan reads; sprites and sounds are only named.
    PrayReadResult archive = readPrayFile(task.agentFile, [](std::string_view type, std::string_view name) {
        return type == "EGGS" || (type == "FILE" && lowerExtension(name) == ".gen");
    });
    task.message = std::move(archive.error);
    if (!archive.ok) return task;
    task.ok = true;
    task.truncated = archive.truncated;

    SlotInventory inventory;
    for (const PrayBlock& block : archive.blocks) {
        if (block.type != "FILE") continue;
        const std::string name = blockName(block);
        addToSlotInventory(inventory, name);
        const auto parsed = parseBreedFileName(name);
        // Overlay names go into the inventory above but do not make their slot one the agent
        // supplies artwork for.
        if (!parsed || !parsed->overlayPrefix.empty()) continue;
        if (isSpriteExtension(parsed->extension) || isBodyDataExtension(parsed->extension))
            task.breedFileSlots.insert({decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber});
    }

    const SlotScoreFunction score = agentSlotScore(task.breedFileSlots, inventory, primaryIndex, secondaryIndex);
    std::vector<GenomeEntry> agentEntries;
    std::set<std::size_t> replaced;
    const std::string agentName = task.agentFile.filename().string();
    for (const PrayBlock& block : archive.blocks) {
        if (!block.isFileWithExtension("gen")) continue;
        GenomeInfo genome = parseGenome(block.data);
        if (!genome.ok) continue;
        task.genes.insert(task.genes.end(), genome.genes.begin(), genome.genes.end());
        if (genome.hasDeclaredGenus) {
            if (task.hasGenus && task.genus != genome.declaredGenus) {
                task.genusConflict = true;
            } else if (!task.hasGenus) {
                task.hasGenus = true;
                task.genus = genome.declaredGenus;
            }
        }

        const std::string name = blockName(block);
        static const std::vector<std::size_t> none;
        const auto named = genomeEntriesByName.find(toLowerAscii(name));
        const std::vector<std::size_t>& candidates = named == genomeEntriesByName.end() ? none : named->second;
        const bool installedAlready = std::any_of(candidates.begin(), candidates.end(), [&](std::size_t i) {
            return i < genomeEntries.size() && fileHasContent(genomeEntries[i].path, block.data);
        });
        if (installedAlready) continue;

        const SlotReferenceSummary summary = summarizeSlotReferences(genome.genes, score);
        GenomeEntry entry;
        entry.fileName = name;
        entry.inDS = true;
        entry.slots.insert(summary.customSlots.begin(), summary.customSlots.end());
        entry.chosenSlot = summary.chosenSlot;
        if (candidates.empty()) {
            agentEntries.push_back(std::move(entry));
            continue;
        }

        // The agent's genome displaces the installed one when the agent has no artwork to
        // contradict it, or has artwork for the genome's chosen slot. With artwork for slot 5 and
        // a genome choosing slot 9, the eggs are resolved with the installed genome and the
        // warning speaks of wrong artwork.
        const bool replaces = task.breedFileSlots.empty() ||
                              (entry.chosenSlot && task.breedFileSlots.count(*entry.chosenSlot) != 0);
        for (std::size_t i : candidates) {
            if (i >= genomeEntries.size()) continue;
            const GenomeEntry& installed = genomeEntries[i];
            // Different bytes alone are no reason to warn, only different slots. The break below
            // keeps it to one warning per genome block, even when several installed files share
            // the name.
            if (sameSlots(installed, entry.slots, entry.chosenSlot)) continue;
            std::string warning = agentName + " includes " + entry.fileName + " for " +
                                  describeSlotReferences(entry.slots) + ". The installed genome uses " +
                                  describeSlotReferences(installed.slots);
            if (replaces)
                warning += ". Injecting the agent will replace the installed genome.";
            else
                warning += ", and the agent's artwork is for " + describeSlotReferences(task.breedFileSlots) +
                           ". Injecting the agent may make the breed use the wrong artwork.";
            task.warnings.push_back(std::move(warning));
            break;
        }
        if (replaces) {
            // Every installed entry of that name is put aside, whichever game it is in, so that
            // old and new slots cannot conflict in resolveReference.
            replaced.insert(candidates.begin(), candidates.end());
            agentEntries.push_back(std::move(entry));
        }
    }

    // Pointers are taken only now that agentEntries is complete; a later push_back could move its
    // elements and leave them dangling.
    EntryList eggGenomes;
    eggGenomes.reserve(genomeEntries.size() + agentEntries.size());
    for (std::size_t i = 0; i < genomeEntries.size(); ++i)
        if (!replaced.count(i)) eggGenomes.push_back(&genomeEntries[i]);
    for (const GenomeEntry& entry : agentEntries) eggGenomes.push_back(&entry);

    for (const PrayBlock* block : blocksOfType(archive, "EGGS")) {
        std::vector<EggSlotRef> refs = eggRefsOf(task.agentFile, blockName(*block), block->data, eggGenomes, task.inDS);
        task.eggRefs.insert(task.eggRefs.end(), refs.begin(), refs.end());
        const TagBlock tags = parseTagBlock(block->data);
        if (tags.ok) {
            // Recorded even when the genetics gave the slots, because linkSlotsByArtwork needs
            // them to pair the egg's slot with those it depends on.
            const std::set<SlotKey> slots = dependencySlotsOf(tags);
            task.dependencySlots.insert(slots.begin(), slots.end());
        }
    }
    return task;
}

std::vector<EggSlotRef> eggSlotRefs(const fs::Path& agentFile, const std::string& eggName, ByteView eggBlockData,
                                    const std::vector<GenomeEntry>& entries, bool inDS) {
    return eggRefsOf(agentFile, eggName, eggBlockData, pointersTo(entries), inDS);
}

GeneticsReference resolveGeneticsReference(const std::string& name, const std::vector<GenomeEntry>& entries, bool inDS) {
    return resolveReference(name, pointersTo(entries), inDS);
}

std::set<SlotKey> dependencySlotsOf(const TagBlock& tags) {
    std::set<SlotKey> slots;
    for (const auto& [name, value] : tags.stringTags) {
        // The test is case-sensitive: "Dependency 1" passes, while "Dependency Category 1" and
        // "Dependency Count" are skipped.
        if (name.find("Dependency") == std::string::npos || name.find("Category") != std::string::npos ||
            name.find("Count") != std::string::npos)
            continue;
        const auto parsed = parseBreedFileName(value);
        if (!parsed) continue;
        const Genus genus = decodeGenusSexDigit(parsed->genusSexDigit).genus;
        if (!isStockBreedSlot(genus, parsed->slotNumber)) slots.insert({genus, parsed->slotNumber});
    }
    return slots;
}

}  // namespace qv
