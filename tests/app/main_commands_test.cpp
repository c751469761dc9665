// The main window's commands, the details panel and the grid's mouse, key, menu and drop handling,
// driven with synthetic events in a real window. The breed commands are watched through a frame
// that records them instead of opening their dialogs.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dirdlg.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "app/grid/slot_grid_interaction.h"
#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "gui_test_main.h"
#include "services/settings.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::DialogRecorder;

// One recorded call of RunInstallDialog. It is filled by position as {path, isPray, genus, slot},
// so the order of the fields has to match that push_back.
struct InstallCall {
    fs::Path path;
    bool isPray = false;
    int genus = 0;
    // Holds -1 when the install names no particular slot, as from the main menu or a drop beside
    // the cells.
    int slot = 0;
};

// Overrides the commands that would open dialogs, so that the rest of MainFrame runs as it is
// while a test reads back which command was reached and with which arguments. Commands become
// short texts, such as "reslot 0 26" for genus 0, slot 26.
class RecordingFrame : public MainFrame {
public:
    RecordingFrame() : MainFrame("commands") {}
    void DoReslot(Genus genus, unsigned char slot) override {
        calls.push_back(wxString::Format("reslot %d %d", genus, slot).utf8_string());
    }
    // The slots are written in the order they were handed over, each with a leading space: {26,
    // 28} in genus 0 gives "batch 0 26 28", and an empty list gives plain "batch 0".
    void DoBatchReslot(Genus genus, const std::vector<int>& slots) override {
        std::string text = wxString::Format("batch %d", genus).utf8_string();
        for (int s : slots) text += " " + std::to_string(s);
        calls.push_back(text);
    }
    void DoDelete(Genus genus, unsigned char slot) override {
        calls.push_back(wxString::Format("delete %d %d", genus, slot).utf8_string());
    }
    // The call is recorded before onInstall runs, so the hook already sees it in installs. The
    // answer is read after the hook, which means a hook can change the grid, or run a nested
    // dialog, before the caller learns how the dialog ended.
    int RunInstallDialog(const fs::Path& path, bool isPray, Genus genus, int slot) override {
        installs.push_back({path, isPray, genus, slot});
        if (onInstall) onInstall();
        return installAnswer;
    }
    std::vector<std::string> calls;
    std::vector<InstallCall> installs;
    // Cancel by default, so a test that expects the frame to act on a finished install has to set
    // wxID_OK itself.
    int installAnswer = wxID_CANCEL;
    // Stands in for what happens while the install dialog is open. It may be empty, and it runs
    // inside RunInstallDialog, so whatever it captures by reference must live until the install
    // has been handled.
    std::function<void()> onInstall;
};

// Sets just the state and the name. Links, genome and the primary flag keep their defaults, and
// the tests about spread breeds fill those in themselves.
BreedInfo breed(BreedState state, const std::string& name) {
    BreedInfo info;
    info.state = state;
    info.name = name;
    return info;
}

// Each test gets its own frame and its own temporary folder, but AppSettings and DialogRecorder
// are process-wide instances that carry state from one test to the next. SetUp therefore resets
// them before the frame is built.
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        // Lets go of a config opened by an earlier test, so that name changes here are not written
        // to that test's file.
        s.config.reset();
        s.breedNames.clear();
        s.showNameInGrid = true;
        s.gridCellSize = 1;
        // Created with new and never deleted directly: wxWidgets top-level windows are destroyed
        // through Destroy(), which TearDown calls.
        frame = new RecordingFrame;
        frame->CreateStatusBar(3);
        frame->BuildContents();
        frame->SetSize(1024, 768);
        frame->Show();
        // Cell positions depend on the panel's size, which is not settled until the shown window
        // has been laid out. Synthetic clicks computed before that could land on other cells.
        test::waitFor([this] { return frame->m_gridPanels[0]->GetClientSize().GetWidth() > 500; });

        // Starts from an empty grid and then fills the frame's own copy in place. Changing
        // m_slotGrid does not update the pages by itself, hence the RefreshGrids call at the end.
        frame->AdoptScannedGrid(SlotGrid{});
        SlotGrid& grid = frame->m_slotGrid;
        // The starting set covers the cases the tests need: an official breed at 0, two
        // third-party breeds at 26 and 28 to select together, and a Grendel at 3 whose name shares
        // "Spot" with slot 26.
        grid.set(genus::Norn, 0, breed(BreedState::Official, "Bruin"));
        grid.set(genus::Norn, 26, breed(BreedState::ThirdParty, "Spotty"));
        grid.set(genus::Norn, 28, breed(BreedState::ThirdParty, "Stripes"));
        grid.set(genus::Grendel, 3, breed(BreedState::ThirdParty, "Spotless"));
        frame->RefreshGrids();
    }
    void TearDown() override {
        // The config is released first because its file may lie in the fixture's temporary folder,
        // which goes away with the fixture after TearDown.
        AppSettings::instance().config.reset();
        // Destroy on a top-level window queues the deletion instead of doing it at once, so the
        // list can be walked here. The wait below then runs the event loop until the windows are
        // really gone and cannot reach into the next test.
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // Sets the three paths without creating any folder; that is enough for the install commands to
    // go past their "Configuration Required" refusal. Tests that want the refusal leave this call
    // out.
    void configureGames() {
        frame->m_dsDirs.genetics = games / "Genetics";
        frame->m_dsDirs.images = games / "Images";
        frame->m_dsDirs.bodyData = games / "Body Data";
    }
    // The page index is the genus number: 0 is Norn, 1 is Grendel.
    SlotGridPanel* panel(int g = 0) { return frame->m_gridPanels[static_cast<std::size_t>(g)]; }
    // CellRect gives positions in the whole scrollable area, while mouse events carry positions in
    // the visible window, so the scroll offset has to be taken off. A point 300 pixels down in a
    // view scrolled by 100 pixels is returned as y = 200.
    wxPoint centreOf(SlotGridPanel* p, int slot) {
        const wxRect r = p->CellRect(slot);
        return p->CalcScrolledPosition(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
    }
    // Sends a mouse event straight to the panel's handlers, which have finished by the time this
    // returns. A negative slot means the point (2, 2), in the margin beside the cells. The real
    // pointer does not move, which matters to code that asks the system where it is.
    void mouse(SlotGridPanel* p, wxEventType type, int slot, bool control = false, bool shift = false) {
        wxMouseEvent event(type);
        const wxPoint at = slot >= 0 ? centreOf(p, slot) : wxPoint(2, 2);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_controlDown = control;
        event.m_shiftDown = shift;
        event.SetEventObject(p);
        p->ProcessWindowEvent(event);
    }
    // Returns whether the handler skipped the event: true means the key was passed on for default
    // handling, false that it was kept.
    bool key(wxWindow* w, int code, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
        return event.GetSkipped();
    }
    // Command events travel up from the window to its parents, so a command sent to the grid or
    // the details panel can also be answered by the frame, as with a real menu or button.
    void command(wxWindow* w, wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(w);
        w->ProcessWindowEvent(event);
    }
    DetailsPanel* details() { return frame->m_detailsPanel; }
    // The captions of the recorded messages in the order they were shown, so a comparison checks
    // both their number and their sequence.
    std::vector<wxString> shownCaptions() {
        std::vector<wxString> captions;
        for (const test::ShownMessage& m : DialogRecorder::instance().messages) captions.push_back(m.caption);
        return captions;
    }

    // Serves both as the place of the game folders and as the source of the packages the tests
    // install.
    test::TempDir games;
    // Not owned by the fixture; the pointer is stale once TearDown has destroyed the windows.
    RecordingFrame* frame = nullptr;
};

TEST_F(MainCommandsTest, SearchFiltersEveryPageAndEscapeClears) {
    wxTextCtrl* search = frame->m_searchCtrl;
    search->SetValue("SPOT");
    ASSERT_EQ(panel(0)->ResultCells().size(), 1u);
    EXPECT_EQ(panel(0)->ResultCells()[0].slot, 26);
    ASSERT_EQ(panel(1)->ResultCells().size(), 1u);  // the hidden Grendel page is filtered too
    EXPECT_EQ(panel(1)->ResultCells()[0].slot, 3);
    EXPECT_TRUE(panel(2)->ResultCells().empty());

    EXPECT_TRUE(key(search, 'a'));  // ordinary keys go on to the box
    EXPECT_FALSE(key(search, WXK_ESCAPE));
    EXPECT_EQ(search->GetValue(), "");
    EXPECT_TRUE(panel(0)->ResultCells().empty());
    EXPECT_TRUE(panel(1)->ResultCells().empty());
    EXPECT_FALSE(key(search, WXK_ESCAPE));  // consumed in an empty box as well
    EXPECT_EQ(search->GetValue(), "");

    // Ctrl+F's command selects what the box holds, ready to be typed over.
    search->ChangeValue("stripes");
    // ChangeValue sent no text event, and the caret now sits in the middle with nothing selected.
    // A selection from 0 to 7, the whole of "stripes", can then come from nothing but the command.
    search->SetSelection(2, 2);
    command(frame, wxEVT_MENU, ID_FocusSearch);
    long from = -1, to = -1;
    search->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 7);
}

