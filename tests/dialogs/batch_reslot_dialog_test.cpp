/*
 * Checks the batch reslot from its text builders up to the whole run behind "Reslot All". The
 * plain tests feed counts and results to the text functions, while the fixture tests fill the
 * frame's slot grid, build a dialog over it, call UpdatePlan or ShowPlan and then send the control
 * events by hand. DialogRecorder stands in for the user: it answers message boxes and dialogs and
 * keeps what they said. Some runs move real files in the test folders; others put a recording
 * function in place of the reslot through recordReslots. Tests that loop over cases reset the grid
 * and the recorder first where a case would otherwise see the one before.
 */
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/stattext.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <set>

#include "app/fit_to_contents.h"
#include "batch_reslot_fixture.h"
#include "services/text_paths.h"
#include "dialogs/batch_reslot_texts.h"
#include "dialogs/reslot_report.h"

namespace qv {
namespace {

using test::BatchReslotTest;
using test::DialogRecorder;

// Takes the first text control directly inside the pane; without one, the fallback string shows up
// in the failing comparison.
wxString filesText(BatchReslotDialog& dialog) {
    for (wxWindow* child : dialog.m_filesPane->GetPane()->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text->GetValue();
    return "(no text control)";
}

// SetSelection sends no event in wxWidgets, so the choice event is built and sent by hand; without
// it the dialog would not learn of the new target.
void chooseTarget(BatchReslotDialog& dialog, int item) {
    dialog.m_targetChoice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, dialog.m_targetChoice->GetId());
    event.SetEventObject(dialog.m_targetChoice);
    event.SetInt(item);
    dialog.m_targetChoice->GetEventHandler()->ProcessEvent(event);
}

// Having exactly as many free slots as needed is enough. With nothing to move the run is refused
// however many slots are free, and with its own message: 0 needed against 10 free does not ask for
// another genus.
TEST(BatchReslotTexts, StatusOfNeededAgainstFree) {
    struct Case {
        std::size_t needed, free;
        std::string message;
        bool canRun;
    };
    const Case cases[] = {
        {4, 4, "", true},
        {4, 3, "Choose a genus with more free slots.", false},
        {0, 10, "No third-party slots available to reslot.", false},
    };
    for (const Case& c : cases) {
        const BatchStatus status = batchStatus(c.needed, c.free);
        EXPECT_EQ(status.message, c.message) << c.needed << "/" << c.free;
        EXPECT_EQ(status.canRun, c.canRun) << c.needed << "/" << c.free;
    }
}

// The last argument is the number of inferred slots: 0 leaves the whole second paragraph out, 1
// gives "1 slot" and 2 gives "2 slots".
TEST(BatchReslotTexts, SummaryCountsInferredSlots) {
    EXPECT_EQ(batchSummaryText(2, genus::Ettin, 7, 0), "Slots needed: 2\nFree Ettin slots: 7");
    EXPECT_EQ(batchSummaryText(3, genus::Norn, 0, 1),
              "Slots needed: 3\nFree Norn slots: 0\n\nThis batch includes 1 slot inferred from breed files.\n"
              "To choose which slots to move, reslot each breed separately.");
    EXPECT_NE(batchSummaryText(3, genus::Norn, 0, 2).find("includes 2 slots inferred"), std::string::npos);
}

// One slot gets a sentence of its own, several share a list. The list is sorted, not in the order
// given: Geat 30, Ettin 200, Geat 3 comes out as Ettin 200, Geat 3, Geat 30.
TEST(BatchReslotTexts, ReferencedTargetsQuestion) {
    EXPECT_EQ(referencedTargetsQuestion({{genus::Geat, 30}}),
              "Another breed references empty slot Geat 1E (30). Moving a breed there may change how the other "
              "breed looks.\n\nReslot anyway?");
    EXPECT_EQ(referencedTargetsQuestion({{genus::Geat, 30}, {genus::Ettin, 200}, {genus::Geat, 3}}),
              "Moving breeds into these empty slots (Ettin C8 (200), Geat D (3), Geat 1E (30)) may change how breeds "
              "that already use them look.\n\nReslot anyway?");
}

// The result names source slots. Norn 101 maps to itself and drops out, while Norn 100 counts
// because its genus changes and Norn 110 because its number does.
TEST(BatchReslotTexts, MovedSlotsLeaveOutSlotsThatStay) {
    const std::vector<BatchReslotEntry> jobs{
        {100, {{genus::Norn, 100, genus::Geat, 7, {}}, {genus::Norn, 101, genus::Norn, 101, {}}}},
        {110, {{genus::Norn, 110, genus::Norn, 120, {}}}},
    };
    EXPECT_EQ(movedSlotsOf(jobs), (std::vector<SlotKey>{{genus::Norn, 100}, {genus::Norn, 110}}));
}

// Builds a reslot result without running one; the defaults let a test name only the parts that
// matter to it.
ReslotResult reslotOutcome(bool ok, std::vector<fs::Path> genomes, std::uint64_t files, std::uint64_t agents,
                           std::uint64_t world, std::vector<FileFailure> failures = {},
                           std::vector<std::string> warnings = {}, std::string error = {}) {
    ReslotResult r;
    r.success = ok;
    r.message = std::move(error);
    // The count has to be taken before the next line moves the vector away, or it could read 0.
    r.genomesModified = genomes.size();
    r.updatedGenomeFiles = std::move(genomes);
    r.filesMoved = files;
    r.agentFilesUpdated = agents;
    r.exportedCreaturesUpdated = 9;  // never part of the batch report
    r.worldCreaturesUpdated = world;
    r.failures = std::move(failures);
    r.warnings = std::move(warnings);
    return r;
}

TEST(BatchReslotTexts, ReportOfARunWithAFailedBreed) {
    BatchRunTally tally;
    // The third breed's reslot rewrites a genome the first one had already changed: two genomes in all.
    tally.add("64 (100)",
              reslotOutcome(true, {"/g/alpha.gen", "/g/beta.gen"}, 5, 1, 0, {}, {"Alpha's tail draws from Norn A (0)."}));
    // This breed moved one file before it failed. That file must not reach the totals, but its
    // failure, its message and its warning must all be reported under its label.
    tally.add("6E (110)", reslotOutcome(false, {}, 1, 0, 0, {{"b006e.c16", "DS/Images", "Permission denied"}},
                                        {"Check the body."}, "The reslot was undone."));
    // "/g/./beta.gen" and "/g/beta.gen" are the same file spelled differently, so the paths have
    // to be normalised before they are counted.
    tally.add("78 (120)", reslotOutcome(true, {"/g/./beta.gen"}, 3, 0, 4));
    EXPECT_EQ(tally.succeeded, 2u);
    EXPECT_EQ(tally.failed, 1u);
    // The second argument is the number of breeds asked for. Under a failed breed its file
    // failures come first and its own message after them; the warnings of good and failed breeds
    // follow in one list.
    EXPECT_EQ(batchIncompleteText(tally, 3),
              "Reslotted 2 of 3 breeds.\n1 failed:\n\n"
              "- 6E (110): could not move b006e.c16 (DS/Images): Permission denied\n"
              "- 6E (110): The reslot was undone.\n"
              "\n\nWarnings:\n"
              "- 64 (100): Alpha's tail draws from Norn A (0).\n"
              "- 6E (110): Check the body.\n");
    // Only the breeds that moved count.
    EXPECT_EQ(batchCompleteText(tally),
              "Reslotted 2 breeds.\n\nGenomes updated: 2\nFiles renamed: 8\nAgents updated: 1\n"
              "Creatures updated in saved worlds: 4");
    // Unlike the list in the report above, these lines end without a line break.
    EXPECT_EQ(warningBulletLines(tally.warningLines), "- 64 (100): Alpha's tail draws from Norn A (0).\n- 6E (110): Check the body.");

    BatchRunTally quiet;
    quiet.add("64 (100)", reslotOutcome(true, {"/g/alpha.gen"}, 2, 0, 0));
    // With no saved-world creatures changed, that line is left out, whereas "Agents updated: 0"
    // stays. A single breed is written in the singular.
    EXPECT_EQ(batchCompleteText(quiet),
              "Reslotted 1 breed.\n\nGenomes updated: 1\nFiles renamed: 2\nAgents updated: 0");
    EXPECT_EQ(warningBulletLines(quiet.warningLines), "");
    BatchRunTally lost;
    lost.add("6E (110)", reslotOutcome(false, {}, 0, 0, 0, {}, {}, "gone"));
    // The noun follows the number asked for, not the number moved: "0 of 1 breed".
    EXPECT_EQ(batchIncompleteText(lost, 1), "Reslotted 0 of 1 breed.\n1 failed:\n\n- 6E (110): gone\n");
    // A run that warns about many files still fits on the screen.
    lost.add("78 (120)", reslotOutcome(true, {}, 0, 0, 0, {}, std::vector<std::string>(12, "Gen & Götter")));
    // Of twelve equal warnings two are only counted, so ten are written out. The "&" must come
    // through single, not doubled as for a label.
    EXPECT_TRUE(batchIncompleteText(lost, 2).ends_with("\n- 78 (120): Gen & Götter\n... and 2 more\n"));
}

// Follows one selection through the breed list, the summary, the file preview and the button. Slot
// 120 is selected although the grid holds nothing there: it gets a line in the list but adds no
// slot and no file.
TEST_F(BatchReslotTest, PreviewListsBreedsTheirSlotsAndFiles) {
    // The returned reference is used to give the breed in the grid its genome and agent file,
    // which the preview then has to list.
    BreedInfo& alpha = addBreed(genus::Norn, 100, "Alpha", {101, 102});
    alpha.dsGenome = "alpha.gen";
    alpha.agentFiles.push_back({"alpha & co.agents", "Alpha egg", true, true});
    addBreed(genus::Norn, 101, "");
    addBreed(genus::Norn, 102, "");
    // Without this claim slot 102 would count as inferred like 101, and the summary would speak of
    // 2 slots.
    frame->m_slotGrid.at(genus::Norn, 100)->linkSlot(genus::Norn, 102, true, false);  // claimed by its record
    addBreed(genus::Norn, 110, "");

    BatchReslotDialog dialog(frame, genus::Norn, {100, 110, 120});
    dialog.UpdatePlan();

    ASSERT_EQ(dialog.m_breedList->GetCount(), 3u);
    EXPECT_EQ(dialog.m_breedList->GetString(0), "64 (100): Alpha [3 slots]");
    EXPECT_EQ(dialog.m_breedList->GetString(1), "6E (110)");  // no name, one slot: no suffix
    EXPECT_EQ(dialog.m_breedList->GetString(2), "78 (120)");  // nothing recorded there
    EXPECT_EQ(dialog.GetTitle(), "Reslot Multiple Breeds");
    EXPECT_EQ(dialog.m_targetChoice->GetSelection(), genus::Norn);

    // 100, 101, 102 and 110; only 101 is linked by breed files alone.
    EXPECT_EQ(dialog.m_summaryLabel->GetLabel().utf8_string(),
              "Slots needed: 4\nFree Norn slots: 251\n\nThis batch includes 1 slot inferred from breed files.\n"
              "To choose which slots to move, reslot each breed separately.");
    // Genomes and agents are rewritten, breed files of the breed's own and linked slots renamed;
    // nothing has a new name before the run gives out the target slots.
    BatchReslotPreview preview =
        makeBatchReslotPreview(frame->m_slotGrid, genus::Norn, {100, 110, 120}, frame->m_dsDirs, nullptr,
                               AppSettings::instance().backupDirectory);
    // Sorting a copy of the order away keeps the test from depending on how the preview lists its
    // files. Folder and file are compared as one string, so "[6E" comes before "[Alpha]", and "DS
    // Genetics" before "DS/Images" because a space sorts before a slash.
    std::sort(preview.files.begin(), preview.files.end(),
              [](const ReslotPlanEntry& a, const ReslotPlanEntry& b) { return a.folder + a.file < b.folder + b.file; });
    const std::vector<ReslotPlanEntry> expected{
        {"a006e.c16", "[6E (110)] DS/Images", "rename", ""}, {"alpha.gen", "[Alpha] DS Genetics", "modify", ""},
        {"a0064.c16", "[Alpha] DS/Images", "rename", ""},    {"a0065.c16", "[Alpha] DS/Images", "rename", ""},
        {"a0066.c16", "[Alpha] DS/Images", "rename", ""},    {"alpha & co.agents", "[Alpha] My Agents", "modify", ""},
    };
    EXPECT_EQ(preview.files, expected);
    // The text puts each folder in brackets above its files. The folder name already starts with
    // the breed in brackets, hence the double "[[".
    EXPECT_NE(filesText(dialog).Find("[[Alpha] My Agents]\n  alpha & co.agents\n"), wxNOT_FOUND) << filesText(dialog);
    EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), "");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

// Three slots are needed: 100, its linked slot 101, and 110. Three free Geat slots allow the run
// and two do not, so the linked slot has to be counted.
TEST_F(BatchReslotTest, TargetGenusDecidesWhetherReslotAllMayBePressed) {
    struct Case {
        std::set<std::uint8_t> freeGeat;
        std::string message;
        bool enabled;
    };
    const Case cases[] = {
        {{7, 8, 9}, "", true},
        {{7, 8}, "Choose a genus with more free slots.", false},
    };
    for (const Case& c : cases) {
        // The grid belongs to the frame and outlives the dialog, so the Geat slots filled for one
        // case would still be taken in the next.
        frame->m_slotGrid.replaceWith(SlotGrid());
        addBreed(genus::Norn, 100, "Alpha", {101});
        addBreed(genus::Norn, 101, "");
        addBreed(genus::Norn, 110, "Beta");
        fillGenusExcept(genus::Geat, c.freeGeat);
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
        dialog.UpdatePlan();
        // Item 3 of the choice is Geat, as the next check confirms.
        chooseTarget(dialog, 3);
        EXPECT_EQ(dialog.m_targetGenus, genus::Geat);
        // Only the start is compared, because linked slot 101 adds the paragraph about inferred
        // slots after the counts.
        EXPECT_TRUE(dialog.m_summaryLabel->GetLabel().utf8_string().starts_with(
            "Slots needed: 3\nFree Geat slots: " + std::to_string(c.freeGeat.size()) + "\n"))
            << dialog.m_summaryLabel->GetLabel();
        EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), c.message);
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->IsEnabled(), c.enabled);
    }
}

