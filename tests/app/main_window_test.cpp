#include <gtest/gtest.h>
#include <wx/aboutdlg.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdlib>
#include <stdexcept>

#include "app/external_command.h"
#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/main_frame.h"
#include "app/mainwindow/status_texts.h"
#include "app/quorvane_app.h"
#include "app/scan_runner.h"
#include "services/settings.h"
#include "app/settings_dialog.h"
#include "app/window_geometry.h"
#include "formats/stock_breeds.h"
#include "gui_test_main.h"
#include "support/game_tree.h"
#include "support/sample_games.h"

namespace qv {
namespace {

using test::DialogRecorder;

std::filesystem::path configFolder() { return test::testHome() / "config" / "Quorvane"; }

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        s.config.reset();
        s.dsDirectory.clear();
        s.c3Directory.clear();
        s.backupEnabled = true;
        s.backupDirectory.clear();
        s.lastGenus = genus::Norn;
        s.showNameInGrid = true;
        s.showScanWarnings = false;
        s.gridCellSize = 1;
        std::filesystem::remove_all(configFolder());
        setBreedScanFunction([this](const GameDirectories& ds, const GameDirectories* c3, const ProgressCallback& p,
                                    const fs::Path&) {
            ++scans;
            scannedDs = ds;
            scannedWithC3 = c3 != nullptr;
            if (p) p("Reading genomes...", 1, 3);
            if (scanThrows) throw std::runtime_error("disk on fire");
            ScanOutcome out;
            out.ok = true;
            BreedInfo bruin;
            bruin.state = BreedState::Official;
            bruin.name = "Bruin";
            out.grid.set(genus::Norn, 0, bruin);
            BreedInfo spotty;
            spotty.state = BreedState::ThirdParty;
            spotty.name = "Spotty & Co";
            spotty.slot = 26;
            out.grid.set(genus::Norn, 26, spotty);
            out.warnings = warnings;
            return out;
        });
    }
    void TearDown() override {
        setBreedScanFunction(nullptr);
        setExternalCommandStarter(nullptr);
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    void writeConfig(const std::string& text) { test::writeBytes(configFolder() / "config.ini", text); }

    MainFrame* start() {
        attachConfiguration();
        MainFrame* frame = createMainWindow();
        test::waitFor([frame] { return frame->m_gridPanels[0]->GetClientSize().GetWidth() > 500; });
        return frame;
    }

    test::TempDir games;
    int scans = 0;
    bool scanThrows = false;
    bool scannedWithC3 = false;
    GameDirectories scannedDs;
    std::vector<std::string> warnings;
};

wxString statusField(MainFrame* frame, int field) { return frame->GetStatusBar()->GetStatusText(field); }

// The colour the panel's own drawing gives a cell, a few pixels inside its corner.
wxColour cellColour(SlotGridPanel* panel, int slot) {
    const wxImage image = test::drawnGrid(panel);
    const wxRect r = panel->CellRect(slot);
    const int x = r.x + 4, y = r.y + 4;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

const wxColour OfficialColour(111, 168, 220), CustomColour(246, 178, 107), AvailableColour(147, 196, 125);

TEST_F(MainWindowTest, FirstStartOpensSettings) {
    MainFrame* frame = start();
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Settings"});
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    EXPECT_EQ(scans, 0);
    EXPECT_EQ(frame->GetTitle(), "Quorvane v1.0.1");
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    EXPECT_EQ(frame->m_notebook->GetSelection(), 0);
    EXPECT_EQ(frame->m_notebook->GetPageText(3), "Geat");
    EXPECT_EQ(statusField(frame, 0), "DS: Not configured");
    EXPECT_EQ(statusField(frame, 1), "C3: Not found");
    EXPECT_EQ(statusField(frame, 2), "Backup: On");
    EXPECT_EQ(frame->GetMenuBar()->GetMenuLabel(2), "&Install");
}

TEST_F(MainWindowTest, ConfiguredTreeShowsTheGrid) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n[UI]\nLastGenus=3\n");
    warnings = {"first", "second"};
    MainFrame* frame = start();

    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(scannedWithC3);
    EXPECT_EQ(scannedDs.genetics, ds.genetics());
    EXPECT_EQ(frame->m_dsDirs.worlds, ds.worlds());
    EXPECT_EQ(AppSettings::instance().backupDirectory, ds.root() / "Backups");
    EXPECT_EQ(frame->m_notebook->GetSelection(), 3);
    EXPECT_EQ(frame->m_currentGenus, 3);
    EXPECT_EQ(statusField(frame, 0), "DS: " + ds.root().string());
    EXPECT_EQ(statusField(frame, 1), "C3: Not found");
    EXPECT_EQ(statusField(frame, 2), "Backup: On  |  2 scan warnings (double-click)");
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());  // warnings stay quiet unless asked for
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);               // the progress dialog is gone

    SlotGridPanel* panel = frame->m_gridPanels[0];
    EXPECT_EQ(cellColour(panel, 0), OfficialColour);
    EXPECT_EQ(cellColour(panel, 26), CustomColour);
    EXPECT_EQ(cellColour(panel, 1), AvailableColour);
    EXPECT_EQ(cellColour(panel, 254), AvailableColour);

    panel->SetSearchFilter("SPOT");
    ASSERT_EQ(panel->ResultCells().size(), 1u);
    EXPECT_EQ(panel->ResultCells()[0].slot, 26);
    EXPECT_TRUE(test::waitFor([panel] { return !panel->IsAnimating(); }, 2000));
    EXPECT_EQ(panel->ResultCells()[0].currentX, 10.0f);
    EXPECT_EQ(panel->ResultCells()[0].currentY, 30.0f);

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    frame->OnStatusBarDoubleClick(click);
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Scan Warnings");
    EXPECT_EQ(DialogRecorder::instance().messages[0].text, "first\nsecond\n");
}