TEST_F(MainCommandsTest, PagesCarryTheirSelectionAndInstallGenus) {
    frame->SelectGenusPage(1);
    // Makes slot 3 the anchor of the Grendel page. The details panel follows that anchor when the
    // pages are switched below.
    mouse(panel(1), wxEVT_LEFT_DOWN, 3);
    EXPECT_TRUE(details()->HasSlot());
    EXPECT_EQ(details()->ShownGenus(), genus::Grendel);

    frame->SelectGenusPage(0);  // Norn has no anchor: the panel empties
    EXPECT_EQ(frame->m_currentGenus, 0);
    EXPECT_FALSE(details()->HasSlot());
    EXPECT_EQ(details()->m_slotText->GetLabel(), "-");
    EXPECT_FALSE(details()->m_reslotButton->IsShown());

    // No new click is made here: the panel is filled again from the anchor that the Grendel page
    // kept while it was hidden.
    frame->SelectGenusPage(1);
    EXPECT_EQ(frame->m_currentGenus, 1);
    ASSERT_TRUE(details()->HasSlot());
    EXPECT_EQ(details()->ShownSlot(), 3);
    EXPECT_EQ(details()->m_typeText->GetLabel(), "Third-Party");

    // Without Docking Station's folders no chooser opens.
    command(frame, wxEVT_MENU, ID_InstallFromFile);
    command(frame, wxEVT_MENU, ID_InstallFromFolder);
    EXPECT_EQ(shownCaptions(), (std::vector<wxString>{"Configuration Required", "Configuration Required"}));
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());

    // With them, the menu's chooser installs what was picked into the current page's genus.
    configureGames();
    // The file has to exist, because the install command refuses a path it cannot read. Its
    // content does not matter, as the recording frame never opens it.
    test::writeBytes(games / "pick.agents", "x");
    DialogRecorder::instance().reset();
    std::vector<wxString> choosers;
    // The returned value becomes the dialog's answer. The folder chooser is noted and cancelled,
    // the file chooser is given a path and accepted, so two choosers open but one install follows.
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        if (auto* folders = dynamic_cast<wxDirDialog*>(d)) choosers.push_back(folders->GetMessage());
        auto* files = dynamic_cast<wxFileDialog*>(d);
        if (!files) return wxID_CANCEL;
        choosers.push_back(files->GetMessage());
        files->SetPath(wxString::FromUTF8((games / "pick.agents").string()));
        // The chooser selects the file once it has read its folder.
        test::waitFor([files] { return !files->GetPath().empty(); }, 2000);
        return wxID_OK;
    };
    command(frame, wxEVT_MENU, ID_InstallFromFile);
    command(frame, wxEVT_MENU, ID_InstallFromFolder);
    EXPECT_EQ(choosers, (std::vector<wxString>{"Select a Breed Package", "Select Folder with Breed Files"}));
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    ASSERT_EQ(frame->installs.size(), 1u);
    EXPECT_EQ(frame->installs[0].path, games / "pick.agents");
    // The .agents extension is what makes this a PRAY install; a .zip or a folder is recorded with
    // isPray false.
    EXPECT_TRUE(frame->installs[0].isPray);
    EXPECT_EQ(frame->installs[0].genus, 1);
    // The menu command knows the genus from the current page but no slot, so it passes -1.
    EXPECT_EQ(frame->installs[0].slot, -1);
}