// Slots 0 and 1 count as stock slots and are not moved, so two selected breeds still give 0 needed
// slots.
TEST_F(BatchReslotTest, OnlyStockSlotsLeaveNothingToReslot) {
    addBreed(genus::Norn, 0, "Bruin");
    addBreed(genus::Norn, 1, "Bengal");
    BatchReslotDialog dialog(frame, genus::Norn, {0, 1});
    dialog.UpdatePlan();
    EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), "No third-party slots available to reslot.");
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());

    // Every plan reads the grid as it is now, not as it was when the dialog opened.
    addBreed(genus::Norn, 1, "Bengal", {100});
    addBreed(genus::Norn, 100, "");
    dialog.UpdatePlan();
    EXPECT_TRUE(dialog.m_summaryLabel->GetLabel().utf8_string().starts_with("Slots needed: 1\n"))
        << dialog.m_summaryLabel->GetLabel();
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

// The command chooses by how many valid slots are left: none does nothing, one goes to the single
// reslot callback without a dialog, and two or more open the batch dialog.
TEST_F(BatchReslotTest, CommandHandsOverOrShowsTheDialog) {
    std::vector<std::pair<Genus, std::uint8_t>> single;
    const auto reslotOne = [&](Genus g, std::uint8_t slot) { single.emplace_back(g, slot); };
    DialogRecorder& recorder = DialogRecorder::instance();

    // An empty selection neither calls back nor opens a dialog.
    RunBatchReslotCommand(*frame, genus::Ettin, {}, reslotOne);
    RunBatchReslotCommand(*frame, genus::Ettin, {-1, 42}, reslotOne);  // -1 names no slot
    EXPECT_EQ(single, (std::vector<std::pair<Genus, std::uint8_t>>{{genus::Ettin, 42}}));
    EXPECT_TRUE(recorder.otherDialogTitles.empty());

    // A breed known only from its agent files gets its files from the game folders first.
    addBreed(genus::Norn, 110, "Beta");
    // The entry lists an agent file but no sprites, so the sprite checked at the end can only come
    // from the file added to the Images folder below.
    BreedInfo agentOnly;
    agentOnly.genus = genus::Norn;
    agentOnly.slot = 100;
    agentOnly.state = BreedState::ThirdParty;
    agentOnly.agentFiles.push_back({"alpha.agents", "Alpha", true, true});
    frame->m_slotGrid.set(genus::Norn, 100, agentOnly);
    ds.add("Images", "a0064.c16", "head");
    wxString shownLine;
    // The hook runs in place of the user. The list line has to be copied here, while the dialog
    // exists, and cancelling keeps the run from starting.
    recorder.onDialog = [&](wxDialog* dialog) {
        shownLine = static_cast<BatchReslotDialog*>(dialog)->m_breedList->GetString(0);
        return wxID_CANCEL;
    };
    RunBatchReslotCommand(*frame, genus::Norn, {100, 110}, reslotOne);
    EXPECT_EQ(recorder.otherDialogTitles, std::vector<wxString>{"Reslot Multiple Breeds"});
    EXPECT_EQ(shownLine, "64 (100): Alpha");
    // The sprite bit is in the grid itself, so the files found for the dialog stay recorded even
    // after a cancel.
    EXPECT_TRUE(frame->m_slotGrid.at(genus::Norn, 100)->files.sprites.test(spriteBit(0, 0, 0, 0)));
    // Still the one call for Ettin 42: two valid slots must not go to the single reslot.
    EXPECT_EQ(single.size(), 1u);
}

