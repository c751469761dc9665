/*
 * Pins the wording of the delete and uninstall dialogs, from the confirmation header to the final
 * report. Each test fills plain records in memory, hands them to the text functions and compares
 * the returned strings or structs, mostly in full; paths and names are mere data. The count test
 * alone needs a SlotGrid, since it follows links from one breed to others: deleteSlotSet gathers
 * the slots, countDeleteFiles adds up what their records hold, and deleteSummaryText words the
 * result.
 */
#include <gtest/gtest.h>

#include "dialogs/delete_texts.h"
#include "formats/breed_file_set.h"

namespace qv {
namespace {

// The name and the file lists stay at their defaults, and tests rely on that: without a name the
// header takes its slot form, and without files the preview is empty.
BreedInfo customBreed() {
    BreedInfo info;
    info.state = BreedState::ThirdParty;
    return info;
}

TEST(DeleteTexts, HeaderNamesTheBreedAndItsSlot) {
    BreedInfo info = customBreed();
    // Slot 26 reads 1A because it is shown in hex (16 + 10) with the decimal number in brackets,
    // while slots 0 and 5 read as the letters A and F.
    EXPECT_EQ(deleteHeaderText(info, genus::Norn, 26), "Delete Norn 1A (26)?");
    EXPECT_EQ(deleteHeaderText(info, genus::Geat, 0), "Delete Geat A (0)?");
    EXPECT_EQ(deleteHeaderText(info, 9, 254), "Delete Unknown FE (254)?");
    info.name = "Spotty";
    EXPECT_EQ(deleteHeaderText(info, genus::Grendel, 5), "Delete Spotty (Grendel F (5))?");
}

TEST(DeleteTexts, PreviewListsGenomesBreedFilesAgentsAndCreaturesInOrder) {
    BreedInfo info = customBreed();
    info.dsGenome = "ds.gen";
    info.c3Genome = "c3.gen";
    // The last flag picks the folder heading: false puts x1.gen under C3 Genetics, true puts
    // x2.gen under DS Genetics. The second name, x1.gno, gets no row.
    info.extraGenomes = {{"x1.gen", "x1.gno", false}, {"x2.gen", "", true}};
    info.agentFiles = {{"egg.agents", "Egg", true, true}};
    info.creatureFiles = {"Bob.creature"};
    const std::vector<ReslotPlanEntry> preview =
        deletePreview(info, {{"a04a.c16", "DS/Images"}, {"a04b.att", "C3/Body Data"}});
    // Row order is part of the check: DS genome, C3 genome, extra genomes, breed files under the
    // folder they were passed with, then agents and creatures.
    const std::vector<ReslotPlanEntry> expected{
        {"ds.gen", "DS Genetics", "delete", ""},   {"c3.gen", "C3 Genetics", "delete", ""},
        {"x1.gen", "C3 Genetics", "delete", ""},   {"x2.gen", "DS Genetics", "delete", ""},
        {"a04a.c16", "DS/Images", "delete", ""},   {"a04b.att", "C3/Body Data", "delete", ""},
        {"egg.agents", "My Agents", "delete", ""}, {"Bob.creature", "My Creatures", "delete", ""},
    };
    EXPECT_EQ(preview, expected);
    EXPECT_TRUE(deletePreview(customBreed(), {}).empty());
}

TEST(DeleteTexts, CountsCoverEveryReferencedSlotAndTheTargetsOwnLists) {
    SlotGrid grid;
    BreedInfo target = customBreed();
    target.dsGenome = "t.gen";
    target.extraGenomes = {{"t2.gen", "", false}};
    // These bits differ in the first argument alone and count as two sprites; odd.c16, held by
    // name, makes three for the target.
    target.files.sprites.set(spriteBit(0, 4, 0, 0));
    target.files.sprites.set(spriteBit(1, 4, 0, 0));
    target.files.otherSpriteNames = {"odd.c16"};
    target.files.bodyData.set(bodyDataBit(0, 4, 0));
    target.agentFiles = {{"egg.agents", "Egg", true, true}};
    // The three links carry different flag pairs, yet each slot ends up in the slot set, so the
    // flags do not filter it.
    target.linkSlot(genus::Norn, 27, true, false);
    target.linkSlot(genus::Grendel, 3, false, true);
    target.linkSlot(genus::Norn, 99, false, false);  // no record there: adds nothing
    grid.set(genus::Norn, 26, target);

    BreedInfo linked = customBreed();
    linked.files.sprites.set(spriteBit(2, 4, 1, 0));
    linked.files.overlayNames = {"o_a04b.c16"};
    linked.files.otherBodyDataNames = {"q04b.att"};
    linked.creatureFiles = {"not counted.creature"};  // creatures and agents count for the target only
    grid.set(genus::Norn, 27, linked);
    BreedInfo artwork = customBreed();
    artwork.files.sprites.set(spriteBit(3, 4, 0, 0));
    grid.set(genus::Grendel, 3, artwork);

    // The breed's own slot comes first, then the links in the order they were made. Norn 99 stays
    // in the list although the grid has no record for it, so code that walks the list must cope
    // with such a slot.
    const std::vector<SlotKey> slots = deleteSlotSet(*grid.at(genus::Norn, 26), genus::Norn, 26);
    EXPECT_EQ(slots,
              (std::vector<SlotKey>{{genus::Norn, 26}, {genus::Norn, 27}, {genus::Grendel, 3}, {genus::Norn, 99}}));

    // Genomes are t.gen plus t2.gen; sprites are 3 from the target, 1 from Norn 27 and 1 from
    // Grendel 3; attachments are one body data bit plus q04b.att; the overlay comes from Norn 27.
    const DeleteFileCounts counts = countDeleteFiles(*grid.at(genus::Norn, 26), slots, grid);
    EXPECT_EQ(counts.genomes, 2u);
    EXPECT_EQ(counts.sprites, 5u);
    EXPECT_EQ(counts.attachments, 2u);
    EXPECT_EQ(counts.overlays, 1u);
    EXPECT_EQ(counts.agents, 1u);
    EXPECT_EQ(counts.creatures, 0u);
    EXPECT_EQ(deleteSummaryText(counts),
              "Genome files: 2\nSprite files: 5\nAttachment files: 2\nOverlay file: 1\nAgent file: 1");
}

TEST(DeleteTexts, SummaryKeepsOnlyNonZeroCounts) {
    EXPECT_EQ(deleteSummaryText({}), "");
    EXPECT_EQ(deleteSummaryText({0, 0, 0, 0, 0, 1}), "Creature file: 1");
    EXPECT_EQ(deleteSummaryText({1, 0, 3, 0, 0, 2}), "Genome file: 1\nAttachment files: 3\nCreature files: 2");
}

TEST(DeleteTexts, LinkedSlotRows) {
    struct Case {
        UninstallLinkedSlot linked;
        const char* text;
        bool checked;
    };
    // After the file count come four flags: used by another install, changed since install,
    // inferred, and the source of the inference, where true means the agent and false the genome.
    // Each of the first three, set alone, is enough to leave the row unticked. A count of 0 takes
    // the plural.
    const Case cases[] = {
        {{genus::Norn, 27, "Spotty", 1, false, false, false, false}, "Norn 1B (27)  \"Spotty\"  (1 file)", true},
        {{genus::Ettin, 2, "", 0, false, false, false, false}, "Ettin C (2)  (0 files)", true},
        {{genus::Norn, 27, "", 4, true, true, true, true},
         "Norn 1B (27)  (4 files)   (also used by another install)   (changed since it was installed)   (inferred "
         "from agent)",
         false},
        {{genus::Geat, 30, "", 2, false, false, true, false},
         "Geat 1E (30)  (2 files)   (inferred from genome)",
         false},
        {{genus::Geat, 30, "", 2, true, false, false, false},
         "Geat 1E (30)  (2 files)   (also used by another install)",
         false},
        {{genus::Geat, 30, "", 2, false, true, false, false},
         "Geat 1E (30)  (2 files)   (changed since it was installed)",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linkedSlotRowText(c.linked), c.text);
        EXPECT_EQ(linkedSlotStartsChecked(c.linked), c.checked);
    }
}

TEST(DeleteTexts, ExtraFileRows) {
    struct Case {
        UninstallExtra extra;
        const char* text;
        bool checked;
    };
    // The flags mean used elsewhere, changed since install and other uses unchecked, in that
    // order, but the notes print the unchecked one before the changed one. A single flag is enough
    // to start the row unticked.
    const Case cases[] = {
        {{"My Agents", "tools.agents", false, false, false}, "My Agents / tools.agents", true},
        {{"C3_My Agents", "a.agents", true, true, true},
         "C3_My Agents / a.agents   (used by another install or agent)   (other uses could not be checked)   "
         "(changed since it was installed)",
         false},
        {{"Sounds", "s.wav", true, false, false}, "Sounds / s.wav   (used by another install or agent)", false},
        {{"Sounds", "s.wav", false, true, false}, "Sounds / s.wav   (changed since it was installed)", false},
        {{"Sounds", "s.wav", false, false, true}, "Sounds / s.wav   (other uses could not be checked)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(extraRowText(c.extra), c.text);
        EXPECT_EQ(extraStartsChecked(c.extra), c.checked);
    }
}

TEST(DeleteTexts, ArtworkNoteListsEightUsersThenHowManyMore) {
    const std::string intro =
        "These breeds will use fallback artwork after deletion. To restore their appearance, reslot them or reinstall "
        "this breed.\n";
    std::vector<ArtworkUser> users{{genus::Norn, 3, "Bob", {{genus::Norn, 26}, {genus::Grendel, 1}}},
                                   {genus::Ettin, 40, "", {{genus::Norn, 26}}}};
    EXPECT_EQ(artworkUsersText(users), intro +
                                           "\n    Norn D (3)  \"Bob\": draws from Norn 1A (26), Grendel B (1)"
                                           "\n    Ettin 28 (40): draws from Norn 1A (26)");

    users.clear();
    // Nine users are one over the limit of eight: slots 0 to 7 are listed, ending with Norn H, and
    // slot 8 is folded into "and 1 more", which must close the text.
    for (std::uint8_t slot = 0; slot < 9; ++slot) users.push_back({genus::Norn, slot, "", {{genus::Norn, 26}}});
    const std::string nine = artworkUsersText(users);
    EXPECT_NE(nine.find("\n    Norn H (7): draws from Norn 1A (26)\n    and 1 more"), std::string::npos) << nine;
    EXPECT_EQ(nine.find("Norn I (8)"), std::string::npos);
    const std::string tail = "\n    and 1 more";
    EXPECT_EQ(nine.substr(nine.size() - tail.size()), tail);

    // With exactly eight users the list is complete, so the closing line must vanish.
    users.pop_back();
    EXPECT_EQ(artworkUsersText(users).find("more"), std::string::npos);
}

TEST(DeleteTexts, ReportOfASuccessfulDelete) {
    DeleteResult plain;
    plain.success = true;
    plain.genomesModified = 1;
    plain.filesMoved = 2;
    const DeleteReport a = deleteReport(plain);
    EXPECT_FALSE(a.failed);
    EXPECT_FALSE(a.hasWarnings);
    EXPECT_EQ(a.title, "Deleted");
    // The genome, breed and agent lines appear even at zero, while the egg sprite and extra
    // package lines are left out when there is nothing to report.
    EXPECT_EQ(a.message, "Breed deleted.\n\nFiles removed:\n- 1 genome file\n- 2 breed files\n- 0 agent files");

    // Copying plain keeps success set, so the warnings change the title but the report still does
    // not count as failed.
    DeleteResult full = plain;
    full.genomesModified = 0;
    full.filesMoved = 1;
    full.agentFilesRemoved = 1;
    full.eggImagesRemoved = 1;
    full.removedExtraFiles = {"/g/Sounds/a.wav", "/g/Sounds/b.wav"};
    full.restoredFiles = {"/g/Body Data/a04a.att"};
    full.warnings = {"Could not remove the empty folder", "Second"};
    const DeleteReport b = deleteReport(full);
    EXPECT_FALSE(b.failed);
    EXPECT_TRUE(b.hasWarnings);
    EXPECT_EQ(b.title, "Deleted with warnings");
    EXPECT_EQ(b.message,
              "Breed deleted.\n\nFiles removed:\n- 0 genome files\n- 1 breed file\n- 1 agent file\n- 1 egg sprite file"
              "\n- 2 extra package files\n\nRestored 1 file overwritten by this breed.\n- a04a.att"
              "\n\nWarnings:\n- Could not remove the empty folder\n- Second");

    DeleteResult more = plain;
    more.eggImagesRemoved = 2;
    more.removedExtraFiles = {"/g/a"};
    more.restoredFiles = {"/g/x.c16", "/g/y.c16"};
    EXPECT_EQ(deleteReport(more).message,
              "Breed deleted.\n\nFiles removed:\n- 1 genome file\n- 2 breed files\n- 0 agent files\n- 2 egg sprite "
              "files\n- 1 extra package file\n\nRestored 2 files overwritten by this breed.\n- x.c16\n- y.c16");
}

TEST(DeleteTexts, ReportOfAFailedDelete) {
    // success is left at its default, which the report must read as a failure.
    DeleteResult failed;
    failed.message = "Could not back up a04a.c16";
    EXPECT_EQ(deleteReport(failed).message, "Failed to delete breed: Could not back up a04a.c16");
    failed.failures = {{"a04a.c16", "DS/Images", "Permission denied"}, {"x.gen", "DS/Genetics", "Busy"}};
    // A failed delete lists its failures and leaves the warnings out of the message.
    failed.warnings = {"ignored on failure"};
    const DeleteReport r = deleteReport(failed);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.title, "Error");
    EXPECT_EQ(r.message,
              "Failed to delete breed: Could not back up a04a.c16\n\n- a04a.c16 (DS/Images): Permission denied"
              "\n- x.gen (DS/Genetics): Busy");
}

// A long name is cut in the header, the linked-slot rows and the artwork list; the tooltips ask for it whole.
TEST(DeleteTexts, LongNamesAreCutUnlessAskedForWhole) {
    // The name is 112 letters long and holds an "&" and a two-byte letter, so the comparisons also
    // show that the texts do not escape or re-encode it.
    const std::string name = "Blue & Gr\u00fcn " + std::string(100, 'z');
    const std::string cut = ShortenedName(name);
    // Guards the rest of the test: if the limit grew to 112 letters or more, cut and whole would
    // be equal and the checks below would prove nothing.
    ASSERT_NE(cut, name);
    BreedInfo info = customBreed();
    info.name = name;
    EXPECT_EQ(deleteHeaderText(info, genus::Norn, 26), "Delete " + cut + " (Norn 1A (26))?");
    EXPECT_EQ(deleteHeaderText(info, genus::Norn, 26, true), "Delete " + name + " (Norn 1A (26))?");

    UninstallLinkedSlot linked{genus::Norn, 27, name, 1, false, false, false, false};
    EXPECT_EQ(linkedSlotRowText(linked), "Norn 1B (27)  \"" + cut + "\"  (1 file)");
    EXPECT_EQ(linkedSlotRowText(linked, true), "Norn 1B (27)  \"" + name + "\"  (1 file)");

    ArtworkUser user;
    user.genus = genus::Norn;
    user.slot = 30;
    user.name = name;
    user.drawsFrom = {{genus::Norn, 26}};
    EXPECT_NE(artworkUsersText({user}).find("\"" + cut + "\": draws from Norn 1A (26)"), std::string::npos);
    EXPECT_NE(artworkUsersText({user}, true).find("\"" + name + "\": draws from"), std::string::npos);
}

}  // namespace
}  // namespace qv
