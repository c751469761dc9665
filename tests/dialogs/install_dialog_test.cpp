/*
 * Drives the install dialog through the main window's own install command and checks what the user
 * would see and what ends up on disk. The fixture gives a test a temporary game tree, a main frame
 * whose slot grid holds one official breed, and backups switched on. A test writes a package, then
 * calls runInstall, which hooks the dialog recorder so that a lambda can inspect and click the
 * dialog in place of a user. Afterwards the recorder holds the message boxes and dialog titles,
 * and the folders and slot grid show the result. Genus and slot choices store their value plus one
 * as client data, so 0 can stand for no selection.
 */
#include "dialogs/install_dialog.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/collpane.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>

#include "app/mainwindow/main_frame.h"
#include "dialogs/dialog_helpers.h"
#include "services/settings.h"
#include "gui_test_main.h"
#include "services/text_paths.h"
#include "install/install_support.h"
#include "records/install_manifest.h"
#include "records/rollback_support.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::DialogRecorder;
using test::genomeWithGenes;
using test::PrayBuilder;
using test::TagBlockBuilder;
using test::gameDirectoriesOf;
using test::writeBytes;

// An egg agent of a breed whose genes name slots X (23) and, when asked, Y (24) of the genus,
// with a head sprite and body data for each.
std::string breedAgent(Genus g, bool twoSlots, int declaredGenus = -1) {
    // The genus number is used twice: as the species in the genes, and as a digit in the file
    // names below. With g = 0 the sprite is a00x.c16 and the body data b00x.att.
    const std::uint8_t species = g;
    const std::string digit = std::to_string(g);
    PrayBuilder pray;
    pray.block("EGGS", "My Breed", TagBlockBuilder().string("Genetics File", "mybreed").str());
    if (twoSlots) {
        pray.block(
            "FILE", "mybreed.gen",
            genomeWithGenes({{region::Head, 23, species}, {region::Body, 23, species}, {region::Head, 24, species}},
                            declaredGenus),
            true);
    } else {
        pray.block("FILE", "mybreed.gen",
                   genomeWithGenes({{region::Head, 23, species}, {region::Body, 23, species}}, declaredGenus), true);
    }
    // With one slot the package holds three FILE blocks: the genome, a head sprite and body data.
    // InstallsAPrayPackageIntoTheChosenSlot expects that 3 as the file total, so adding a block
    // here changes its numbers.
    pray.block("FILE", "a" + digit + "0x.c16", "head x").block("FILE", "b" + digit + "0x.att", "body x");
    // Slot Y gets a head gene and a head sprite only, so the two-slot package differs from the
    // one-slot package by a single extra file.
    if (twoSlots) pray.block("FILE", "a" + digit + "0y.c16", "head y");
    return pray.str();
}

// Searches the whole window tree, since the dialog's texts may sit in nested panels. The label
// must match exactly, and only static texts count: the title of a box or the caption of a check
// box is not found.
bool hasStaticText(wxWindow* window, const wxString& label) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(child); t && t->GetLabel() == label) return true;
        if (hasStaticText(child, label)) return true;
    }
    return false;
}

// Reads the number stored in the pointer-sized client data of the selected item. The dialog stores
// genus or slot plus one, so slot 40 reads as 41 and slot 0 as 1, which keeps 0 free to mean that
// nothing is selected.
int selectedClientData(const wxChoice* choice) {
    const int i = choice->GetSelection();
    if (i == wxNOT_FOUND) return 0;
    return static_cast<int>(reinterpret_cast<std::intptr_t>(choice->GetClientData(static_cast<unsigned>(i))));
}

// Picks an item as a user would. SetSelection alone sends no event in wxWidgets, so the choice
// event is built and processed by hand; without it the dialog would not refill its slot lists or
// update its notes. The event is handled before this returns, so callers can check the result at
// once.
void selectClientData(wxChoice* choice, int data) {
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        if (static_cast<int>(reinterpret_cast<std::intptr_t>(choice->GetClientData(i))) == data) {
            choice->SetSelection(static_cast<int>(i));
            wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
            event.SetEventObject(choice);
            event.SetInt(static_cast<int>(i));
            choice->GetEventHandler()->ProcessEvent(event);
            return;
        }
    }
    // A missing item is recorded as a failure but does not stop the test: the selection stays as
    // it was, and later expectations in the same test may fail because of it.
    ADD_FAILURE() << "no item with client data " << data;
}

// Sends the button event straight to the window's handler rather than pressing the button. A
// disabled button is therefore no obstacle, and several tests rely on this to show that the
// handler checks the input for itself.
void click(wxWindow* window, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(window->FindWindow(id));
    window->GetEventHandler()->ProcessEvent(event);
}

// File names in a folder, without their paths. The error code keeps a folder that does not exist
// from throwing, so it reads as empty, and sorting is needed because directory iteration has no
// fixed order.
std::vector<std::string> namesIn(const fs::Path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Shared setting for the tests. The frame is a plain pointer because wxWidgets owns top-level
// windows; TearDown destroys it along with any other window a test left open.
class InstallDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder and the settings are singletons that outlive a test, so the recorder is
        // reset here and the backup settings are written anew for this test's own temporary
        // folder.
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        s.backupEnabled = true;
        s.backupDirectory = tmp / "backups";
        frame = new MainFrame("Quorvane");
        frame->m_dsDirs = gameDirectoriesOf(ds);
        // The frame starts from an empty grid rather than one scanned from disk. The official
        // breed is then put in Norn slot 0, which the dialog must not offer as a target and which
        // the genome-only test uses as the breed already there.
        frame->AdoptScannedGrid(SlotGrid{});
        BreedInfo official;
        official.state = BreedState::Official;
        official.name = "Bruin";
        frame->m_slotGrid.set(genus::Norn, 0, official);
    }
    void TearDown() override {
        DialogRecorder::instance().reset();
        // Destroy on a top-level window only queues it for deletion, so the list can be walked
        // here. The wait lets events run until the windows are really gone and none leaks into the
        // next test.
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // Writes a package under the downloads folder. The name may contain slashes, which become
    // subfolders, as the test with ampersands in its path does.
    fs::Path package(const std::string& name, const std::string& bytes) {
        const fs::Path p = tmp / "downloads" / name;
        writeBytes(p, bytes);
        return p;
    }

    // Runs the main window's install command; drive is called with the dialog as the user sees it.
    int runInstall(const fs::Path& path, bool isPray, Genus genus, int slot,
                   const std::function<void(InstallDialog&)>& drive) {
        // The hook is called for each dialog the command opens. An ASSERT that fails inside drive
        // leaves only the lambda, not the test, so the hook still returns a code and the test goes
        // on.
        DialogRecorder::instance().onDialog = [this, drive](wxDialog* d) -> int {
            if (auto* install = dynamic_cast<InstallDialog*>(d)) {
                // The code starts as cancel so that a click the dialog refuses, or one that does
                // nothing, reads as cancel afterwards. A return code of OK can then only have been
                // set by the dialog while drive ran.
                install->SetReturnCode(wxID_CANCEL);
                drive(*install);
                return install->GetReturnCode();
            }
            // Tests that don't care about the report leave this function empty, and calling an
            // empty std::function would throw.
            if (report) report(d);  // the result report
            return wxID_OK;
        };
        return frame->RunInstallDialog(path, isPray, genus, slot);
    }

    // The order matters: members are built in the order they are declared, and the game tree is
    // made inside the temporary folder. The folder is also destroyed last.
    test::TempDir tmp;
    test::GameTree ds{tmp.path()};
    MainFrame* frame = nullptr;
    std::function<void(wxDialog*)> report;
};