TEST_F(MainWindowTest, SampleGamesFillTheGrid) {
    setBreedScanFunction(nullptr);  // the real scanner
    const test::SampleGames sample = test::writeSampleGames(games.path());
    writeConfig("[Directories]\nDS=" + sample.ds.string() + "\nC3=" + sample.c3.string() + "\n");
    MainFrame* frame = start();

    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());
    EXPECT_EQ(frame->GetTitle(), "Quorvane v1.0.1");
    EXPECT_EQ(statusField(frame, 0), "DS: " + sample.ds.string());
    EXPECT_EQ(statusField(frame, 1), "C3: " + sample.c3.string());
    EXPECT_EQ(statusField(frame, 2), "Backup: On");
    EXPECT_EQ(frame->m_slotGrid.at(genus::Norn, 22)->name, "Puma Egg");
    EXPECT_EQ(frame->m_slotGrid.at(genus::Ettin, 48)->c3Genome, "ettin.wide.gen");

    struct Expected {
        Genus genus;
        int slot;
        wxColour colour;
    };
    std::vector<Expected> cells = {{genus::Norn, 0, OfficialColour},   {genus::Norn, 17, AvailableColour},
                                   {genus::Norn, 43, AvailableColour}, {genus::Grendel, 0, OfficialColour},
                                   {genus::Geat, 0, AvailableColour}};
    for (const SlotKey& key : test::SampleCustomSlots) cells.push_back({key.first, key.second, CustomColour});
    for (const Expected& want : cells) {
        SCOPED_TRACE(describeSlotReferences({{want.genus, static_cast<std::uint8_t>(want.slot)}}));
        frame->SelectGenusPage(want.genus);
        SlotGridPanel* panel = frame->m_gridPanels[want.genus];
        ASSERT_TRUE(test::waitFor([panel] { return panel->GetClientSize().GetWidth() > 500; }));
        EXPECT_EQ(cellColour(panel, want.slot), want.colour);
    }
}

TEST_F(MainWindowTest, ScanErrorIsReportedNotFatal) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    scanThrows = true;
    MainFrame* frame = start();
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    const test::ShownMessage& box = DialogRecorder::instance().messages[0];
    EXPECT_EQ(box.caption, "Scan Error");
    EXPECT_EQ(box.text, "Breed scan failed: disk on fire");
    EXPECT_TRUE(box.style & wxICON_ERROR);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, 0).has_value());  // the old grid stays
    EXPECT_EQ(statusField(frame, 2), "Backup: On");
}