TEST_F(MainCommandsTest, InstallFromPathRefusesAndRefreshesOnlyAfterAnInstall) {
    // The mixed case is deliberate: "b.Zip" has to be accepted as a zip further down.
    test::writeBytes(games / "b.Zip", "x");
    test::writeBytes(games / "b.rar", "x");
    // The file is readable and of an accepted type, so the missing game folders alone cause this
    // refusal.
    frame->InstallFromPath(games / "b.Zip", 0, 5);
    EXPECT_EQ(shownCaptions(), std::vector<wxString>{"Configuration Required"});
    EXPECT_TRUE(frame->installs.empty());

    configureGames();
    DialogRecorder::instance().reset();
    // Two refusals for different reasons: a .rar that exists but is of a type not taken, and a
    // package of an accepted type that is not there. The messages are then checked in this same
    // order.
    frame->InstallFromPath(games / "b.rar", 0, 5);
    frame->InstallFromPath(games / "gone.agent", 0, 5);
    EXPECT_EQ(shownCaptions(), (std::vector<wxString>{"RAR Archive", "Cannot Read"}));
    EXPECT_EQ(DialogRecorder::instance().messages[1].text, "gone.agent could not be read: No such file or directory.");
    EXPECT_TRUE(frame->installs.empty());

    // The install dialog changes the grid in place; only its OK repaints and re-shows the slot.
    mouse(panel(0), wxEVT_LEFT_DOWN, 5);
    EXPECT_EQ(details()->m_typeText->GetLabel(), "Available");
    // The hook changes the grid on both calls below, whatever the answer is. That lets the
    // cancelled call show that the panel keeps its old text even though the data under it has
    // changed.
    frame->onInstall = [this] { frame->m_slotGrid.set(genus::Norn, 5, breed(BreedState::ThirdParty, "Fresh")); };
    frame->InstallFromPath(games / "b.Zip", 0, 5);
    ASSERT_EQ(frame->installs.size(), 1u);
    EXPECT_FALSE(frame->installs[0].isPray);
    EXPECT_EQ(frame->installs[0].slot, 5);
    EXPECT_EQ(details()->m_typeText->GetLabel(), "Available");  // cancelled: nothing re-shown
    // Same file, same slot and same hook as before; the answer is the one difference, so the new
    // text can be put down to wxID_OK.
    frame->installAnswer = wxID_OK;
    frame->InstallFromPath(games / "b.Zip", 0, 5);
    EXPECT_EQ(details()->m_typeText->GetLabel(), "Third-Party");
    EXPECT_EQ(details()->m_nameCtrl->GetValue(), "Fresh");
}

TEST_F(MainCommandsTest, ClicksHoverAndKeys) {
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_LEFT_DOWN, 26);
    // The fourth argument of the helper is Control: the click adds 28 to the selection and moves
    // the anchor there, and the details panel describes the anchor.
    mouse(norn, wxEVT_LEFT_DOWN, 28, true);
    EXPECT_EQ(norn->Selection(), (std::set<int>{26, 28}));
    EXPECT_EQ(norn->AnchorSlot(), 28);
    EXPECT_EQ(details()->ShownSlot(), 28);
    EXPECT_EQ(details()->m_slotText->GetLabel(), "1C (28) (+1 more)");
    EXPECT_EQ(details()->m_reslotButton->GetLabel(), "Reslot 2 Breeds...");
    command(details(), wxEVT_BUTTON, ID_DetailsReslot);
    // The selection is a std::set, so its slots come out in ascending order whatever order they
    // were clicked in.
    EXPECT_EQ(frame->calls, std::vector<std::string>{"batch 0 26 28"});

    mouse(norn, wxEVT_LEFT_DOWN, -1);  // between cells: nothing changes
    EXPECT_EQ(norn->Selection(), (std::set<int>{26, 28}));
    // With Shift the range runs from the anchor 28 to 30 and is added to what was selected, so 26
    // stays. The anchor does not move, which lets a further Shift-click extend from the same cell.
    mouse(norn, wxEVT_LEFT_DOWN, 30, false, true);
    EXPECT_EQ(norn->Selection(), (std::set<int>{26, 28, 29, 30}));
    EXPECT_EQ(norn->AnchorSlot(), 28);

    mouse(norn, wxEVT_MOTION, 26);
    EXPECT_EQ(norn->HoverSlot(), 26);
    EXPECT_EQ(norn->GetToolTipText(), "1A (26)");
    mouse(norn, wxEVT_MOTION, 0);
    // Slot 0 reads "A", so the letters fit a count in groups of 26: 26 is 1A (26 + 0) and 28 is 1C
    // (26 + 2).
    EXPECT_EQ(norn->GetToolTipText(), "A (0)");
    // Slot 7 is empty, and an empty cell can be hovered but has no tooltip.
    mouse(norn, wxEVT_MOTION, 7);
    EXPECT_EQ(norn->GetToolTipText(), "");
    mouse(norn, wxEVT_LEAVE_WINDOW, 7);
    EXPECT_EQ(norn->HoverSlot(), -1);
    mouse(norn, wxEVT_ENTER_WINDOW, 7);
    EXPECT_EQ(norn->HoverSlot(), 7);
    // Scrolling drops the hover (the cell moves away from the pointer) and still scrolls.
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
    scroll.SetEventObject(norn);
    norn->ProcessWindowEvent(scroll);
    EXPECT_EQ(norn->HoverSlot(), -1);
    int scrolledX = 0, scrolledY = 0;
    norn->GetViewStart(&scrolledX, &scrolledY);
    EXPECT_EQ(scrolledY, 1);
    // Back to the top, so that the checks below start from an unscrolled view.
    norn->Scroll(0, 0);

    // Arrow keys move a one-slot selection and the details with it; other keys go on.
    mouse(norn, wxEVT_LEFT_DOWN, 25);
    EXPECT_FALSE(key(norn, WXK_DOWN));
    EXPECT_EQ(norn->Selection(), std::set<int>{37});
    EXPECT_EQ(details()->ShownSlot(), 37);
    EXPECT_FALSE(key(norn, WXK_RIGHT));
    EXPECT_EQ(norn->AnchorSlot(), 38);
    // The grid has no use for this key and skips it, so it stays available to other handlers.
    EXPECT_TRUE(key(norn, 'x'));
    // Enough steps to leave the visible part of the grid, so the panel has to scroll to keep the
    // anchor in sight.
    for (int i = 0; i < 16; ++i) key(norn, WXK_DOWN);
    EXPECT_EQ(norn->AnchorSlot(), 254);
    // The cell was scrolled into view.
    int vx = 0, vy = 0;
    norn->GetViewStart(&vx, &vy);
    const wxRect cell = norn->CellRect(254);
    // One scroll unit is taken as 10 pixels, which turns the view start into the same coordinates
    // as CellRect. The two comparisons ask that the top and the bottom edge of the cell both lie
    // inside the view.
    EXPECT_GE(cell.y, vy * 10);
    EXPECT_LE(cell.y + cell.height - 1, vy * 10 + norn->GetClientSize().GetHeight());
    EXPECT_GT(vy, 0);
    // Clicks on the scrolled view still find the cell under the pointer.
    mouse(norn, wxEVT_LEFT_DOWN, 250);
    EXPECT_EQ(norn->AnchorSlot(), 250);
}

