/*
 * Checks how a slot move is offered, planned and summed up before it runs, and that the summary
 * agrees with what the run then changes. The first tests use hand-built grids, while the later
 * ones read real folders through test::ReslotWorld. There the data goes from folder facts to a
 * file plan to the summary text, and one test then hands the same world to
 * BreedReslotter::reslotBreed, so the preview has to be taken before the run renames anything.
 * Slots show up in the sprite names as two hex digits: 30 is 1e, 40 is 28.
 */
#include <gtest/gtest.h>

#include "dialogs/reslot_plan.h"
#include "reslot/breed_reslotter.h"
#include "reslot/reslot_fixture.h"

namespace qv {
namespace {

// Sets just the identity and the state. Genomes, agents and links keep the BreedInfo defaults, so
// a test adds the fields it is about and nothing else can affect its result.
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

// Turns the selected row into its slot, because row numbers and slots differ. If nothing is
// selected, the -1 becomes a huge index and at() throws, so the test fails instead of reading
// outside the list.
std::uint8_t selectedSlot(const SlotChoiceFill& fill) {
    return fill.items.at(static_cast<std::size_t>(fill.selection)).slot;
}

TEST(ReslotSlotChoice, OffersKeepThenFreeSlotsAndPicksTheFirstUnreferenced) {
    const SlotGrid grid = choiceGrid();
    const SlotChoiceFill fill = fillSlotChoiceItems(grid, genus::Norn, {genus::Norn, 1}, false, std::nullopt, {});
    // One row for staying plus the free slots: slots 0 to 254 make 255, less the three taken Norn
    // slots, leaves 252. The referenced slot 3 is still among them; it is marked, not hidden.
    ASSERT_EQ(fill.items.size(), 1u + 252u);
    EXPECT_EQ(fill.items[0].label, "B (1) (keep current slot)");
    EXPECT_EQ(fill.items[1].label, "D (3) (empty, referenced by another breed)");
    EXPECT_EQ(fill.items[2].label, "E (4)");
    EXPECT_EQ(fill.items.back().label, "FE (254)");
    // Slot 3 is free and comes first, but another breed refers to it, so the default moves on to
    // 4.
    EXPECT_EQ(selectedSlot(fill), 4);
}

// Covers which row is preselected when the list is filled again: an earlier pick wins while it is
// still on offer, a row that is merely referenced otherwise stays at its own slot, and the
// remaining rows take the first free slot that is neither referenced nor taken.
TEST(ReslotSlotChoice, SelectionRules) {
    const SlotGrid grid = choiceGrid();
    struct Case {
        const char* what;
        bool referencedOnly;
        std::optional<std::uint8_t> previous;
        std::set<std::uint8_t> taken;
        std::uint8_t expected;
    };
    // The fallback case traced: 9 was picked before but is now taken, 3 is referenced and 4 is
    // taken as well, so 5 is the first slot left. With referencedOnly set, the same loss of 9
    // leads back to the current slot 1.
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
        // Slots claimed by other rows must be missing from the list and not just left unselected.
        // Slot 1 is exempt because it is the row's own slot, which can be kept.
        for (const SlotChoiceItem& item : fill.items)
            EXPECT_FALSE(c.taken.count(item.slot) && item.slot != 1) << c.what;
    }
}

TEST(ReslotSlotChoice, FullOrReferencedOnlyGenera) {
    SlotGrid grid = choiceGrid();
    // Another genus without a free slot offers nothing; the own genus still offers staying.
    EXPECT_EQ(fillSlotChoiceItems(grid, genus::Grendel, {genus::Norn, 1}, false, std::nullopt, {}).selection, -1);
    // Grendel 7 sits in a full genus, so the keep row is the whole list and is selected at index
    // 0. The Norn breed above has no current slot in Grendel and therefore gets no row at all.
    const SlotChoiceFill own = fillSlotChoiceItems(grid, genus::Grendel, {genus::Grendel, 7}, false, std::nullopt, {});
    ASSERT_EQ(own.items.size(), 1u);
    EXPECT_EQ(own.selection, 0);
    // A referenced free slot is chosen only when no other is left.
    for (int s = 4; s < SlotCount; ++s)
        grid.set(genus::Norn, static_cast<std::uint8_t>(s), customBreed(genus::Norn, 0));
    // With 4 to 254 filled, slot 3 is the one free slot left, and moving there is preferred to the
    // keep row although 3 is referenced.
    EXPECT_EQ(selectedSlot(fillSlotChoiceItems(grid, genus::Norn, {genus::Norn, 1}, false, std::nullopt, {})), 3);
}

// Starts the search at a secondary slot, 40, and expects it to end at 42. Slot 41 is linked too
// and holds a breed, but it is not marked primary, so being linked or coming first is not enough.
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
    // Slot 43 is known through the owner's links alone, not through those of slot 40 where the
    // search began, so the links of the primary slot have to be read as well.
    EXPECT_EQ(found.referencedOnly, (std::set<SlotKey>{{genus::Norn, 43}}));
    ASSERT_FALSE(found.sources.empty());
    EXPECT_EQ(found.sources.front(), (SlotKey{genus::Norn, 42}));
}