TEST_F(BatchReslotTest, ShowingAllFilesFitsTheDialog) {
    addBreed(genus::Norn, 100, "Alpha");
    addBreed(genus::Norn, 110, "Beta");
    BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
    dialog.UpdatePlan();
    // Fits the dialog to its collapsed content, so that the height taken next is a fair start for
    // the comparison.
    dialog.GetSizer()->SetSizeHints(&dialog);
    const int collapsedHeight = dialog.GetSize().GetHeight();
    dialog.m_filesPane->Expand();
    // Expand() in code sends no event, and the dialog grows only in its handler. The last argument
    // says the pane is not collapsed.
    wxCollapsiblePaneEvent event(dialog.m_filesPane, dialog.m_filesPane->GetId(), false);
    dialog.m_filesPane->GetEventHandler()->ProcessEvent(event);
    // The margin is 50 pixels below the list's height, so small layout differences between
    // platforms do not matter.
    EXPECT_GT(dialog.GetSize().GetHeight(), collapsedHeight + 150);  // the 200-pixel file list now shows
}

// "Reslot All" as the button sends it.
void pressReslotAll(BatchReslotDialog& dialog) {
    // The event starts at the button and travels up to the dialog as a click would. ProcessEvent
    // does not ask whether the button is enabled, so a test can also reach the handler while
    // "Reslot All" is off.
    wxWindow* button = dialog.FindWindow(wxID_OK);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// One reslot the run asked for, and what the progress dialog said meanwhile.
struct ReslotCall {
    std::uint8_t slot;
    std::vector<GenusSlotMapping> mappings;
    bool updateWorlds;
    wxString progress;
};

// The message as the progress dialog shows it.
wxString progressMessage() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* progress = dynamic_cast<wxGenericProgressDialog*>(window))
            return wxControl::RemoveMnemonics(progress->GetMessage());
    return "(no progress dialog)";
}