TEST_F(MainCommandsTest, ContextMenuAndDoubleClickCommands) {
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_LEFT_DOWN, 26);
    mouse(norn, wxEVT_LEFT_DOWN, 28, true);
    // The third selected slot is an official breed, which cannot be moved. The menu still has to
    // say 2 breeds, not 3.
    mouse(norn, wxEVT_LEFT_DOWN, 0, true);
    std::unique_ptr<wxMenu> menu = norn->PrepareContextMenu(26);
    EXPECT_EQ(norn->ContextSlot(), 26);
    ASSERT_EQ(menu->GetMenuItemCount(), 4u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Reslot 2 Selected Breeds...");
    // The menu is opened on the official cell itself, yet it offers the batch command because that
    // cell is part of the selection.
    menu = norn->PrepareContextMenu(0);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), "Reslot 2 Selected Breeds...");
    // Slot 1 is empty and not selected, so it gets the two install commands instead of those for
    // the selection.
    menu = norn->PrepareContextMenu(1);
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    EXPECT_EQ(menu->FindItemByPosition(0)->GetId(), ID_InstallFile);

    // A plain click reduces the selection to the official slot. That leaves a single, disabled
    // menu item here and no movable breed for the batch command further down.
    mouse(norn, wxEVT_LEFT_DOWN, 0);
    menu = norn->PrepareContextMenu(0);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_FALSE(menu->FindItemByPosition(0)->IsEnabled());

    // The returned menu is dropped at once. The call is made for its side effect: it sets the
    // context slot to 28, and the commands below act on that slot instead of on the selected one.
    norn->PrepareContextMenu(28);
    command(norn, wxEVT_MENU, ID_ReslotThis);
    command(norn, wxEVT_MENU, ID_DeleteBreed);
    command(norn, wxEVT_MENU, ID_ReslotSelected);  // the selection holds no breed now: an empty list
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"reslot 0 28", "delete 0 28", "batch 0"}));

    // Double-clicks: a breed is reslotted, an official slot ignored, an empty slot installed into.
    frame->calls.clear();
    // Needed for the empty slot: without game folders its double-click would end in a message
    // instead of a chooser.
    configureGames();
    mouse(norn, wxEVT_LEFT_DCLICK, 26);
    mouse(norn, wxEVT_LEFT_DCLICK, 0);
    EXPECT_EQ(frame->calls, std::vector<std::string>{"reslot 0 26"});
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
    std::vector<wxString> choosers;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        if (auto* folders = dynamic_cast<wxDirDialog*>(d)) choosers.push_back(folders->GetMessage());
        if (auto* files = dynamic_cast<wxFileDialog*>(d)) choosers.push_back(files->GetMessage());
        return wxID_CANCEL;
    };
    mouse(norn, wxEVT_LEFT_DCLICK, 9);
    // The double-click set the context slot as a right-click would, and the folder command that
    // follows relies on it.
    EXPECT_EQ(norn->ContextSlot(), 9);
    command(norn, wxEVT_MENU, ID_InstallFolder);
    EXPECT_EQ(choosers, (std::vector<wxString>{"Select a Breed Package", "Select Folder with Breed Files"}));
    // Both choosers were cancelled, so nothing may reach the install dialog.
    EXPECT_TRUE(frame->installs.empty());
}

TEST_F(MainCommandsTest, DropsInstallTheFirstPath) {
    configureGames();
    // The capitals check that the extension of a dropped file is compared without regard to case.
    test::writeBytes(games / "Breed.AGENTS", "x");
    test::writeBytes(games / "b.rar", "x");
    std::filesystem::create_directories(games / "pack");
    SlotGridPanel* norn = panel(0);
    auto* target = dynamic_cast<SlotGridDropTarget*>(norn->GetDropTarget());
    ASSERT_NE(target, nullptr);

    const wxPoint at = centreOf(norn, 5);
    // OnDragOver both answers whether a drop is accepted and marks the cell under the pointer.
    // Leaving or dropping has to take that mark away again.
    EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragCopy), wxDragCopy);
    EXPECT_EQ(norn->DropSlot(), 5);
    target->OnLeave();
    EXPECT_EQ(norn->DropSlot(), -1);

    wxArrayString names;
    names.Add(wxString::FromUTF8((games / "Breed.AGENTS").string()));
    // A second path of a refused type. It must neither spoil the drop nor cause a message, since
    // the first path is the one that counts.
    names.Add(wxString::FromUTF8((games / "b.rar").string()));
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, names));
    EXPECT_EQ(norn->DropSlot(), -1);
    // OnDropFiles returns before the install starts; the install runs later from the event loop,
    // so the test has to wait for it instead of checking at once.
    ASSERT_TRUE(test::waitFor([this] { return frame->installs.size() == 1; }, 1000));
    EXPECT_EQ(frame->installs[0].path, games / "Breed.AGENTS");
    EXPECT_TRUE(frame->installs[0].isPray);
    EXPECT_EQ(frame->installs[0].genus, 0);
    EXPECT_EQ(frame->installs[0].slot, 5);

    // A folder dropped beside the cells goes to no particular slot.
    EXPECT_TRUE(target->OnDropFiles(2, 2, wxArrayString(1, wxString::FromUTF8((games / "pack").string()))));
    ASSERT_TRUE(test::waitFor([this] { return frame->installs.size() == 2; }, 1000));
    EXPECT_FALSE(frame->installs[1].isPray);
    EXPECT_EQ(frame->installs[1].slot, -1);

    // Two refused drops but one message: the unsupported file is explained to the user, while an
    // empty list is turned down silently.
    EXPECT_FALSE(target->OnDropFiles(at.x, at.y, wxArrayString(1, wxString::FromUTF8((games / "b.rar").string()))));
    EXPECT_FALSE(target->OnDropFiles(at.x, at.y, wxArrayString()));
    ASSERT_TRUE(test::waitFor([] { return !DialogRecorder::instance().messages.empty(); }, 1000));
    EXPECT_EQ(shownCaptions(), std::vector<wxString>{"Unsupported File"});
    EXPECT_EQ(DialogRecorder::instance().messages[0].text, "Drop an .agent, .agents, or .zip file, or a folder.");

    // A path gone by the time the drop is handled is refused by the install command.
    EXPECT_TRUE(target->OnDropFiles(at.x, at.y, wxArrayString(1, wxString::FromUTF8((games / "gone.zip").string()))));
    // That drop was accepted, because its extension is fine. The missing file is noticed later,
    // when the queued install looks at the path, and so the message is "Cannot Read" rather than
    // "Unsupported File".
    ASSERT_TRUE(test::waitFor([] { return DialogRecorder::instance().messages.size() == 2; }, 1000));
    EXPECT_EQ(DialogRecorder::instance().messages[1].caption, "Cannot Read");
    EXPECT_EQ(frame->installs.size(), 2u);

    // While a search with no result is shown there is no cell to drop on.
    frame->m_searchCtrl->SetValue("nothing matches");
    EXPECT_EQ(norn->HitTest(at.x, at.y), -1);
}