// The labels of the static texts of a window, depth first.
std::vector<wxString> labelsOf(wxWindow* window) {
    std::vector<wxString> out;
    for (wxWindow* child : window->GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child)) out.push_back(child->GetLabel());
        for (const wxString& l : labelsOf(child)) out.push_back(l);
    }
    return out;
}

// The values of the text controls of a window, depth first. The report shows its file list in such
// a control, so labelsOf would miss it.
std::vector<wxString> textControlsOf(wxWindow* window) {
    std::vector<wxString> out;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* t = dynamic_cast<wxTextCtrl*>(child)) out.push_back(t->GetValue());
        for (const wxString& v : textControlsOf(child)) out.push_back(v);
    }
    return out;
}

TEST_F(InstallDialogTest, InstallsAPrayPackageIntoTheChosenSlot) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false, genus::Norn));
    // The report dialog exists only while the hook runs, so its texts are copied out for the
    // checks that follow the install.
    std::vector<wxString> reportLabels, reportLists;
    report = [&](wxDialog* d) {
        reportLabels = labelsOf(d);
        reportLists = textControlsOf(d);
    };
    wxString status;
    const int result = runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_TRUE(hasStaticText(&d, "PRAY Archive"));
        EXPECT_TRUE(hasStaticText(&d, "File:"));
        EXPECT_EQ(d.m_genomesCaption->GetLabel(), "Genome:");
        // The three FILE blocks count as files; the EGGS block does not.
        EXPECT_EQ(d.m_totalFilesValue->GetLabel(), "3");
        ASSERT_NE(d.m_agentOnlyRadio, nullptr);
        EXPECT_TRUE(d.m_agentOnlyRadio->IsEnabled());
        EXPECT_EQ(d.m_copyCreaturesCheck, nullptr);
        ASSERT_EQ(d.m_rows.size(), 1u);
        EXPECT_TRUE(d.m_rows[0].active);
        EXPECT_EQ(d.m_rows[0].label->GetLabel(), "Norn X (23) ->");
        EXPECT_FALSE(d.m_targetHint->IsShown());
        // Both choices hold the value plus one. Asking for slot 40 must select the item with
        // client data 41.
        EXPECT_EQ(selectedClientData(d.m_rows[0].genusChoice), genus::Norn + 1);
        EXPECT_EQ(selectedClientData(d.m_rows[0].slotChoice), 40 + 1);
        // The official slot is never offered.
        EXPECT_EQ(d.m_rows[0].slotChoice->FindString("A (0)"), wxNOT_FOUND);
        EXPECT_EQ(d.m_geneticsNote->GetLabel(), "Genetics: this breed is a Norn.");
        EXPECT_FALSE(d.m_switchGenusButton->IsShown());
        EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
        click(&d, wxID_OK);
        // The dialog can't be used after the hook returns, so the status is kept here to explain a
        // failed result below.
        status = d.m_statusTextValue;
    });
    EXPECT_EQ(result, wxID_OK) << status;
    // The order of the titles shows that the report came after the install dialog, and the empty
    // message list shows that no message box was needed on the way.
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles,
              (std::vector<wxString>{"Install Breed", "Install Complete"}));
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    ASSERT_FALSE(reportLabels.empty());
    // Slot 40 is written in hexadecimal with the decimal number in brackets: 40 is 2 * 16 + 8, so
    // 28 (40). The same 28 replaces the x in the file names, which turns a00x.c16 into a0028.c16.
    EXPECT_EQ(reportLabels.front(), "Files installed: 3\nAssigned slot: 28 (40) (Norn)");
    ASSERT_EQ(reportLists.size(), 1u);
    EXPECT_NE(reportLists[0].Find("[Images]\n  a0028.c16\n"), wxNOT_FOUND) << reportLists[0];
    EXPECT_EQ(namesIn(ds.images()), std::vector<std::string>{"a0028.c16"});
    EXPECT_EQ(namesIn(ds.bodyData()), std::vector<std::string>{"b0028.att"});
    EXPECT_EQ(namesIn(ds.myAgents()).size(), 1u);
    // The main window's own grid must know the new breed as soon as the command returns, without
    // the test asking for a new scan.
    const auto& cell = frame->m_slotGrid.at(genus::Norn, 40);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->state, BreedState::ThirdParty);
}

TEST_F(InstallDialogTest, AgentOnlyInstallsTheEggAgentAlone) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        // Setting a radio button from code sends no event, so the mode change is sent by hand. The
        // note checked below is updated by that event.
        d.m_agentOnlyRadio->SetValue(true);
        wxCommandEvent mode(wxEVT_RADIOBUTTON, ID_InstallAgentOnly);
        d.GetEventHandler()->ProcessEvent(mode);
        EXPECT_EQ(d.m_modeNote->GetLabel(), "Creatures will extract the breed files when you first use the egg.");
        click(&d, wxID_OK);
        EXPECT_EQ(d.GetReturnCode(), wxID_OK);
    });
    // An agent-only install ends in a plain message box and not in the report dialog. The images
    // folder stays empty because the sprites remain packed inside the agent, which is the one file
    // that is copied.
    const auto& messages = DialogRecorder::instance().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Success");
    EXPECT_TRUE(messages[0].text.StartsWith("Agent installed.\n\nAssigned slot: 28 (40) (Norn)")) << messages[0].text;
    EXPECT_TRUE(namesIn(ds.images()).empty());
    EXPECT_EQ(namesIn(ds.myAgents()).size(), 1u);
}