// Records every reslot; the slots in failing fail with one file failure and a warning.
void recordReslots(std::vector<ReslotCall>& calls, std::set<std::uint8_t> failing = {}) {
    setBatchReslotFunction([&calls, failing](std::uint8_t slot, Genus, const std::vector<GenusSlotMapping>& mappings,
                                             const GameDirectories&, const GameDirectories*, const BackupPolicy&,
                                             SlotGrid&, const ProgressCallback&, bool updateWorlds) {
        // The progress message has to be read here, during the call, because the progress dialog
        // is there only while the run goes on.
        calls.push_back({slot, mappings, updateWorlds, progressMessage()});
        ReslotResult r;
        r.success = !failing.contains(slot);
        r.genomesModified = 1;
        // Every slot gets a genome path of its own, so no two breeds share one in the tally. The
        // short code gives names such as "a64.c16" for slot 100.
        r.updatedGenomeFiles = {"/g/" + slotCode(slot, false) + ".gen"};
        r.filesMoved = 2;
        if (!r.success) {
            r.message = "The reslot was undone.";
            r.failures.push_back({"a" + slotCode(slot, false) + ".c16", "DS/Images", "Permission denied"});
        }
        // Successful breeds warn too, which lets the tests see warnings of both kinds in one
        // report.
        r.warnings.push_back("warned");
        return r;
    });
}

