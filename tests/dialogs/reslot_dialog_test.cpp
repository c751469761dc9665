/*
 * Runs the reslot dialog and its completion report against real files in a temporary pair of
 * games, mostly through the main frame's own DoReslot. DialogRecorder hands each dialog to the
 * test's onDialog callback, whose return value is the answer, so most checks sit inside that
 * callback and flags set there prove that it ran. The helpers work the choices as a user would and
 * read back what the controls show. Afterwards the tests look at the frame's slot grid and the
 * files on disk. The recorder and the settings are shared by the whole process, so the fixture
 * resets or sets them around each test.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

#include "app/mainwindow/main_frame.h"
#include "dialogs/reslot_dialog.h"
#include "gui_test_main.h"
#include "reslot/reslot_fixture.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"

namespace qv {
namespace {

using test::DialogRecorder;

// Picks the item of the slot choice that stands for slot, as a user's click would.
void chooseSlot(ReslotDialog& dialog, std::size_t row, int slot) {
    wxChoice* choice = dialog.m_rows.at(row).slotChoice;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        // Each item carries its slot number plus one as its client data, so slot 0 can be told
        // from an item with no data. Slot 40 is stored as 41.
        if (reinterpret_cast<long>(choice->GetClientData(i)) != slot + 1) continue;
        choice->SetSelection(static_cast<int>(i));
        // SetSelection sends no event of its own. Without this one the dialog would not learn of
        // the choice, and its preview and the other rows would stay as they were.
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(static_cast<int>(i));
        // The handlers run before this call returns, so the caller can check the updated dialog on
        // its next line.
        choice->ProcessWindowEvent(event);
        return;
    }
    // This marks the test as failed but doesn't stop it; the row keeps its earlier selection.
    ADD_FAILURE() << "slot " << slot << " is not offered";
}

wxString fileListOf(ReslotDialog& dialog) {
    // Only direct children of the pane are searched and the first text control wins. With none
    // there the result is an empty string, in which no expected file name can be found.
    for (wxWindow* child : dialog.m_filesPane->GetPane()->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text->GetValue();
    return {};
}

// The labels of every static text inside window, depth first.
void collectLabels(wxWindow* window, std::vector<wxString>& labels) {
    for (wxWindow* child : window->GetChildren()) {
        // GetLabelText returns the label without its mnemonic marks, so the tests compare what the
        // user reads.
        if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label->GetLabelText());
        collectLabels(child, labels);
    }
}

// Tells whether the row still lists a slot, using the same plus-one coding as chooseSlot.
bool offers(const wxChoice* choice, int slot) {
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (reinterpret_cast<long>(choice->GetClientData(i)) == slot + 1) return true;
    return false;
}

int selectedSlot(const wxChoice* choice) {
    const int i = choice->GetSelection();
    // Undoes the plus-one coding, 41 back to 40. No selection and an item without data both give
    // -1.
    return i == wxNOT_FOUND ? -1 : static_cast<int>(reinterpret_cast<long>(choice->GetClientData(i))) - 1;
}

// The labels of every static text of a dialog, in window order.
std::vector<wxString> labelsOf(wxWindow* window) {
    std::vector<wxString> labels;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child)) labels.push_back(label->GetLabelText());
        // The marker stands in the list where the pane stands in the window, so a test can check
        // both that it exists and that it comes last. Nested windows are not searched, unlike in
        // collectLabels.
        if (dynamic_cast<wxCollapsiblePane*>(child)) labels.push_back("(collapsible pane)");
    }
    return labels;
}

// The reslot fixture's two games and their slot grid under a main window that was never shown.
class ReslotDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder outlives the single test, so callbacks and messages of an earlier one must
        // go before the frame is built.
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        s.backupEnabled = true;
        s.backupDirectory = world.backup.folder;
        // The game folders are given to the frame directly below, not by way of the settings.
        s.dsDirectory.clear();
        s.c3Directory.clear();
        frame = new MainFrame("Quorvane");
        frame->BuildContents();
        frame->m_dsDirs = world.dsDirs;
        frame->m_c3Dirs = world.c3Dirs;
        // The grid is moved out of world here. From now on the frame's m_slotGrid is the one to
        // read and change.
        frame->AdoptScannedGrid(std::move(world.grid));
        const SlotGrid::Cell& breed = frame->m_slotGrid.at(genus::Norn, test::BreedSlot);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // third-party breed in BreedSlot.
        ASSERT_TRUE(breed && breed->state == BreedState::ThirdParty);
    }
    void TearDown() override {
        DialogRecorder::instance().reset();
        // Destroy only queues a top-level window for deletion. The wait that follows gives the
        // list time to empty, so that the next test starts without leftover windows.
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // Built anew for each test and destroyed only after TearDown, so the files outlast the windows
    // that use them.
    test::ReslotWorld world;
    // Not deleted by the fixture: wxWidgets owns the frame and TearDown has it destroyed.
    MainFrame* frame = nullptr;
};

TEST_F(ReslotDialogTest, PreviewThenReslotMovesTheBreedAndItsSavedCreatures) {
    DialogRecorder& r = DialogRecorder::instance();
    bool reslotRan = false, asked = false;
    std::vector<wxString> report;
    // The callback is entered again while it is still running: RunReslot, called from inside it,
    // brings up the question about affected creatures. That is why titles are checked before the
    // cast to ReslotDialog.
    r.onDialog = [&](wxDialog* d) {
        if (d->GetTitle() == "Creatures Will Be Affected") {
            asked = true;
            return static_cast<int>(wxID_OK);  // its checkbox starts checked: the saved creature follows
        }
        if (d->GetTitle() == "Reslot Complete") {
            report = labelsOf(d);
            return static_cast<int>(wxID_OK);
        }
        auto* dialog = dynamic_cast<ReslotDialog*>(d);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(dialog->GetTitle(), "Reslot Breed");
        EXPECT_EQ(dialog->m_slot, test::BreedSlot);
        // The ASSERT macros can't be used in a lambda that returns a value, so a plain return
        // guards the access to the first row.
        if (dialog->m_rows.empty()) return static_cast<int>(wxID_CANCEL);
        const ReslotRow& row = dialog->m_rows[0];
        EXPECT_EQ(row.label->GetLabel(), "Norn 1E (30) ->");
        EXPECT_EQ(row.genusChoice->GetSelection(), genus::Norn);
        // The first item keeps the breed where it is. It exists only while the row stays in its
        // own genus.
        EXPECT_EQ(row.slotChoice->GetString(0), "1E (30) (keep current slot)");
        EXPECT_NE(row.slotChoice->GetSelection(), 0);  // a normal row defaults to a free slot
        wxWindow* reslot = dialog->FindWindow(wxID_OK);

        // Every row on its own slot: nothing to do, and the button says so.
        for (std::size_t i = 0; i < dialog->m_rows.size(); ++i) {
            const ReslotRow& each = dialog->m_rows[i];
            if (each.sourceGenus == genus::Norn) chooseSlot(*dialog, i, each.sourceSlot);
        }
        EXPECT_EQ(dialog->m_summaryLabel->GetLabel(), "Choose a new destination for at least one slot.");
        EXPECT_FALSE(reslot->IsEnabled());
        EXPECT_EQ(fileListOf(*dialog).Find("->"), wxNOT_FOUND) << fileListOf(*dialog);

        chooseSlot(*dialog, 0, test::NewSlot);
        EXPECT_TRUE(reslot->IsEnabled());
        const wxString summary = dialog->m_summaryLabel->GetLabel();
        // Both games' genomes of the breed and the other breed's genome that borrows its head.
        EXPECT_TRUE(
            summary.StartsWith("Genomes modified: 3\nSprites renamed: 3\nAttachment renamed: 1\n"
                               "Agent modified: 1\nExported creature to update: 1"))
            << summary;
        // The last two digits of a name are the slot in hexadecimal: 1e is 30 and 28 is 40. The
        // part letter and the other digits stay the same.
        const wxString files = fileListOf(*dialog);
        EXPECT_NE(files.Find("[DS/Images]\n  a001e.c16 -> a0028.c16\n  b001e.c16 -> b0028.c16\n"), wxNOT_FOUND)
            << files;
        EXPECT_NE(files.Find("[My Agents]\n  mybreed.agents (modified)\n"), wxNOT_FOUND) << files;
        // Does the real move on disk. Its result is turned into the dialog's answer, so DoReslot
        // sees the same outcome as after a click.
        reslotRan = dialog->RunReslot();
        return static_cast<int>(reslotRan ? wxID_OK : wxID_CANCEL);
    };
    // All of the callbacks above run within this call, so the captured flags and labels are
    // complete when it returns.
    frame->DoReslot(genus::Norn, test::BreedSlot);

    ASSERT_TRUE(reslotRan);
    EXPECT_TRUE(asked);
    ASSERT_GE(report.size(), 3u);
    EXPECT_TRUE(report[0].StartsWith("Reslot complete.\n\nGenomes modified: 3\n")) << report[0];  // as previewed
    // The report counts sprites and attachments together: the 3 and 1 of the preview become 4
    // files renamed.
    EXPECT_NE(report[0].Find("\nFiles renamed: 4\nAgent file updated: 1\nExported creature updated: 1\n"), wxNOT_FOUND)
        << report[0];
    EXPECT_TRUE(report[0].EndsWith("\nCreatures updated in saved worlds: 1")) << report[0];
    EXPECT_EQ(report.back(), "(collapsible pane)");
    EXPECT_NE(std::find(report.begin(), report.end(), "Restart Creatures before using this breed."), report.end());

    // The old slot may be an empty cell or one in another state; it only must not hold a
    // third-party breed any more.
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, test::BreedSlot) &&
                 frame->m_slotGrid.at(genus::Norn, test::BreedSlot)->state == BreedState::ThirdParty);
    const SlotGrid::Cell& moved = frame->m_slotGrid.at(genus::Norn, test::NewSlot);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->state, BreedState::ThirdParty);
    EXPECT_TRUE(std::filesystem::exists(world.ds.images() / "a0028.c16"));
    EXPECT_FALSE(std::filesystem::exists(world.ds.images() / "a001e.c16"));
    // The move covers both games, so the Creatures 3 folder is checked as well as the Docking
    // Station one.
    EXPECT_TRUE(std::filesystem::exists(world.c3.images() / "b4028.c16"));
    const GenomeInfo saved = readGenomeFile(world.ds.worlds() / "Home" / "Genetics" / "moe.gen");
    // The loop below would pass on an empty list without checking anything, so the genes must be
    // there first.
    ASSERT_FALSE(saved.genes.empty());
    for (const AppearanceGene& gene : saved.genes) EXPECT_EQ(gene.slot, test::NewSlot);
}

TEST_F(ReslotDialogTest, TwoRowsNeverShareATargetAndAnUnclaimedReferenceStays) {
    // Norn 31 has sprites of its own and the breed references it without an install record.
    constexpr std::uint8_t Referenced = 31;
    // 1f is 31 in hexadecimal, which makes this a sprite of the referenced slot.
    world.ds.add("Images", "a001f.c16", "head of 31");
    BreedInfo part;
    part.genus = genus::Norn;
    part.slot = Referenced;
    part.state = BreedState::ThirdParty;
    // Fills the record from the files on disk before it enters the grid, so the sprite added above
    // is part of it.
    BreedScanner::rescanSlotFiles(genus::Norn, Referenced, world.dsDirs, &world.c3Dirs, part, world.backup.folder);
    frame->m_slotGrid.set(genus::Norn, Referenced, part);
    // This link ties slot 31 to the breed and gives the dialog its second row.
    frame->m_slotGrid.at(genus::Norn, test::BreedSlot)->linkedSlots.push_back({genus::Norn, Referenced, false, false});

    // Set only once the dialog has shown two rows. Without it the test would pass if the dialog
    // never opened.
    bool checked = false;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<ReslotDialog*>(d);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        EXPECT_EQ(dialog->m_rows.size(), 2u) << "the referenced slot is not a source";
        if (dialog->m_rows.size() != 2) return static_cast<int>(wxID_CANCEL);
        checked = true;
        std::vector<wxString> labels;
        collectLabels(dialog, labels);
        const auto has = [&](const wxString& text) {
            return std::find(labels.begin(), labels.end(), text) != labels.end();
        };
        EXPECT_TRUE(has("Choose a destination for each source slot."));
        EXPECT_TRUE(
            has("(?) This breed references the slot, which may belong to another breed.\n"
                "Leave it in place unless you know it belongs to this breed."));
        EXPECT_TRUE(has("Norn 1F (31) (?) ->"));
        wxChoice* first = dialog->m_rows[0].slotChoice;
        wxChoice* second = dialog->m_rows[1].slotChoice;
        // The default target isn't fixed here, but the steps below need it to be neither NewSlot
        // nor the slot after it, as both are chosen by hand.
        const int firstPick = selectedSlot(first);
        EXPECT_NE(firstPick, test::BreedSlot);
        EXPECT_EQ(selectedSlot(second), Referenced);  // a (?) row stays where it is
        // A target taken by one row disappears from the other row's list, so two rows can't end on
        // the same slot.
        EXPECT_FALSE(offers(second, firstPick));

        // A dialog the user made larger keeps its size while the preview changes.
        const wxSize large = dialog->GetBestSize() + wxSize(200, 150);
        dialog->SetSize(large);
        chooseSlot(*dialog, 1, test::NewSlot);
        EXPECT_EQ(dialog->GetSize(), large);
        EXPECT_EQ(selectedSlot(first), firstPick);
        EXPECT_FALSE(offers(first, test::NewSlot));
        // Moving the first row releases its earlier pick, which the second row may offer again,
        // and takes the new one away. Refilling the second list must not lose that row's own
        // selection.
        chooseSlot(*dialog, 0, test::NewSlot + 1);
        EXPECT_EQ(selectedSlot(second), test::NewSlot);
        EXPECT_TRUE(offers(second, firstPick));
        EXPECT_FALSE(offers(second, test::NewSlot + 1));

        // Sent to another genus, the row keeps its slot number where that is free there, has no keep
        // item, and no longer holds a Norn slot.
        wxChoice* genusChoice = dialog->m_rows[1].genusChoice;
        // The position in the genus choice equals the genus number. The event has to be sent by
        // hand here too.
        genusChoice->SetSelection(genus::Grendel);
        wxCommandEvent event(wxEVT_CHOICE, genusChoice->GetId());
        event.SetEventObject(genusChoice);
        genusChoice->ProcessWindowEvent(event);
        EXPECT_EQ(selectedSlot(second), test::NewSlot);
        EXPECT_FALSE(second->GetString(0).Contains("keep"));
        // Targets clash only within one genus: Grendel 40 and Norn 40 are different places, so the
        // first row may have Norn 40 again.
        EXPECT_TRUE(offers(first, test::NewSlot));
        EXPECT_EQ(selectedSlot(first), test::NewSlot + 1);
        const std::vector<GenusSlotMapping> mappings = dialog->GetMappings();
        EXPECT_EQ(mappings.size(), 2u);
        if (mappings.size() == 2) {
            EXPECT_EQ(mappings[1].source(), (SlotKey{genus::Norn, Referenced}));
            EXPECT_EQ(mappings[1].target(), (SlotKey{genus::Grendel, test::NewSlot}));
        }
        // Both parts of the name change: the genus digit from 0 to 1 and the slot from 1f to 28.
        EXPECT_NE(fileListOf(*dialog).Find("  a001f.c16 -> a1028.c16\n"), wxNOT_FOUND) << fileListOf(*dialog);
        // Cancelling leaves the files alone; this test is only about the choices and the preview.
        return static_cast<int>(wxID_CANCEL);
    };
    frame->DoReslot(genus::Norn, test::BreedSlot);
    EXPECT_TRUE(checked);
}

TEST_F(ReslotDialogTest, OpensAtItsMinimumWidthWithWholeChoicesAndShrinksWhenTheFileListCloses) {
    // Created directly and shown without a modal loop, so the test can measure it while it is
    // open.
    ReslotDialog dialog(frame, genus::Norn, test::BreedSlot);
    dialog.Show();
    // Sizes mean little before the window is really on screen, so everything below waits for that.
    ASSERT_TRUE(test::waitFor([&] { return dialog.IsShownOnScreen(); }));
    EXPECT_GE(dialog.GetSize().GetWidth(), 480);
    EXPECT_GE(dialog.GetMinSize().GetWidth(), 480);
    ASSERT_FALSE(dialog.m_rows.empty());
    for (const ReslotRow& row : dialog.m_rows)
        EXPECT_GE(row.slotChoice->GetSize().GetWidth(), test::widestItemWidth(row.slotChoice));

    // The height with the list closed is the reference: opening must add more than 100 pixels and
    // closing must return to exactly this value.
    const int closed = dialog.GetSize().GetHeight();
    test::setCollapsed(dialog.m_filesPane, false);
    EXPECT_GT(dialog.GetSize().GetHeight(), closed + 100);
    test::setCollapsed(dialog.m_filesPane, true);
    EXPECT_EQ(dialog.GetSize().GetHeight(), closed);
    EXPECT_GE(dialog.GetSize().GetWidth(), 480);
}

TEST_F(ReslotDialogTest, RefusalsAndAFailedRunLeaveEverythingInPlace) {
    DialogRecorder& r = DialogRecorder::instance();
    const test::TreeSnapshot before = world.snapshot();
    // A stranger's file already holds a name the move needs.
    world.ds.add("Images", "a0028.c16", "someone else's head");
    // Taken after the blocking file is added, because this is the state that a failed run has to
    // leave behind.
    const test::TreeSnapshot blocked = world.snapshot();
    int slotBefore = -1;
    // The callback reads decline by reference, so the outer code can change the answer to the
    // nested question between two runs.
    bool decline = false, asked = false;
    r.onDialog = [&](wxDialog* d) {
        if (d->GetTitle() == "Creatures Will Be Affected") {
            asked = true;
            return static_cast<int>(decline ? wxID_CANCEL : wxID_OK);
        }
        auto* dialog = dynamic_cast<ReslotDialog*>(d);
        if (!dialog || dialog->m_rows.empty()) return static_cast<int>(wxID_CANCEL);

        // Every move is undone first, so the run is refused with an information message before any
        // question is asked.
        chooseSlot(*dialog, 0, test::BreedSlot);
        EXPECT_FALSE(dialog->RunReslot());
        EXPECT_EQ(r.messages.back().caption, "Nothing to do");
        EXPECT_EQ(r.messages.back().text, "Nothing to move.");
        EXPECT_TRUE(r.messages.back().style & wxICON_INFORMATION);

        chooseSlot(*dialog, 0, test::NewSlot);
        slotBefore = dialog->m_rows[0].slotChoice->GetSelection();
        // Declining the saved-world question ends the run with nothing more shown.
        decline = true;
        const std::size_t messagesBefore = r.messages.size();
        EXPECT_FALSE(dialog->RunReslot());
        EXPECT_TRUE(asked);
        EXPECT_EQ(r.messages.size(), messagesBefore);
        decline = false;

        // This time the question is accepted and the move starts, but a0028.c16 is taken, so
        // a001e.c16 can't be renamed and is named in the error.
        EXPECT_FALSE(dialog->RunReslot());
        EXPECT_EQ(r.messages.back().caption, "Error");
        EXPECT_TRUE(r.messages.back().text.StartsWith("Reslot failed: ")) << r.messages.back().text;
        EXPECT_NE(r.messages.back().text.Find("\n\n- a001e.c16 ("), wxNOT_FOUND) << r.messages.back().text;
        // After a failure the dialog keeps its choices and its button, so the user can try again.
        EXPECT_EQ(dialog->m_rows[0].slotChoice->GetSelection(), slotBefore);
        EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
        return static_cast<int>(wxID_CANCEL);
    };
    frame->DoReslot(genus::Norn, test::BreedSlot);
    EXPECT_GE(slotBefore, 0);
    EXPECT_EQ(world.snapshot().entries, blocked.entries);
    // Shows that a snapshot does notice a single added file, which gives the equality above its
    // weight.
    EXPECT_NE(blocked.entries, before.entries);
    EXPECT_TRUE(frame->m_slotGrid.at(genus::Norn, test::BreedSlot));

    // No dialog at all for an empty or an official slot.
    r.otherDialogTitles.clear();
    frame->DoReslot(genus::Norn, 200);
    BreedInfo stock;
    stock.genus = genus::Norn;
    stock.slot = 1;
    stock.state = BreedState::Official;
    frame->m_slotGrid.set(genus::Norn, 1, stock);
    frame->DoReslot(genus::Norn, 1);
    EXPECT_TRUE(r.otherDialogTitles.empty());

    // A custom record in a stock slot has no slot of its own to move: an empty grid, and the
    // Reslot button does nothing at all.
    stock.state = BreedState::ThirdParty;
    frame->m_slotGrid.set(genus::Norn, 1, stock);
    // The messages of the failed run are dropped so that the check at the end sees only new ones.
    r.messages.clear();
    bool shown = false;
    r.onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<ReslotDialog*>(d);
        if (!dialog) return static_cast<int>(wxID_CANCEL);
        shown = true;
        EXPECT_TRUE(dialog->m_rows.empty());
        EXPECT_EQ(dialog->m_messageLabel->GetLabel(), "No third-party slots in this breed.");
        EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
        // With no rows at all the run is refused silently, unlike the "Nothing to do" message
        // given when rows exist but none moves.
        EXPECT_FALSE(dialog->RunReslot());
        return static_cast<int>(wxID_CANCEL);
    };
    frame->DoReslot(genus::Norn, 1);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(r.messages.empty());
}

TEST_F(ReslotDialogTest, CompletionReportShowsWarningsAndRenamesOnlyWhenThereAreAny) {
    std::vector<wxString> labels;
    wxColour warningColour;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        EXPECT_EQ(d->GetTitle(), "Reslot Complete");
        labels = labelsOf(d);
        for (wxWindow* child : d->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabelText().StartsWith("- "))
                warningColour = text->GetForegroundColour();
        return static_cast<int>(wxID_OK);
    };
    ReslotResult result;
    result.success = true;
    result.genomesModified = 1;
    // The report is built from the result alone, so no reslot has to run first.
    ShowReslotComplete(frame, result);
    // Counts of zero are shown and take the plural, while 1 takes the singular. Without warnings
    // or moved files there is neither a warning label nor a pane.
    EXPECT_EQ(labels, (std::vector<wxString>{"Reslot complete.\n\nGenome modified: 1\nFiles renamed: 0\n"
                                             "Agent files updated: 0\nExported creatures updated: 0",
                                             "Restart Creatures before using this breed."}));

    // A plain & in a label would be read as a mnemonic mark and vanish, so the name must reach the
    // label escaped to read correctly.
    result.warnings = {"Mind the & in a name.", "Second"};
    result.movedFiles = {{"a001e.c16", "a0028.c16", "Images"}};
    ShowReslotComplete(frame, result);
    // The four are the counts, the warnings, the restart advice and the pane. The size is checked
    // first because fixed positions are read next.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1], "- Mind the & in a name.\n- Second");
    EXPECT_EQ(warningColour, wxColour(160, 80, 0));
    EXPECT_EQ(labels[3], "(collapsible pane)");
}

// The completion report of a reslot with many warnings and renames, its list open, stays on a small
// screen (the test also runs on 1024 x 600 and 800 x 600 displays) with every control whole.
TEST_F(ReslotDialogTest, CompletionReportFitsASmallScreenWithItsListOpen) {
    ReslotResult result;
    result.success = true;
    for (int i = 0; i < 30; ++i)
        result.warnings.push_back("Warning " + std::to_string(i) + " about Bl\u00e5 & Gr\u00fcn, a breed whose "
                                  "files could not all be renamed in the folder that holds them.");
    for (int i = 0; i < 200; ++i) result.movedFiles.push_back({"a001e.c16", "a0028.c16", "Images"});
    // The callback replaces this entry. If the report never appears it stays, and the final
    // comparison fails.
    std::vector<std::string> problems{"(not shown)"};
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        // The recorder answers in place of a modal loop, so the dialog is shown here to get its
        // real size and position.
        d->Show();
        test::waitFor([&] { return d->IsShownOnScreen(); });
        // The contents may sit in a scrolled area of their own, so look below every child.
        wxCollapsiblePane* pane = nullptr;
        // A std::function, because the lambda has to call itself to go down through nested
        // windows.
        std::function<void(wxWindow*)> find = [&](wxWindow* w) {
            for (wxWindow* child : w->GetChildren()) {
                if (auto* p = dynamic_cast<wxCollapsiblePane*>(child)) pane = p;
                find(child);
            }
        };
        find(d);
        if (pane) test::setCollapsed(pane, false);
        problems = test::controlsOffScreen(d);
        // Without a pane the layout check would pass without testing the open list, so its absence
        // counts as a problem.
        if (!pane) problems.push_back("(no list)");
        d->Hide();
        return static_cast<int>(wxID_OK);
    };
    ShowReslotComplete(frame, result);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// On a small screen (the test also runs on 1024 x 600 and 800 x 600 displays) the dialog with its
// file list open keeps every button and list on screen, none over another, and starts on the
// first target choice.
TEST_F(ReslotDialogTest, FitsASmallScreenWithItsFileListOpen) {
    ReslotDialog dialog(frame, genus::Norn, test::BreedSlot);
    dialog.Show();
    ASSERT_TRUE(test::waitFor([&] { return dialog.IsShownOnScreen(); }));
    ASSERT_FALSE(dialog.m_rows.empty());
    // Focus may arrive only after some events have been handled, so it is waited for rather than
    // read once.
    EXPECT_TRUE(test::waitFor([&] { return wxWindow::FindFocus() == dialog.m_rows[0].genusChoice; }));
    test::setCollapsed(dialog.m_filesPane, false);
    EXPECT_EQ(test::controlsOffScreen(&dialog), std::vector<std::string>{});
    // A preview that grows the dialog (another target) grows it only as far as the screen.
    chooseSlot(dialog, 0, selectedSlot(dialog.m_rows[0].slotChoice) + 1);
    // The step before picks the slot after the default one. If that slot isn't offered, chooseSlot
    // reports the failure itself.
    EXPECT_EQ(test::controlsOffScreen(&dialog), std::vector<std::string>{});
    test::setCollapsed(dialog.m_filesPane, true);
    EXPECT_EQ(test::controlsOffScreen(&dialog), std::vector<std::string>{});
    dialog.Hide();
}

}  // namespace
}  // namespace qv