TEST_F(InstallDialogTest, TwoRowsOnOneTargetAreRefused) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, true));
    // A slot of -1 asks for no particular target, so the dialog fills both rows itself.
    runInstall(agent, true, genus::Norn, -1, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 2u);
        EXPECT_EQ(d.m_targetHint->GetLabel(), "Choose a destination for each source slot.");
        const int first = selectedClientData(d.m_rows[0].slotChoice);
        // Row 1 no longer offers row 0's slot...
        for (unsigned i = 0; i < d.m_rows[1].slotChoice->GetCount(); ++i)
            EXPECT_NE(reinterpret_cast<std::intptr_t>(d.m_rows[1].slotChoice->GetClientData(i)), first);
        // ...so put it there behind the dialog's back.
        d.m_rows[1].slotChoice->Append("same", reinterpret_cast<void*>(static_cast<std::intptr_t>(first)));
        // No event follows the selection, so the dialog gets no chance to rebuild the list. Both
        // rows now give the same target, and only the check made on clicking Install can notice
        // it.
        d.m_rows[1].slotChoice->SetSelection(static_cast<int>(d.m_rows[1].slotChoice->GetCount() - 1));
        click(&d, wxID_OK);
        EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
    });
    const auto& messages = DialogRecorder::instance().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_EQ(messages[0].text, "Choose a different destination for each source slot.");
    EXPECT_TRUE(namesIn(ds.images()).empty());
}

TEST_F(InstallDialogTest, GenusNoteAndSwitchButton) {
    const fs::Path agent = package("grendel.agents", breedAgent(genus::Grendel, true, genus::Grendel));
    runInstall(agent, true, genus::Norn, -1, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 2u);
        EXPECT_EQ(d.m_geneticsNote->GetLabel(), "Genetics: this breed is a Grendel.");
        // Each selection runs the dialog's handler while this loop still refers to an element of
        // m_rows, so the handler must change the rows in place. Adding or removing rows there
        // would invalidate the loop.
        for (const InstallTargetRow& row : d.m_rows) selectClientData(row.genusChoice, genus::Norn + 1);
        EXPECT_EQ(d.m_geneticsNote->GetLabel(),
                  "This breed's genus in Creatures is Grendel. Its artwork will use Norn and Norn slots.");
        // The colour follows the note: this one goes with a genus that differs from the breed's
        // own, and the grey checked further down goes with a matching one.
        EXPECT_EQ(d.m_geneticsNote->GetForegroundColour(), wxColour(150, 90, 0));
        EXPECT_TRUE(d.m_switchGenusButton->IsShown());
        EXPECT_EQ(d.m_switchGenusButton->GetLabel(), "Install into Grendel slots instead");
        // Both rows got distinct Norn slots, and no official one.
        const int a = selectedClientData(d.m_rows[0].slotChoice), b = selectedClientData(d.m_rows[1].slotChoice);
        EXPECT_NE(a, 0);
        EXPECT_NE(b, 0);
        EXPECT_NE(a, b);
        // Client data 1 is slot 0, the official breed's slot set up by the fixture.
        EXPECT_NE(a, 1);
        // The button must undo both selections at once, so the note, its colour, the button itself
        // and the genus of each row are all checked again afterwards.
        click(&d, ID_InstallSwitchGenus);
        EXPECT_EQ(d.m_geneticsNote->GetLabel(), "Genetics: this breed is a Grendel.");
        EXPECT_EQ(d.m_geneticsNote->GetForegroundColour(), wxColour(100, 100, 100));
        EXPECT_FALSE(d.m_switchGenusButton->IsShown());
        for (const InstallTargetRow& row : d.m_rows) EXPECT_EQ(selectedClientData(row.genusChoice), genus::Grendel + 1);
    });
}

TEST_F(InstallDialogTest, OpensAtItsMinimumWidthAndShrinksWhenRowsCloseOrHide) {
    const fs::Path agent = package("grendel.agents", breedAgent(genus::Grendel, true, genus::Grendel));
    runInstall(agent, true, genus::Grendel, -1, [&](InstallDialog& d) {
        // Real sizes exist only once the dialog is on screen, and showing it may take a few turns
        // of the event loop. Hence the wait before anything is measured.
        d.Show();
        ASSERT_TRUE(test::waitFor([&] { return d.IsShownOnScreen(); }));
        EXPECT_GE(d.GetSize().GetWidth(), 480);
        EXPECT_GE(d.GetMinSize().GetWidth(), 480);
        ASSERT_EQ(d.m_rows.size(), 2u);
        for (const InstallTargetRow& row : d.m_rows)
            EXPECT_GE(row.slotChoice->GetSize().GetWidth(), test::widestItemWidth(row.slotChoice));

        // The reference height is taken with the file list closed and the switch button hidden.
        // Each later step must come back to exactly this value, so it has to be read before either
        // is changed.
        const int plain = d.GetSize().GetHeight();
        test::setCollapsed(d.m_filesPane, false);
        EXPECT_GT(d.GetSize().GetHeight(), plain + 100);
        test::setCollapsed(d.m_filesPane, true);
        EXPECT_EQ(d.GetSize().GetHeight(), plain);

        for (const InstallTargetRow& row : d.m_rows) selectClientData(row.genusChoice, genus::Norn + 1);
        ASSERT_TRUE(d.m_switchGenusButton->IsShown());
        // The condition is never true, so this simply lets events run for the full time. The
        // dialog's height may change a little after the button appears, and measuring at once
        // could read the old size.
        test::waitFor([] { return false; }, 300);
        EXPECT_GT(d.GetSize().GetHeight(), plain);
        click(&d, ID_InstallSwitchGenus);
        ASSERT_FALSE(d.m_switchGenusButton->IsShown());
        test::waitFor([] { return false; }, 300);
        EXPECT_EQ(d.GetSize().GetHeight(), plain);
        d.Hide();
    });
}

