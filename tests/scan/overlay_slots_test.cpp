/*
 * Builds small overlay folders and slot grids to pin down two passes that change a SlotGrid in
 * place. The first, addOverlayOnlySlots, turns overlay sprite file names into third-party slots,
 * or matches them against such slots already there. The second, pruneEmptySlots, clears
 * third-party slots that have nothing left to show and drops the links that pointed at them. The
 * tests fill a grid, run one pass over it and then read the cells back.
 */
#include "scan/overlay_slots.h"

#include <gtest/gtest.h>

#include "support/game_tree.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::TempDir;

BreedInfo record(Genus genus, std::uint8_t slot, BreedState state, std::string name = {}) {
    BreedInfo info;
    info.genus = genus;
    info.slot = slot;
    info.state = state;
    info.name = std::move(name);
    return info;
}

GameDirectories overlayFolderOf(const GameTree& tree) {
    GameDirectories dirs;
    dirs.overlayData = tree.overlayData();
    return dirs;
}

TEST(AddOverlayOnlySlotsTest, CustomOverlaysMakeOrExtendThirdPartySlots) {
    TempDir tmp;
    GameTree ds(tmp.path(), "Docking Station");
    GameTree c3(tmp.path(), "Creatures 3");
    // The letter before the extension gives the slot, counted from a as 0: over_c06g.c16 is slot
    // 6, u is 20 and v is 21. The name without the over_ prefix and the .att and .txt files must
    // not reach slot 6's list.
    for (const char* name : {"over_c06g.c16", "over_a00a.c16", "c06g.c16", "over_c06g.att", "over_c06g.txt",
                             "over_a04u.c16", "over_b04v.s16"})
        ds.add("Overlay Data", name);
    // Differs from the first game's over_c06g.c16 only in case, so it marks the slot as present in
    // C3 but is not listed again; the first spelling stays.
    c3.add("Overlay Data", "OVER_C06G.C16");
    c3.add("Overlay Data", "over_d06g.c16");

    SlotGrid grid;
    grid.set(genus::Norn, 20, record(genus::Norn, 20, BreedState::Official, "Stockish"));
    BreedInfo existing = record(genus::Norn, 21, BreedState::ThirdParty, "Keep");
    existing.files.overlayNames = {"OVER_B04V.S16"};
    grid.set(genus::Norn, 21, existing);
    AppSettings settings;
    settings.setCustomName(genus::Norn, 6, "Six");

    const GameDirectories primary = overlayFolderOf(ds), secondary = overlayFolderOf(c3);
    addOverlayOnlySlots(grid, primary, &secondary, settings);

    ASSERT_TRUE(grid.at(genus::Norn, 6));
    const BreedInfo& made = *grid.at(genus::Norn, 6);
    EXPECT_EQ(made.state, BreedState::ThirdParty);
    EXPECT_EQ(made.name, "Six");
    EXPECT_TRUE(made.isPrimarySlot);
    EXPECT_TRUE(made.presentInDS);
    EXPECT_TRUE(made.presentInC3);
    EXPECT_EQ(made.files.overlayNames, (std::vector<std::string>{"over_c06g.c16", "over_d06g.c16"}));

    // Slot 20 is official, so over_a04u.c16 is not added to it. Slot 21 already lists
    // over_b04v.s16 in capitals, so its list and its presentInDS flag stay as they were.
    EXPECT_TRUE(grid.at(genus::Norn, 20)->files.overlayNames.empty());
    const BreedInfo& extended = *grid.at(genus::Norn, 21);
    EXPECT_EQ(extended.files.overlayNames, (std::vector<std::string>{"OVER_B04V.S16"}));
    EXPECT_EQ(extended.name, "Keep");
    EXPECT_FALSE(extended.presentInDS);
    // over_a00a.c16 names slot 0, a stock Norn slot, and no third-party record may be made for it.
    EXPECT_FALSE(grid.at(genus::Norn, 0));

    // Only the secondary game's folder: presentInDS stays false; a missing folder is skipped.
    SlotGrid second;
    GameDirectories none;
    none.overlayData = tmp / "absent";
    addOverlayOnlySlots(second, none, &secondary, settings);
    EXPECT_FALSE(second.at(genus::Norn, 6)->presentInDS);
    EXPECT_TRUE(second.at(genus::Norn, 6)->presentInC3);
}

TEST(PruneEmptySlotsTest, ClearsOnlyThirdPartySlotsWithNothingToShow) {
    SlotGrid grid;
    const auto put = [&](std::uint8_t slot, BreedState state, const std::function<void(BreedInfo&)>& edit) {
        BreedInfo info = record(genus::Norn, slot, state);
        edit(info);
        grid.set(genus::Norn, slot, info);
    };
    put(30, BreedState::ThirdParty, [](BreedInfo&) {});  // borrowed by a genome only
    // Holds only a link, and is kept because slot 31 is in the set passed as the last argument.
    // The link itself goes, since slot 30 is cleared.
    put(31, BreedState::ThirdParty, [](BreedInfo& i) { i.linkSlot(genus::Norn, 30, false, false); });
    put(32, BreedState::ThirdParty, [](BreedInfo& i) { i.agentFiles.push_back({"a.agents", "A", true, true}); });
    put(33, BreedState::ThirdParty, [](BreedInfo&) {});
    put(34, BreedState::ThirdParty, [](BreedInfo& i) { i.extraGenomes.push_back({"x.gen", "", true}); });
    // Not third-party, so the pass leaves it in place although it holds nothing.
    put(35, BreedState::Empty, [](BreedInfo&) {});
    put(36, BreedState::ThirdParty, [](BreedInfo& i) {
        // ownEgg, the last flag, is false here and true in slot 32: an agent without it does not
        // keep a slot, and neither does a link.
        i.agentFiles.push_back({"b.agents", "B", true, false});
        i.linkSlot(genus::Norn, 31, false, false);
    });
    put(37, BreedState::ThirdParty, [](BreedInfo& i) { i.linkSlot(genus::Norn, 36, false, true); });
    put(38, BreedState::ThirdParty, [](BreedInfo& i) { i.files.otherSpriteNames = {"z04M.c16"}; });
    put(39, BreedState::ThirdParty, [](BreedInfo& i) { i.dsGenome = "own.gen"; });

    DirectoryIndex primary, secondary;
    primary.records[slotKey(genus::Norn, 33)].bodyData.set(0);
    primary.records[slotKey(genus::Norn, 36)];  // a record that holds nothing does not count
    secondary.records[slotKey(genus::Norn, 37)].overlayNames = {"over_a04L.c16"};

    pruneEmptySlots(grid, primary, secondary, {{genus::Norn, 31}});

    for (std::uint8_t slot : {30, 36}) EXPECT_FALSE(grid.at(genus::Norn, slot)) << int(slot);
    for (std::uint8_t slot : {31, 32, 33, 34, 35, 37, 38, 39}) EXPECT_TRUE(grid.at(genus::Norn, slot)) << int(slot);
    EXPECT_TRUE(grid.at(genus::Norn, 31)->linkedSlots.empty());
    EXPECT_TRUE(grid.at(genus::Norn, 37)->linkedSlots.empty());
}

}  // namespace
}  // namespace qv
