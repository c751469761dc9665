/*
 * Runs the main window's delete command on sample games written to a temporary folder and checks
 * the files, the grid and the selection afterwards. The fixture builds the window with its
 * widgets, points the settings at the samples and fills the grid from a scan of them, while
 * DialogRecorder answers the dialogs. Norn slot 16, whose genome is Lynx.gen, is the breed that
 * the tests try to delete.
 */
#include <gtest/gtest.h>
#include <wx/dialog.h>

#include <filesystem>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "formats/machine_config.h"
#include "gui_test_main.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "support/sample_games.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace sfs = std::filesystem;
using test::DialogRecorder;

class DeleteCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        DialogRecorder::instance().reset();
        sample = test::writeSampleGames(dir.path());
        AppSettings& s = AppSettings::instance();
        s.dsDirectory = sample.ds;
        s.c3Directory = sample.c3;
        s.backupEnabled = true;
        s.backupDirectory = sample.records;

        frame = new MainFrame("Quorvane");
        // The selection test needs the grid panels and the details panel, so the window gets its
        // contents before the scanned grid is adopted.
        frame->BuildContents();
        frame->m_dsDirs = parseMachineConfig(sample.ds / "machine.cfg").directories;
        frame->m_c3Dirs = parseMachineConfig(sample.c3 / "machine.cfg").directories;
        ScanResult scan = BreedScanner::scan(frame->m_dsDirs, &frame->m_c3Dirs, {}, sample.records);
        ASSERT_TRUE(scan.ok) << scan.error;
        frame->AdoptScannedGrid(std::move(scan.grid));
    }
    void TearDown() override {
        DialogRecorder::instance().reset();
        // Destroy on a top-level window only schedules its deletion, so the wait lets it really go
        // before the next test builds another frame.
        frame->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    test::TempDir dir;
    test::SampleGames sample;
    MainFrame* frame = nullptr;
};

TEST_F(DeleteCommandTest, DeletesTheBreedOfTheWindowsGrid) {
    DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_OK; };
    frame->DoDelete(genus::Norn, 16);
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Confirm Delete"});
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Deleted");
    EXPECT_FALSE(sfs::exists(frame->m_dsDirs.genetics / "Lynx.gen"));
    const SlotGrid::Cell& cell = frame->m_slotGrid.at(genus::Norn, 16);
    // Either an empty cell or one that no longer holds a third-party breed counts as deleted.
    EXPECT_FALSE(cell && cell->state == BreedState::ThirdParty);
}

// The delete acts on one slot; afterwards the grid selects just that slot, as the details show it.
TEST_F(DeleteCommandTest, AfterADeleteTheGridSelectsWhatTheDetailsShow) {
    frame->SetSize(1024, 768);
    frame->Show();
    SlotGridPanel* norn = frame->m_gridPanels[genus::Norn];
    // The clicks are aimed at cell positions, so they wait until the panel has been laid out at a
    // real width.
    ASSERT_TRUE(test::waitFor([norn] { return norn->GetClientSize().GetWidth() > 500; }));
    auto click = [norn](int slot, bool control) {
        const wxRect r = norn->CellRect(slot);
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        // The cell rectangle is in scrolled content coordinates while a mouse event carries window
        // ones, so the cell's centre is converted first.
        const wxPoint at = norn->CalcScrolledPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_controlDown = control;
        event.SetEventObject(norn);
        norn->ProcessWindowEvent(event);
    };
    // The plain click selects slot 0 alone and the two control clicks add 1 and 16. The delete
    // then acts on 16 only, and 0 and 1 must drop out of the selection.
    click(0, false);
    click(1, true);
    click(16, true);
    ASSERT_EQ(norn->Selection(), (std::set<int>{0, 1, 16}));
    DialogRecorder::instance().onDialog = [](wxDialog*) { return wxID_OK; };
    frame->DoDelete(genus::Norn, 16);
    ASSERT_FALSE(sfs::exists(frame->m_dsDirs.genetics / "Lynx.gen"));
    EXPECT_EQ(norn->Selection(), std::set<int>{16});
    EXPECT_EQ(frame->m_detailsPanel->Selection(), std::set<int>{16});
    EXPECT_EQ(frame->m_detailsPanel->ShownSlot(), 16);
}

TEST_F(DeleteCommandTest, BlockedBreedChangesAskNothingAndDeleteNothing) {
    // A per-user data folder marked as found is all that differs from the first test, and it must
    // stop the command before the confirmation opens.
    frame->m_dsUserData.found = true;
    frame->m_dsUserData.folder = dir.path() / "per-user";
    frame->DoDelete(genus::Norn, 16);
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Breed Changes Unavailable");
    EXPECT_TRUE(sfs::exists(frame->m_dsDirs.genetics / "Lynx.gen"));
}

}  // namespace
}  // namespace qv
