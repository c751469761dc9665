/*
 * Keeps breed records in four heap tables of 256 optional cells, one table per genus. Lookups go
 * through tableOf and then index with an unsigned char, so no slot value can run past the table.
 * set and clear filter out the reserved slot, whereas at hands out that cell like any other. A
 * scanned grid is moved in whole by replaceWith, which then trims the records. A grid that was
 * moved from has lost its tables and must be given new ones by assignment before its cells are
 * used again.
 */
#include "scan/slot_grid.h"

#include <iterator>
#include <new>
#include <type_traits>

namespace qv {

namespace {

// Moving the elements cannot fail, so a failed allocation leaves the list exactly as it was.
template <class T>
void trimCapacity(std::vector<T>& list) {
    // A move that threw halfway would leave the source list partly emptied, so such element types
    // are rejected at compile time.
    static_assert(std::is_nothrow_move_constructible_v<T>);
    if (list.capacity() == list.size()) return;
    try {
        // The memory is obtained before the first element moves; after the swap, trimmed owns the
        // old buffer and frees it.
        std::vector<T> trimmed(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list.swap(trimmed);
    } catch (const std::bad_alloc&) {
    }
}

}  // namespace

const char* breedStateLabel(BreedState state) {
    switch (state) {
        case BreedState::Empty:
            return "Available";
        case BreedState::Official:
            return "Official";
        case BreedState::ThirdParty:
            return "Third-Party";
    }
    return "Unknown";
}

// ownEgg can only go from false to true: adding a file with false and then with true leaves one
// entry with true. The display name stays that of the first entry.
void BreedInfo::addAgentFile(const AgentFileEntry& entry) {
    for (AgentFileEntry& existing : agentFiles) {
        if (existing.fileName == entry.fileName && existing.inDS == entry.inDS) {
            existing.ownEgg = existing.ownEgg || entry.ownEgg;
            return;
        }
    }
    agentFiles.push_back(entry);
}

// Flags accumulate and are never reset here. The link is one-way, so the other slot's record needs
// its own call to point back.
void BreedInfo::linkSlot(Genus linkedGenus, std::uint8_t linkedSlot, bool byInstallRecord, bool byArtwork) {
    for (LinkedSlot& link : linkedSlots) {
        if (link.genus == linkedGenus && link.slot == linkedSlot) {
            link.byInstallRecord = link.byInstallRecord || byInstallRecord;
            link.byArtwork = link.byArtwork || byArtwork;
            return;
        }
    }
    linkedSlots.push_back({linkedGenus, linkedSlot, byInstallRecord, byArtwork});
}

void BreedInfo::compact() {
    trimCapacity(appearanceGenes);
    trimCapacity(extraGenomes);
    trimCapacity(agentFiles);
    trimCapacity(creatureFiles);
    trimCapacity(linkedSlots);
}

std::string displayNameOf(const BreedInfo& info) {
    if (!info.name.empty()) return info.name;
    // Only the first agent is asked; if its egg name is empty, the genome names are tried next,
    // even when a later agent has one.
    if (!info.agentFiles.empty() && !info.agentFiles.front().displayName.empty())
        return info.agentFiles.front().displayName;
    if (!info.dsGenome.empty()) return info.dsGenome;
    if (!info.c3Genome.empty()) return info.c3Genome;
    if (!info.extraGenomes.empty()) return info.extraGenomes.front().fileName;
    return {};
}

SlotGrid::SlotGrid()
    : norn_(std::make_unique<Cell[]>(CellsPerGenus)),
      grendel_(std::make_unique<Cell[]>(CellsPerGenus)),
      ettin_(std::make_unique<Cell[]>(CellsPerGenus)),
      geat_(std::make_unique<Cell[]>(CellsPerGenus)) {}

std::unique_ptr<SlotGrid::Cell[]>& SlotGrid::tableOf(Genus genus) {
    switch (genus) {
        case genus::Grendel:
            return grendel_;
        case genus::Ettin:
            return ettin_;
        case genus::Geat:
            return geat_;
        default:
            return norn_;
    }
}

const std::unique_ptr<SlotGrid::Cell[]>& SlotGrid::tableOf(Genus genus) const {
    // The other overload only selects a member and changes nothing, so the cast lets both share
    // one switch.
    return const_cast<SlotGrid*>(this)->tableOf(genus);
}

SlotGrid::Cell& SlotGrid::at(Genus genus, unsigned char slot) { return tableOf(genus)[slot]; }

const SlotGrid::Cell& SlotGrid::at(Genus genus, unsigned char slot) const { return tableOf(genus)[slot]; }

// Replaces the whole record, including its agent files and links; to add to a record, change it
// through at instead.
void SlotGrid::set(Genus genus, unsigned char slot, const BreedInfo& info) {
    if (slot == ReservedSlot) return;
    Cell& cell = at(genus, slot);
    if (cell)
        *cell = info;
    else
        cell.emplace(info);
}

void SlotGrid::clear(Genus genus, unsigned char slot) {
    if (slot == ReservedSlot) return;
    at(genus, slot).reset();
}

std::vector<std::uint8_t> SlotGrid::freeSlots(Genus genus) const {
    std::vector<std::uint8_t> free;
    const std::unique_ptr<Cell[]>& table = tableOf(genus);
    for (int slot = 0; slot < SlotCount; ++slot) {
        const Cell& cell = table[slot];
        if (!cell || cell->state == BreedState::Empty) free.push_back(static_cast<std::uint8_t>(slot));
    }
    return free;
}

void SlotGrid::compact() {
    for (std::unique_ptr<Cell[]>* table : {&norn_, &grendel_, &ettin_, &geat_}) {
        if (!*table) continue;  // a moved-from grid has no tables
        for (int slot = 0; slot < CellsPerGenus; ++slot) {
            Cell& cell = (*table)[slot];
            if (cell) cell->compact();
        }
    }
}

void SlotGrid::replaceWith(SlotGrid&& scanned) {
    *this = std::move(scanned);
    compact();
}

}  // namespace qv
