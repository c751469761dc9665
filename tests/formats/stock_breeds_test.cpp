/*
 * Pins the stock breeds by genus and slot, the names of their overlay files and the text that
 * describes a list of slots. A slot without a stock breed gives an empty name, and an unknown
 * genus number gives an empty table.
 */
#include "formats/stock_breeds.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(StockBreeds, SlotsAndNames) {
    struct Case {
        Genus genus;
        int slot;
        std::string name;  // "" for a slot that is not stock
    };
    const Case cases[] = {
        {genus::Norn, 0, "Bruin"},
        {genus::Norn, 3, "ChiChi"},
        {genus::Norn, 5, "Bondi"},
        {genus::Norn, 6, ""},
        {genus::Norn, 7, "Treehugger"},
        {genus::Norn, 14, "Harlequin"},
        {genus::Norn, 15, ""},
        {genus::Grendel, 0, "Jungle"},
        {genus::Grendel, 1, "Banshee"},
        {genus::Grendel, 2, ""},
        {genus::Ettin, 0, "Desert Ettin"},
        {genus::Ettin, 1, ""},
        {genus::Geat, 0, ""},
        {genus::Geat, 1, ""},
        {4, 0, ""},
        {255, 0, ""},
    };
    for (const auto& c : cases) {
        const auto slot = static_cast<std::uint8_t>(c.slot);
        EXPECT_EQ(isStockBreedSlot(c.genus, slot), !c.name.empty()) << int(c.genus) << "/" << c.slot;
        EXPECT_EQ(stockBreedName(c.genus, slot), c.name) << int(c.genus) << "/" << c.slot;
    }
    // Slots 0 to 14 without the gap at 6 make 14 Norns; two Grendels and one Ettin bring the sum
    // to 17.
    EXPECT_EQ(stockBreedTable(genus::Norn).size() + stockBreedTable(genus::Grendel).size() +
                  stockBreedTable(genus::Ettin).size(),
              17u);
    EXPECT_TRUE(stockBreedTable(genus::Geat).empty());
    EXPECT_TRUE(stockBreedTable(9).empty());
    EXPECT_EQ(stockBreedTable(genus::Norn).rbegin()->first, 14);
}

TEST(StockBreeds, OverlayNames) {
    // The letters a to q make 17, so over_q00a.c16 is still a stock name and over_r00a.c16 falls
    // just outside.
    EXPECT_EQ(stockOverlayNames().size(), 17u);
    for (const char* name : {"over_a00a.c16", "OVER_Q00A.C16", "over_h00a.c16"})
        EXPECT_TRUE(isStockOverlayName(name)) << name;
    for (const char* name :
         {"over_r00a.c16", "over_a00b.c16", "over_a00a.s16", "over1_a00a.c16", "a00a.c16", "x/over_a00a.c16", ""})
        EXPECT_FALSE(isStockOverlayName(name)) << name;
}

TEST(StockBreeds, DescribeSlotReferences) {
    EXPECT_EQ(describeSlotReferences({}), "no breed slot");
    // Norn comes first in the text although Ettin is passed first. Slots up to 25 show as a
    // letter, higher ones as hex: 27 is 1B.
    EXPECT_EQ(describeSlotReferences({{genus::Ettin, 27}, {genus::Norn, 0}}), "Norn A (0), Ettin 1B (27)");
    EXPECT_EQ(describeSlotReferences({{genus::Geat, 254}}), "Geat FE (254)");
    EXPECT_EQ(describeSlotReferences({{7, 25}}), "Unknown Z (25)");
}

}  // namespace
}  // namespace qv