TEST_F(MainWindowTest, GameFolderMessages) {
    test::GameTree ds(games.path());
    test::GameTree c3(games.path(), "Creatures 3");
    const std::filesystem::path noConfig = games / "Empty C3";
    std::filesystem::create_directories(noConfig);
    ds.appendConfig("\"Auxiliary 2 Genetics Directory\" \"" + c3.genetics().string() + "\"\n\"Auxiliary 2 Images Directory\" \"" +
                    c3.images().string() + "\"\n\"Auxiliary 2 Body Data Directory\" \"" + c3.bodyData().string() +
                    "\"\n\"Win32 Auxiliary Game Name 2\" \"CREATURES 3\"\n");
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\nC3=" + noConfig.string() + "\n");
    MainFrame* frame = start();
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Configuration Warning");
    EXPECT_EQ(DialogRecorder::instance().messages[0].text,
              "Creatures 3 machine.cfg was not found. Creatures 3 will be unavailable.\n\n" + noConfig.string());
    EXPECT_EQ(frame->m_c3Dirs.genetics, c3.genetics());
    EXPECT_TRUE(scannedWithC3);
    EXPECT_EQ(statusField(frame, 1), "C3: " + c3.root().string());

    // A Docking Station folder without machine.cfg refuses to load and keeps the folders it had.
    std::filesystem::remove(ds.machineCfg());
    DialogRecorder::instance().reset();
    EXPECT_FALSE(frame->LoadGameDirectories());
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].text, "machine.cfg not found in the Docking Station directory.");
    EXPECT_EQ(frame->m_c3Dirs.genetics, c3.genetics());
}

TEST_F(MainWindowTest, SettingsDialogRoundTrip) {
    test::GameTree ds(games.path());
    test::GameTree other(games.path(), "Other DS");
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    ASSERT_EQ(scans, 1);
    DialogRecorder& r = DialogRecorder::instance();

    // Only a display option changed: saved and repainted, no rescan.
    r.onDialog = [](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_gridSizeChoice->SetSelection(2);
        dialog->m_backupCheck->SetValue(false);
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    frame->RunSettingsDialog();
    EXPECT_EQ(scans, 1);
    const std::string saved = test::readBytes(configFolder() / "config.ini");
    EXPECT_NE(saved.find("GridCellSize=2"), std::string::npos) << saved;
    EXPECT_NE(saved.find("DS=" + ds.root().string()), std::string::npos) << saved;
    EXPECT_EQ(statusField(frame, 2), "Backup: Off");

    // Refusals keep the dialog open and save nothing.
    r.onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_dsText->SetValue("");
        EXPECT_FALSE(dialog->ValidateAndSave());
        dialog->m_dsText->SetValue(wxString::FromUTF8((games / "Creatures 3").string()));
        std::filesystem::create_directories(games / "Creatures 3");
        EXPECT_FALSE(dialog->ValidateAndSave());
        return wxID_CANCEL;
    };
    frame->RunSettingsDialog();
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].caption, "Docking Station Folder Required");
    EXPECT_EQ(r.messages[0].text, "Select a Docking Station directory.");
    EXPECT_EQ(r.messages[1].caption, "Cannot Use This Folder");
    EXPECT_EQ(r.messages[1].text, "The selected directory does not contain a readable machine.cfg.");
    EXPECT_EQ(AppSettings::instance().dsDirectory, ds.root());

    // A changed folder, typed relative to the working folder, is stored absolute and rescanned.
    const wxString oldCwd = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(wxString::FromUTF8(games.path().string())));
    r.onDialog = [](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_dsText->SetValue("Other DS");
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    frame->RunSettingsDialog();
    wxSetWorkingDirectory(oldCwd);
    EXPECT_EQ(AppSettings::instance().dsDirectory, fs::Path(other.root()));
    EXPECT_EQ(scans, 2);
    EXPECT_EQ(scannedDs.genetics, other.genetics());
}

