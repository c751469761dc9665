// The in-memory picture of every breed slot: four genera by 256 cells (slot 255 is never filled),
// each empty or holding one BreedInfo record. Nothing here fails except allocation when a grid is
// built; set and clear ignore the reserved slot 255.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/breed_file_set.h"
#include "formats/genome.h"
#include "formats/genus.h"

namespace qv {

enum class BreedState : std::int32_t {
    Empty = 0,
    Official = 1,
    ThirdParty = 2,
};

// "Available", "Official", "Third-Party", or "Unknown" for any other value.
const char* breedStateLabel(BreedState state);

// A genome file of the slot beyond its DS and C3 genomes.
struct GenomeFileEntry {
    std::string fileName;
    std::string notesName;  // the ".gno" beside it, or empty
    bool inDS = true;       // false: the C3 Genetics folder
    bool operator==(const GenomeFileEntry&) const = default;
};

// A file in a My Agents folder that carries an egg of the breed.
struct AgentFileEntry {
    std::string fileName;
    std::string displayName;  // the name of the agent's egg
    bool inDS = true;
    bool ownEgg = false;  // the egg's breed belongs to this slot rather than borrowing its artwork
    bool operator==(const AgentFileEntry&) const = default;
};

// Another slot of the same breed. Both flags false: one genome spans both slots.
struct LinkedSlot {
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
    bool byInstallRecord = false;
    bool byArtwork = false;
    bool operator==(const LinkedSlot&) const = default;
};

struct BreedInfo {
    std::uint8_t slot = 0;
    Genus genus = genus::Norn;
    BreedState state = BreedState::Empty;
    std::string name;
    std::string dsGenome;
    std::string c3Genome;
    std::string dsGenomeNotes;
    std::string c3GenomeNotes;
    std::vector<AppearanceGene> appearanceGenes;
    bool hasDeclaredGenus = false;
    Genus declaredGenus = genus::Norn;
    std::vector<GenomeFileEntry> extraGenomes;
    BreedFileSet files;
    std::vector<AgentFileEntry> agentFiles;
    std::vector<std::string> creatureFiles;
    bool presentInDS = false;
    bool presentInC3 = false;
    std::vector<LinkedSlot> linkedSlots;
    bool isPrimarySlot = false;

    // Adds an agent entry, or ORs ownEgg into the entry of the same fileName and inDS.
    void addAgentFile(const AgentFileEntry& entry);
    // Links another slot, or sets the given flags on an existing link to it.
    void linkSlot(Genus linkedGenus, std::uint8_t linkedSlot, bool byInstallRecord, bool byArtwork);
    // Trims the spare capacity of the record's lists; a list that cannot be copied stays as it is.
    void compact();
};

// The name a breed is shown under: its name, its first agent's egg name, its DS genome, its C3
// genome, then its first extra genome's file name.
std::string displayNameOf(const BreedInfo& info);

class SlotGrid {
public:
    using Cell = std::optional<BreedInfo>;
    static constexpr int CellsPerGenus = 256;

    SlotGrid();
    SlotGrid(SlotGrid&&) noexcept = default;
    SlotGrid& operator=(SlotGrid&&) noexcept = default;
    SlotGrid(const SlotGrid&) = delete;
    SlotGrid& operator=(const SlotGrid&) = delete;
    ~SlotGrid() = default;

    // Genus 1-3 select their tables; every other value selects the Norn table.
    Cell& at(Genus genus, unsigned char slot);
    const Cell& at(Genus genus, unsigned char slot) const;
    void set(Genus genus, unsigned char slot, const BreedInfo& info);
    void clear(Genus genus, unsigned char slot);
    // Slots 0-254, ascending, that are empty or hold a record in state Empty.
    std::vector<std::uint8_t> freeSlots(Genus genus) const;
    void compact();

    // Takes the tables and referenced slots of a freshly scanned grid, then trims the records.
    void replaceWith(SlotGrid&& scanned);

private:
    std::unique_ptr<Cell[]>& tableOf(Genus genus);
    const std::unique_ptr<Cell[]>& tableOf(Genus genus) const;

    std::unique_ptr<Cell[]> norn_;
    std::unique_ptr<Cell[]> grendel_;
    std::unique_ptr<Cell[]> ettin_;
    std::unique_ptr<Cell[]> geat_;

public:
    // Every (genus, slot) an appearance gene of a scanned genome names, slot 255 left out.
    std::set<SlotKey> referencedSlots;
};

}  // namespace qv
