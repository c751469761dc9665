/*
 * Checks how source slots are gathered from genes and then completed from sprite file names, and
 * which slots of a genus are offered as targets. The gene counts feed the first list, and that
 * list plus a file inventory gives the longer one, so the first test runs the two steps in that
 * order. The second test fills a grid for one genus and reads the offered slots back by position.
 */
#include "plan/target_slots.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

AppearanceGene gene(BodyRegion region, std::uint8_t slot, Genus genus = genus::Norn) {
    return {0, region, slot, genus};
}

TEST(SourceSlots, MostGenesFirstThenSlotsKnownOnlyFromFiles) {
    std::vector<AppearanceGene> genes;
    // Nine genes cycle through region values 0, 1 and 2, so slot 30 gets a count of 9 but three
    // distinct regions.
    for (int i = 0; i < 9; ++i) genes.push_back(gene(static_cast<BodyRegion>(i % 3), 30));
    for (int i = 0; i < 3; ++i) genes.push_back(gene(region::Tail, 2));
    genes.push_back(gene(region::Hair, 50, genus::Grendel));
    genes.push_back(gene(region::Hair, 40));
    genes.push_back(gene(region::Head, 255));  // names no slot
    const std::vector<PackageSourceSlot> fromGenes = genomeSourceSlots(genes);
    const std::vector<PackageSourceSlot> expected = {
        {genus::Norn, 30, 9, {region::Head, region::Body, region::Legs}},
        {genus::Norn, 2, 3, {region::Tail}},
        {genus::Norn, 40, 1, {region::Hair}},  // equal counts keep (genus, slot) order
        {genus::Grendel, 50, 1, {region::Hair}},
    };
    EXPECT_EQ(fromGenes, expected);

    SlotInventory inventory;
    for (const char* name : {"a0050.c16",               // Norn 80: one file
                             "a0046.s16", "b0046.s16",  // Norn 70: no region
                             "a0020.att", "b0020.att",  // Norn 32: two files
                             "a0060.c16", "b0060.c16",  // Norn 96: two files
                             "a001e.c16"})              // Norn 30: named by genes
        addToSlotInventory(inventory, name);
    std::vector<PackageSourceSlot> complete = expected;
    // Slots 32 and 96 have two files each and come before 80 with one; the tie keeps slot order.
    // 70 is left out, and 30 is already listed from the genes.
    complete.push_back({genus::Norn, 32, 0, {}});
    complete.push_back({genus::Norn, 96, 0, {}});
    complete.push_back({genus::Norn, 80, 0, {}});
    EXPECT_EQ(completeSourceSlots(fromGenes, inventory), complete);
    EXPECT_EQ(completeSourceSlots(fromGenes, SlotInventory{}), expected);
}

TEST(TargetSlotCandidates, FreeAndThirdPartySlotsButNeverOfficialOnes) {
    SlotGrid grid;
    for (int s = 0; s < SlotCount; ++s) {
        BreedInfo info;
        info.slot = static_cast<std::uint8_t>(s);
        info.state = s < 15 ? BreedState::Official : BreedState::ThirdParty;
        grid.set(genus::Norn, info.slot, info);
    }
    grid.set(genus::Norn, 20, BreedInfo{});  // a record in the empty state is a free slot
    grid.clear(genus::Norn, 21);
    grid.clear(genus::Norn, 22);
    grid.referencedSlots = {{genus::Norn, 21}, {genus::Grendel, 22}};

    // Slots 0 to 14 are dropped and 30 is excluded, so a slot sits at index slot - 15 up to 29 and
    // at slot - 16 from 31 on.
    const std::vector<TargetSlotCandidate> candidates = targetSlotCandidates(grid, genus::Norn, {{genus::Norn, 30}});
    ASSERT_EQ(candidates.size(), 239u);  // 255 slots, less 15 official and the one left out
    EXPECT_EQ(candidates.front(), (TargetSlotCandidate{15, false, false}));
    EXPECT_EQ(candidates[5], (TargetSlotCandidate{20, true, false}));
    EXPECT_EQ(candidates[6], (TargetSlotCandidate{21, true, true}));
    EXPECT_EQ(candidates[7], (TargetSlotCandidate{22, true, false}));  // referenced only as a Grendel slot
    EXPECT_EQ(candidates[14].slot, 29);
    EXPECT_EQ(candidates[15].slot, 31);
    EXPECT_EQ(candidates.back().slot, 254);

    // Nothing was set for this genus, so each slot counts as free.
    const std::vector<TargetSlotCandidate> geats = targetSlotCandidates(grid, genus::Geat, {});
    ASSERT_EQ(geats.size(), 255u);
    EXPECT_EQ(geats.back(), (TargetSlotCandidate{254, true, false}));
}

}  // namespace
}  // namespace qv