TEST_F(MainCommandsTest, DropsWhileAModalDialogIsOpenDoNothing) {
    configureGames();
    test::writeBytes(games / "first.agents", "x");
    test::writeBytes(games / "second.agents", "x");
    test::writeBytes(games / "notes.txt", "x");
    SlotGridPanel* norn = panel(0);
    auto* target = dynamic_cast<SlotGridDropTarget*>(norn->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const wxPoint at = centreOf(norn, 5);
    const auto drop = [&](const char* name) {
        return target->OnDropFiles(at.x, at.y, wxArrayString(1, wxString::FromUTF8((games / name).string())));
    };

    // The start values are the opposite of what is expected at the end. If the steps inside the
    // dialog never ran, the checks would fail instead of passing by accident.
    wxDragResult over = wxDragCopy;
    bool secondTaken = true, textTaken = true, modalClosed = false;
    // Captures the test's locals by reference and is cleared further down, before the second
    // install, which would otherwise open the modal dialog again.
    frame->onInstall = [&] {
        // The install dialog of the first drop, shown modally for real.
        wxDialog modal(frame, wxID_ANY, "Install Breed");
        // wxID_NONE gives the dialog no ready answer, so it opens and runs its own event loop.
        DialogRecorder::instance().onDialog = [](wxDialog*) { return static_cast<int>(wxID_NONE); };
        // Queued before ShowModal, which blocks, and therefore run by the dialog's own event loop
        // while the dialog is open.
        modal.CallAfter([&] {
            over = target->OnDragOver(at.x, at.y, wxDragCopy);
            secondTaken = drop("second.agents");
            textTaken = drop("notes.txt");
            // Closing is queued as well rather than done here, so the drop calls have returned and
            // the loop goes on before the dialog ends.
            modal.CallAfter([&] { modal.EndModal(wxID_CANCEL); });
        });
        modal.ShowModal();
        DialogRecorder::instance().onDialog = nullptr;
        modalClosed = true;
    };
    EXPECT_TRUE(drop("first.agents"));
    ASSERT_TRUE(test::waitFor([&] { return modalClosed; }));
    // The condition is never true, so this simply runs the event loop for 200 ms. A late install
    // or message would be recorded in that time and caught below.
    test::waitFor([] { return false; }, 200);  // anything the refused drops could have queued
    EXPECT_EQ(over, wxDragNone);
    EXPECT_FALSE(secondTaken);
    EXPECT_FALSE(textTaken);
    EXPECT_EQ(norn->DropSlot(), -1);
    ASSERT_EQ(frame->installs.size(), 1u);
    EXPECT_EQ(frame->installs[0].path, games / "first.agents");
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());

    // Once the dialog has closed, drops work again.
    frame->onInstall = nullptr;
    EXPECT_EQ(target->OnDragOver(at.x, at.y, wxDragCopy), wxDragCopy);
    EXPECT_TRUE(drop("second.agents"));
    EXPECT_TRUE(test::waitFor([this] { return frame->installs.size() == 2; }, 1000));
}

// The hover and its tooltip follow the pointer as it is, also where the grid was told nothing of it:
// entering over a cell the hover did not name, a pointer moved while a dialog was open, a drop.
TEST_F(MainCommandsTest, HoverAndTooltipFollowThePointerAfterDialogsAndDrops) {
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_MOTION, 26);
    ASSERT_EQ(norn->GetToolTipText(), "1A (26)");
    mouse(norn, wxEVT_LEAVE_WINDOW, 26);
    EXPECT_EQ(norn->GetToolTipText(), "");
    mouse(norn, wxEVT_MOTION, 26);
    // Entering has to work out the hover afresh from the event's position. Keeping the old one
    // would leave the tooltip of cell 26 showing over cell 7.
    mouse(norn, wxEVT_ENTER_WINDOW, 7);  // back over an empty cell without a leave in between
    EXPECT_EQ(norn->HoverSlot(), 7);
    EXPECT_EQ(norn->GetToolTipText(), "");
    mouse(norn, wxEVT_MOTION, 7);
    EXPECT_EQ(norn->GetToolTipText(), "");
    mouse(norn, wxEVT_MOTION, 26);
    mouse(norn, wxEVT_ENTER_WINDOW, -1);  // over the gap beside the cells
    EXPECT_EQ(norn->HoverSlot(), -1);
    EXPECT_EQ(norn->GetToolTipText(), "");

    // A real modal dialog, during which the pointer moves to an empty cell, then off the grid.
    ASSERT_TRUE(test::waitFor([norn] { return norn->IsShownOnScreen(); }));
    // Moves the system's pointer, unlike the mouse helper. The rest of the test needs this because
    // the grid must find the pointer's place without having been sent an event.
    wxUIActionSimulator sim;
    // The move arrives asynchronously, so this waits until the system reports the new position and
    // returns false if that does not happen within two seconds.
    const auto pointerTo = [&](const wxPoint& screen) {
        sim.MouseMove(screen);
        return test::waitFor([&] { return wxGetMousePosition() == screen; }, 2000);
    };
    // Opens a modal dialog, moves the pointer while its event loop runs, then closes it. Returns
    // whether the pointer arrived, so a failed move stops the test at the ASSERT instead of
    // showing up as a wrong hover.
    const auto dialogWhilePointerMovesTo = [&](const wxPoint& screen) {
        wxDialog modal(frame, wxID_ANY, "Reslot Breed", wxPoint(700, 500), wxSize(120, 80));
        DialogRecorder::instance().onDialog = [](wxDialog*) { return static_cast<int>(wxID_NONE); };
        bool moved = false;
        modal.CallAfter([&] {
            moved = pointerTo(screen);
            modal.EndModal(wxID_OK);
        });
        modal.ShowModal();
        DialogRecorder::instance().onDialog = nullptr;
        return moved;
    };
    // The real pointer and the synthetic motion that follows agree on cell 26, so the dialog
    // starts from a consistent hover.
    ASSERT_TRUE(pointerTo(norn->ClientToScreen(centreOf(norn, 26))));
    mouse(norn, wxEVT_MOTION, 26);
    ASSERT_EQ(norn->GetToolTipText(), "1A (26)");
    ASSERT_TRUE(dialogWhilePointerMovesTo(norn->ClientToScreen(centreOf(norn, 7))));
    // No mouse event is sent for cell 7 by the test. The hover is waited for because it need not
    // be up to date at the moment the dialog closes.
    EXPECT_TRUE(test::waitFor([norn] { return norn->HoverSlot() == 7; }));
    EXPECT_EQ(norn->GetToolTipText(), "");
    // The synthetic motion sets the hover to 28 while the real pointer is still over cell 7. The
    // hover must then go to -1 once the pointer rests on the details panel.
    mouse(norn, wxEVT_MOTION, 28);
    ASSERT_TRUE(dialogWhilePointerMovesTo(details()->m_reslotButton->GetScreenRect().GetTopLeft() + wxPoint(3, 3)));
    EXPECT_TRUE(test::waitFor([norn] { return norn->HoverSlot() == -1; }));
    EXPECT_EQ(norn->GetToolTipText(), "");

    // A drop onto cell 28 whose install runs while the pointer is elsewhere leaves no highlight on 28.
    configureGames();
    test::writeBytes(games / "Breed.agents", "x");
    // The real pointer is still over the details button; this synthetic motion just gives the grid
    // a stale hover on 28 that the drop has to clear.
    mouse(norn, wxEVT_MOTION, 28);
    auto* target = dynamic_cast<SlotGridDropTarget*>(norn->GetDropTarget());
    ASSERT_NE(target, nullptr);
    const wxPoint at = centreOf(norn, 28);
    EXPECT_TRUE(
        target->OnDropFiles(at.x, at.y, wxArrayString(1, wxString::FromUTF8((games / "Breed.agents").string()))));
    ASSERT_TRUE(test::waitFor([this] { return frame->installs.size() == 1; }, 1000));
    EXPECT_TRUE(test::waitFor([norn] { return norn->HoverSlot() == -1; }, 1000));
    EXPECT_EQ(norn->GetToolTipText(), "");
}

