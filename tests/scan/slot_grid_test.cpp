/*
 * Checks SlotGrid, which holds at most one BreedInfo for each genus and slot, and the BreedInfo
 * helpers that merge, name and trim records. Breeds go in through set and are read back through
 * at, while freeSlots treats a cell with no record and one in the Empty state alike. The reserved
 * slot can be asked for but never holds a breed. A finished scan grid is moved into the shown one
 * by replaceWith, which throws away what was there before.
 */
#include "scan/slot_grid.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Slots 0 to SlotCount - 1 in rising order, the order freeSlots is expected to use. The counter is
// an int, so it cannot wrap round as an 8-bit one could.
std::vector<std::uint8_t> allUsableSlots() {
    std::vector<std::uint8_t> slots;
    for (int s = 0; s < SlotCount; ++s) slots.push_back(static_cast<std::uint8_t>(s));
    return slots;
}

BreedInfo thirdParty(Genus genus, std::uint8_t slot) {
    BreedInfo info;
    info.genus = genus;
    info.slot = slot;
    info.state = BreedState::ThirdParty;
    return info;
}

TEST(SlotGrid, FreshGridIsEmptyEverywhere) {
    SlotGrid grid;
    for (int g = 0; g < genus::Count; ++g) {
        // Goes through CellsPerGenus rather than SlotCount, so it covers the cells a genus has and
        // not just the slots a breed may use.
        for (int s = 0; s < SlotGrid::CellsPerGenus; ++s)
            EXPECT_FALSE(grid.at(static_cast<Genus>(g), static_cast<unsigned char>(s)).has_value()) << g << "/" << s;
        EXPECT_EQ(grid.freeSlots(static_cast<Genus>(g)), allUsableSlots());
    }
    EXPECT_TRUE(grid.referencedSlots.empty());
}

TEST(SlotGrid, ReservedSlotIsNeverFilledOrCleared) {
    SlotGrid grid;
    // Setting the reserved slot is ignored without an error, even when the record itself names a
    // valid slot.
    grid.set(genus::Ettin, ReservedSlot, thirdParty(genus::Ettin, 254));
    EXPECT_FALSE(grid.at(genus::Ettin, ReservedSlot).has_value());

    grid.set(genus::Ettin, 254, thirdParty(genus::Ettin, 254));
    // Slot 254 is the reserved slot's neighbour. Clearing the reserved slot must do nothing, and
    // must not reach the breed next to it.
    grid.clear(genus::Ettin, ReservedSlot);
    EXPECT_TRUE(grid.at(genus::Ettin, 254).has_value());
    grid.clear(genus::Ettin, 254);
    EXPECT_FALSE(grid.at(genus::Ettin, 254).has_value());
}

TEST(SlotGrid, GenusValuesSelectTables) {
    struct Case {
        Genus given;
        Genus table;
    };
    // Values from 4 up have no table of their own and use the Norn one. A genus byte of 255
    // therefore reads and writes Norn cells and does not index past the tables.
    for (const Case& c :
         {Case{genus::Norn, genus::Norn}, Case{genus::Grendel, genus::Grendel}, Case{genus::Ettin, genus::Ettin},
          Case{genus::Geat, genus::Geat}, Case{4, genus::Norn}, Case{7, genus::Norn}, Case{255, genus::Norn}}) {
        SlotGrid grid;
        grid.set(c.given, 3, thirdParty(c.table, 3));
        // Looks in all the tables, so a breed that also landed in a wrong one would be noticed.
        for (int g = 0; g < genus::Count; ++g)
            EXPECT_EQ(grid.at(static_cast<Genus>(g), 3).has_value(), g == c.table) << int(c.given) << " in " << g;
        EXPECT_TRUE(grid.at(c.given, 3).has_value());
    }
}

TEST(SlotGrid, FreeSlotsTakeEmptyRecordsButNotBreeds) {
    SlotGrid grid;
    // A record in the Empty state still fills its cell, but its slot counts as free.
    BreedInfo empty = thirdParty(genus::Geat, 2);
    empty.state = BreedState::Empty;
    BreedInfo official = thirdParty(genus::Geat, 5);
    official.state = BreedState::Official;
    grid.set(genus::Geat, 2, empty);
    grid.set(genus::Geat, 5, official);
    grid.set(genus::Geat, 254, thirdParty(genus::Geat, 254));

    std::vector<std::uint8_t> expected = allUsableSlots();
    // Only 5 (official) and 254 (third-party) are taken out; slot 2 stays in the list.
    std::erase(expected, 5);
    std::erase(expected, 254);
    EXPECT_EQ(grid.freeSlots(genus::Geat), expected);
    EXPECT_EQ(grid.freeSlots(genus::Norn), allUsableSlots());
}