// Uses the real reslot, not the recorder: sprite files are renamed on disk and the grid must match
// them afterwards.
TEST_F(BatchReslotTest, RunMovesEveryBreedIntoTheTargetGenus) {
    addBreedWithGenome(100, "Alpha", "alpha");
    addBreedWithGenome(110, "Beta", "beta");
    // Exactly two Geat slots are left for two breeds, which fixes the targets to 7 and 8.
    fillGenusExcept(genus::Geat, {7, 8});
    BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
    dialog.UpdatePlan();
    chooseTarget(dialog, 3);
    ASSERT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());

    std::vector<std::string> report;
    // Copies the texts while the completion dialog exists; the strings outlive it for the checks
    // below.
    DialogRecorder::instance().onDialog = [&](wxDialog* shown) {
        for (const wxString& text : test::staticTexts(shown)) report.push_back(text.utf8_string());
        return wxID_OK;
    };
    pressReslotAll(dialog);

    // A good run shows no message box, so each one becomes a failure that carries its text.
    for (const test::ShownMessage& m : DialogRecorder::instance().messages) ADD_FAILURE() << m.text;
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Batch Reslot Complete"});
    ASSERT_EQ(report.size(), 3u);  // counts, the warnings (no body sprites), restart
    // Each breed has one genome and one head sprite, hence two of both.
    EXPECT_TRUE(report[0].starts_with("Reslotted 2 breeds.\n\nGenomes updated: 2\nFiles renamed: 2\n")) << report[0];
    EXPECT_EQ(report[2], "Restart Creatures before using these breeds.");
    EXPECT_TRUE(report[1].starts_with("- 64 (100): No sprites for Body")) << report[1];  // wrapped, with slot codes
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);

    // Slots in selection order, unreferenced free slots ascending.
    const std::pair<std::uint8_t, std::uint8_t> moves[] = {{100, 7}, {110, 8}};
    // For each move the old Norn name must be gone, the new Geat name must exist, and the grid
    // must hold a third-party breed at the target, so disk and grid agree.
    for (const auto& [from, to] : moves) {
        EXPECT_FALSE(std::filesystem::exists(ds.images() / composeBreedFileName('a', genus::Norn, 0, from, "c16")));
        EXPECT_TRUE(std::filesystem::exists(ds.images() / composeBreedFileName('a', genus::Geat, 0, to, "c16")));
        const SlotGrid::Cell& moved = frame->m_slotGrid.at(genus::Geat, to);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->state, BreedState::ThirdParty);
    }
    EXPECT_EQ(frame->m_slotGrid.at(genus::Geat, 7)->name, "Alpha");
}

// A failure is reported at the end and does not cut the run short. One success is enough to close
// the dialog with wxID_OK; if all fail the return code stays 0.
TEST_F(BatchReslotTest, AFailedBreedDoesNotStopTheOthers) {
    struct Case {
        const char* name;
        std::set<std::uint8_t> failing;
        std::string report;
        int returnCode;
    };
    const Case cases[] = {
        {"second fails",
         {110},
         "Reslotted 2 of 3 breeds.\n1 failed:\n\n- 6E (110): could not move a6e.c16 (DS/Images): Permission denied\n"
         "- 6E (110): The reslot was undone.\n\n\nWarnings:\n- 64 (100): warned\n- 6E (110): warned\n"
         "- 78 (120): warned\n",
         wxID_OK},
        {"all fail",
         {100, 110, 120},
         "Reslotted 0 of 3 breeds.\n3 failed:\n\n"
         "- 64 (100): could not move a64.c16 (DS/Images): Permission denied\n- 64 (100): The reslot was undone.\n"
         "- 6E (110): could not move a6e.c16 (DS/Images): Permission denied\n- 6E (110): The reslot was undone.\n"
         "- 78 (120): could not move a78.c16 (DS/Images): Permission denied\n- 78 (120): The reslot was undone.\n"
         "\n\nWarnings:\n- 64 (100): warned\n- 6E (110): warned\n- 78 (120): warned\n",
         0},  // stays open for another try
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->m_slotGrid.replaceWith(SlotGrid());
        DialogRecorder::instance().reset();
        addBreed(genus::Norn, 100, "Alpha");
        addBreed(genus::Norn, 110, "");
        // The "&" shows whether the name is escaped for the progress dialog, where a single one
        // would be taken as a mnemonic mark.
        addBreed(genus::Norn, 120, "Tom & Jerry");
        // Three free slots for three breeds: the breed at position i must get Ettin slot 3 + i.
        fillGenusExcept(genus::Ettin, {3, 4, 5});
        std::vector<ReslotCall> calls;
        recordReslots(calls, c.failing);
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110, 120});
        dialog.UpdatePlan();
        chooseTarget(dialog, 2);
        pressReslotAll(dialog);

        ASSERT_EQ(calls.size(), 3u);
        const std::uint8_t sources[] = {100, 110, 120};
        // A breed with a name is shown by it; the unnamed one at 110 is shown by its slot code and
        // number.
        const char* progress[] = {"Reslotting Alpha (1 of 3)...", "Reslotting 6E (110) (2 of 3)...",
                                  "Reslotting Tom & Jerry (3 of 3)..."};
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].slot, sources[i]);
            // The targets hold in both cases, so a failed breed's slot does not pass to the next
            // one: when all three fail, 120 is still sent to 5.
            EXPECT_EQ(
                calls[i].mappings,
                (std::vector<GenusSlotMapping>{{genus::Norn, sources[i], genus::Ettin, std::uint8_t(3 + i), {}}}));
            // This test puts no creature in a saved world, so there is nothing to ask and the flag
            // stays false.
            EXPECT_FALSE(calls[i].updateWorlds);
            EXPECT_EQ(calls[i].progress.utf8_string(), progress[i]);
        }
        const auto& messages = DialogRecorder::instance().messages;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Batch Reslot Incomplete");
        EXPECT_EQ(messages[0].text.utf8_string(), c.report);
        // Masks out one bit, since the style may hold other flags such as the buttons.
        EXPECT_TRUE(messages[0].style & wxICON_WARNING);
        EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());  // no completion dialog
        EXPECT_EQ(dialog.GetReturnCode(), c.returnCode);
    }
}

