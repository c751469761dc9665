/*
 * Tests which slot supplies a body part when the asked one has no file for it, and which breeds
 * change appearance when files move between slots. Helpers build an inventory from bare file names
 * and a grid of hand-made breeds; the tests pass both with a list of moves to appearanceFallbacks,
 * then compare the affected breeds and the sentences describing them. Fallback rows read part,
 * kind, slot before, slot after.
 */
#include "plan/appearance_fallbacks.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr SlotKey N(std::uint8_t slot) { return {genus::Norn, slot}; }
constexpr SlotKey G(std::uint8_t slot) { return {genus::Grendel, slot}; }

SlotInventory inventoryOf(std::initializer_list<const char*> names) {
    SlotInventory inventory;
    for (const char* name : names) addToSlotInventory(inventory, name);
    return inventory;
}

// Returns the breed stored in the grid, not the local copy, so a test can still change its flags
// and links. The breed is marked as a primary slot only if it was given genes.
BreedInfo& putBreed(SlotGrid& grid, SlotKey key, std::vector<AppearanceGene> genes, std::string name = {}) {
    BreedInfo info;
    info.genus = key.first;
    info.slot = key.second;
    info.state = BreedState::ThirdParty;
    info.name = std::move(name);
    info.appearanceGenes = std::move(genes);
    info.isPrimarySlot = !info.appearanceGenes.empty();
    grid.set(key.first, key.second, info);
    return *grid.at(key.first, key.second);
}

// AppearanceGene takes the slot before the genus, the reverse of SlotKey.
AppearanceGene gene(BodyRegion region, SlotKey key) { return {0, region, key.second, key.first}; }

GenusSlotMapping move(SlotKey from, SlotKey to) { return {from.first, from.second, to.first, to.second, {}}; }

TEST(AppearanceFallbacks, NearestSlotWithPart) {
    // The first character is the part, the second the genus and the last the slot counted from a:
    // a00f is Norn 5, a30a is Geat 0. Kind 0 looks for .c16 sprites, kind 1 for .att body data.
    const SlotInventory inventory = inventoryOf({"a00f.c16", "a00m.c16", "b00a.att", "a30a.c16"});
    struct Case {
        Genus genus;
        std::uint8_t slot;
        char part;
        int kind;
        std::optional<SlotKey> expected;
    } cases[] = {
        {genus::Norn, 10, 'a', 0, N(5)},                    // 5 scores 5, 12 scores 12
        {genus::Norn, 12, 'a', 0, N(12)},                   // the asked slot scores 0
        {genus::Norn, 3, 'a', 0, N(5)},                     // 5 scores 2
        {genus::Norn, 10, 'b', 1, N(0)},                    // body data
        {genus::Norn, 10, 'b', 0, std::nullopt},            // no body sprite anywhere
        {genus::Geat, 0, 'a', 0, SlotKey{genus::Geat, 0}},  // genus counts first
        {genus::Grendel, 0, 'a', 0, N(5)},                  // Norn 5: 1*256+5 beats Geat 0: 3*256
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestSlotWithPart(inventory, c.genus, c.slot, c.part, c.kind), c.expected)
            << int(c.genus) << " " << int(c.slot) << " " << c.part;
    EXPECT_EQ(nearestSlotWithPart(inventoryOf({"a00m.c16", "a00n.c16"}), genus::Norn, 10, 'a', 0), N(12));
}

TEST(AppearanceFallbacks, PartsThatComeFromAnotherSlotAfterTheMove) {
    SlotGrid grid;
    // The breed draws its head (and, lacking tail genes, its tail) from Norn 5, which has none.
    putBreed(grid, N(20), {gene(region::Head, N(5))}, "Twenty");
    putBreed(grid, N(30), {});  // no genes: never affected
    const SlotInventory current = inventoryOf({"a00d.c16", "m00d.c16", "a00j.c16", "m00j.c16"});

    // Slot 3's files follow it: the head is still drawn from where they went.
    EXPECT_TRUE(appearanceFallbacks(grid, inventoryOf({"a00d.c16", "m00d.c16"}), {move(N(3), N(40))}).empty());
    // A slot mapped to itself changes nothing, and neither does the empty list below.
    EXPECT_TRUE(appearanceFallbacks(grid, current, {move(N(9), N(9)), move(N(3), N(3))}).empty());
    EXPECT_TRUE(appearanceFallbacks(grid, current, {}).empty());

    // Slot 9's files arrive at slot 4, nearer to 5 than slot 3.
    const std::vector<AffectedBreed> affected = appearanceFallbacks(grid, current, {move(N(9), N(4))});
    // Slot 3 was the nearest to Norn 5, two away; the files arriving at slot 4 are one away. The
    // flag is false because Norn 20 itself is not moved.
    const std::vector<AffectedBreed> expected = {
        {genus::Norn, 20, "Twenty", false, {{'a', 0, N(3), N(4)}, {'m', 0, N(3), N(4)}}}};
    EXPECT_EQ(affected, expected);
    EXPECT_EQ(fallbackDescription(affected[0], grid),
              "\nThe head and tail root will use artwork from Magma (Norn E (4)) instead of ChiChi (Norn D (3)).");
}