TEST(SlotGrid, SetReplacesEveryFieldOfAnOccupiedCell) {
    // Fills nearly every field, so that anything set failed to overwrite would show up in the
    // checks below.
    BreedInfo first = thirdParty(genus::Grendel, 40);
    first.name = "Old";
    first.dsGenome = "old.gen";
    first.appearanceGenes = {{100, region::Head, 40, genus::Grendel}, {120, region::Body, 40, genus::Grendel}};
    first.extraGenomes = {{"extra.gen", "extra.gno", true}};
    first.agentFiles = {{"old.agents", "Old", true, true}};
    first.creatureFiles = {"old.creature"};
    first.linkedSlots = {{genus::Norn, 41, true, false}};
    first.files.sprites.set(7);
    first.files.otherSpriteNames = {"Z10o.c16"};
    first.presentInDS = true;
    first.isPrimarySlot = true;

    // Leaves most of the fields above at their defaults. The stored record must take those
    // defaults as well: dsGenome ends up empty and does not stay old.gen, and presentInDS goes
    // back to false.
    BreedInfo second = thirdParty(genus::Grendel, 40);
    second.name = "New";
    second.c3Genome = "new.gen";
    second.hasDeclaredGenus = true;
    second.declaredGenus = genus::Ettin;
    second.appearanceGenes = {{300, region::Tail, 40, genus::Grendel}};
    second.presentInC3 = true;

    SlotGrid grid;
    grid.set(genus::Grendel, 40, first);
    grid.set(genus::Grendel, 40, second);
    const BreedInfo& stored = *grid.at(genus::Grendel, 40);
    EXPECT_EQ(stored.name, "New");
    EXPECT_EQ(stored.dsGenome, "");
    EXPECT_EQ(stored.c3Genome, "new.gen");
    EXPECT_EQ(stored.appearanceGenes, second.appearanceGenes);
    EXPECT_TRUE(stored.extraGenomes.empty());
    EXPECT_TRUE(stored.agentFiles.empty());
    EXPECT_TRUE(stored.creatureFiles.empty());
    EXPECT_TRUE(stored.linkedSlots.empty());
    EXPECT_TRUE(stored.files.sprites.none());
    EXPECT_TRUE(stored.files.otherSpriteNames.empty());
    EXPECT_TRUE(stored.hasDeclaredGenus);
    EXPECT_EQ(stored.declaredGenus, genus::Ettin);
    EXPECT_FALSE(stored.presentInDS);
    EXPECT_TRUE(stored.presentInC3);
    EXPECT_FALSE(stored.isPrimarySlot);
}