// Covers the checks between the button press and the first reslot: too few slots, then a target
// that another breed refers to.
TEST_F(BatchReslotTest, NothingMovesWithoutAPlanOrWhenTheUserSaysNo) {
    struct Case {
        const char* name;
        std::set<std::uint8_t> freeGeat;
        std::set<std::uint8_t> referenced;  // Geat slots another breed's genome names
        // Handed to the recorder, which gives these answers to the message boxes in turn.
        std::deque<int> answers;
        std::vector<std::string> captions;
        std::string firstText;
        std::size_t reslots;
    };
    // The first case also shows that the handler checks the count itself, because one free slot
    // for two breeds leaves the button disabled. In the others both free slots are needed, so the
    // referenced slot 7 cannot be passed over. Accepting gives two reslots and a second message
    // box, since breed 110 is made to fail.
    const Case cases[] = {
        {"too few free slots", {7}, {}, {}, {"Error"}, "Not enough available slots: 2 needed, 1 free.", 0},
        {"referenced target declined",
         {7, 8},
         {7},
         {wxID_NO},
         {"Slot Used by Another Breed"},
         "Another breed references empty slot Geat H (7). Moving a breed there may change how the other breed "
         "looks.\n\nReslot anyway?",
         0},
        {"referenced target accepted",
         {7, 8},
         {7},
         {wxID_YES},
         {"Slot Used by Another Breed", "Batch Reslot Incomplete"},
         "Another breed references empty slot Geat H (7). Moving a breed there may change how the other breed "
         "looks.\n\nReslot anyway?",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->m_slotGrid.replaceWith(SlotGrid());
        DialogRecorder::instance().reset();
        DialogRecorder::instance().messageAnswers = c.answers;
        addBreed(genus::Norn, 100, "Alpha");
        addBreed(genus::Norn, 110, "Beta");
        fillGenusExcept(genus::Geat, c.freeGeat);
        // The reference is written straight into the grid, so the test needs no genome that names
        // the slot.
        for (std::uint8_t slot : c.referenced) frame->m_slotGrid.referencedSlots.insert({genus::Geat, slot});
        std::vector<ReslotCall> calls;
        // Failing 110 makes the accepted run end in a message box, whose caption proves that the
        // run went through to its report.
        recordReslots(calls, {110});
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
        dialog.UpdatePlan();
        chooseTarget(dialog, 3);
        pressReslotAll(dialog);

        EXPECT_EQ(calls.size(), c.reslots);
        const auto& messages = DialogRecorder::instance().messages;
        std::vector<std::string> captions;
        for (const test::ShownMessage& m : messages) captions.push_back(m.caption.utf8_string());
        EXPECT_EQ(captions, c.captions);
        if (!messages.empty()) {
            EXPECT_EQ(messages[0].text.utf8_string(), c.firstText);
        }
    }
}

// The answer to the question about saved worlds is asked once and must reach each breed's reslot,
// not just Alpha's, whose head the creature wears.
TEST_F(BatchReslotTest, SavedWorldAnswerReachesEveryReslot) {
    // A creature in a saved world wears Alpha's head.
    test::writeBytes(ds.worlds() / "Home" / "Genetics" / "moe.gen", test::genomeWithGenes({{region::Head, 100, 0}}));
    struct Case {
        const char* name;
        int answer;
        std::size_t reslots;
    };
    const Case cases[] = {{"cancelled", wxID_CANCEL, 0}, {"go on, checkbox kept", wxID_OK, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->m_slotGrid.replaceWith(SlotGrid());
        DialogRecorder::instance().reset();
        addBreed(genus::Norn, 100, "Alpha");
        addBreed(genus::Norn, 110, "Beta");
        std::vector<ReslotCall> calls;
        recordReslots(calls);
        // Gives the same answer to every dialog, so it also closes the completion dialog after the
        // accepted run.
        DialogRecorder::instance().onDialog = [&](wxDialog*) { return c.answer; };
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
        dialog.UpdatePlan();
        pressReslotAll(dialog);

        ASSERT_FALSE(DialogRecorder::instance().otherDialogTitles.empty());
        // Only the first title is checked: the accepted run goes on to show its completion dialog,
        // which is recorded as well.
        EXPECT_EQ(DialogRecorder::instance().otherDialogTitles[0], "Creatures Will Be Affected");
        ASSERT_EQ(calls.size(), c.reslots);
        // After a cancel the list is empty and the loop checks nothing; the count above covers
        // that case.
        for (const ReslotCall& call : calls) EXPECT_TRUE(call.updateWorlds);
    }
}

// std::bad_alloc thrown at each file read and folder listing of "Reslot All", with every reslot
// failing so the plan is read again after the run: nothing leaves the handler; a throw before the run is the dialog's
// error message and no reslot starts, a throw after it is the status line and "Reslot All" is off.
TEST_F(BatchReslotTest, AThrownReadIsTheDialogsMessage) {
    // The creature makes the run read the saved worlds too, so the faults can also strike there.
    test::writeBytes(ds.worlds() / "Home" / "Genetics" / "moe.gen", test::genomeWithGenes({{region::Head, 100, 0}}));
    unsigned before = 0, after = 0;
    // For each kind of operation n grows until the fault no longer fires. If one press made 5
    // reads, n = 1 to 5 would each break one of them and n = 6 would end the loop.
    for (fs::Op op : {fs::Op::Read, fs::Op::List})
    for (unsigned n = 1;; ++n) {
        SCOPED_TRACE((op == fs::Op::Read ? "throw at read " : "throw at listing ") + std::to_string(n));
        frame->m_slotGrid.replaceWith(SlotGrid());
        DialogRecorder::instance().reset();
        addBreed(genus::Norn, 100, "Alpha");
        addBreed(genus::Norn, 110, "Beta");
        std::vector<ReslotCall> calls;
        // Both breeds fail, so the dialog stays open and reads its plan again, which is where the
        // later faults strike.
        recordReslots(calls, {100, 110});
        // Accepts the question about the saved world; a cancel would end the press before any
        // reslot started.
        DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_OK; };
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
        // The plan is built before the fault is armed, so only the reads and listings of the
        // button press are counted.
        dialog.UpdatePlan();
        bool fired = false;
        {
            const auto fault = fs::ScopedFault::throwNth(op, n);
            EXPECT_NO_THROW(pressReslotAll(dialog));
            // Read inside the block, before the guard that armed the fault is destroyed.
            fired = fs::FaultInjection::fired();
        }
        // Leaves only the inner loop, so listings still get their turn after reads.
        if (!fired) break;
        const auto& messages = DialogRecorder::instance().messages;
        ASSERT_FALSE(messages.empty());
        // The recorded calls tell the two halves apart: none means the fault struck before the
        // run.
        if (calls.empty()) {
            ++before;
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption.utf8_string(), "Error");
            EXPECT_EQ(messages[0].text.utf8_string(), "The reslot stopped (not enough memory). No breed was moved.");
        } else {
            ++after;
            // The fault came after the run, so both breeds must have been tried.
            EXPECT_EQ(calls.size(), 2u);
            EXPECT_EQ(dialog.m_messageLabel->GetLabelText().utf8_string(),
                      "The selection could not be read again (not enough memory).");
            EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
        }
    }
    // Both counts must be above zero, or one of the two branches would have passed without being
    // tested.
    EXPECT_GT(before, 0u);
    EXPECT_GT(after, 0u);
}