TEST_F(MainWindowTest, MenuItemsAndTopButtonsReachTheirCommands) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    ASSERT_EQ(scans, 1);

    struct Item {
        int id;
        const char* menu;
        const char* label;
        const char* help;
    };
    const Item items[] = {
        {ID_Refresh, "&File", "&Refresh\tF5", "Rescan game directories"},
        {wxID_EXIT, "&File", "E&xit\tAlt+F4", "Exit the application"},
        {wxID_PREFERENCES, "&Edit", "Settings...", "Configure application settings"},
        {ID_InstallFromFile, "&Install", "From &File...", "Install a breed from an agent file or ZIP archive"},
        {ID_InstallFromFolder, "&Install", "From &Folder...", "Install a breed from a folder"},
        {wxID_ABOUT, "&Help", "&About...", "About Quorvane"},
    };
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    for (const Item& item : items) {
        SCOPED_TRACE(item.label);
        wxMenu* menu = nullptr;
        wxMenuItem* found = bar->FindItem(item.id, &menu);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(bar->GetMenuLabel(static_cast<std::size_t>(bar->FindMenu(wxMenuItem::GetLabelText(item.menu)))),
                  item.menu);
        EXPECT_EQ(bar->GetMenu(static_cast<std::size_t>(bar->FindMenu(wxMenuItem::GetLabelText(item.menu)))), menu);
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }

    auto send = [frame](wxEventType type, int id) {
        wxCommandEvent event(type, id);
        event.SetEventObject(frame);
        frame->ProcessWindowEvent(event);
    };
    // The Refresh menu item and button rescan; the Settings item and button open the dialog.
    send(wxEVT_MENU, ID_Refresh);
    EXPECT_EQ(scans, 2);
    send(wxEVT_BUTTON, ID_RefreshButton);
    EXPECT_EQ(scans, 3);
    send(wxEVT_MENU, wxID_PREFERENCES);
    send(wxEVT_BUTTON, ID_SettingsButton);
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, (std::vector<wxString>{"Settings", "Settings"}));
    EXPECT_EQ(scans, 3);  // cancelled: nothing rescanned

    // Exit closes the window through its close handler, which keeps the visible genus.
    frame->SelectGenusPage(2);
    send(wxEVT_MENU, wxID_EXIT);
    EXPECT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
    EXPECT_EQ(AppSettings::instance().lastGenus, genus::Ettin);
}

TEST_F(MainWindowTest, OpenConfigFolderUsesAnArgumentVector) {
    std::vector<std::vector<std::string>> started;
    setExternalCommandStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    const fs::Path folder = games / "with space & 'quote'";
    openConfigFolder(folder, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", folder.string()}}));

    test::writeBytes(games / "file", "x");
    openConfigFolder(games / "file" / "Quorvane", nullptr);
    EXPECT_EQ(started.size(), 1u);
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].caption, "Error");
    EXPECT_TRUE(DialogRecorder::instance().messages[0].text.StartsWith(
        wxString::FromUTF8("Could not create directory:\n" + (games / "file" / "Quorvane").string() + "\n\nError: ")));

    // An opener that cannot be started is reported, not only on stderr.
    setExternalCommandStarter([](const std::vector<std::string>&) { return false; });
    openConfigFolder(folder, nullptr);
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 2u);
    EXPECT_EQ(DialogRecorder::instance().messages[1].caption, "Error");
    EXPECT_TRUE(DialogRecorder::instance().messages[1].style & wxICON_ERROR);
    EXPECT_NE(DialogRecorder::instance().messages[1].text.Find(wxString::FromUTF8(folder.string())), wxNOT_FOUND);
}

TEST_F(MainWindowTest, WarningFieldShowsItsWholeTextAtTheDefaultWidth) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    warnings = {"one", "two", "three"};
    MainFrame* frame = start();
    ASSERT_EQ(frame->GetSize(), wxSize(1024, 768));
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_EQ(statusField(frame, 2), "Backup: On  |  3 scan warnings (double-click)");
    bar->Refresh();
    bar->Update();  // the bar decides on "..." while it paints
    wxRect field;
    ASSERT_TRUE(bar->GetFieldRect(2, field));
    EXPECT_GE(field.GetWidth(), bar->GetTextExtent(statusField(frame, 2)).GetWidth());
    EXPECT_FALSE(bar->GetField(2).IsEllipsized());
}

// Also run under a dark theme (the suite registers this test a second time for it).
TEST_F(MainWindowTest, LegendSwatchesHaveTheCellFills) {
    MainFrame* frame = start();
    const char* theme = std::getenv("QV_TEST_GTK_THEME");
    if (theme && std::string(theme).find("dark") != std::string::npos) {
        ASSERT_TRUE(SlotGridPanel::IsDarkTheme());
    }
    for (const auto& [slot, state] : {std::pair{0, BreedState::Official}, std::pair{1, BreedState::ThirdParty}}) {
        BreedInfo info;
        info.state = state;
        frame->m_slotGrid.set(genus::Norn, static_cast<std::uint8_t>(slot), info);
    }
    SlotGridPanel* panel = frame->m_gridPanels[0];
    for (const auto& [label, slot] : std::vector<std::pair<wxString, int>>{{"Official", 0}, {"Third-Party", 1}, {"Available", 2}}) {
        wxWindow* text = test::findLabel(frame, label);
        ASSERT_NE(text, nullptr) << label;
        const wxWindowList& siblings = text->GetParent()->GetChildren();
        const auto at = siblings.Find(text);
        ASSERT_TRUE(at && at->GetPrevious()) << label;
        EXPECT_EQ(at->GetPrevious()->GetData()->GetBackgroundColour(), cellColour(panel, slot)) << label;
    }
}

