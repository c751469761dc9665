/*
 * Pins the wording shown around a reslot: the check of the chosen rows before it starts, and the
 * failure, completion and renamed-file texts after it. The tests fill result structs by hand and
 * compare the whole text or its fixed parts, so no file is touched. One failed result also goes
 * through the single, delete and batch reports, which have to name folders the same way.
 */
#include <gtest/gtest.h>

#include "dialogs/batch_reslot_texts.h"
#include "dialogs/delete_texts.h"
#include "dialogs/reslot_report.h"

namespace qv {
namespace {

// Builds a row with both choices made; tests clear genusChosen or slotChosen to get an incomplete
// one. The data values are those of the list items, not plain slots: the case that keeps slot 30
// passes 31, one more than the slot.
ReslotRowChoice row(Genus g, std::uint8_t slot, long genusData, long slotData) {
    ReslotRowChoice c;
    c.sourceGenus = g;
    c.sourceSlot = slot;
    c.genusChosen = true;
    c.slotChosen = true;
    c.genusData = genusData;
    c.slotData = slotData;
    return c;
}

// An empty message does not mean success: item data 0 and an empty row list both refuse without
// any text, so a caller has to go by proceed.
TEST(ReslotRowCheck, RefusesBeforeAnythingIsScanned) {
    ReslotRowChoice noGenus = row(genus::Grendel, 26, 0, 0);
    noGenus.genusChosen = false;
    ReslotRowChoice noSlot = row(7, 3, 1, 0);
    noSlot.slotChosen = false;
    struct Case {
        const char* what;
        std::vector<ReslotRowChoice> rows;
        bool proceed;
        std::string message;
    };
    // Targets are compared as a genus and slot pair: 1/41 and 2/41 differ, 1/41 twice is a clash.
    // In the clash case the third row has no genus, but the message is about the second, so the
    // first problem in row order is the one reported.
    const Case cases[] = {
        {"distinct targets", {row(genus::Norn, 30, 1, 41), row(genus::Norn, 31, 2, 41)}, true, ""},
        {"keeping its own slot", {row(genus::Norn, 30, 1, 31)}, true, ""},
        {"no target genus",
         {row(genus::Norn, 30, 1, 41), noGenus},
         false,
         "Select a target genus for Grendel 1A (26)."},
        {"no target slot, unknown genus", {noSlot}, false, "Select a target slot for Unknown D (3)."},
        {"item data 0 stops silently", {row(genus::Norn, 30, 1, 0)}, false, ""},
        {"two rows on one target",
         {row(genus::Norn, 30, 1, 41), row(genus::Norn, 31, 1, 41), noGenus},
         false,
         "Choose a different destination for each source slot."},
        {"no rows", {}, false, ""},
    };
    for (const Case& c : cases) {
        const ReslotRowCheck check = checkReslotRows(c.rows);
        EXPECT_EQ(check.proceed, c.proceed) << c.what;
        EXPECT_EQ(check.message, c.message) << c.what;
    }
}

TEST(ReslotReport, FailureListsTenAndCountsTheRest) {
    ReslotResult result;
    result.message = "2 files could not be moved. The breed is still in its original slot.";
    EXPECT_EQ(reslotFailureText(result),
              "Reslot failed: 2 files could not be moved. The breed is still in its original slot.");
    // Twelve failures give ten lines, f0 to f9, and the last two are only counted. The folder is
    // given as the key Images and has to come out as DS/Images.
    for (int i = 0; i < 12; ++i) result.failures.push_back({"f" + std::to_string(i) + ".c16", "Images", "busy"});
    const std::string text = reslotFailureText(result);
    // rfind with position 0 can match at the very start only, so this tests for a prefix.
    EXPECT_EQ(text.rfind("Reslot failed: 2 files could not be moved. The breed is still in its original slot.\n\n- "
                         "f0.c16 (DS/Images): busy\n- f1.c16 (DS/Images): busy\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("\n- f9.c16 (DS/Images): busy\n... and 2 more"), std::string::npos) << text;
    EXPECT_EQ(text.find("f10.c16"), std::string::npos);
    // The tail is 15 characters long with its newline, so this also proves that nothing, not even
    // a line break, follows the count.
    EXPECT_EQ(text.substr(text.size() - 15), "\n... and 2 more");
}

// Operations name a failed file's folder by key or by label; every report shows the label.
TEST(ReslotReport, FailureLinesNameEveryFolderByItsLabel) {
    BreedOperationResult result;
    result.message = "undone";
    // Mixes the forms a folder can arrive in. A plain key such as Genetics gets DS/ in front,
    // C3_Genetics becomes C3/Genetics, and a name that already has a slash, such as Worlds/Home,
    // stays as it is.
    result.failures = {{"moe.gen", "Genetics", "busy"},        {"moe.gen", "C3_Genetics", "busy"},
                       {"a001e.c16", "DS/Images", "busy"},     {"Images", "C3/Images", "busy"},
                       {"tom & jo.agents", "My Agents", "busy"}, {"Home.sfc", "Worlds/Home", "busy"}};
    const std::string lines =
        "- moe.gen (DS/Genetics): busy\n- moe.gen (C3/Genetics): busy\n- a001e.c16 (DS/Images): busy\n"
        "- Images (C3/Images): busy\n- tom & jo.agents (DS/My Agents): busy\n- Home.sfc (Worlds/Home): busy";
    EXPECT_EQ(reslotFailureText(result), "Reslot failed: undone\n\n" + lines);
    EXPECT_EQ(deleteReport(result).message, "Failed to delete breed: undone\n\n" + lines);
    BatchRunTally tally;
    tally.add("1E (30)", result);
    std::string batch;
    for (const std::string& line : tally.failureLines) batch += line + "\n";
    // The batch report repeats the breed on each line, since lines of several breeds can end up in
    // one list. The operation's own message comes last, after its files.
    EXPECT_EQ(batch,
              "1E (30): could not move moe.gen (DS/Genetics): busy\n1E (30): could not move moe.gen (C3/Genetics): "
              "busy\n1E (30): could not move a001e.c16 (DS/Images): busy\n1E (30): could not move Images (C3/Images): "
              "busy\n1E (30): could not move tom & jo.agents (DS/My Agents): busy\n1E (30): could not move Home.sfc "
              "(Worlds/Home): busy\n1E (30): undone\n");
}

TEST(ReslotReport, CompletionCountsUseTheSingularOnlyForOne) {
    ReslotResult result;
    result.success = true;
    // Zero takes the plural, and these four lines appear even when nothing was changed.
    EXPECT_EQ(reslotCompletionSummary(result),
              "Reslot complete.\n\nGenomes modified: 0\nFiles renamed: 0\nAgent files updated: 0\n"
              "Exported creatures updated: 0");
    result.genomesModified = result.filesMoved = result.agentFilesUpdated = result.exportedCreaturesUpdated = 1;
    EXPECT_EQ(reslotCompletionSummary(result),
              "Reslot complete.\n\nGenome modified: 1\nFile renamed: 1\nAgent file updated: 1\n"
              "Exported creature updated: 1");
    result.genomesModified = 3;
    result.filesMoved = 7;
    // The line for saved worlds is absent while its count is 0, as the two texts above show, and
    // has the same wording for 1.
    result.worldCreaturesUpdated = 1;
    EXPECT_EQ(reslotCompletionSummary(result),
              "Reslot complete.\n\nGenomes modified: 3\nFiles renamed: 7\nAgent file updated: 1\n"
              "Exported creature updated: 1\nCreatures updated in saved worlds: 1");

    result.warnings = {"This breed will look different after the move.\nHead uses Norn A (0).", "Second"};
    // One dash per warning, not per line: the second line of the first warning follows without a
    // dash or an indent.
    EXPECT_EQ(warningBulletLines(result.warnings),
              "- This breed will look different after the move.\nHead uses Norn A (0).\n- Second");
}

// The files are listed in the order given, with no sorting or merging, so Images gets a second
// section once Body Data and C3_Images have come between. The preview's file list, in contrast,
// puts a folder's files together.
TEST(ReslotReport, RenamedFilesOpenASectionAtEveryChangeOfFolder) {
    ReslotResult result;
    EXPECT_EQ(renamedFilesText(result), "");
    result.movedFiles = {{"a001e.c16", "a0028.c16", "Images"},
                         {"b001e.c16", "b0028.c16", "Images"},
                         {"a001e.att", "a0028.att", "Body Data"},
                         {"b401e.c16", "b4028.c16", "C3_Images"},
                         {"c001e.c16", "c0028.c16", "Images"}};
    EXPECT_EQ(renamedFilesText(result),
              "[DS/Images]\n  a001e.c16 -> a0028.c16\n  b001e.c16 -> b0028.c16\n\n"
              "[DS/Body Data]\n  a001e.att -> a0028.att\n\n"
              "[C3/Images]\n  b401e.c16 -> b4028.c16\n\n"
              "[DS/Images]\n  c001e.c16 -> c0028.c16\n");
    EXPECT_EQ(folderLabelOfKey("C3_Overlay Data"), "C3/Overlay Data");
    // A label passed in again comes back unchanged, so code that cannot tell a key from a label
    // may convert it anyway.
    EXPECT_EQ(folderLabelOfKey("DS/Images"), "DS/Images");
}

}  // namespace
}  // namespace qv