TEST(AppearanceFallbacks, BreedsSpanningSlotsAndGenomeGenus) {
    SlotGrid grid;
    BreedInfo& borrowed = putBreed(grid, N(20), {gene(region::Head, N(21))}, "Borrower");
    borrowed.isPrimarySlot = false;
    borrowed.linkSlot(genus::Norn, 21, false, false);
    BreedInfo& own = putBreed(grid, N(21), {gene(region::Head, N(21)), gene(region::Legs, N(21))}, "Own");
    own.hasDeclaredGenus = true;
    own.declaredGenus = genus::Grendel;
    own.linkSlot(genus::Norn, 22, false, false);
    putBreed(grid, N(22), {});
    // Grendel 9's body moves to Grendel 2, nearer to Grendel 0 than Grendel 5; the breed has no
    // body gene, so its genome's genus draws the body from Grendel 0.
    const SlotInventory current = inventoryOf({"b10f.c16", "b10j.c16", "c00v.c16"});
    // The inventory has no file for Norn 22, so this mapping shifts no sprite.
    GenusSlotMapping legsOnly = move(N(22), N(60));
    legsOnly.regions = std::set<BodyRegion>{};
    const std::vector<AffectedBreed> affected =
        appearanceFallbacks(grid, current, {legsOnly, move(G(9), G(2)), move(N(21), N(50))});
    // Borrower also refers to Norn 21, yet the breed is reported once. Its legs sprite c00v
    // travels with it to Norn 50, and no head sprite exists before or after, which leaves only the
    // body.
    ASSERT_EQ(affected.size(), 1u);
    EXPECT_EQ(affected[0].genus, genus::Norn);
    EXPECT_EQ(affected[0].slot, 21);  // the slot whose genome is the breed's own
    EXPECT_EQ(affected[0].name, "Own");
    EXPECT_TRUE(affected[0].isMovedBreed);
    EXPECT_EQ(affected[0].fallbacks, (std::vector<PartFallback>{{'b', 0, G(5), G(2)}}));
}

TEST(AppearanceFallbacks, DescriptionsAndLabels) {
    SlotGrid grid;
    putBreed(grid, N(26), {}, "Snow");
    // The rows are not in output order: c, e, d come out as thigh, shin, foot, and the missing
    // attachment data comes last. Without a slot before, as for q, the sentence has no "instead
    // of"; without one after, the part is lost.
    AffectedBreed breed{genus::Norn,
                        26,
                        "Snow",
                        true,
                        {{'c', 0, N(3), N(26)},
                         {'e', 0, N(3), N(26)},
                         {'d', 0, N(3), N(26)},
                         {'b', 1, N(3), {}},
                         {'b', 0, N(3), {}},
                         {'q', 0, {}, N(27)},
                         {'z', 0, {}, N(27)}}};
    EXPECT_EQ(fallbackDescription(breed, grid),
              "\nThe hair will use artwork from Norn 1B (27)."
              "\nThe body will no longer be drawn."
              "\nThe left thigh, left shin and left foot will use artwork from Snow (Norn 1A (26)) instead of ChiChi "
              "(Norn D (3))."
              "\nThe body will have no attachment data.");
    // Kind 1 is worded as positioning where kind 0 is artwork.
    breed.fallbacks = {{'i', 1, N(3), N(26)}};
    EXPECT_EQ(fallbackDescription(breed, grid),
              "\nThe left humerus will use positioning from Snow (Norn 1A (26)) instead of ChiChi (Norn D (3)).");
    breed.fallbacks.clear();
    EXPECT_EQ(fallbackDescription(breed, grid), "");

    // Slots 26, 27 and 254 are shown in hex, as 1A, 1B and FE, while slot 0 is the letter A. Norn
    // 27 and Geat 254 have no breed name, so their label is the slot alone.
    EXPECT_EQ(slotBreedLabel(N(27), grid), "Norn 1B (27)");
    EXPECT_EQ(slotBreedLabel(G(0), grid), "Jungle (Grendel A (0))");
    EXPECT_EQ(slotBreedLabel({genus::Geat, 254}, grid), "Geat FE (254)");
}

}  // namespace
}  // namespace qv
