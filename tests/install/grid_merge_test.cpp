/*
 * Merges the record of a newly installed breed into a slot grid and checks what the cell holds
 * afterwards. The outcome depends on the cell: an empty custom slot takes the record, a filled one
 * combines both, and an official breed keeps its look but gains genomes, agents and creatures.
 * Several merges run on one grid, so later expectations build on earlier calls.
 */
#include "install/grid_merge.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr std::uint8_t Custom = 40;  // no stock breed lives here
constexpr std::uint8_t Stock = 0;    // Norn A, an official slot

BreedInfo installed(const std::string& name, const std::string& genome) {
    BreedInfo b;
    b.slot = Custom;
    b.state = BreedState::ThirdParty;
    b.name = name;
    b.dsGenome = genome;
    // Swaps the last four characters for the notes extension, spotty.gen giving spotty.gno, so a
    // genome name needs a dot and three letters at its end.
    b.dsGenomeNotes = genome.empty() ? "" : genome.substr(0, genome.size() - 4) + ".gno";
    b.appearanceGenes = {{0, region::Head, Custom, genus::Norn}};
    b.files.sprites.set(3);
    b.files.overlayNames = {"over_a0Ha.c16"};
    b.agentFiles = {{"breed.agents", "Egg", true, true}};
    b.creatureFiles = {"pet.creature"};
    b.linkedSlots = {{genus::Norn, 41, true, false}};
    b.presentInDS = true;
    return b;
}

TEST(MergeInstalledBreed, FillsEmptyCellsButNeverAnEmptyOfficialOrTheReservedSlot) {
    SlotGrid grid;
    const BreedInfo b = installed("Spotty", "spotty.gen");
    mergeInstalledBreed(grid, genus::Norn, Custom, b);
    ASSERT_TRUE(grid.at(genus::Norn, Custom));
    EXPECT_EQ(grid.at(genus::Norn, Custom)->name, "Spotty");
    EXPECT_EQ(grid.at(genus::Norn, Custom)->state, BreedState::ThirdParty);
    mergeInstalledBreed(grid, genus::Norn, Stock, b);
    EXPECT_FALSE(grid.at(genus::Norn, Stock));
    mergeInstalledBreed(grid, genus::Norn, ReservedSlot, b);
    EXPECT_FALSE(grid.at(genus::Norn, ReservedSlot));
    // This record is present in the grid and has a name, so a check for presence alone would
    // wrongly keep it.
    BreedInfo stale;
    stale.name = "stale";
    grid.set(genus::Geat, Custom, stale);  // an empty-state record is replaced
    mergeInstalledBreed(grid, genus::Geat, Custom, b);
    EXPECT_EQ(grid.at(genus::Geat, Custom)->name, "Spotty");
}

TEST(MergeInstalledBreed, ACustomBreedGainsWhatTheInstallBrought) {
    SlotGrid grid;
    mergeInstalledBreed(grid, genus::Norn, Custom, installed("Spotty", "spotty.gen"));

    // The same breed again: one agent and one genome, but genes and creatures twice.
    mergeInstalledBreed(grid, genus::Norn, Custom, installed("", "spotty.gen"));
    const BreedInfo& same = *grid.at(genus::Norn, Custom);
    // The second record has a blank name, which must not overwrite the known one.
    EXPECT_EQ(same.name, "Spotty");
    EXPECT_EQ(same.agentFiles.size(), 1u);
    EXPECT_TRUE(same.extraGenomes.empty());
    EXPECT_EQ(same.appearanceGenes.size(), 2u);
    EXPECT_EQ(same.creatureFiles.size(), 2u);
    EXPECT_EQ(same.linkedSlots.size(), 1u);

    // Another breed: its genome becomes an extra entry, its name wins, names merge ignoring case.
    BreedInfo other = installed("Stripy", "stripy.gen");
    other.files.sprites.set(4);
    other.files.overlayNames = {"OVER_A0HA.C16", "over_b0Ha.c16"};
    other.agentFiles = {{"stripy.agents", "Egg 2", true, true}};
    // Norn 41 is already linked with other flags, and Grendel 41 shares just the slot number.
    // Matching on genus and slot gives two links; comparing the flags too would give three.
    other.linkedSlots = {{genus::Norn, 41, false, true}, {genus::Grendel, 41, false, true}};
    other.presentInC3 = true;
    mergeInstalledBreed(grid, genus::Norn, Custom, other);
    const BreedInfo& merged = *grid.at(genus::Norn, Custom);
    EXPECT_EQ(merged.name, "Stripy");
    // The main genome stays with the breed that came first, although the name is now the
    // newcomer's.
    EXPECT_EQ(merged.dsGenome, "spotty.gen");
    EXPECT_EQ(merged.extraGenomes, (std::vector<GenomeFileEntry>{{"stripy.gen", "stripy.gno", true}}));
    EXPECT_TRUE(merged.files.sprites.test(3) && merged.files.sprites.test(4));
    // The spelling already stored is kept for a name that differs in case alone.
    EXPECT_EQ(merged.files.overlayNames, (std::vector<std::string>{"over_a0Ha.c16", "over_b0Ha.c16"}));
    EXPECT_EQ(merged.agentFiles.size(), 2u);
    ASSERT_EQ(merged.linkedSlots.size(), 2u);
    EXPECT_TRUE(merged.linkedSlots[0].byInstallRecord);  // the known link keeps its flags
    EXPECT_TRUE(merged.presentInDS && merged.presentInC3);
}

// The stock cell starts without a genome, so the first merge fills dsGenome and the second goes to
// extraGenomes.
TEST(MergeInstalledBreed, AStockBreedKeepsItsOwnPictureAndGainsGenomesAndAgents) {
    SlotGrid grid;
    BreedInfo bruin;
    bruin.slot = Stock;
    bruin.state = BreedState::Official;
    bruin.name = "Bruin";
    bruin.files.sprites.set(1);
    grid.set(genus::Norn, Stock, bruin);

    mergeInstalledBreed(grid, genus::Norn, Stock, installed("Spotty", "spotty.gen"));
    mergeInstalledBreed(grid, genus::Norn, Stock, installed("", "second.gen"));
    const BreedInfo& cell = *grid.at(genus::Norn, Stock);
    EXPECT_EQ(cell.name, "Bruin");
    EXPECT_EQ(cell.state, BreedState::Official);
    // The incoming records carry sprite 3 and an overlay; neither may reach the stock files.
    EXPECT_EQ(cell.files, bruin.files);
    EXPECT_TRUE(cell.appearanceGenes.empty());
    EXPECT_TRUE(cell.linkedSlots.empty());
    EXPECT_EQ(cell.dsGenome, "spotty.gen");
    EXPECT_EQ(cell.dsGenomeNotes, "spotty.gno");
    EXPECT_TRUE(cell.presentInDS);
    EXPECT_EQ(cell.extraGenomes, (std::vector<GenomeFileEntry>{{"second.gen", "second.gno", true}}));
    // Both merges bring the same agent, which is listed once, while the creature is appended each
    // time.
    EXPECT_EQ(cell.agentFiles.size(), 1u);
    EXPECT_EQ(cell.creatureFiles.size(), 2u);
}

}  // namespace
}  // namespace qv
