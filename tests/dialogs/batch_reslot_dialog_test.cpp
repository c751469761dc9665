#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>

#include <algorithm>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "batch_reslot_fixture.h"
#include "dialogs/batch_reslot_texts.h"

namespace qv {
namespace {

using test::BatchReslotTest;
using test::DialogRecorder;

wxString filesText(BatchReslotDialog& dialog) {
    for (wxWindow* child : dialog.m_filesPane->GetPane()->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text->GetValue();
    return "(no text control)";
}

void chooseTarget(BatchReslotDialog& dialog, int item) {
    dialog.m_targetChoice->SetSelection(item);
    wxCommandEvent event(wxEVT_CHOICE, dialog.m_targetChoice->GetId());
    event.SetEventObject(dialog.m_targetChoice);
    event.SetInt(item);
    dialog.m_targetChoice->GetEventHandler()->ProcessEvent(event);
}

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

TEST(BatchReslotTexts, SummaryCountsInferredSlots) {
    EXPECT_EQ(batchSummaryText(2, genus::Ettin, 7, 0), "Slots needed: 2\nFree Ettin slots: 7");
    EXPECT_EQ(batchSummaryText(3, genus::Norn, 0, 1),
              "Slots needed: 3\nFree Norn slots: 0\n\nThis batch includes 1 slot inferred from breed files.\n"
              "To choose which slots to move, reslot each breed separately.");
    EXPECT_NE(batchSummaryText(3, genus::Norn, 0, 2).find("includes 2 slots inferred"), std::string::npos);
}

TEST(BatchReslotTexts, ReferencedTargetsQuestion) {
    EXPECT_EQ(referencedTargetsQuestion({{genus::Geat, 30}}),
              "Another breed references empty slot Geat 1E (30). Moving a breed there may change how the other "
              "breed looks.\n\nReslot anyway?");
    EXPECT_EQ(referencedTargetsQuestion({{genus::Geat, 30}, {genus::Ettin, 200}, {genus::Geat, 3}}),
              "Moving breeds into these empty slots (Ettin C8 (200), Geat D (3), Geat 1E (30)) may change how breeds "
              "that already use them look.\n\nReslot anyway?");
}

TEST(BatchReslotTexts, MovedSlotsLeaveOutSlotsThatStay) {
    const std::vector<BatchReslotEntry> jobs{
        {100, {{genus::Norn, 100, genus::Geat, 7, {}}, {genus::Norn, 101, genus::Norn, 101, {}}}},
        {110, {{genus::Norn, 110, genus::Norn, 120, {}}}},
    };
    EXPECT_EQ(movedSlotsOf(jobs), (std::vector<SlotKey>{{genus::Norn, 100}, {genus::Norn, 110}}));
}

ReslotResult reslotOutcome(bool ok, std::uint64_t genomes, std::uint64_t files, std::uint64_t agents,
                           std::uint64_t world, std::vector<FileFailure> failures = {},
                           std::vector<std::string> warnings = {}, std::string error = {}) {
    ReslotResult r;
    r.success = ok;
    r.message = std::move(error);
    r.genomesModified = genomes;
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
    tally.add("64 (100)", reslotOutcome(true, 2, 5, 1, 0, {}, {"Alpha's tail draws from Norn A (0)."}));
    tally.add("6E (110)", reslotOutcome(false, 1, 1, 0, 0, {{"b006e.c16", "DS/Images", "Permission denied"}},
                                        {"Check the body."}, "The reslot was undone."));
    tally.add("78 (120)", reslotOutcome(true, 1, 3, 0, 4));
    EXPECT_EQ(tally.succeeded, 2u);
    EXPECT_EQ(tally.failed, 1u);
    EXPECT_EQ(batchIncompleteText(tally, 3),
              "Reslotted 2 of 3 breeds.\n1 failed:\n\n"
              "- 6E (110): could not move b006e.c16 (DS/Images): Permission denied\n"
              "- 6E (110): The reslot was undone.\n"
              "\n\nWarnings:\n"
              "- 64 (100): Alpha's tail draws from Norn A (0).\n"
              "- 6E (110): Check the body.\n");
    // Only the breeds that moved count.
    EXPECT_EQ(batchCompleteText(tally),
              "Reslotted 2 breeds.\n\nGenomes updated: 3\nFiles renamed: 8\nAgents updated: 1\n"
              "Creatures updated in saved worlds: 4");
    EXPECT_EQ(batchWarningsText(tally), "- 64 (100): Alpha's tail draws from Norn A (0).\n- 6E (110): Check the body.");

    BatchRunTally quiet;
    quiet.add("64 (100)", reslotOutcome(true, 1, 2, 0, 0));
    EXPECT_EQ(batchCompleteText(quiet), "Reslotted 1 breed.\n\nGenomes updated: 1\nFiles renamed: 2\nAgents updated: 0");
    EXPECT_EQ(batchWarningsText(quiet), "");
    BatchRunTally lost;
    lost.add("6E (110)", reslotOutcome(false, 0, 0, 0, 0, {}, {}, "gone"));
    EXPECT_EQ(batchIncompleteText(lost, 1), "Reslotted 0 of 1 breed.\n1 failed:\n\n- 6E (110): gone\n");
}

TEST_F(BatchReslotTest, PreviewListsBreedsTheirSlotsAndFiles) {
    BreedInfo& alpha = addBreed(genus::Norn, 100, "Alpha", {101, 102});
    alpha.dsGenome = "alpha.gen";
    alpha.agentFiles.push_back({"alpha & co.agents", "Alpha egg", true, true});
    addBreed(genus::Norn, 101, "");
    addBreed(genus::Norn, 102, "");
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
    BatchReslotPreview preview = makeBatchReslotPreview(frame->m_slotGrid, genus::Norn, {100, 110, 120},
                                                        frame->m_dsDirs, nullptr, AppSettings::instance().backupDirectory);
    std::sort(preview.files.begin(), preview.files.end(),
              [](const ReslotPlanEntry& a, const ReslotPlanEntry& b) { return a.folder + a.file < b.folder + b.file; });
    const std::vector<ReslotPlanEntry> expected{
        {"a006e.c16", "[6E (110)] DS/Images", "rename", ""},
        {"alpha.gen", "[Alpha] DS Genetics", "modify", ""},
        {"a0064.c16", "[Alpha] DS/Images", "rename", ""},
        {"a0065.c16", "[Alpha] DS/Images", "rename", ""},
        {"a0066.c16", "[Alpha] DS/Images", "rename", ""},
        {"alpha & co.agents", "[Alpha] My Agents", "modify", ""},
    };
    EXPECT_EQ(preview.files, expected);
    EXPECT_NE(filesText(dialog).Find("[[Alpha] My Agents]\n  alpha & co.agents\n"), wxNOT_FOUND) << filesText(dialog);
    EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), "");
    EXPECT_TRUE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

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
        frame->m_slotGrid.replaceWith(SlotGrid());
        addBreed(genus::Norn, 100, "Alpha", {101});
        addBreed(genus::Norn, 101, "");
        addBreed(genus::Norn, 110, "Beta");
        fillGenusExcept(genus::Geat, c.freeGeat);
        BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
        dialog.UpdatePlan();
        chooseTarget(dialog, 3);
        EXPECT_EQ(dialog.m_targetGenus, genus::Geat);
        EXPECT_TRUE(dialog.m_summaryLabel->GetLabel().utf8_string().starts_with(
            "Slots needed: 3\nFree Geat slots: " + std::to_string(c.freeGeat.size()) + "\n"))
            << dialog.m_summaryLabel->GetLabel();
        EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), c.message);
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->IsEnabled(), c.enabled);
    }
}