// How many pixels of the focus ring's top edge differ from the cell's fill, from the panel's own drawing.
int focusRingPixels(SlotGridPanel* panel, int slot) {
    // The panel is drawn into an image and read at CellRect's coordinates, without the scroll
    // conversion that centreOf makes. The tests that use this keep to cells in the upper rows.
    const wxImage image = test::drawnGrid(panel);
    const wxRect r = panel->CellRect(slot);
    const auto at = [&](int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); };
    // The fill is sampled in the middle of the cell, 3 pixels below its top edge and so above the
    // row where the ring is looked for, at 5 pixels.
    const wxColour fill = at(r.x + r.width / 2, r.y + 3);
    int differing = 0;
    // Leaves out 8 pixels at either side to keep clear of the corners. A cell 60 pixels wide would
    // have 44 pixels compared; the result is 0 when there is no ring.
    for (int x = r.x + 8; x < r.x + r.width - 8; ++x)
        if (at(x, r.y + 5) != fill) ++differing;
    return differing;
}

TEST_F(MainCommandsTest, GridShowsTheKeyboardFocusAndOpensTheMenuFromTheKeyboard) {
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_LEFT_DOWN, 26);
    mouse(norn, wxEVT_LEFT_DOWN, 28, true);  // both selected, 28 holds the keyboard
    // Puts the hover on a third cell, so that selection, hover and keyboard focus are each on show
    // in a different place and cannot be mistaken for one another.
    mouse(norn, wxEVT_MOTION, 30);
    ASSERT_TRUE(test::waitFor([norn] { return norn->HasFocus(); }));
    EXPECT_GT(focusRingPixels(norn, 28), 0);
    EXPECT_EQ(focusRingPixels(norn, 26), 0);  // selected only
    EXPECT_EQ(focusRingPixels(norn, 30), 0);  // hovered only

    // The Menu key and Shift+F10 open the focused cell's menu.
    std::vector<wxString> opened;
    // Notes the first item of each menu as it opens, which is enough to tell the selection's menu
    // from that of an empty cell. The event is skipped so that normal handling goes on.
    norn->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        if (event.GetMenu() && event.GetMenu()->GetMenuItemCount() > 0)
            opened.push_back(event.GetMenu()->FindItemByPosition(0)->GetItemLabelText());
        event.Skip();
    });
    // A popup menu blocks its caller until it closes, so the key calls below would never return by
    // themselves. The timer still fires while the menu is open.
    wxTimer closer;  // presses Escape until the menu has gone
    closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
    closer.Start(150);
    key(norn, WXK_MENU);
    // Moves the focused cell to an empty one, so the second menu must be an install menu and the
    // context slot must become 12.
    mouse(norn, wxEVT_LEFT_DOWN, 12);
    key(norn, WXK_F10, true);
    // Stopped before anything else takes the focus; otherwise further Escape presses would go to
    // whatever control has it, such as the search box.
    closer.Stop();
    EXPECT_EQ(opened, (std::vector<wxString>{"Reslot 2 Selected Breeds...", "Install from File..."}));
    EXPECT_EQ(norn->ContextSlot(), 12);
    // The menus were closed with Escape, so opening them must not have run a command.
    EXPECT_TRUE(frame->calls.empty());

    // Without the focus the ring goes.
    frame->m_searchCtrl->SetFocus();
    ASSERT_TRUE(test::waitFor([norn] { return !norn->HasFocus(); }));
    EXPECT_EQ(focusRingPixels(norn, 12), 0);
}

TEST_F(MainCommandsTest, DetailsColumnsLineUpAndStayPutWhenTheButtonsChange) {
    DetailsPanel* d = details();
    // Pairs of captions from the first and the middle column that belong on one row. Screen
    // positions are compared, so it makes no difference which parent each label has.
    for (const auto& [left, middle] : std::vector<std::pair<wxString, wxString>>{
             {"Genus:", "Genome:"}, {"Slot:", "Sprites:"}, {"Type:", "Attachments:"}, {"Status:", "Overlays:"}}) {
        wxWindow* a = test::findLabel(d, left);
        wxWindow* b = test::findLabel(d, middle);
        ASSERT_TRUE(a && b) << left << " " << middle;
        EXPECT_EQ(a->GetScreenPosition().y, b->GetScreenPosition().y) << left << " " << middle;
    }
    // The rectangles of the name field and the genome text stand for their columns: comparing them
    // whole catches a change of width or height as well as a shift.
    const auto columns = [d] {
        return std::vector<wxRect>{d->m_nameCtrl->GetScreenRect(), d->m_genomeText->GetScreenRect()};
    };
    const std::vector<wxRect> none = columns();  // before a selection: no buttons
    mouse(panel(0), wxEVT_LEFT_DOWN, 12);         // the two install buttons
    EXPECT_EQ(columns(), none);
    mouse(panel(0), wxEVT_LEFT_DOWN, 26);
    mouse(panel(0), wxEVT_LEFT_DOWN, 28, true);  // "Reslot 2 Breeds..."
    ASSERT_EQ(d->m_reslotButton->GetLabel(), "Reslot 2 Breeds...");
    EXPECT_EQ(columns(), none);
}