// The two initializers order their fields differently: the gene takes the slot before the genus,
// the reference the genus before the slot.
AppearanceGene gene(BodyRegion region, std::uint8_t slot) { return {0, region, slot, genus::Norn}; }
AppearanceRef ref(BodyRegion region, std::uint8_t slot) { return {region, genus::Norn, slot}; }

// Shows where the numbers come from. Sprites and attachments are counted from the plan, genomes
// from the folder facts and the mappings, creatures from the export references.
TEST(ReslotPreview, SummaryCountsAndExports) {
    BreedInfo breed = customBreed(genus::Norn, 30);
    breed.dsGenome = "b.gen";
    breed.c3Genome = "b.gen";
    breed.agentFiles.push_back({"b.agents", "B", true, true});
    const std::vector<ReslotPlanEntry> plan = {
        {"b.gen", "DS Genetics", "modify", ""},    {"b.gen", "C3 Genetics", "modify", ""},
        {"l.gen", "DS Genetics", "modify", ""},    {"a001e.c16", "DS/Images", "rename", "a0028.c16"},
        {"a401e.c16", "C3/Images", "rename", "x"}, {"a001e.att", "DS/Body Data", "rename", "a0028.att"},
        {"b.agents", "My Agents", "modify", ""},
    };
    const std::vector<ReslotPlanEntry> genomesOnly(plan.begin(), plan.begin() + 3);
    // The first mapping keeps slot 30 where it is, so nothing that uses slot 30 alone may count.
    // The second one, 31 to 60, is the real move.
    const std::vector<GenusSlotMapping> moveOther = {{genus::Norn, 30, genus::Norn, 30, std::nullopt},
                                                     {genus::Norn, 31, genus::Norn, 60, std::nullopt}};
    // Norn 31 has head and body sprites, no legs: its leg genes stay where they are.
    ReslotFolderFacts facts;
    addToSlotInventory(facts.regions, "a001f.c16");
    addToSlotInventory(facts.regions, "b001f.c16");
    // Counted: a genome with a head gene at 31 and one with a body gene there, and another breed's
    // genome with a body gene there; not: a genome of slot 30 alone, nor one with only a leg gene at 31.
    facts.ownGenomes = {{gene(region::Head, 30), gene(region::Head, 31)},
                        {gene(region::Body, 31)},
                        {gene(region::Head, 30)},
                        {gene(region::Legs, 31)}};
    facts.otherGenomes = {{gene(region::Body, 31)}, {gene(region::Legs, 31), gene(region::Head, 30)}};
    ExportReferences exports;
    exports.refs = {{ref(region::Head, 31)},
                    {ref(region::Head, 30), ref(region::Body, 31)},
                    {ref(region::Head, 30)},
                    {ref(region::Legs, 31)}};
    // Genomes: two of the breed's own and one of the others have a head or body gene at 31, which
    // makes 3. Sprites: the two .c16 renames, one from each game. Exports: the first two reference
    // lists name the head or body of 31, the other two do not.
    EXPECT_EQ(reslotSummaryText(breed, plan, moveOther, facts, exports),
              "Genomes modified: 3\nSprites renamed: 2\nAttachment renamed: 1\nAgent modified: 1\n"
              "Exported creatures to update: 2");

    facts.otherGenomes.clear();
    exports.unreadable = true;
    // This plan still lists three genome rows and no agent row, yet the text says 2 genomes and 1
    // agent. The genome count follows the facts, now without other breeds' genomes, and the agent
    // comes from the breed record.
    EXPECT_EQ(reslotSummaryText(breed, genomesOnly, moveOther, facts, exports),
              "Genomes modified: 2\nAgent modified: 1\nExported creatures to update: 2\n"
              "Some exported creatures could not be read and may still use the old slot.");
    exports.refs.clear();
    // The notice about unreadable creatures stands on its own: it stays when no readable creature
    // needs an update and the count line is dropped.
    EXPECT_EQ(reslotSummaryText(breed, genomesOnly, moveOther, facts, exports),
              "Genomes modified: 2\nAgent modified: 1\n"
              "Some exported creatures could not be read and may still use the old slot.");
    // With just the mapping from 30 to 30 left, nothing would move, and this request replaces the
    // whole summary, including the notice about unreadable creatures.
    EXPECT_EQ(reslotSummaryText(breed, plan, {moveOther[0]}, facts, exports),
              "Choose a new destination for at least one slot.");
}