TEST_F(MainWindowTest, AboutBoxCarriesTheProgramIcon) {
    MainFrame* frame = start();
    EXPECT_FALSE(frame->GetIcons().IsEmpty());
    const wxAboutDialogInfo info = aboutInfo(frame->GetIcons());
    ASSERT_TRUE(info.HasIcon());
    EXPECT_TRUE(info.GetIcon().IsOk());
    EXPECT_GE(info.GetIcon().GetWidth(), 48);
    EXPECT_TRUE(aboutInfo(wxIconBundle()).GetIcon().IsOk());  // a window without icons of its own
}

TEST_F(MainWindowTest, SettingsShowTheirChoicesAndHeadingsWhole) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    bool measured = false;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->Show();
        test::waitFor([dialog] { return dialog->IsShownOnScreen(); });
        for (wxChoice* choice : {dialog->m_showInGridChoice, dialog->m_gridSizeChoice})
            EXPECT_GE(choice->GetSize().GetWidth(), test::widestItemWidth(choice)) << choice->GetString(0);
        wxWindow* heading = test::findLabel(dialog, "Configuration Directory");
        EXPECT_NE(heading, nullptr);
        if (heading) {
            EXPECT_GE(heading->GetSize().GetWidth(), heading->GetTextExtent(heading->GetLabel()).GetWidth());
        }
        measured = true;
        dialog->Hide();
        return static_cast<int>(wxID_CANCEL);
    };
    frame->RunSettingsDialog();
    EXPECT_TRUE(measured);
}

TEST(StatusTexts, WarningsAndPercent) {
    EXPECT_EQ(backupStatusText(true, 1), "Backup: On  |  1 scan warning (double-click)");
    EXPECT_EQ(backupStatusText(false, 0), "Backup: Off");
    std::vector<std::string> many;
    for (int i = 0; i < 25; ++i) many.push_back(wxString::Format("w%d", i).utf8_string());
    const wxString text = scanWarningsText(many);
    EXPECT_TRUE(text.StartsWith("w0\nw1\n"));
    EXPECT_TRUE(text.EndsWith("w19\n\n... and 5 more"));
    many.resize(20);
    EXPECT_TRUE(scanWarningsText(many).EndsWith("w19\n"));
    EXPECT_EQ(progressPercent(1, 3), 33);
    EXPECT_EQ(progressPercent(100, 100), 100);
    EXPECT_EQ(progressPercent(2000000000, 100), 100);
}

TEST(WindowPlacement, VisibilityAndCentring) {
    const std::vector<GridRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_FALSE(correctedPlacement({-100, 100, 180, 400}, screens, -1));       // 80 pixels show
    EXPECT_FALSE(correctedPlacement({100, 100, 3000, 2000}, screens, 0));       // large but visible
    EXPECT_EQ(correctedPlacement({-101, 100, 180, 400}, screens, -1), (GridRect{870, 340, 180, 400}));
    EXPECT_EQ(correctedPlacement({5000, 5000, 3000, 2000}, screens, -1), (GridRect{0, 0, 1920, 1080}));
    EXPECT_EQ(correctedPlacement({3300, -2000, 400, 300}, screens, 1), (GridRect{2360, 362, 400, 300}));
}

TEST_F(MainWindowTest, GeometryNeedsAllFourValues) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n[Windows/MainFrame]\nX=10\nY=20\nWidth=900\n");
    MainFrame* frame = start();
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    frame->SetSize(30, 40, 900, 700);
    saveWindowGeometry(AppSettings::instance(), "MainFrame", frame);
    const std::string saved = test::readBytes(configFolder() / "config.ini");
    EXPECT_NE(saved.find("Height=700"), std::string::npos) << saved;
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_TRUE(restoreWindowGeometry(AppSettings::instance(), "MainFrame", other));
    EXPECT_EQ(other->GetSize(), wxSize(900, 700));
}

}  // namespace
}  // namespace qv