TEST_F(MainCommandsTest, DetailsButtonsByState) {
    DetailsPanel* d = details();
    // Gives one character for each button, in the order reslot, delete, show files, install file,
    // install folder: E for shown and enabled, D for shown but disabled, - for hidden.
    const auto shown = [d] {
        std::string s;
        for (wxButton* b : {d->m_reslotButton, d->m_deleteButton, d->m_showFilesButton, d->m_installFileButton,
                            d->m_installFolderButton}) {
            s += b->IsShown() ? (b->IsEnabled() ? "E" : "D") : "-";
        }
        return s;
    };
    EXPECT_EQ(shown(), "-----");  // before any selection
    EXPECT_EQ(d->m_genomeText->GetLabel(), "-");

    mouse(panel(0), wxEVT_LEFT_DOWN, 0);
    // An official breed can be looked at but not moved or deleted: the first two buttons are
    // disabled, the third is enabled and both install buttons are hidden.
    EXPECT_EQ(shown(), "DDE--");
    EXPECT_EQ(d->m_nameCtrl->GetValue(), "Bruin");
    EXPECT_FALSE(d->m_nameCtrl->IsEnabled());
    mouse(panel(0), wxEVT_LEFT_DOWN, 26);
    EXPECT_EQ(shown(), "EEE--");
    EXPECT_EQ(d->m_reslotButton->GetLabel(), "Reslot...");
    command(d, wxEVT_BUTTON, ID_DetailsReslot);
    command(d, wxEVT_BUTTON, ID_DetailsDelete);
    EXPECT_EQ(frame->calls, (std::vector<std::string>{"reslot 0 26", "delete 0 26"}));

    mouse(panel(0), wxEVT_LEFT_DOWN, 12);
    // An empty slot turns this around: the breed buttons go and the install buttons come.
    EXPECT_EQ(shown(), "---EE");
    EXPECT_EQ(d->m_typeText->GetLabel(), "Available");
    EXPECT_FALSE(d->m_nameCtrl->IsEnabled());
    command(d, wxEVT_BUTTON, ID_DetailsInstallFile);
    // The game folders are not configured in this test, so the message is the proof that the
    // button reached the install command.
    EXPECT_EQ(shownCaptions(), std::vector<wxString>{"Configuration Required"});

    // A breed of three selected slots, one official, still reslots alone.
    mouse(panel(0), wxEVT_LEFT_DOWN, 0, true);
    mouse(panel(0), wxEVT_LEFT_DOWN, 26, true);
    EXPECT_EQ(d->m_reslotButton->GetLabel(), "Reslot...");
    frame->calls.clear();
    command(d, wxEVT_BUTTON, ID_DetailsReslot);
    // With a single movable breed the button takes the one-slot command; a "batch 0 26" here would
    // be wrong.
    EXPECT_EQ(frame->calls, std::vector<std::string>{"reslot 0 26"});
}

TEST_F(MainCommandsTest, NameIsStoredAtOnceAndSavedAfterAPause) {
    AppSettings& settings = AppSettings::instance();
    const std::filesystem::path config = games / "config" / "config.ini";
    std::filesystem::create_directories(config.parent_path());
    // Opening does not create the file, which lets the test use the file's existence as the sign
    // that a save has happened.
    settings.openConfig(config);

    mouse(panel(0), wxEVT_LEFT_DOWN, 26);
    wxTextCtrl* name = details()->m_nameCtrl;
    // Started before the typing, so the time it shows at the save covers the whole pause.
    wxStopWatch watch;
    // Every SetValue sends a text event, like five quick keystrokes. The grid and the settings
    // follow each of them, while the file is left for later.
    for (const char* typed : {"N", "Ne", "New", "Newt", "Newts"}) name->SetValue(typed);
    EXPECT_EQ(frame->m_slotGrid.at(genus::Norn, 26)->name, "Newts");
    EXPECT_EQ((settings.breedNames[{genus::Norn, 26}]), "Newts");
    EXPECT_TRUE(details()->NameDirty());
    EXPECT_FALSE(std::filesystem::exists(config));
    ASSERT_TRUE(test::waitFor([&] { return std::filesystem::exists(config); }, 3000));
    // A lower bound, to show that the save waited for a pause and was not made straight after the
    // typing.
    EXPECT_GE(watch.Time(), 900);
    // Names are stored as genus-slot=name, so genus 0 and slot 26 give the key 0-26.
    EXPECT_NE(test::readBytes(config).find("0-26=Newts"), std::string::npos) << test::readBytes(config);
    EXPECT_FALSE(details()->NameDirty());
    // With the file deleted, its return would reveal a second save. The sleep lets time pass
    // without handling events, and the short wait after it handles any timer that came due
    // meanwhile.
    std::filesystem::remove(config);
    wxMilliSleep(1100);
    test::waitFor([] { return false; }, 100);
    EXPECT_FALSE(std::filesystem::exists(config));  // saved once

    // Enter saves at once, and the timer has nothing left to save.
    name->SetValue("Newton");
    // Sent as an event straight to the field, so the save has to be done when ProcessWindowEvent
    // returns; the file is checked with no wait.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_DetailsName);
    enter.SetEventObject(name);
    name->ProcessWindowEvent(enter);
    EXPECT_TRUE(std::filesystem::exists(config));
    std::filesystem::remove(config);
    // Runs the event loop for longer than the pause before a save, so a timer left running after
    // Enter would write the file again.
    test::waitFor([] { return false; }, 1300);
    EXPECT_FALSE(std::filesystem::exists(config));

    // So does leaving the field.
    name->SetValue("Newtonian");
    // Only the event is sent; the focus itself does not move. The field's handler has to save the
    // name before it returns.
    wxFocusEvent leave(wxEVT_KILL_FOCUS);
    leave.SetEventObject(name);
    name->ProcessWindowEvent(leave);
    EXPECT_NE(test::readBytes(config).find("0-26=Newtonian"), std::string::npos);

    // An official breed's name is neither stored nor saved.
    std::filesystem::remove(config);
    mouse(panel(0), wxEVT_LEFT_DOWN, 0);
    // The field is disabled for an official breed, but SetValue still sends the text event, so the
    // handler itself has to ignore the change.
    name->SetValue("Not Bruin");
    EXPECT_FALSE(details()->NameDirty());
    EXPECT_EQ(frame->m_slotGrid.at(genus::Norn, 0)->name, "Bruin");
    // Uses count because operator[] on a map would insert the missing key and so create the very
    // entry whose absence is checked.
    EXPECT_EQ(settings.breedNames.count({genus::Norn, 0}), 0u);
}