// A breed with a very long name in the chosen slot: the item cuts the name (at a whole letter,
// "&" as written) so the dialog opens near its own width, and the whole name is the tooltip.
TEST_F(InstallDialogTest, ALongNameInAnOccupiedSlotIsCutInItsItemAndWholeInTheTooltip) {
    std::string name = "Zoë & Ærøskøbing ";
    while (name.size() < 200) name += "Søndervig Blåbærsyltetøj ";
    frame->m_slotGrid.set(genus::Norn, 40, test::customBreed(genus::Norn, 40, name));
    // The second name differs only in its last character, so both items show the same shortened
    // name and only the tooltip can tell them apart.
    frame->m_slotGrid.set(genus::Norn, 41, test::customBreed(genus::Norn, 41, name + "2"));
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        d.Show();
        ASSERT_TRUE(test::waitFor([&] { return d.IsShownOnScreen(); }));
        ASSERT_EQ(d.m_rows.size(), 1u);
        wxChoice* slots = d.m_rows[0].slotChoice;
        const wxString cut = toWx(ShortenedName(name));
        EXPECT_EQ(slots->GetStringSelection(), "28 (40)  (in use by " + cut + ")");
        EXPECT_TRUE(cut.StartsWith("Zoë & Ærøskøbing ")) << cut;
        // The length of a wxString counts letters here, so the accented ones count once each. The
        // expected item text is built with ShortenedName itself, and this check fixes its limit
        // independently.
        EXPECT_EQ(cut.length(), 32u);
        ASSERT_NE(slots->GetToolTip(), nullptr);
        EXPECT_EQ(slots->GetToolTip()->GetTip(), "28 (40)  (in use by " + toWx(name) + ")");
        EXPECT_GE(d.GetSize().GetWidth(), 480);
        // An item with the whole name would stretch the choice and the dialog with it; the upper
        // bound catches that, while the next check makes sure the shortened items still fit.
        EXPECT_LE(d.GetSize().GetWidth(), 2 * 480);
        EXPECT_GE(slots->GetSize().GetWidth(), test::widestItemWidth(slots));

        // Choosing a free slot takes the tooltip away; choosing the other long name gives its own.
        selectClientData(slots, 42 + 1);
        EXPECT_EQ(slots->GetToolTip(), nullptr);
        selectClientData(slots, 41 + 1);
        ASSERT_NE(slots->GetToolTip(), nullptr);
        EXPECT_EQ(slots->GetToolTip()->GetTip(), "29 (41)  (in use by " + toWx(name) + "2)");
        d.Hide();
    });
}

// On a small screen (the test also runs on 1024 x 600 and 800 x 600 displays) the dialog with
// its genus button and its file list open keeps every button and list on screen, none over another.
TEST_F(InstallDialogTest, FitsASmallScreenWithItsFileListOpen) {
    const fs::Path agent = package("grendel.agents", breedAgent(genus::Grendel, true, genus::Grendel));
    runInstall(agent, true, genus::Norn, -1, [&](InstallDialog& d) {
        // Norn targets for a Grendel breed bring up the switch button and the longer note, which
        // makes the dialog taller before the file list is opened.
        for (const InstallTargetRow& row : d.m_rows) selectClientData(row.genusChoice, genus::Norn + 1);
        ASSERT_TRUE(d.m_switchGenusButton->IsShown());
        d.Show();
        ASSERT_TRUE(test::waitFor([&] { return d.IsShownOnScreen(); }));
        test::setCollapsed(d.m_filesPane, false);
        // Comparing with an empty list rather than testing for emptiness makes a failure print the
        // names of the controls that don't fit. The check is repeated with the list closed, since
        // closing it lays the dialog out again.
        EXPECT_EQ(test::controlsOffScreen(&d), std::vector<std::string>{});
        test::setCollapsed(d.m_filesPane, true);
        EXPECT_EQ(test::controlsOffScreen(&d), std::vector<std::string>{});
        d.Hide();
    });
}

// The keyboard starts on the first thing to choose; Tab never stops in the closed file list;
// Enter on "Show all files..." presses Install, the default button.
TEST_F(InstallDialogTest, KeyboardStartsOnTheFirstChoiceAndEnterInstalls) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false, genus::Norn));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        d.Show();
        ASSERT_TRUE(test::waitFor([&] { return d.IsShownOnScreen(); }));
        ASSERT_EQ(d.m_rows.size(), 1u);
        // Focus arrives through events, so it is waited for rather than read once.
        EXPECT_TRUE(test::waitFor([&] { return wxWindow::FindFocus() == d.m_rows[0].genusChoice; }));
        // The first child of the pane is the file list. It exists even while the pane is closed,
        // which is why Tab could reach it by mistake.
        wxWindow* list = d.m_filesPane->GetPane()->GetChildren().GetFirst()->GetData();
        // Without a window manager the keys go to the window under the pointer.
        wxUIActionSimulator keys;
        keys.MouseMove(d.GetScreenRect().GetTopLeft() + wxPoint(4, 4));
        d.m_filesPane->SetFocus();
        ASSERT_TRUE(test::waitFor([&] { return wxWindow::FindFocus() == d.m_filesPane; }));
        keys.Char(WXK_TAB);
        // Waiting for the focus to leave the pane comes first. Checking only that it isn't on the
        // list would also pass before the key had been handled at all.
        EXPECT_TRUE(test::waitFor([&] { return wxWindow::FindFocus() != d.m_filesPane; }));
        EXPECT_NE(wxWindow::FindFocus(), list);
        d.m_filesPane->SetFocus();
        ASSERT_TRUE(test::waitFor([&] { return wxWindow::FindFocus() == d.m_filesPane; }));
        keys.Char(WXK_RETURN);
        // runInstall set the code to cancel beforehand, so OK proves that Enter ran the install.
        // The pane must still be closed: had the key gone to the pane, it would have opened the
        // list instead.
        EXPECT_TRUE(test::waitFor([&] { return d.GetReturnCode() == wxID_OK; })) << d.m_statusTextValue;
        EXPECT_TRUE(d.m_filesPane->IsCollapsed());
        d.Hide();
    });
    EXPECT_EQ(namesIn(ds.images()), std::vector<std::string>{"a0028.c16"});
}

// Nothing is clicked here. The warning has to be in the status as soon as the dialog opens with an
// occupied slot, before the user commits to anything.
TEST_F(InstallDialogTest, ReplacingABreedIsNamedInTheStatus) {
    frame->m_slotGrid.set(genus::Norn, 40, test::customBreed(genus::Norn, 40, "Spotty"));
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 1u);
        EXPECT_EQ(d.m_rows[0].slotChoice->GetStringSelection(), "28 (40)  (in use by Spotty)");
        EXPECT_TRUE(d.m_statusTextValue.EndsWith(
            "Files with matching names in Norn 28 (40) (Spotty) will be replaced. Existing files will be backed up."))
            << d.m_statusTextValue;
    });
}

