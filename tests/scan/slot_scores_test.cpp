/*
 * Checks the numbers that say how well a breed slot suits a set of body regions: 2 when a sprite
 * of one of the regions exists, 1 when the slot has only other counted artwork, 0 when it has
 * none. The first test indexes the folders of two games and puts the scan and rescan scores
 * through the same cases; the second adds the files an agent carries to the installed ones.
 */
#include "scan/slot_scores.h"

#include <gtest/gtest.h>

#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::TempDir;

// Only the images and body data folders are set, so files elsewhere in the tree play no part.
DirectoryIndex indexOf(const GameTree& game) {
    GameDirectories dirs;
    dirs.images = game.images();
    dirs.bodyData = game.bodyData();
    return indexGameFolders(dirs, {}, nullptr);
}

TEST(SlotScores, IndexedScoresCountSpritesOfTheRegionsFirst) {
    TempDir tmp;
    GameTree ds(tmp.path(), "Docking Station");
    GameTree c3(tmp.path(), "Creatures 3");
    // Norn slots 30 (code "1e") to 36 (code "24"), one situation per slot.
    ds.addBreedFiles({"m001e.c16",         // 30: tail sprite
                      "a001f.s16",         // 31: head .s16 only
                      "b0020.att",         // 32: body data only
                      "r0021.c16",         // 33: part r only
                      "over_a0022.c16"});  // 34: overlay only
    c3.addBreedFiles({"a0023.s32",         // 35: head in the secondary game
                      "d0024.att"});       // 36: body data in the secondary game
    const DirectoryIndex primary = indexOf(ds);
    const DirectoryIndex secondary = indexOf(c3);
    const SlotScoreFunction score = scanSlotScore(primary, secondary);
    const SlotScoreFunction rescan = rescanSlotScore(primary, secondary);

    struct Case {
        std::uint8_t slot;
        std::set<BodyRegion> regions;
        int expected;
    };
    // Slot 30 owns one tail sprite: asking for the tail gives 2, for the head alone 1, for both 2
    // since one matching region is enough, and for no region 1. Slots 33 and 34 stay at 0 because
    // part r and overlays do not count.
    const Case cases[] = {
        {30, {region::Tail}, 2},
        {30, {region::Head}, 1},
        {30, {region::Head, region::Tail}, 2},
        {30, {}, 1},
        {31, {region::Head}, 1},
        {32, {region::Body}, 1},
        {33, {region::Head}, 0},
        {34, {region::Head}, 0},
        {35, {region::Head}, 2},
        {35, {region::Body}, 1},
        {36, {region::Legs}, 1},
        {37, {region::Head}, 0},
    };
    for (const Case& c : cases) {
        // The cast prints the slot as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(score(genus::Norn, c.slot, c.regions), c.expected) << int(c.slot);
        EXPECT_EQ(rescan(genus::Norn, c.slot, c.regions), c.expected) << int(c.slot);
    }
    // Same slot number, other genus: the Norn tail sprite must not count.
    EXPECT_EQ(score(genus::Grendel, 30, {region::Tail}), 0);
}

TEST(SlotScores, AgentScoreAddsTheArtworkTheAgentCarries) {
    TempDir tmp;
    GameTree ds(tmp.path());
    ds.addBreedFiles({"a201e.c16", "b201f.att"});  // Ettin 30 head sprite, Ettin 31 body data
    const DirectoryIndex primary = indexOf(ds);
    const DirectoryIndex secondary;

    std::set<SlotKey> breedFileSlots{{genus::Geat, 40}, {genus::Geat, 41}};
    SlotInventory inventory;
    // The last two characters are the slot in hexadecimal: 28 is 40 and 29 is 41.
    addToSlotInventory(inventory, "c3028.c16");  // Geat 40 legs sprite
    addToSlotInventory(inventory, "c3029.att");  // Geat 41 legs body data
    const SlotScoreFunction score = agentSlotScore(breedFileSlots, inventory, primary, secondary);

    struct Case {
        Genus genus;
        std::uint8_t slot;
        std::set<BodyRegion> regions;
        int expected;
    };
    const Case cases[] = {
        {genus::Geat, 40, {region::Legs}, 2},  {genus::Geat, 40, {region::Head}, 1},
        {genus::Geat, 41, {region::Legs}, 1},  {genus::Geat, 42, {region::Legs}, 0},
        {genus::Ettin, 30, {region::Head}, 2}, {genus::Ettin, 30, {region::Arms}, 1},
        {genus::Ettin, 31, {region::Body}, 1}, {genus::Ettin, 32, {region::Body}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(score(c.genus, c.slot, c.regions), c.expected) << int(c.genus) << "/" << int(c.slot);
}

}  // namespace
}  // namespace qv