// The order is the breed's name, the first agent's egg name, the DS genome, the C3 genome, then
// the first extra genome. Each case sets a source and a later one where there is one to beat, and
// a record with none of them gives an empty text.
TEST(SlotGrid, DisplayNameTakesFirstNonEmptySource) {
    struct Case {
        const char* what;
        BreedInfo info;
        std::string expected;
    };
    auto with = [](auto change) {
        BreedInfo info;
        change(info);
        return info;
    };
    const Case cases[] = {
        {"default record", BreedInfo{}, ""},
        {"name wins", with([](BreedInfo& i) {
             i.name = "Bruin";
             i.dsGenome = "x.gen";
             i.agentFiles = {{"a.agents", "Egg", true, false}};
         }),
         "Bruin"},
        {"first agent's egg", with([](BreedInfo& i) {
             i.agentFiles = {{"a.agents", "Egg", true, false}};
             i.dsGenome = "x.gen";
         }),
         "Egg"},
        {"only the first agent counts", with([](BreedInfo& i) {
             // The first agent has no egg name. The search then moves on to the genomes and does
             // not try the second agent, so "Second" is not used.
             i.agentFiles = {{"a.agents", "", true, false}, {"b.agents", "Second", true, false}};
             i.c3Genome = "c3.gen";
         }),
         "c3.gen"},
        {"DS genome before C3", with([](BreedInfo& i) {
             i.dsGenome = "ds.gen";
             i.c3Genome = "c3.gen";
         }),
         "ds.gen"},
        {"only C3 genome", with([](BreedInfo& i) { i.c3Genome = "c3.gen"; }), "c3.gen"},
        {"first extra genome", with([](BreedInfo& i) {
             i.extraGenomes = {{"e1.gen", "", false}, {"e2.gen", "", true}};
         }),
         "e1.gen"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayNameOf(c.info), c.expected) << c.what;
}

TEST(SlotGrid, StateLabels) {
    EXPECT_STREQ(breedStateLabel(BreedState::Empty), "Available");
    EXPECT_STREQ(breedStateLabel(BreedState::Official), "Official");
    EXPECT_STREQ(breedStateLabel(BreedState::ThirdParty), "Third-Party");
    // A value outside the enum must still give a label, so callers always get text to show.
    EXPECT_STREQ(breedStateLabel(static_cast<BreedState>(9)), "Unknown");
}

TEST(BreedInfo, AgentEntriesAndLinksAreNeverDuplicated) {
    BreedInfo info;
    info.addAgentFile({"egg.agents", "Egg", true, false});
    info.addAgentFile({"egg.agents", "Egg", false, false});  // the other game's folder: its own entry
    // The same file in the same game is one entry even when the egg name differs. The first name,
    // Egg, is kept and the ownEgg flag is added to it.
    info.addAgentFile({"egg.agents", "Other", true, true});
    info.addAgentFile({"egg.agents", "Egg", true, false});  // ownEgg stays set
    ASSERT_EQ(info.agentFiles.size(), 2u);
    EXPECT_EQ(info.agentFiles[0], (AgentFileEntry{"egg.agents", "Egg", true, true}));
    EXPECT_FALSE(info.agentFiles[1].ownEgg);

    info.linkSlot(genus::Norn, 30, false, true);
    info.linkSlot(genus::Grendel, 30, false, false);
    // Genus and slot together identify a link, so Norn 30 and Grendel 30 stay apart. The flags of
    // a repeated link are combined: false, true and then true, false give true, true.
    info.linkSlot(genus::Norn, 30, true, false);
    ASSERT_EQ(info.linkedSlots.size(), 2u);
    EXPECT_EQ(info.linkedSlots[0], (LinkedSlot{genus::Norn, 30, true, true}));
    EXPECT_EQ(info.linkedSlots[1], (LinkedSlot{genus::Grendel, 30, false, false}));
}

TEST(BreedInfo, CompactTrimsListsAndKeepsTheirElements) {
    BreedInfo info;
    // Growing a list one element at a time usually leaves spare capacity, which compact has to
    // remove: nine elements must end with a capacity of exactly nine.
    for (int i = 0; i < 9; ++i) {
        info.appearanceGenes.push_back({std::uint64_t(i), region::Legs, 30, genus::Norn});
        info.creatureFiles.push_back("c" + std::to_string(i) + ".creature");
        info.linkedSlots.push_back({genus::Geat, std::uint8_t(i), false, false});
    }
    // An empty list with reserved room must give back all of it.
    info.agentFiles.reserve(16);
    // Copied before compact runs, so the elements can be compared as well as the capacities.
    const BreedInfo before = info;
    info.compact();
    EXPECT_EQ(info.appearanceGenes, before.appearanceGenes);
    EXPECT_EQ(info.creatureFiles, before.creatureFiles);
    EXPECT_EQ(info.linkedSlots, before.linkedSlots);
    EXPECT_EQ(info.appearanceGenes.capacity(), 9u);
    EXPECT_EQ(info.creatureFiles.capacity(), 9u);
    EXPECT_EQ(info.linkedSlots.capacity(), 9u);
    EXPECT_EQ(info.agentFiles.capacity(), 0u);

    BreedInfo blank;
    blank.compact();
    EXPECT_TRUE(blank.appearanceGenes.empty());
    EXPECT_EQ(blank.extraGenomes.capacity(), 0u);
}

TEST(SlotGrid, ReplacingTakesTheScannedTablesAndCompactsThem) {
    SlotGrid scanned;
    BreedInfo geat = thirdParty(genus::Geat, 254);
    geat.creatureFiles.reserve(32);
    geat.creatureFiles.push_back("g.creature");
    scanned.set(genus::Geat, 254, geat);
    // The set of referenced slots is part of the grid and must move across with the tables.
    scanned.referencedSlots = {{genus::Geat, 254}, {genus::Norn, 30}};

    SlotGrid shown;
    shown.set(genus::Norn, 6, thirdParty(genus::Norn, 6));
    shown.replaceWith(std::move(scanned));

    // Norn 6 is not in the scanned grid, so it has to vanish: the new grid replaces the old one
    // and is not merged into it.
    EXPECT_FALSE(shown.at(genus::Norn, 6).has_value());
    ASSERT_TRUE(shown.at(genus::Geat, 254).has_value());
    EXPECT_EQ(shown.at(genus::Geat, 254)->creatureFiles, std::vector<std::string>{"g.creature"});
    EXPECT_EQ(shown.at(genus::Geat, 254)->creatureFiles.capacity(), 1u);
    EXPECT_EQ(shown.referencedSlots, (std::set<SlotKey>{{genus::Norn, 30}, {genus::Geat, 254}}));
    scanned.compact();  // a moved-from grid has no tables, and that is fine
}

}  // namespace
}  // namespace qv