// Parts drawn only by ".s16" sprites keep pointing at the package's slot: the status names the breed
// this machine has there, whose parts the creature will then show.
TEST_F(InstallDialogTest, S16OnlyPartsNameTheBreedInTheirSlot) {
    // The package's own source slot is occupied on this machine by another breed. That is what the
    // head, which has only an .s16 sprite, will end up showing.
    frame->m_slotGrid.set(genus::Norn, 23, test::customBreed(genus::Norn, 23, "Zoë & Spots"));
    const fs::Path agent =
        package("mybreed.agents",
                PrayBuilder()
                    .block("FILE", "mybreed.gen", genomeWithGenes({{region::Head, 23, 0}, {region::Body, 23, 0}}))
                    .block("FILE", "a00x.s16", "old head")
                    .block("FILE", "b00x.c16", "body")
                    .str());
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_NE(d.m_statusTextValue.Find("Only .s16 sprites at Norn X (23) for: head. Those body parts keep pointing "
                                           "at Norn X (23), which holds Zoë & Spots on this machine: the creature "
                                           "will use that breed's parts."),
                  wxNOT_FOUND)
            << d.m_statusTextValue;
        // The fallback wording belongs to empty slots, as in GenomeOnlyPackageKeepsItsSlots. Slot
        // 23 holds a breed here, so it must not appear.
        EXPECT_EQ(d.m_statusTextValue.Find("fallback"), wxNOT_FOUND) << d.m_statusTextValue;
    });
}

TEST_F(InstallDialogTest, MyAgentsClashes) {
    // One clash between the package's agent file and a file already in My Agents. The slot that
    // owns the old file and the slot chosen for the install together decide which question is
    // asked; the last flag may be left out and is then false.
    struct Case {
        const char* name;
        bool ownedBySlot26;
        int preferredSlot;
        wxString caption;
        wxString text;
        bool noBackupFolder = false;  // backups on, but nowhere to keep them
    };
    const Case cases[] = {
        {"a file no breed owns", false, 40, "Agent File Conflict",
         "'mybreed.agents' already exists in My Agents. It isn't associated with an installed breed."},
        {"another breed's egg agent", true, 40, "Agent File Conflict",
         "'mybreed.agents' is the egg agent for Spotty at Norn 1A (26). Installing at Norn 28 (40) would overwrite "
         "it.\n\nIf you're updating that breed, choose Norn 1A (26) as the destination."},
        {"the egg agent of the breed being replaced", true, 26, "Replace This Breed's Agent?",
         "Replace 'mybreed.agents' in My Agents? It's the agent for Spotty at Norn 1A (26). The existing file will be "
         "backed up."},
        {"the breed's own agent without a backup folder", true, 26, "Replace This Breed's Agent?",
         "Replace 'mybreed.agents' in My Agents? It's the agent for Spotty at Norn 1A (26). Backups are off. The "
         "existing file can't be restored.",
         true},
    };
    for (const Case& c : cases) {
        // The fixture is set up once for the whole table, so each pass puts back what the one
        // before could have changed: the recorded messages, the backup folder, slot 26 and the old
        // agent file.
        DialogRecorder::instance().reset();
        // backupEnabled stays true in each case. An empty folder alone must be enough for the
        // dialog to say that backups are off.
        AppSettings::instance().backupDirectory = c.noBackupFolder ? fs::Path() : tmp / "backups";
        frame->m_slotGrid.clear(genus::Norn, 26);
        if (c.ownedBySlot26)
            frame->m_slotGrid.set(genus::Norn, 26, test::customBreed(genus::Norn, 26, "Spotty", "mybreed.agents"));
        ds.add("My Agents", "mybreed.agents", "older agent");
        // The answer No is queued before the dialog opens. Whatever the question, the install must
        // then stop with nothing written and the old agent file unchanged.
        DialogRecorder::instance().messageAnswers = {wxID_NO};
        const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
        const int result =
            runInstall(agent, true, genus::Norn, c.preferredSlot, [](InstallDialog& d) { click(&d, wxID_OK); });
        EXPECT_EQ(result, wxID_CANCEL) << c.name;
        const auto& messages = DialogRecorder::instance().messages;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].caption, c.caption) << c.name;
        EXPECT_EQ(messages[0].text, c.text) << c.name;
        EXPECT_TRUE(namesIn(ds.images()).empty()) << c.name;
        EXPECT_EQ(test::readBytes(ds.myAgents() / "mybreed.agents"), "older agent") << c.name;
    }
}

TEST_F(InstallDialogTest, AGenusWithoutFreeSlotsLeavesTheRowWithoutATarget) {
    BreedInfo official;
    official.state = BreedState::Official;
    // With an official breed in each Ettin slot there is no target left to offer for that genus,
    // while Norn still has free ones. The row therefore starts valid and loses its target only
    // when the genus is changed.
    for (int s = 0; s < SlotCount; ++s) frame->m_slotGrid.set(genus::Ettin, static_cast<std::uint8_t>(s), official);
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 1u);
        selectClientData(d.m_rows[0].genusChoice, genus::Ettin + 1);
        // The old Norn slot must not linger: the list is empty and nothing is selected, so
        // selectedClientData would give 0.
        EXPECT_EQ(d.m_rows[0].slotChoice->GetCount(), 0u);
        EXPECT_EQ(d.m_rows[0].slotChoice->GetSelection(), wxNOT_FOUND);
        EXPECT_EQ(d.m_statusTextValue, "There aren't enough free slots for this breed. Choose another target genus.");
        EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
        click(&d, wxID_OK);  // the handler checks the rows itself
        EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
    });
    const auto& messages = DialogRecorder::instance().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    // The message names the source slot, Norn X (23), because the row has no target to name.
    EXPECT_EQ(messages[0].text, "Select a target slot for Norn X (23).");
    EXPECT_TRUE(namesIn(ds.images()).empty());
}

TEST_F(InstallDialogTest, UnreadablePackageDisablesInstall) {
    // The name says agent but the bytes are no PRAY archive, so parsing fails and the dialog opens
    // with only the error to show.
    const fs::Path agent = package("broken.agent", "not a pray file");
    runInstall(agent, true, genus::Norn, -1, [](InstallDialog& d) {
        EXPECT_TRUE(d.m_statusTextValue.StartsWith("Error: Failed to parse PRAY file: ")) << d.m_statusTextValue;
        EXPECT_EQ(d.m_genomesValue->GetLabel(), "-");
        EXPECT_EQ(d.m_totalFilesValue->GetLabel(), "-");
        EXPECT_FALSE(d.m_geneticsNote->IsShown());
        EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
        // Nothing to install to: no "Install To" box, no choice that could be changed.
        EXPECT_TRUE(d.m_rows.empty());
        for (wxWindow* child : d.GetChildren()) {
            if (auto* box = dynamic_cast<wxStaticBox*>(child); box && box->GetLabel() == "Install To") {
                // The box may be absent or hidden; both are accepted. Only a visible box would
                // suggest that there is something to choose.
                EXPECT_FALSE(box->IsShown());
            }
        }
        // Nor an install mode to pick: the radios are off with the rest.
        ASSERT_NE(d.m_agentOnlyRadio, nullptr);
        EXPECT_FALSE(d.m_installFilesRadio->IsEnabled());
        EXPECT_FALSE(d.m_agentOnlyRadio->IsEnabled());
        click(&d, wxID_OK);  // does nothing
    });
    // Unlike a row without a target, an unreadable package gives no message box on a click: the
    // status already holds the reason.
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
}

TEST_F(InstallDialogTest, FolderPackageWithVersionsInstallsTheChosenOne) {
    const fs::Path root = tmp / "downloads" / "My Breed";
    writeBytes(root / "mybreed.gen", genomeWithGenes({{region::Head, 23, 0}, {region::Body, 23, 0}}));
    // Two files of the same name in sibling folders make one group of versions, and the folder
    // names become its entries. The contents differ so that the test can tell which one was
    // installed.
    writeBytes(root / "big" / "a00x.c16", "big head");
    writeBytes(root / "small" / "a00x.c16", "small head");
    writeBytes(root / "b00x.att", "body");
    writeBytes(root / "Bob.creature",
               PrayBuilder().block("GENE", "Bob", genomeWithGenes({{region::Head, 23, 0}})).str());
    runInstall(root, false, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_TRUE(hasStaticText(&d, "Directory"));
        EXPECT_TRUE(hasStaticText(&d, "Folder:"));
        EXPECT_EQ(d.m_agentOnlyRadio, nullptr);
        ASSERT_NE(d.m_copyCreaturesCheck, nullptr);
        // Copying creatures is on by default, and the test leaves it so; Bob.creature in My
        // Creatures at the end depends on it.
        EXPECT_TRUE(d.m_copyCreaturesCheck->GetValue());
        ASSERT_EQ(d.m_variantChoices.size(), 1u);
        wxChoice* versions = d.m_variantChoices[0];
        ASSERT_EQ(versions->GetCount(), 2u);
        EXPECT_EQ(versions->GetString(0), "big");
        EXPECT_EQ(versions->GetString(1), "small");
        // As with the other choices, selecting from code sends no event. The dialog learns of the
        // new version only from the event sent below, which sets the group's selected index to 1.
        versions->SetSelection(1);
        wxCommandEvent pick(wxEVT_CHOICE, versions->GetId());
        pick.SetEventObject(versions);
        versions->GetEventHandler()->ProcessEvent(pick);
        EXPECT_EQ(d.m_package.variantGroups[0].selected, 1u);
        ASSERT_EQ(d.m_rows.size(), 1u);
        EXPECT_EQ(selectedClientData(d.m_rows[0].slotChoice), 40 + 1);
        click(&d, wxID_OK);
        EXPECT_EQ(d.GetReturnCode(), wxID_OK) << d.m_statusTextValue;
    });
    // Reading the contents matters here: both versions would be installed under the same name,
    // a0028.c16.
    EXPECT_EQ(test::readBytes(ds.images() / "a0028.c16"), "small head");
    EXPECT_EQ(namesIn(ds.myCreatures()), std::vector<std::string>{"Bob.creature"});
}

TEST_F(InstallDialogTest, GenomeOnlyPackageKeepsItsSlots) {
    // Head and body from official Norn A (0), legs from empty Norn B (1); no artwork at all.
    const fs::Path agent = package(
        "genome.agents", PrayBuilder()
                             .block("FILE", "plain.gen",
                                    genomeWithGenes({{region::Head, 0, 0}, {region::Body, 0, 0}, {region::Legs, 1, 0}}))
                             .str());
    // The fixture's official breed is in slot 0 and slot 1 is empty, so the two rows show one case
    // each: existing artwork that is used as it is, and a slot with nothing in it.
    runInstall(agent, true, genus::Norn, -1, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 2u);
        EXPECT_EQ(d.m_targetHint->GetLabel(), "The genome will keep its original slots.");
        EXPECT_TRUE(d.m_targetHint->IsShown());
        EXPECT_FALSE(d.m_rows[0].active);
        // An inactive row has text in place of its choices, so code that walks the rows must check
        // for null before using them.
        EXPECT_EQ(d.m_rows[0].genusChoice, nullptr);
        EXPECT_TRUE(hasStaticText(&d, "uses existing Norn A (0)"));
        EXPECT_TRUE(hasStaticText(&d, "nothing installed at Norn B (1)"));
        const std::vector<GenusSlotMapping> mappings = d.GetTargetMappings();
        // Two rows give one mapping: slot 0 onto itself, limited to certain regions. The empty
        // slot 1 is left out and appears only in the status.
        ASSERT_EQ(mappings.size(), 1u);
        EXPECT_EQ(mappings[0].source(), (SlotKey{genus::Norn, 0}));
        EXPECT_EQ(mappings[0].target(), (SlotKey{genus::Norn, 0}));
        EXPECT_TRUE(mappings[0].regions.has_value());
        EXPECT_NE(d.m_statusTextValue.Find(
                      "This breed references empty slot Norn B (1) (Legs) for some body parts. Creatures will draw "
                      "those parts using fallback artwork.\nThis genome will be installed alongside an official breed "
                      "at Norn A (0). To remove it later, delete its file from Genetics."),
                  wxNOT_FOUND)
            << d.m_statusTextValue;
        EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
    });
}

TEST_F(InstallDialogTest, FailedInstallKeepsTheDialogOpen) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        {
            // The first change to the file system fails while this object lives. It must exist
            // before the click and be gone after it, hence the extra block; otherwise later file
            // work in the test would run under the fault.
            const auto fault = fs::ScopedFault::failNthMutation(1, std::errc::io_error);
            click(&d, wxID_OK);
        }
        EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
        // The choices are still there for another try.
        ASSERT_EQ(d.m_rows.size(), 1u);
        EXPECT_EQ(selectedClientData(d.m_rows[0].slotChoice), 40 + 1);
    });
    const auto& messages = DialogRecorder::instance().messages;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, "Error");
    EXPECT_TRUE(messages[0].text.StartsWith("Install failed: ")) << messages[0].text;
    // Only the install dialog was opened: a failed install must not go on to the report.
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Install Breed"});
    EXPECT_TRUE(namesIn(ds.images()).empty());
    EXPECT_TRUE(namesIn(ds.myAgents()).empty());
    // The folders and the main window's grid must agree that nothing was installed, or the slot
    // would look occupied by a breed that has no files.
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, 40).has_value());
}

