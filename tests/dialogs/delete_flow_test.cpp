/*
 * Runs the delete flow without a parent window on sample games written to disk, from the check of
 * the install record through the confirmation to the closing report. An onDialog handler plays the
 * user: it runs while the confirmation exists, reads or changes its controls and returns the code
 * the dialog ends with. The tests then compare the folder tree before and after, along with the
 * grid in memory, which the flow updates. Norn slots 16 (Lynx.gen) and 42 (Wolf.gen) are the
 * sample breeds used, apart or linked into one. Faults injected into file operations show that an
 * exception ends as a message.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/collpane.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "base/fs.h"
#include "dialogs/delete_flow.h"
#include "formats/machine_config.h"
#include "gui_test_main.h"
#include "records/install_manifest.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "support/sample_games.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace sfs = std::filesystem;
using test::DialogRecorder;

// Walks the window tree depth first and puts a parent before its own children. The window passed
// in is not tested itself.
template <typename T>
void collect(wxWindow* window, std::vector<T*>& found) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* match = dynamic_cast<T*>(child)) found.push_back(match);
        collect(child, found);
    }
}

// The pointers are borrowed: the windows belong to their parents, so the list is of use only while
// the dialog exists.
template <typename T>
std::vector<T*> all(wxWindow* window) {
    std::vector<T*> found;
    collect(window, found);
    return found;
}

// Gives the first match in tree order, or null. Callers use null to learn that the dialog left
// that part out.
template <typename T>
T* named(wxWindow* window, const wxString& name) {
    for (T* w : all<T>(window))
        if (w->GetName() == name) return w;
    return nullptr;
}

// What the "Confirm Delete" dialog showed.
struct Shown {
    // The fields are copies of what the controls held, because the tests check them after the
    // dialog has ended.
    wxString title;
    wxString header;
    wxString summary;
    wxString files;
    wxString backupNote;
    wxColour backupColour;
    wxString deleteLabel;
    std::vector<wxString> linkedRows;
    std::vector<bool> linkedChecked;
    bool hasExtras = false;
    bool hasNoRecordNote = false;
    wxSize size, minSize;
};

// Has to be called from an onDialog handler, while the controls exist. A part that the dialog does
// not have leaves its field empty or false, so a missing note and an empty one look the same here.
Shown inspect(wxDialog* d) {
    Shown s;
    s.title = d->GetTitle();
    // Takes only the first static text directly inside the dialog, so the header must be created
    // before any other text at that level.
    for (wxWindow* child : d->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child)) {
            s.header = text->GetLabel();
            break;
        }
    }
    if (auto* summary = named<wxStaticText>(d, "summary")) s.summary = summary->GetLabel();
    if (auto* pane = named<wxCollapsiblePane>(d, "files")) {
        // Every confirmation inspected must open with its file list closed. The list's text is
        // already filled in and can be read without opening the pane.
        EXPECT_TRUE(pane->IsCollapsed());
        for (wxTextCtrl* text : all<wxTextCtrl>(pane)) s.files = text->GetValue();
    }
    if (auto* note = named<wxStaticText>(d, "backupNote")) {
        s.backupNote = note->GetLabel();
        s.backupColour = note->GetForegroundColour();
    }
    if (auto* button = dynamic_cast<wxButton*>(d->FindWindow(wxID_OK))) s.deleteLabel = button->GetLabel();
    if (auto* linked = named<wxCheckListBox>(d, "linkedSlots")) {
        // Both vectors grow together, so one index means the same row in linkedRows and
        // linkedChecked.
        for (unsigned int i = 0; i < linked->GetCount(); ++i) {
            s.linkedRows.push_back(linked->GetString(i));
            s.linkedChecked.push_back(linked->IsChecked(i));
        }
    }
    s.hasExtras = named<wxCheckListBox>(d, "extras") != nullptr;
    s.hasNoRecordNote = named<wxStaticText>(d, "noRecord") != nullptr;
    s.size = d->GetSize();
    s.minSize = d->GetMinSize();
    return s;
}

class DeleteFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DialogRecorder::instance().reset();
        sample = test::writeSampleGames(dir.path());
        dsDirs = parseMachineConfig(sample.ds / "machine.cfg").directories;
        c3Dirs = parseMachineConfig(sample.c3 / "machine.cfg").directories;
        AppSettings& s = AppSettings::instance();
        s.dsDirectory = sample.ds;
        s.c3Directory = sample.c3;
        s.backupEnabled = true;
        s.backupDirectory = sample.records;
        ScanResult scan = BreedScanner::scan(dsDirs, &c3Dirs, {}, sample.records);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // over an empty grid.
        ASSERT_TRUE(scan.ok) << scan.error;
        grid.replaceWith(std::move(scan.grid));
    }
    void TearDown() override {
        DialogRecorder::instance().reset();
        // The settings are one shared object and a test below turns backups off, so they are
        // turned on again for whatever runs next.
        AppSettings::instance().backupEnabled = true;
    }

    // The context works on the fixture's own grid, which is why the tests can look in grid for the
    // effect of a delete after this returns.
    DeleteFlowOutcome run(Genus genus, unsigned char slot) {
        return runDeleteFlow(nullptr, genus, slot, DeleteFlowContext{grid, dsDirs, c3Dirs, {}, {}});
    }
    // The changes in the game folders, leaving out the backup folder.
    std::vector<std::string> gameChanges(const test::TreeSnapshot& before) const {
        // The backups are written inside the same temporary tree, so a successful delete adds
        // files there too. Lines with "/Backups" in their path are dropped, which leaves one line
        // per change in the games, such as "removed " and a path.
        std::vector<std::string> changes;
        for (const std::string& line : test::diffSnapshots(before, test::snapshotTree(dir.path())))
            if (line.find("/Backups") == std::string::npos) changes.push_back(line);
        return changes;
    }

    test::TempDir dir;
    test::SampleGames sample;
    GameDirectories dsDirs, c3Dirs;
    SlotGrid grid;
};

TEST_F(DeleteFlowTest, DeletesThroughTheConfirmationAndReports) {
    const test::TreeSnapshot before = test::snapshotTree(dir.path());
    Shown shown;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        shown = inspect(d);
        return wxID_OK;
    };
    const DeleteFlowOutcome outcome = run(genus::Norn, 16);

    EXPECT_EQ(shown.title, "Confirm Delete");
    // Slot 16 is shown as the letter Q, counting A as 0, with the number in brackets.
    EXPECT_EQ(shown.header, "Delete Norn Q (16)?");
    EXPECT_EQ(shown.summary, "Genome file: 1\nSprite files: 21\nAttachment file: 1");
    EXPECT_TRUE(shown.files.StartsWith("[DS Genetics]\n  Lynx.gen\n\n[DS/Body Data]\n  a04q.att\n\n[DS/Images]\n"))
        << shown.files;
    EXPECT_EQ(shown.backupNote, "A backup will be created before deletion.");
    EXPECT_EQ(shown.deleteLabel, "Delete");
    EXPECT_TRUE(shown.linkedRows.empty());
    EXPECT_FALSE(shown.hasExtras);
    EXPECT_FALSE(shown.hasNoRecordNote);  // the sample's install record covers the breed

    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    const test::ShownMessage& box = DialogRecorder::instance().messages[0];
    EXPECT_EQ(box.caption, "Deleted");
    EXPECT_EQ(box.text, "Breed deleted.\n\nFiles removed:\n- 1 genome file\n- 22 breed files\n- 0 agent files");
    EXPECT_TRUE(box.style & wxICON_INFORMATION);

    // The outcome names the slot that was deleted. It can differ from the slot asked for, as the
    // test of a secondary slot shows.
    EXPECT_EQ(outcome.refresh, DeleteRefresh::GridsAndSlot);
    EXPECT_EQ(outcome.genus, genus::Norn);
    EXPECT_EQ(outcome.slot, 16);
    EXPECT_FALSE(grid.at(genus::Norn, 16) && grid.at(genus::Norn, 16)->state == BreedState::ThirdParty);
    const std::vector<std::string> changes = gameChanges(before);
    // The 23 changes are 1 genome, 21 sprite files and 1 attachment file. The report above adds
    // the last two kinds together as 22 breed files.
    EXPECT_EQ(changes.size(), 23u);
    // A search with rfind from position 0 can match only at the start, so this tests the prefix:
    // files were removed, none added or rewritten.
    for (const std::string& change : changes) EXPECT_EQ(change.rfind("removed ", 0), 0u) << change;
    EXPECT_FALSE(sfs::exists(dsDirs.genetics / "Lynx.gen"));
    EXPECT_TRUE(sfs::exists(dsDirs.genetics / "Wolf.gen"));
}

TEST_F(DeleteFlowTest, CancelLeavesEverythingAsItWas) {
    const test::TreeSnapshot before = test::snapshotTree(dir.path());
    DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_CANCEL; };
    EXPECT_EQ(run(genus::Norn, 16).refresh, DeleteRefresh::Nothing);
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Confirm Delete"});
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    // The whole tree is compared here, backup folder included, so a cancelled delete must not
    // leave a backup behind either.
    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
    EXPECT_EQ(grid.at(genus::Norn, 16)->state, BreedState::ThirdParty);
}

// A record the delete would refuse is said before the user is asked anything, and nothing changes.
TEST_F(DeleteFlowTest, AnUnreadableRecordIsSaidBeforeTheConfirmation) {
    const fs::Path record = manifestPath(sample.records, genus::Norn, 16);
    // The first text is no record at all; the second begins like one and still cannot be read.
    // Both must be refused in the same way.
    for (const char* bytes : {"not a record\n", "Quorvane install manifest 1\r\nsource\tx\r\n"}) {
        SCOPED_TRACE(bytes);
        test::writeBytes(record, bytes);
        DialogRecorder::instance().reset();
        const test::TreeSnapshot before = test::snapshotTree(dir.path());
        EXPECT_EQ(run(genus::Norn, 16).refresh, DeleteRefresh::Nothing);
        EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
        ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
        const test::ShownMessage& box = DialogRecorder::instance().messages[0];
        EXPECT_EQ(box.caption, "Error");
        EXPECT_TRUE(box.style & wxICON_ERROR);
        EXPECT_EQ(box.text, wxString::FromUTF8("Cannot delete because the install record for Norn Q (16) could not be "
                                               "read. Nothing was deleted, so the files its install replaced can still "
                                               "be put back. Repair or remove " +
                                               record.string() + " and try again."));
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
    }
    // A line the reader passes over blocks nothing: the confirmation opens.
    test::writeBytes(record, "Quorvane install manifest 1\nnote\tanything\nslot\t0\t255\n");
    // Clears what the loop recorded, so the checks below see this run alone.
    DialogRecorder::instance().reset();
    DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_CANCEL; };
    EXPECT_EQ(run(genus::Norn, 16).refresh, DeleteRefresh::Nothing);
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Confirm Delete"});
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
}

TEST_F(DeleteFlowTest, OfficialAndEmptySlotsAreLeftAloneSilently) {
    // None of these slots holds a third-party breed, so the flow returns before it shows a
    // confirmation or a message.
    for (SlotKey key : {SlotKey{genus::Norn, 0}, SlotKey{genus::Norn, 17}, SlotKey{genus::Geat, 200}}) {
        EXPECT_EQ(run(key.first, key.second).refresh, DeleteRefresh::Nothing);
    }
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
}

// A breed known only from its agent has its file lists read from the game folders before the
// confirmation counts them.
TEST_F(DeleteFlowTest, AgentOnlyBreedHasItsFilesGatheredFirst) {
    // Clears what the scan found and leaves only an agent entry. The files are still on disk, so
    // the summary must again reach 1 genome, 21 sprites and 1 attachment, now with the agent file
    // added.
    BreedInfo& lynx = *grid.at(genus::Norn, 16);
    lynx.dsGenome.clear();
    lynx.dsGenomeNotes.clear();
    lynx.files = {};
    lynx.agentFiles = {{"lynx.agents", "Lynx Egg", true, true}};
    Shown shown;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        shown = inspect(d);
        return wxID_CANCEL;
    };
    run(genus::Norn, 16);
    EXPECT_EQ(shown.summary, "Genome file: 1\nSprite files: 21\nAttachment file: 1\nAgent file: 1");
    EXPECT_TRUE(shown.files.EndsWith("\n[My Agents]\n  lynx.agents\n")) << shown.files;
}

TEST_F(DeleteFlowTest, BreedWithoutFilesOrRecordShowsEmptyListsAndTheRecordNote) {
    BreedInfo bare;
    bare.state = BreedState::ThirdParty;
    bare.genus = genus::Geat;
    bare.slot = 100;
    grid.set(genus::Geat, 100, bare);
    Shown shown;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        shown = inspect(d);
        return wxID_CANCEL;
    };
    EXPECT_EQ(run(genus::Geat, 100).refresh, DeleteRefresh::Nothing);
    // Slot 100 is shown as 64, its hexadecimal form, just as slot 42 is shown as 2A.
    EXPECT_EQ(shown.header, "Delete Geat 64 (100)?");
    // A kind of file with a count of zero gets no line, so the summary of a breed without files is
    // empty, while the file list says so in words.
    EXPECT_EQ(shown.summary, "");
    EXPECT_EQ(shown.files, "No files affected.");
    EXPECT_TRUE(shown.hasNoRecordNote);
    EXPECT_FALSE(shown.hasExtras);
}

// The record-backed breed with no extras gives the narrowest confirmation.
TEST_F(DeleteFlowTest, ConfirmationOfTheSmallestBreedIsStillItsMinimumWidth) {
    Shown shown;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        shown = inspect(d);
        return wxID_CANCEL;
    };
    run(genus::Norn, 16);
    // Proves that the handler ran. Without it the two false flags below would hold by default.
    EXPECT_EQ(shown.title, "Confirm Delete");
    EXPECT_FALSE(shown.hasExtras);
    EXPECT_FALSE(shown.hasNoRecordNote);
    EXPECT_GE(shown.size.GetWidth(), 400);
    // The minimum size is checked as well as the opening size, since it is what keeps the user
    // from making the dialog narrower.
    EXPECT_GE(shown.minSize.GetWidth(), 400);
}

// Norn Q (16) and 2A (42) become one breed spread over both slots, which the install record does
// not link: the confirmation lists 2A among the other slots.
void spreadLynxOverWolf(SlotGrid& grid) {
    BreedInfo& lynx = *grid.at(genus::Norn, 16);
    // The link goes both ways but only slot 16 is primary, and that is what sends a delete asked
    // for on slot 42 to slot 16.
    lynx.isPrimarySlot = true;
    lynx.linkSlot(genus::Norn, 42, false, true);
    BreedInfo& wolf = *grid.at(genus::Norn, 42);
    wolf.isPrimarySlot = false;
    wolf.linkSlot(genus::Norn, 16, false, true);
}

// A slot of a breed whose agent lives in another referenced slot deletes from that owner slot;
// a linked slot that the install record does not claim starts unchecked and is kept.
TEST_F(DeleteFlowTest, SecondarySlotDeletesTheOwnerAndKeepsUncheckedLinkedSlots) {
    spreadLynxOverWolf(grid);

    AppSettings::instance().backupEnabled = false;
    Shown shown;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        shown = inspect(d);
        return wxID_OK;
    };
    // The delete is asked for on slot 42, the secondary one; all that follows is about its owner,
    // slot 16.
    const DeleteFlowOutcome outcome = run(genus::Norn, 42);

    // The header names the owner. The 42 sprite files in the summary are 21 for each of the two
    // slots; that the number equals the linked slot's is chance.
    EXPECT_EQ(shown.header, "Delete Norn Q (16)?");
    // The counts cover every referenced slot, whatever is checked.
    EXPECT_EQ(shown.summary, "Genome file: 1\nSprite files: 42\nAttachment files: 2");
    ASSERT_EQ(shown.linkedRows.size(), 1u);
    EXPECT_TRUE(shown.linkedRows[0].StartsWith("Norn 2A (42)")) << shown.linkedRows[0];
    EXPECT_FALSE(shown.linkedChecked[0]);
    EXPECT_EQ(shown.backupNote, "Backups are off. You can't restore files deleted here.");
    EXPECT_EQ(shown.backupColour, wxColour(255, 0, 0));

    EXPECT_EQ(outcome.refresh, DeleteRefresh::GridsAndSlot);
    EXPECT_EQ(outcome.slot, 16);
    EXPECT_FALSE(sfs::exists(dsDirs.genetics / "Lynx.gen"));
    EXPECT_TRUE(sfs::exists(dsDirs.genetics / "Wolf.gen"));
    // The slot ends the sprite's name: q is 16 and 2a is 42. The first belongs to the deleted
    // owner, the second to the linked slot that stayed unchecked.
    EXPECT_FALSE(sfs::exists(dsDirs.images / "a04q.c16"));
    EXPECT_TRUE(sfs::exists(dsDirs.images / "a042a.c16"));
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Deleted");
}

// What pressing Delete in the confirmation, with the first linked slot checked, showed, and
// whether the dialog stayed open with that slot still checked. A fault may be armed around the press.
struct DeletePress {
    // Each entry is the caption, a colon and the text, so one comparison covers both.
    std::vector<wxString> messages;
    bool stillOpen = false;
};

DeletePress pressDeleteWithTheLinkedSlotChecked(const std::function<DeleteFlowOutcome()>& run,
                                                std::optional<fs::Op> throwing = std::nullopt) {
    // The result starts as "closed, no messages". If the handler never runs or finds no linked
    // list, stillOpen stays false and the calling test fails.
    DeletePress press;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        auto* linked = dynamic_cast<wxCheckListBox*>(d->FindWindowByName("linkedSlots"));
        if (!linked) return wxID_CANCEL;
        linked->Check(0, true);
        // Presets a code that does not mean acceptance, so wxID_OK after the press can only come
        // from the dialog accepting the delete.
        d->SetReturnCode(wxID_NONE);
        wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
        // The event goes straight to the dialog with the button as its source, so its handler has
        // finished, messages included, when ProcessEvent returns.
        event.SetEventObject(d->FindWindow(wxID_OK));
        if (throwing) {
            // The fault is armed just for the press, so file operations made while the dialog was
            // being built neither count nor fail. The first matching operation after this throws.
            const auto fault = fs::ScopedFault::throwNth(*throwing, 1);
            EXPECT_NO_THROW(d->GetEventHandler()->ProcessEvent(event));
            // Without this check, a press that never reached such an operation would pass as if
            // the exception had been dealt with.
            EXPECT_TRUE(fs::FaultInjection::fired());
        } else {
            d->GetEventHandler()->ProcessEvent(event);
        }
        for (const auto& m : DialogRecorder::instance().messages) press.messages.push_back(m.caption + ": " + m.text);
        press.stillOpen = d->GetReturnCode() != wxID_OK && linked->IsChecked(0);
        // The dialog ends as cancelled whatever the press did, so the flow must report that there
        // is nothing to refresh.
        return wxID_CANCEL;
    };
    EXPECT_EQ(run().refresh, DeleteRefresh::Nothing);
    return press;
}

// A linked slot whose record cannot be read is refused when the user presses Delete with it
// checked; the dialog stays open with the choices, and without it checked Delete goes on.
TEST_F(DeleteFlowTest, ACheckedLinkedSlotWithAnUnreadableRecordIsRefusedInTheDialog) {
    // Only the link from 16 to 42 is needed, because the delete is asked for on the primary slot
    // and is not sent elsewhere.
    BreedInfo& lynx = *grid.at(genus::Norn, 16);
    lynx.isPrimarySlot = true;
    lynx.linkSlot(genus::Norn, 42, false, true);
    // Only the record of the linked slot is spoiled. Slot 16 keeps a readable one, so the
    // confirmation opens and the refusal can come only from the press.
    const fs::Path record = manifestPath(sample.records, genus::Norn, 42);
    test::writeBytes(record, "not a record\n");
    const test::TreeSnapshot before = test::snapshotTree(dir.path());
    const DeletePress press = pressDeleteWithTheLinkedSlotChecked([&] { return run(genus::Norn, 16); });
    EXPECT_TRUE(press.stillOpen);
    EXPECT_EQ(press.messages,
              std::vector<wxString>{wxString::FromUTF8(
                  "Error: Cannot delete because the install record for Norn 2A (42) could not be read. Nothing was "
                  "deleted, so the files its install replaced can still be put back. Repair or remove " +
                  record.string() + " and try again.")});
    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
}

// The record check behind the Delete button reads files inside the dialog's event handler: what it
// throws is a message there too, and the dialog stays open with nothing changed.
TEST_F(DeleteFlowTest, AThrowInTheRecordCheckOfTheDeleteButtonIsAMessage) {
    BreedInfo& lynx = *grid.at(genus::Norn, 16);
    lynx.isPrimarySlot = true;
    lynx.linkSlot(genus::Norn, 42, false, true);
    const test::TreeSnapshot before = test::snapshotTree(dir.path());
    const DeletePress press =
        pressDeleteWithTheLinkedSlotChecked([&] { return run(genus::Norn, 16); }, fs::Op::Status);
    EXPECT_TRUE(press.stillOpen);
    // The injected exception is reported as "not enough memory", and the text also says that the
    // breed is still installed.
    EXPECT_EQ(press.messages, std::vector<wxString>{"Error: Failed to delete breed: The delete stopped (not enough "
                                                    "memory). The breed is still installed."});
    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
}

// std::bad_alloc thrown at each read in turn, until the delete goes through: the reads that
// gather the confirmation and the affected creatures stop the command with a message, as the
// delete itself does; nothing escapes to the toolkit and nothing in the game folders changes.
TEST_F(DeleteFlowTest, AThrowingReadIsAMessageAndChangesNothing) {
    const std::string stopped =
        "Failed to delete breed: The delete stopped (not enough memory). The breed is still installed.";
    unsigned stoppedByTheFlow = 0;
    // The loop has no end condition of its own. It leaves through the break once a delete goes
    // through, and the limit of 2000 at the bottom fails the test if that never happens.
    for (unsigned n = 1;; ++n) {
        DialogRecorder::instance().reset();
        DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_OK; };
        const test::TreeSnapshot before = test::snapshotTree(dir.path());
        DeleteFlowOutcome outcome;
        bool fired = false;
        {
            // The block confines the fault to this one run, and fired is read before the fault
            // goes out of scope. The checks further down work without it.
            const auto fault = fs::ScopedFault::throwNth(fs::Op::Read, n);
            EXPECT_NO_THROW(outcome = run(genus::Norn, 16));
            fired = fs::FaultInjection::fired();
        }
        const std::vector<test::ShownMessage>& messages = DialogRecorder::instance().messages;
        // Each round must end in exactly one message, either an error or the report of a finished
        // delete.
        ASSERT_EQ(messages.size(), 1u) << "read " << n;
        // There are two ways out: the run made fewer than n reads and no fault fired, or the fault
        // hit a read whose failure did not stop the delete.
        if (!fired || messages[0].caption != "Error") break;
        SCOPED_TRACE("read " + std::to_string(n) + ": " + messages[0].text.ToStdString());
        EXPECT_TRUE(messages[0].text.StartsWith("Failed to delete breed: "));
        EXPECT_TRUE(messages[0].style & wxICON_ERROR);
        EXPECT_EQ(gameChanges(before), std::vector<std::string>{});
        // Asserted first because the next line reads through the cell, which would be empty if the
        // breed had been dropped from the grid.
        ASSERT_TRUE(grid.at(genus::Norn, 16));
        EXPECT_EQ(grid.at(genus::Norn, 16)->state, BreedState::ThirdParty);
        // Other error texts with the same beginning are accepted too, but only this one is tied to
        // an outcome with nothing to refresh.
        if (messages[0].text == stopped) {
            ++stoppedByTheFlow;
            EXPECT_EQ(outcome.refresh, DeleteRefresh::Nothing);
        }
        ASSERT_LT(n, 2000u);
    }
    // At least one round must have ended with that exact message, or the branch that checks the
    // refresh was never used.
    EXPECT_GT(stoppedByTheFlow, 0u);
    EXPECT_FALSE(sfs::exists(dsDirs.genetics / "Lynx.gen"));  // the last run went through
}

// On a small screen (the test also runs on 1024 x 600 and 800 x 600 displays) the confirmation
// with its file list open keeps every button and list on screen, none over another.
TEST_F(DeleteFlowTest, FitsASmallScreenWithItsFileListOpen) {
    spreadLynxOverWolf(grid);
    // Starts with an entry, so the test fails if the handler never runs.
    std::vector<std::string> problems{"(not shown)"};
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        // The dialog is shown for real because positions on screen count only once it is up. The
        // file list is opened after that and the controls are measured last.
        d->Show();
        test::waitFor([&] { return d->IsShownOnScreen(); });
        test::setCollapsed(named<wxCollapsiblePane>(d, "files"), false);
        problems = test::controlsOffScreen(d);
        d->Hide();
        return wxID_CANCEL;
    };
    run(genus::Norn, 42);
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// The keyboard starts on the first list to choose from; Enter on "Show all files..." means the
// default button, which for a delete is Cancel: nothing is removed and the list stays closed.
TEST_F(DeleteFlowTest, KeyboardStartsOnTheFirstListAndEnterCancels) {
    spreadLynxOverWolf(grid);
    const test::TreeSnapshot before = test::snapshotTree(dir.path());
    // Both pointers are compared by address after the run, when the dialog may be gone, so they
    // must not be followed there.
    wxWindow* focused = nullptr;
    wxWindow* firstList = nullptr;
    bool stayedClosed = false;
    int pressed = wxID_NONE;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        for (int id : {wxID_OK, wxID_CANCEL})
            d->FindWindow(id)->Bind(wxEVT_BUTTON, [&pressed, id](wxCommandEvent& event) {
                pressed = id;
                // Passes the event on. Without it the press would end here and the dialog's own
                // handling of the button would not run.
                event.Skip();
            });
        d->Show();
        test::waitFor([&] { return d->IsShownOnScreen(); });
        firstList = named<wxCheckListBox>(d, "linkedSlots");
        // The focus can arrive some events after the dialog is shown, so it is waited for. If it
        // never comes, the comparison after the run fails.
        test::waitFor([&] { return firstList && wxWindow::FindFocus() == firstList; });
        focused = wxWindow::FindFocus();
        auto* pane = named<wxCollapsiblePane>(d, "files");
        wxUIActionSimulator keys;  // without a window manager the keys go to the window under the pointer
        keys.MouseMove(d->GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        pane->SetFocus();
        // The key is sent only once the pane has the focus; sent earlier it could reach the list
        // instead.
        test::waitFor([&] { return wxWindow::FindFocus() == pane; });
        keys.Char(WXK_RETURN);
        test::waitFor([&] { return pressed != wxID_NONE; });
        stayedClosed = pane->IsCollapsed();
        d->Hide();
        return wxID_CANCEL;
    };
    EXPECT_EQ(run(genus::Norn, 42).refresh, DeleteRefresh::Nothing);
    // Asserted before the comparison, because with the list missing and nothing focused both
    // pointers would be null and compare equal.
    ASSERT_NE(firstList, nullptr);
    EXPECT_EQ(focused, firstList);
    EXPECT_EQ(pressed, wxID_CANCEL);
    EXPECT_TRUE(stayedClosed);
    EXPECT_EQ(gameChanges(before), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv
