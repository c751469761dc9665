#include <gtest/gtest.h>

#include "dialogs/reslot_plan.h"
#include "reslot/reslot_fixture.h"

namespace qv {
namespace {

BreedInfo customBreed(Genus g, std::uint8_t slot) {
    BreedInfo b;
    b.genus = g;
    b.slot = slot;
    b.state = BreedState::ThirdParty;
    return b;
}

// Norn 0-2 taken, Norn 3 free but referenced, Norn 4 onwards free; Grendel full.
SlotGrid choiceGrid() {
    SlotGrid grid;
    for (std::uint8_t s = 0; s < 3; ++s) grid.set(genus::Norn, s, customBreed(genus::Norn, s));
    for (int s = 0; s < SlotCount; ++s)
        grid.set(genus::Grendel, static_cast<std::uint8_t>(s),
                 customBreed(genus::Grendel, static_cast<std::uint8_t>(s)));
    grid.referencedSlots.insert({genus::Norn, 3});
    return grid;
}

std::uint8_t selectedSlot(const SlotChoiceFill& fill) {
    return fill.items.at(static_cast<std::size_t>(fill.selection)).slot;
}

TEST(ReslotSlotChoice, OffersKeepThenFreeSlotsAndPicksTheFirstUnreferenced) {
    const SlotGrid grid = choiceGrid();
    const SlotChoiceFill fill = fillSlotChoiceItems(grid, genus::Norn, {genus::Norn, 1}, false, std::nullopt, {});
    ASSERT_EQ(fill.items.size(), 1u + 252u);
    EXPECT_EQ(fill.items[0].label, "B (1) (keep current slot)");
    EXPECT_EQ(fill.items[1].label, "D (3) (empty, referenced by another breed)");
    EXPECT_EQ(fill.items[2].label, "E (4)");
    EXPECT_EQ(fill.items.back().label, "FE (254)");
    EXPECT_EQ(selectedSlot(fill), 4);
}

TEST(ReslotSlotChoice, SelectionRules) {
    const SlotGrid grid = choiceGrid();
    struct Case {
        const char* what;
        bool referencedOnly;
        std::optional<std::uint8_t> previous;
        std::set<std::uint8_t> taken;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"a (?) row stays", true, std::nullopt, {}, 1},
        {"a previous pick is kept", false, 9, {}, 9},
        {"a previous keep pick is kept", false, 1, {}, 1},
        {"a previous pick now taken falls back", false, 9, {9, 4}, 5},
        {"a (?) row whose pick was taken stays", true, 9, {9}, 1},
    };
    for (const Case& c : cases) {
        const SlotChoiceFill fill =
            fillSlotChoiceItems(grid, genus::Norn, {genus::Norn, 1}, c.referencedOnly, c.previous, c.taken);
        EXPECT_EQ(selectedSlot(fill), c.expected) << c.what;
        for (const SlotChoiceItem& item : fill.items)
            EXPECT_FALSE(c.taken.count(item.slot) && item.slot != 1) << c.what;
    }
}

TEST(ReslotSlotChoice, FullOrReferencedOnlyGenera) {
    SlotGrid grid = choiceGrid();
    // Another genus without a free slot offers nothing; the own genus still offers staying.
    EXPECT_EQ(fillSlotChoiceItems(grid, genus::Grendel, {genus::Norn, 1}, false, std::nullopt, {}).selection, -1);
    const SlotChoiceFill own = fillSlotChoiceItems(grid, genus::Grendel, {genus::Grendel, 7}, false, std::nullopt, {});
    ASSERT_EQ(own.items.size(), 1u);
    EXPECT_EQ(own.selection, 0);
    // A referenced free slot is chosen only when no other is left.
    for (int s = 4; s < SlotCount; ++s)
        grid.set(genus::Norn, static_cast<std::uint8_t>(s), customBreed(genus::Norn, 0));
    EXPECT_EQ(selectedSlot(fillSlotChoiceItems(grid, genus::Norn, {genus::Norn, 1}, false, std::nullopt, {})), 3);
}

TEST(ReslotSources, PrimaryIsTheSlotCarryingTheAgent) {
    SlotGrid grid;
    BreedInfo part = customBreed(genus::Norn, 40);
    part.linkedSlots = {{genus::Norn, 41, true, false}, {genus::Norn, 42, false, false}};
    grid.set(genus::Norn, 40, part);
    BreedInfo empty = customBreed(genus::Norn, 41);
    grid.set(genus::Norn, 41, empty);
    BreedInfo owner = customBreed(genus::Norn, 42);
    owner.isPrimarySlot = true;
    owner.linkedSlots = {{genus::Norn, 40, true, false}, {genus::Norn, 43, false, true}};
    grid.set(genus::Norn, 42, owner);

    const ReslotSources found = findReslotSources(grid, genus::Norn, 40, GameDirectories{}, nullptr, {});
    EXPECT_EQ(found.slot, 42);
    EXPECT_EQ(found.referencedOnly, (std::set<SlotKey>{{genus::Norn, 43}}));
    ASSERT_FALSE(found.sources.empty());
    EXPECT_EQ(found.sources.front(), (SlotKey{genus::Norn, 42}));
}

TEST(ReslotPreview, SummaryCountsAndExports) {
    BreedInfo breed = customBreed(genus::Norn, 30);
    breed.dsGenome = "b.gen";
    breed.c3Genome = "b.gen";
    breed.agentFiles.push_back({"b.agents", "B", true, true});
    // The plan lists the genomes of the linked slots' breeds too; one file listed twice is one genome.
    const std::vector<ReslotPlanEntry> plan = {
        {"b.gen", "DS Genetics", "modify", ""},    {"b.gen", "C3 Genetics", "modify", ""},
        {"l.gen", "DS Genetics", "modify", ""},    {"L.GEN", "DS Genetics", "modify", ""},
        {"a001e.c16", "DS/Images", "rename", "a0028.c16"},
        {"a401e.c16", "C3/Images", "rename", "x"}, {"a001e.att", "DS/Body Data", "rename", "a0028.att"},
        {"b.agents", "My Agents", "modify", ""},
    };
    const std::vector<ReslotPlanEntry> genomesOnly(plan.begin(), plan.begin() + 2);
    const std::vector<GenusSlotMapping> moveOther = {{genus::Norn, 30, genus::Norn, 30, std::nullopt},
                                                     {genus::Norn, 31, genus::Norn, 60, std::nullopt}};
    ExportReferences exports;
    exports.refs = {{{genus::Norn, 31}}, {{genus::Norn, 30}, {genus::Norn, 31}}, {{genus::Norn, 30}}};
    EXPECT_EQ(reslotSummaryText(breed, plan, moveOther, exports),
              "Genomes modified: 3\nSprites renamed: 2\nAttachment renamed: 1\nAgent modified: 1\n"
              "Exported creatures to update: 2");

    exports.unreadable = true;
    EXPECT_EQ(reslotSummaryText(breed, genomesOnly, moveOther, exports),
              "Genomes modified: 2\nAgent modified: 1\nExported creatures to update: 2\n"
              "Some exported creatures could not be read and may still use the old slot.");
    exports.refs.clear();
    EXPECT_EQ(reslotSummaryText(breed, genomesOnly, moveOther, exports),
              "Genomes modified: 2\nAgent modified: 1\n"
              "Some exported creatures could not be read and may still use the old slot.");
    EXPECT_EQ(reslotSummaryText(breed, plan, {moveOther[0]}, exports),
              "Choose a new destination for at least one slot.");
}

TEST(ReslotPreview, FileListGroupsByFolderLabel) {
    EXPECT_EQ(reslotFileListText({}), "No files affected.");
    EXPECT_EQ(reslotFileListText({{"a001e.c16", "DS/Images", "rename", "a0028.c16"},
                                  {"b.gen", "C3 Genetics", "modify", ""},
                                  {"b001e.c16", "DS/Images", "rename", "b0028.c16"}}),
              "[C3 Genetics]\n  b.gen (modified)\n\n[DS/Images]\n  a001e.c16 -> a0028.c16\n  b001e.c16 -> b0028.c16\n");
    // The message line puts an empty line between warnings.
    EXPECT_EQ(joinWarningTexts({"a", "b\nc", "d"}), "a\n\nb\nc\n\nd");
}

TEST(ReslotPreview, FilePlanFromTheGameFolders) {
    test::ReslotWorld w;
    BreedInfo& breed = *w.grid.at(genus::Norn, test::BreedSlot);
    breed.extraGenomes.push_back({"old.gen", "", false});
    breed.linkedSlots.push_back({genus::Norn, test::OtherSlot, false, false});
    const std::vector<GenusSlotMapping> mappings = w.move();

    const SlotKey primary{genus::Norn, test::BreedSlot};
    const std::vector<ReslotPlanEntry> plan =
        buildReslotFilePlan(w.grid, primary, mappings, readReslotFolderFacts(w.grid, primary, w.dsDirs, &w.c3Dirs, w.backup));
    const std::vector<ReslotPlanEntry> expected = {
        {"mybreed.gen", "DS Genetics", "modify", ""},
        {"mybreed.gen", "C3 Genetics", "modify", ""},
        {"old.gen", "C3 Genetics", "modify", ""},
        {"other.gen", "DS Genetics", "modify", ""},
        {"a001e.c16", "DS/Images", "rename", "a0028.c16"},
        {"b001e.c16", "DS/Images", "rename", "b0028.c16"},
        {"a001e.att", "DS/Body Data", "rename", "a0028.att"},
        {"b401e.c16", "C3/Images", "rename", "b4028.c16"},
        {"mybreed.agents", "My Agents", "modify", ""},
    };
    EXPECT_EQ(plan, expected);
    // Without Creatures 3 its files are not listed.
    const std::vector<ReslotPlanEntry> dsOnly =
        buildReslotFilePlan(w.grid, primary, mappings, readReslotFolderFacts(w.grid, primary, w.dsDirs, nullptr, w.backup));
    EXPECT_EQ(
        std::count_if(dsOnly.begin(), dsOnly.end(), [](const ReslotPlanEntry& e) { return e.action == "rename"; }), 3);
    const SlotKey empty{genus::Norn, 99};
    EXPECT_TRUE(buildReslotFilePlan(w.grid, empty, mappings, readReslotFolderFacts(w.grid, empty, w.dsDirs, nullptr, {}))
                    .empty());
}

}  // namespace
}  // namespace qv