TEST_F(InstallDialogTest, ExportedCreaturesWithoutMyCreatures) {
    // An empty path stands for a game without the folder. It is cleared before the dialog opens,
    // because the dialog then leaves the check box out altogether.
    frame->m_dsDirs.exportedCreatures.clear();
    const fs::Path root = tmp / "downloads" / "pkg";
    writeBytes(root / "mybreed.gen", genomeWithGenes({{region::Head, 23, 0}}));
    writeBytes(root / "a00x.c16", "head");
    writeBytes(root / "Ann.creature", "a");
    // The contents are no real creatures, yet both files are counted: two different extensions,
    // .creature and .exp, give the 2 in the message.
    writeBytes(root / "Bob.exp", "b");
    runInstall(root, false, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_EQ(d.m_copyCreaturesCheck, nullptr);
        EXPECT_TRUE(hasStaticText(&d, "This breed includes 2 exported creature files."));
        EXPECT_TRUE(hasStaticText(&d, "My Creatures is unavailable. Exported creatures will be skipped."));
    });
}

TEST_F(InstallDialogTest, NamesThatAreNotUtf8StillShowTheStatus) {
    const fs::Path root = tmp / "downloads" / "pkg";
    writeBytes(root / "mybreed.gen", genomeWithGenes({{region::Head, 23, 0}}));
    writeBytes(root / "a00x.c16", "head");
    // The byte is not valid UTF-8, and a strict conversion of the whole status would give an empty
    // string. The checks look only at the text before and after it, so how the byte itself is
    // shown stays open.
    writeBytes(root / "caf\xe9.gen", "not a genome");  // Latin-1, as old archives write names
    runInstall(root, false, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_TRUE(d.m_statusTextValue.StartsWith("Package Warnings\n  - caf")) << d.m_statusTextValue;
        EXPECT_NE(d.m_statusTextValue.Find(" is not a readable genome and will be skipped."), wxNOT_FOUND);
    });
}

TEST_F(InstallDialogTest, PathWithAmpersandsAndLettersBeyondAsciiShowsAsWritten) {
    const fs::Path agent = package("Tom & Jerry L\xC3\xB6we/a rather long folder name & more/mybreed.agents",
                                   breedAgent(genus::Norn, false, genus::Norn));
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        // In a label "&" marks a shortcut key and has to be doubled to be shown. GetLabelText
        // undoes that, so this compares what the user reads; a tooltip has no such rule and must
        // hold the path undoubled.
        EXPECT_EQ(d.m_pathLabel->GetLabelText(), pathToWx(agent));
        // The label is cut with an ellipsis; its tooltip holds the whole path, each "&" once.
        EXPECT_EQ(d.m_pathLabel->GetToolTipText(), pathToWx(agent));
        // The bytes C3 B6 in the file name are the UTF-8 form of U+00F6, so the letter must come
        // out as one character and not two.
        EXPECT_NE(d.m_pathLabel->GetToolTipText().Find(L"Tom & Jerry L\u00F6we"), wxNOT_FOUND);
    });
}

TEST_F(InstallDialogTest, InstallingAgainOffersTheEarlierSlot) {
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    // The first install has to succeed for the rest to mean anything, so a failure here ends the
    // test. Its messages are then cleared from the recorder.
    ASSERT_EQ(runInstall(agent, true, genus::Norn, 40, [](InstallDialog& d) { click(&d, wxID_OK); }), wxID_OK);
    DialogRecorder::instance().reset();
    runInstall(agent, true, genus::Norn, -1, [&](InstallDialog& d) {
        ASSERT_EQ(d.m_rows.size(), 1u);
        // No slot was asked for this time, so 41 can only come from the dialog recognising the
        // package from its earlier install in slot 40.
        EXPECT_EQ(selectedClientData(d.m_rows[0].slotChoice), 40 + 1);
        EXPECT_NE(d.m_statusTextValue.Find("This package is already installed at Norn 28 (40). Installing again will "
                                           "update that copy. Choose another slot for a second copy."),
                  wxNOT_FOUND)
            << d.m_statusTextValue;
        EXPECT_TRUE(d.FindWindow(wxID_OK)->IsEnabled());
    });
    // Dropped onto the slot it stands in, the package is still said to be installed there.
    DialogRecorder::instance().reset();
    runInstall(agent, true, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_NE(d.m_statusTextValue.Find("This package is already installed at Norn 28 (40)."), wxNOT_FOUND)
            << d.m_statusTextValue;
    });
}

// An install the installer would refuse is said before the user is asked about My Agents, and
// the dialog stays open.
TEST_F(InstallDialogTest, AnUnreadableRecordIsSaidBeforeTheAgentQuestion) {
    frame->m_slotGrid.set(genus::Norn, 26, test::customBreed(genus::Norn, 26, "Spotty", "mybreed.agents"));
    ds.add("My Agents", "mybreed.agents", "older agent");
    const fs::Path record = manifestPath(tmp / "backups", genus::Norn, 26);
    // Only the heading line is present, so the record exists but can't be read as a complete one.
    // Its path depends on the backup folder, the genus and the slot, and must match the target
    // used below.
    test::writeBytes(record, "Quorvane install manifest 1\r\n");
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    for (const bool agentOnly : {false, true}) {
        DialogRecorder::instance().reset();
        // Yes is queued so that the agent question, if it were asked, would let the install go on.
        // A single recorded message with the caption Error shows that it was not asked.
        DialogRecorder::instance().messageAnswers = {wxID_YES};
        EXPECT_EQ(runInstall(agent, true, genus::Norn, 26,
                             [agentOnly](InstallDialog& d) {
                                 // No event is sent with the new value, so the click handler has
                                 // to read the radio button itself. The different opening of the
                                 // error message shows which of the two modes it took.
                                 if (agentOnly) d.m_agentOnlyRadio->SetValue(true);
                                 click(&d, wxID_OK);
                             }),
                  wxID_CANCEL);
        const auto& messages = DialogRecorder::instance().messages;
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, "Error");
        EXPECT_EQ(messages[0].text,
                  wxString::FromUTF8(std::string(agentOnly ? "Failed to install agent file: " : "Install failed: ") +
                                     "Cannot install because the install record for Norn 1A (26) could not be read. "
                                     "Installing would replace it, and with it the only way to put back the files "
                                     "its install replaced. Repair or remove " +
                                     record.string() + " and try again."));
        EXPECT_EQ(test::readBytes(ds.myAgents() / "mybreed.agents"), "older agent");
        // The record must stay as it was byte for byte: it is what the user is told to repair.
        EXPECT_EQ(test::readBytes(record), "Quorvane install manifest 1\r\n");
    }
}