// Whatever refreshes the grid after a command, the grid, its search results, its tooltip and the
// details panel describe the same slots.
TEST_F(MainCommandsTest, RefreshesKeepSelectionSearchAndTooltipInStep) {
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_LEFT_DOWN, 26);
    mouse(norn, wxEVT_LEFT_DOWN, 28, true);
    frame->RefreshGrids();
    EXPECT_EQ(norn->Selection(), (std::set<int>{26, 28}));
    // The details panel keeps a selection of its own, so both have to be compared: a refresh that
    // renewed one and not the other would leave the buttons acting on the wrong slots.
    EXPECT_EQ(details()->Selection(), (std::set<int>{26, 28}));
    EXPECT_EQ(details()->m_slotText->GetLabel(), "1C (28) (+1 more)");
    EXPECT_EQ(details()->m_reslotButton->GetLabel(), "Reslot 2 Breeds...");
    // A command that acted on one slot leaves that one selected, or none.
    frame->SelectOnly(genus::Norn, 26);
    EXPECT_EQ(norn->Selection(), std::set<int>{26});
    EXPECT_EQ(details()->Selection(), std::set<int>{26});
    EXPECT_EQ(details()->m_slotText->GetLabel(), "1A (26)");
    // A slot of -1 stands for no slot and clears the selection.
    frame->SelectOnly(genus::Norn, -1);
    EXPECT_TRUE(norn->Selection().empty());
    EXPECT_FALSE(details()->HasSlot());

    // Search results follow the grid.
    frame->m_searchCtrl->SetValue("spot");
    ASSERT_EQ(norn->ResultCells().size(), 1u);
    // The grid data is changed directly, as a command would do it, while the search text stays
    // "spot". The refresh has to run the search again for the new breed to appear among the
    // results.
    frame->m_slotGrid.set(genus::Norn, 30, breed(BreedState::ThirdParty, "Spotted Ærø & Co"));
    frame->RefreshGrids();
    ASSERT_EQ(norn->ResultCells().size(), 2u);
    EXPECT_EQ(norn->ResultCells()[1].slot, 30);
    frame->m_slotGrid.clear(genus::Norn, 26);
    frame->RefreshGrids();
    ASSERT_EQ(norn->ResultCells().size(), 1u);
    EXPECT_EQ(norn->ResultCells()[0].slot, 30);
    // Brings all cells back, since slot 28 does not match "spot" and could not be hovered while
    // the results are shown.
    frame->m_searchCtrl->SetValue("");

    // A tooltip never names a breed that has gone.
    mouse(norn, wxEVT_MOTION, 28);
    EXPECT_EQ(norn->GetToolTipText(), "1C (28)");
    // The pointer does not move between the two checks, so the refresh itself has to drop the
    // tooltip.
    frame->m_slotGrid.clear(genus::Norn, 28);
    frame->RefreshGrids();
    EXPECT_EQ(norn->GetToolTipText(), "");
}

// Clearing the name of a breed spread over several slots stores no name; the fallback (the genome's
// file name) never comes back into the field while it is being edited.
TEST_F(MainCommandsTest, ClearingASpreadBreedsNameStoresNoFallback) {
    SlotGrid& grid = frame->m_slotGrid;
    BreedInfo part = breed(BreedState::ThirdParty, "Spotty");
    // Gives the breed a genome file, the source of the fallback name that must stay out of the
    // field.
    part.dsGenome = "norn.spotty.gen40";
    // The two halves point at each other: 40 lists 41 and 41 lists 40, with 40 as the primary one.
    // An edit at either slot can then find the other.
    part.linkedSlots = {{genus::Norn, 41, false, false}};
    part.isPrimarySlot = true;
    grid.set(genus::Norn, 40, part);
    BreedInfo other = part;
    other.isPrimarySlot = false;
    other.linkedSlots = {{genus::Norn, 40, false, false}};
    grid.set(genus::Norn, 41, other);
    AppSettings& settings = AppSettings::instance();

    mouse(panel(0), wxEVT_LEFT_DOWN, 40);
    wxTextCtrl* name = details()->m_nameCtrl;
    EXPECT_EQ(name->GetValue(), "Spotty");
    // Emptying the field has to leave neither slot with a stored name; an entry holding an empty
    // string would also fail the count checks.
    name->SetValue("");
    EXPECT_EQ(name->GetValue(), "");
    EXPECT_EQ(settings.breedNames.count({genus::Norn, 40}), 0u);
    EXPECT_EQ(settings.breedNames.count({genus::Norn, 41}), 0u);
    // Types one letter at the end. Had the fallback slipped back into the field, the result would
    // be that name followed by R instead of plain "R".
    name->AppendText("R");
    EXPECT_EQ(name->GetValue(), "R");
    EXPECT_EQ((settings.breedNames[{genus::Norn, 40}]), "R");
    EXPECT_EQ((settings.breedNames[{genus::Norn, 41}]), "R");
}

TEST_F(MainCommandsTest, RenamingASpreadBreedNamesEverySlotOfIt) {
    SlotGrid& grid = frame->m_slotGrid;
    BreedInfo part = breed(BreedState::ThirdParty, "Old");
    // The links are uneven on purpose: Norn 40 lists just the owner at Grendel 40, the owner lists
    // Norn 40 and 41, and Norn 41 lists nothing. A rename at Norn 40 has to go through the owner
    // to reach Norn 41.
    part.linkedSlots = {{genus::Grendel, 40, false, false}};
    grid.set(genus::Norn, 40, part);
    BreedInfo owner = breed(BreedState::ThirdParty, "Old");
    owner.isPrimarySlot = true;
    owner.linkedSlots = {{genus::Norn, 40, false, false}, {genus::Norn, 41, false, false}};
    grid.set(genus::Grendel, 40, owner);
    grid.set(genus::Norn, 41, breed(BreedState::ThirdParty, "Old"));

    mouse(panel(0), wxEVT_LEFT_DOWN, 40);
    details()->m_nameCtrl->SetValue("Shared");
    AppSettings& settings = AppSettings::instance();
    for (const SlotKey& key : {SlotKey{genus::Grendel, 40}, SlotKey{genus::Norn, 40}, SlotKey{genus::Norn, 41}}) {
        // All three keys run the same checks, so the trace adds the slot number to a failure
        // message.
        SCOPED_TRACE(key.second);
        EXPECT_EQ(settings.breedNames[key], "Shared");
        EXPECT_EQ(grid.at(key.first, key.second)->name, "Shared");
    }
    EXPECT_EQ(details()->m_nameCtrl->GetValue(), "Shared");
}

// However a command that opens dialogs ends (an install, a refusal), the keyboard is back on the
// grid, ringing the selected cell, and not left on the search box.
TEST_F(MainCommandsTest, KeyboardReturnsToTheGridWhenACommandsDialogsClose) {
    configureGames();
    test::writeBytes(games / "b.agents", "x");
    test::writeBytes(games / "b.rar", "x");
    SlotGridPanel* norn = panel(0);
    mouse(norn, wxEVT_LEFT_DOWN, 28);
    // The two ways such a command can end: an install answered with OK, and a .rar refused with a
    // message before any install dialog.
    const std::vector<std::function<void()>> commands = {
        [&] {
            frame->installAnswer = wxID_OK;
            frame->InstallFromPath(games / "b.agents", 0, 28);
        },
        [&] { frame->InstallFromPath(games / "b.rar", 0, 28); },
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        // Moves the focus away before each command. Without this, the focus left by the first
        // click or the previous round would satisfy the check below.
        frame->m_searchCtrl->SetFocus();
        ASSERT_TRUE(test::waitFor([norn] { return !norn->HasFocus(); }));
        commands[i]();
        // Waits, because the focus may come back from the event loop after the command has
        // returned.
        EXPECT_TRUE(test::waitFor([norn] { return norn->HasFocus(); }));
        EXPECT_GT(focusRingPixels(norn, 28), 0);
    }
}

}  // namespace
}  // namespace qv