// The command's dialog on a small screen (the test also runs on 1024 x 600 and 800 x 600
// displays): with its file list open every button and list stays on screen, none over another.
TEST_F(BatchReslotTest, FitsASmallScreenWithItsFileListOpen) {
    // Twelve breeds, each with a slot that only its files link (the summary explains those too).
    for (std::uint8_t slot = 100; slot < 112; ++slot) {
        addBreed(genus::Norn, slot, "Breed " + std::to_string(slot), {static_cast<std::uint8_t>(slot + 50)});
        addBreed(genus::Norn, static_cast<std::uint8_t>(slot + 50), "");
    }
    // Starts with an entry so that the test fails if the hook never gets the dialog; otherwise an
    // empty list would look like success.
    std::vector<std::string> problems{"(not shown)"};
    // Both pointers are only compared after the command returns, not followed. They are equal when
    // no dialog was shown, which problems then catches.
    wxWindow* focused = nullptr;
    wxWindow* target = nullptr;
    bool listBack = false;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<BatchReslotDialog*>(d);
        if (!dialog) return wxID_CANCEL;
        // The recorder's hook takes the place of the modal loop, so the dialog has to be shown
        // here for its layout and focus to be real.
        dialog->Show();
        test::waitFor([&] { return dialog->IsShownOnScreen(); });
        // Focus may arrive some time after the window appears. The result of the wait is not
        // checked; the comparison at the end fails if the focus went elsewhere.
        test::waitFor([&] { return wxWindow::FindFocus() == dialog->m_targetChoice; });
        focused = wxWindow::FindFocus();
        target = dialog->m_targetChoice;
        // Taken before the pane opens, since opening it may shrink the breed list's minimum height
        // to make room.
        const int listHeight = dialog->m_breedList->GetMinSize().GetHeight();
        test::setCollapsed(dialog->m_filesPane, false);
        problems = test::controlsOffScreen(dialog);
        // Closing the file list again gives the breed list back the height it had before.
        test::setCollapsed(dialog->m_filesPane, true);
        listBack = dialog->m_breedList->GetMinSize().GetHeight() == listHeight;
        dialog->Hide();
        return wxID_CANCEL;
    };
    std::vector<int> slots;
    for (int slot = 100; slot < 112; ++slot) slots.push_back(slot);
    // Goes through the frame's command, so the dialog gets the size and layout it has in use.
    frame->DoBatchReslot(genus::Norn, slots);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_TRUE(listBack);
    EXPECT_EQ(focused, target);  // the first thing to choose
}

// A long name is cut in the breed list, which stays near the dialog's own width; the selected
// row's whole text is the list's tooltip.
TEST_F(BatchReslotTest, LongNamesAreCutInTheListAndWholeInItsTooltip) {
    // Mixes a two-byte UTF-8 letter, an "&" and a very long tail, so cutting, encoding and
    // mnemonic handling are tested together.
    const std::string name = "Zo\u00eb & " + std::string(150, 'w');
    addBreed(genus::Norn, 100, name);
    addBreed(genus::Norn, 110, "Beta");
    BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
    dialog.ShowPlan();
    // Fits the dialog to its contents; an uncut name of this length would widen it past the limit
    // checked below.
    FitToContents(&dialog, BatchReslotDialog::MinimumSize());
    dialog.Show();
    ASSERT_TRUE(test::waitFor([&] { return dialog.IsShownOnScreen(); }));
    // Only the name is shortened; the slot code and number in front of it stay whole.
    EXPECT_EQ(dialog.m_breedList->GetString(0), toWx("64 (100): " + ShortenedName(name)));
    EXPECT_LE(dialog.GetSize().GetWidth(), 2 * BatchReslotDialog::MinimumSize().GetWidth());
    dialog.m_breedList->SetSelection(0);
    // SetSelection sends no event, so the tooltip would not follow the row without this one.
    wxCommandEvent select(wxEVT_LISTBOX, dialog.m_breedList->GetId());
    select.SetEventObject(dialog.m_breedList);
    select.SetInt(0);
    dialog.m_breedList->ProcessWindowEvent(select);
    ASSERT_NE(dialog.m_breedList->GetToolTip(), nullptr);
    EXPECT_EQ(dialog.m_breedList->GetToolTip()->GetTip(), toWx("64 (100): " + name));
    dialog.m_breedList->SetSelection(1);
    select.SetInt(1);
    dialog.m_breedList->ProcessWindowEvent(select);
    // The tooltip of the long row must be taken away again, or it would show the wrong breed's
    // name over this row.
    EXPECT_EQ(dialog.m_breedList->GetToolTip(), nullptr);  // "Beta" shows whole
    dialog.Hide();
}

}  // namespace
}  // namespace qv
