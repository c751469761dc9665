// A Docking Station and a Creatures 3 install holding one custom breed in Norn slot 30 ("1e"):
// genomes in both games, sprites and body data, an agent in My Agents, an exported creature, a
// saved world, and a second breed (Norn slot 50) whose head gene borrows slot 30.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../records/rollback_support.h"
#include "formats/genome.h"
#include "records/backup_policy.h"
#include "scan/slot_grid.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv::test {

inline constexpr std::uint8_t BreedSlot = 30;  // "1e"
inline constexpr std::uint8_t OtherSlot = 50;
inline constexpr std::uint8_t NewSlot = 40;  // "28"

// Head and body both point to the given slot, so a full move has to change both genes.
inline std::string breedGenome(std::uint8_t slot) {
    return genomeWithGenes({{region::Head, slot, 0}, {region::Body, slot, 0}});
}

// Reads the genes from the file, so the genome must already be on disk. The entry is marked as
// present in Docking Station only; the caller fills in file names and the other game.
inline BreedInfo breedFromGenome(std::uint8_t slot, const fs::Path& genomeFile) {
    BreedInfo b;
    b.genus = genus::Norn;
    b.slot = slot;
    b.state = BreedState::ThirdParty;
    b.appearanceGenes = readGenomeFile(genomeFile).genes;
    b.presentInDS = true;
    return b;
}

// The order of the members matters: they are initialised from top to bottom, and the later ones
// take their paths from dir or from the two game trees.
struct ReslotWorld {
    TempDir dir;
    ScopedTempFolder temp{dir / "tmp"};
    GameTree ds{dir.path(), "Docking Station"};
    GameTree c3{dir.path(), "Creatures 3"};
    GameDirectories dsDirs = gameDirectoriesOf(ds);
    GameDirectories c3Dirs = gameDirectoriesOf(c3);
    BackupPolicy backup{dir / "backups", true};
    SlotGrid grid;

    ReslotWorld() {
        // The temporary folder was already pointed at this path by the member above, so it has to
        // exist before a test needs it.
        std::filesystem::create_directories(dir / "tmp");
        ds.add("Genetics", "mybreed.gen", breedGenome(BreedSlot));
        ds.add("Genetics", "mybreed.gno", "notes");
        // Only the head uses slot 30. A move must change that gene and leave the body in slot 50.
        ds.add("Genetics", "other.gen", genomeWithGenes({{region::Head, BreedSlot, 0}, {region::Body, OtherSlot, 0}}));
        // Slot 60 is not part of the move. This genome, a003c.c16 (3c is 60) and zed.gen show
        // whether a reslot touches too much.
        ds.add("Genetics", "unrelated.gen", breedGenome(60));
        c3.add("Genetics", "mybreed.gen", breedGenome(BreedSlot));
        ds.add("Images", "a001e.c16", "head");
        ds.add("Images", "b001e.c16", "body");
        ds.add("Images", "a003c.c16", "another breed's head");
        ds.add("Body Data", "a001e.att", "head att");
        // This sprite exists only in Creatures 3, so a move that handled one game alone would
        // leave it behind.
        c3.add("Images", "b401e.c16", "c3 female body");
        // The slot is in this agent twice, in the name of the sprite block and in the genes of the
        // packed genome.
        std::string agent =
            PrayBuilder().block("FILE", "a001e.c16", "head").block("FILE", "mybreed.gen", breedGenome(BreedSlot)).str();
        ds.add("My Agents", "mybreed.agents", agent);
        ds.add("My Creatures", "Pet.creature", PrayBuilder().block("GENE", "pet", breedGenome(BreedSlot)).str());
        ds.add("My Creatures", "notes.txt", "not an export");
        writeBytes(ds.worlds() / "Home" / "Genetics" / "moe.gen", breedGenome(BreedSlot));
        writeBytes(ds.worlds() / "Home" / "Genetics" / "zed.gen", breedGenome(60));

        // Built only now because the genes are read back from the genome files written above.
        BreedInfo breed = breedFromGenome(BreedSlot, ds.genetics() / "mybreed.gen");
        breed.dsGenome = "mybreed.gen";
        breed.dsGenomeNotes = "mybreed.gno";
        breed.c3Genome = "mybreed.gen";
        breed.presentInC3 = true;
        breed.agentFiles.push_back({"mybreed.agents", "My Breed", true, true});
        breed.creatureFiles.push_back("Pet.creature");
        grid.set(genus::Norn, BreedSlot, breed);
        BreedInfo other = breedFromGenome(OtherSlot, ds.genetics() / "other.gen");
        other.dsGenome = "other.gen";
        grid.set(genus::Norn, OtherSlot, other);
    }

    // The simplest move: one mapping within the Norn genus, from slot 30 to the given slot.
    std::vector<GenusSlotMapping> move(std::uint8_t to = NewSlot) const {
        return {{genus::Norn, BreedSlot, genus::Norn, to, std::nullopt}};
    }
    TreeSnapshot snapshot() const {
        TreeSnapshot both = snapshotTree(ds.root());
        // The prefix keeps the games apart. Both hold a mybreed.gen in Genetics, and without it
        // one could hide a change in the other.
        for (const auto& [path, content] : snapshotTree(c3.root()).entries) both.entries["C3/" + path] = content;
        return both;
    }
};

}  // namespace qv::test
