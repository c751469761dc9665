/*
 * Checks the warning texts for breeds whose look changes in a move. The moved breed gets a text of
 * its own, placed first, and the other breeds share a single text.
 */
#include "reslot/reslot_appearance.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

AffectedBreed breedAt(std::uint8_t slot, std::string name, bool moved) {
    // The body loses its artwork: one sentence of description.
    return {genus::Norn, slot, std::move(name), moved, {{'b', 0, SlotKey{0, slot}, std::nullopt}}};
}

TEST(AppearanceChangeWarnings, MovedBreedFirstThenOtherBreedsTogether) {
    SlotGrid grid;
    const std::string lost = "\nThe body will no longer be drawn.";
    EXPECT_TRUE(appearanceChangeWarnings({}, grid).empty());
    EXPECT_EQ(appearanceChangeWarnings({breedAt(40, "", true)}, grid),
              std::vector<std::string>{"This breed will look different after the move." + lost});
    // The moved breed is passed second but reported first, and its name "Mine" is not repeated. A
    // breed without a name is shown by its slot alone, 26 being 1A.
    EXPECT_EQ(appearanceChangeWarnings({breedAt(26, "", false), breedAt(40, "Mine", true)}, grid),
              (std::vector<std::string>{"This breed will look different after the move." + lost,
                                        "Another installed breed will also look different.\n\nNorn 1A (26)" + lost}));
    std::vector<AffectedBreed> six;
    // Slots 30 to 35 make six breeds. Five are described, ending with 34 (hexadecimal 22), and the
    // sixth is only counted.
    for (std::uint8_t s = 30; s < 36; ++s) six.push_back(breedAt(s, "B", false));
    std::vector<std::string> texts = appearanceChangeWarnings(six, grid);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].starts_with("6 other installed breeds will also look different.\n\nB (Norn 1E (30))" + lost));
    EXPECT_TRUE(texts[0].ends_with("B (Norn 22 (34))" + lost + "\n\n1 more.")) << texts[0];
}

}  // namespace
}  // namespace qv