TEST_F(InstallDialogTest, ReplacingTheBreedsOwnAgentKeepsABackup) {
    frame->m_slotGrid.set(genus::Norn, 26, test::customBreed(genus::Norn, 26, "Spotty", "mybreed.agents"));
    ds.add("My Agents", "mybreed.agents", "older agent");
    // The same clash as in MyAgentsClashes, this time answered with Yes, so the old file is
    // replaced and not kept.
    DialogRecorder::instance().messageAnswers = {wxID_YES};
    const fs::Path agent = package("mybreed.agents", breedAgent(genus::Norn, false));
    EXPECT_EQ(runInstall(agent, true, genus::Norn, 26, [](InstallDialog& d) { click(&d, wxID_OK); }), wxID_OK);
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Replace This Breed's Agent?");
    EXPECT_NE(test::readBytes(ds.myAgents() / "mybreed.agents"), "older agent");
    bool backedUp = false;
    // The old bytes are searched for in the whole backup tree, so the test does not depend on how
    // the backup folder is arranged or what the copy is called.
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp / "backups"))
        backedUp = backedUp || (e.is_regular_file() && test::readBytes(e.path()) == "older agent");
    EXPECT_TRUE(backedUp);
}

// A ZIP archive written with the toolkit's own ZIP stream.
void writeZip(const fs::Path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::filesystem::create_directories(path.parent_path());
    // The file stream must outlive the ZIP stream that writes to it. Declared first, it is
    // destroyed last.
    wxFFileOutputStream file(path.string());
    wxZipOutputStream zip(file);
    for (const auto& [name, data] : entries) {
        zip.PutNextEntry(wxString::FromUTF8(name));
        zip.Write(data.data(), data.size());
    }
    // Closing writes the archive's directory at its end, without which readers could not list the
    // entries.
    zip.Close();
}

TEST_F(InstallDialogTest, ZipArchiveInCapitals) {
    // The type is told from the file's extension, which must work in capitals too. The command
    // gets false for isPray, as it does for a folder, so the dialog has to find out by itself that
    // this is a ZIP archive.
    const fs::Path archive = tmp / "downloads" / "MYBREED.ZIP";
    writeZip(archive, {{"mybreed.gen", genomeWithGenes({{region::Head, 23, 0}})}, {"a00x.c16", "head"}});
    runInstall(archive, false, genus::Norn, 40, [&](InstallDialog& d) {
        EXPECT_TRUE(d.m_isZip);
        EXPECT_TRUE(hasStaticText(&d, "ZIP Archive"));
        EXPECT_TRUE(hasStaticText(&d, "File:"));
        EXPECT_EQ(d.m_agentOnlyRadio, nullptr);
        // An archive is unpacked before it can be examined, and the dialog holds on to the
        // prepared copy, since the install that follows the click reads from it.
        ASSERT_NE(d.m_preparedSource, nullptr);
        EXPECT_TRUE(d.m_package.ok) << d.m_package.status;
        click(&d, wxID_OK);
        EXPECT_EQ(d.GetReturnCode(), wxID_OK) << d.m_statusTextValue;
    });
    EXPECT_EQ(namesIn(ds.images()), std::vector<std::string>{"a0028.c16"});
}

// std::bad_alloc thrown while a ZIP archive or a folder holding one is prepared (a huge entry on a
// machine short of memory): the dialog opens with the reason, offers nothing to install, writes
// nothing and leaves no extracted copy behind; the next install of the same package works.
TEST_F(InstallDialogTest, AThrowingPreparationIsAMessageAndTheProgramGoesOn) {
    const fs::Path archive = tmp / "downloads" / "mybreed.zip";
    const std::vector<std::pair<std::string, std::string>> entries{
        {"mybreed.gen", genomeWithGenes({{region::Head, 23, 0}})}, {"a00x.c16", "head"}};
    writeZip(archive, entries);
    const fs::Path folder = tmp / "downloads" / "Bäume & Co";
    std::filesystem::create_directories(folder);
    // The toolkit's file stream cannot open a name beyond ASCII without a locale; the bytes can.
    std::filesystem::copy_file(archive, folder / "inner.zip");
    const fs::Path temp = tmp / "tmp";
    std::filesystem::create_directories(temp);
    // Temporary files go to an empty folder of the test's own for as long as this object lives. A
    // copy left behind by a failed preparation then shows up as an entry in that folder.
    test::ScopedTempFolder tempFolder(temp);
    for (const fs::Path& source : {archive, folder}) {
        SCOPED_TRACE(source.string());
        bool fired = false;
        {
            // The first file opened while this object lives throws. The block ends before the
            // second install, which must run without the fault.
            const auto fault = fs::ScopedFault::throwNth(fs::Op::Open, 1);
            runInstall(source, false, genus::Norn, 40, [&](InstallDialog& d) {
                EXPECT_FALSE(d.m_package.ok);
                EXPECT_EQ(d.m_statusTextValue, "Error: The package could not be prepared (not enough memory).");
                EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled());
                click(&d, wxID_OK);  // does nothing
                EXPECT_EQ(d.GetReturnCode(), wxID_CANCEL);
            });
            // Read while the fault is still in place, and checked afterwards. Without it the test
            // could pass for the wrong reason if preparation no longer opened a file at that
            // point.
            fired = fs::FaultInjection::fired();
        }
        EXPECT_TRUE(fired);
        EXPECT_TRUE(DialogRecorder::instance().messages.empty());
        EXPECT_TRUE(namesIn(ds.images()).empty());
        EXPECT_TRUE(namesIn(temp).empty());

        runInstall(source, false, genus::Norn, 40, [&](InstallDialog& d) {
            EXPECT_TRUE(d.m_package.ok) << d.m_package.status;
            click(&d, wxID_OK);
            EXPECT_EQ(d.GetReturnCode(), wxID_OK) << d.m_statusTextValue;
        });
        EXPECT_EQ(namesIn(ds.images()), std::vector<std::string>{"a0028.c16"});
        // The second source goes through the same checks, which begin with an empty images folder,
        // so the files of this pass are removed. The breed names are cleared too, because the
        // settings object is shared between passes.
        std::filesystem::remove(ds.images() / "a0028.c16");
        std::filesystem::remove(ds.genetics() / "mybreed.gen");
        AppSettings::instance().breedNames.clear();
    }
}

}  // namespace
}  // namespace qv