TEST_F(BatchReslotTest, OnlyStockSlotsLeaveNothingToReslot) {
    addBreed(genus::Norn, 0, "Bruin");
    addBreed(genus::Norn, 1, "Bengal");
    BatchReslotDialog dialog(frame, genus::Norn, {0, 1});
    dialog.UpdatePlan();
    EXPECT_EQ(dialog.m_messageLabel->GetLabel().utf8_string(), "No third-party slots available to reslot.");
    EXPECT_FALSE(dialog.FindWindow(wxID_OK)->IsEnabled());
}

TEST_F(BatchReslotTest, CommandHandsOverOrShowsTheDialog) {
    std::vector<std::pair<Genus, std::uint8_t>> single;
    const auto reslotOne = [&](Genus g, std::uint8_t slot) { single.emplace_back(g, slot); };
    DialogRecorder& recorder = DialogRecorder::instance();

    RunBatchReslotCommand(*frame, genus::Ettin, {}, reslotOne);
    RunBatchReslotCommand(*frame, genus::Ettin, {-1, 42}, reslotOne);  // -1 names no slot
    EXPECT_EQ(single, (std::vector<std::pair<Genus, std::uint8_t>>{{genus::Ettin, 42}}));
    EXPECT_TRUE(recorder.otherDialogTitles.empty());

    // A breed known only from its agent files gets its files from the game folders first.
    addBreed(genus::Norn, 110, "Beta");
    BreedInfo agentOnly;
    agentOnly.genus = genus::Norn;
    agentOnly.slot = 100;
    agentOnly.state = BreedState::ThirdParty;
    agentOnly.agentFiles.push_back({"alpha.agents", "Alpha", true, true});
    frame->m_slotGrid.set(genus::Norn, 100, agentOnly);
    ds.add("Images", "a0064.c16", "head");
    wxString shownLine;
    recorder.onDialog = [&](wxDialog* dialog) {
        shownLine = static_cast<BatchReslotDialog*>(dialog)->m_breedList->GetString(0);
        return wxID_CANCEL;
    };
    RunBatchReslotCommand(*frame, genus::Norn, {100, 110}, reslotOne);
    EXPECT_EQ(recorder.otherDialogTitles, std::vector<wxString>{"Reslot Multiple Breeds"});
    EXPECT_EQ(shownLine, "64 (100): Alpha");
    EXPECT_TRUE(frame->m_slotGrid.at(genus::Norn, 100)->files.sprites.test(spriteBit(0, 0, 0, 0)));
    EXPECT_EQ(single.size(), 1u);
}

TEST_F(BatchReslotTest, ShowingAllFilesFitsTheDialog) {
    addBreed(genus::Norn, 100, "Alpha");
    addBreed(genus::Norn, 110, "Beta");
    BatchReslotDialog dialog(frame, genus::Norn, {100, 110});
    dialog.UpdatePlan();
    dialog.GetSizer()->SetSizeHints(&dialog);
    const int collapsedHeight = dialog.GetSize().GetHeight();
    dialog.m_filesPane->Expand();
    wxCollapsiblePaneEvent event(dialog.m_filesPane, dialog.m_filesPane->GetId(), false);
    dialog.m_filesPane->GetEventHandler()->ProcessEvent(event);
    EXPECT_GT(dialog.GetSize().GetHeight(), collapsedHeight + 150);  // the 200-pixel file list now shows
}

}  // namespace
}  // namespace qv