// The preview counts what the run then changes, on the same game folders: the genomes with a gene
// that moves (the breed's, its linked slots' and other breeds'), and the exported creatures whose
// genes move, which they do only for body regions the moved slot has sprites for.
TEST(ReslotPreview, CountsWhatTheRunThenChanges) {
    using test::BreedSlot;
    struct Case {
        const char* what;
        std::uint8_t linked;    // a further slot of the breed, with body art only
        const char* linkedArt;  // in DS Images
        std::vector<GenusSlotMapping> mappings;
        std::uint64_t genomes, exports;
    };
    const Case cases[] = {
        // Only the linked slot's record (whose genome has its body at 50) changes; the breed's own
        // genomes (all genes at 30) and the other breed's (head at 30) stay.
        {"a linked slot moving alone",
         test::OtherSlot,
         "b0032.c16",
         {{genus::Norn, BreedSlot, genus::Norn, BreedSlot, std::nullopt},
          {genus::Norn, 50, genus::Norn, 51, std::nullopt}},
         1,
         1},
        // The slot with ".s16" body art only moves no body gene: the creature using it stays as it is.
        {"an export with body art in .s16 only",
         51,
         "b0033.s16",
         {{genus::Norn, BreedSlot, genus::Norn, test::NewSlot, std::nullopt},
          {genus::Norn, 51, genus::Norn, 52, std::nullopt}},
         3,
         1},
    };
    for (const Case& c : cases) {
        test::ReslotWorld w;
        // A reference into the grid, so the link added below is seen by the facts, the plan and
        // the run alike. A copy would leave all three without the linked slot.
        BreedInfo& breed = *w.grid.at(genus::Norn, BreedSlot);
        breed.linkedSlots.push_back({genus::Norn, c.linked, true, false});
        w.ds.add("Images", c.linkedArt, "body");
        // The creature's single gene is a body gene at the linked slot, so it follows that slot's
        // art. The file name has a non-ASCII letter and an ampersand, which both the scan and the
        // rewrite have to handle.
        w.ds.add(
            "My Creatures", "Zoë & Shade.creature",
            test::PrayBuilder().block("GENE", "shade", test::genomeWithGenes({{region::Body, c.linked, 0}})).str());

        const SlotKey primary{genus::Norn, BreedSlot};
        // Facts, exports and summary are gathered before reslotBreed is called, since the run
        // renames and rewrites the very files they are read from.
        const ReslotFolderFacts facts = readReslotFolderFacts(w.grid, primary, w.dsDirs, &w.c3Dirs, w.backup);
        ExportReferences exports;
        addExportReferences(exports, scanExportedCreatures(w.dsDirs.exportedCreatures),
                            {primary, {genus::Norn, c.linked}});
        const std::string summary = reslotSummaryText(breed, buildReslotFilePlan(w.grid, primary, c.mappings, facts),
                                                      c.mappings, facts, exports);

        const BreedOperationResult run = BreedReslotter::reslotBreed(BreedSlot, genus::Norn, c.mappings, w.dsDirs,
                                                                     &w.c3Dirs, w.backup, w.grid, {}, false);
        ASSERT_TRUE(run.success) << c.what << ": " << run.message;
        EXPECT_EQ(run.genomesModified, c.genomes) << c.what;
        EXPECT_EQ(run.exportedCreaturesUpdated, c.exports) << c.what;
        const auto line = [](std::uint64_t n, const std::string& one, const std::string& many) {
            return n == 1 ? one + ": 1" : many + ": " + std::to_string(n);
        };
        // The newline ends the number, so an expected 3 cannot match the start of 31. The creature
        // line below is searched without one because it closes the summary and has nothing after
        // it.
        EXPECT_NE(summary.find(line(run.genomesModified, "Genome modified", "Genomes modified") + "\n"),
                  std::string::npos)
            << c.what << "\n"
            << summary;
        EXPECT_NE(summary.find(line(run.exportedCreaturesUpdated, "Exported creature to update",
                                    "Exported creatures to update")),
                  std::string::npos)
            << c.what << "\n"
            << summary;
    }
}

TEST(ReslotPreview, FileListGroupsByFolderLabel) {
    EXPECT_EQ(reslotFileListText({}), "No files affected.");
    // The two DS/Images rows are apart in the input but share one section, and C3 Genetics comes
    // out first although it was given second. Within a section the input order stays.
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
    // The order is part of the check, as whole vectors are compared: genomes, then renames, then
    // agents. The genome list also takes in the extra genome old.gen and, through the linked slot,
    // other.gen.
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
    // Three of the four renames remain: the two DS sprites and the attachment. The one dropped is
    // b401e.c16 from C3/Images.
    EXPECT_EQ(
        std::count_if(dsOnly.begin(), dsOnly.end(), [](const ReslotPlanEntry& e) { return e.action == "rename"; }), 3);
    // Nothing is stored at slot 99, and such a slot has to give an empty plan rather than an
    // error.
    const SlotKey empty{genus::Norn, 99};
    EXPECT_TRUE(buildReslotFilePlan(w.grid, empty, mappings, readReslotFolderFacts(w.grid, empty, w.dsDirs, nullptr, {}))
                    .empty());
}

}  // namespace
}  // namespace qv
