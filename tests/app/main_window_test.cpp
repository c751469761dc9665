/*
 * Drives the application's main window, its settings dialog and its message boxes, and checks what
 * a user would see and what ends up in config.ini. The window tests run on one fixture, which
 * swaps the breed scan for a fake that fills two slots, while a shared DialogRecorder answers
 * dialogs and keeps the text of message boxes. A typical test builds game folders on disk, writes
 * config.ini, creates the window and then compares settings, grid, status bar and recorded
 * messages. Settings, recorder and the installed scan function are process-wide, so they are put
 * back around each window test. The plain tests check helper functions for texts, colours and
 * window placement without a window.
 */
#include <gtest/gtest.h>
#include <wx/aboutdlg.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "app/external_command.h"
#include "app/fit_to_contents.h"
#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "app/mainwindow/status_texts.h"
#include "app/quorvane_app.h"
#include "app/scan_runner.h"
#include "services/settings.h"
#include "app/settings_dialog.h"
#include "app/text_colours.h"
#include "app/window_geometry.h"
#include "formats/stock_breeds.h"
#include "gui_test_main.h"
#include "support/game_tree.h"
#include "support/sample_games.h"
#include "support/snapshot.h"
#include "base/fs.h"

namespace qv {
namespace {

using test::DialogRecorder;

// The folder that SetUp deletes, writeConfig fills and the tests read back. It has to be the same
// place attachConfiguration reads, or the tests would write a config.ini that the window never
// sees.
std::filesystem::path configFolder() { return test::testHome() / "config" / "Quorvane"; }

// Keeps one window test from leaking into the next. The public members below the helpers are the
// channel to the fake scan: a test sets scanThrows and warnings before a scan, and reads scans,
// scannedDs and scannedWithC3 after it.
class MainWindowTest : public ::testing::Test {
protected:
    // AppSettings and the DialogRecorder outlive a test, so the values that tests change are set
    // back by hand here. A new setting that a test alters needs a line in this list. Deleting the
    // config folder makes a test without writeConfig behave as a first start.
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
        // The fake scan captures the fixture itself, so it must not stay installed after the test;
        // TearDown takes it out. It reads scanThrows and warnings at the time of the call, which
        // lets a test change them between two scans.
        setBreedScanFunction([this](const GameDirectories& ds, const GameDirectories* c3, const ProgressCallback& p,
                                    const fs::Path&) {
            // Counted and recorded before the possible throw, so a scan that fails still counts as
            // one that was started.
            ++scans;
            scannedDs = ds;
            scannedWithC3 = c3 != nullptr;
            // The progress callback may be empty, hence the check. The single report, step 1 of 3,
            // comes before the throw, so a failing scan has already shown progress when it fails.
            if (p) p("Reading genomes...", 1, 3);
            if (scanThrows) throw std::runtime_error("disk on fire");
            ScanOutcome out;
            out.ok = true;
            BreedInfo bruin;
            bruin.state = BreedState::Official;
            bruin.name = "Bruin";
            // Norn slots 0 and 26 are the only ones filled. The rest of the grid stays without a
            // value, which is what the tests expect to be drawn as Available, for example slot 1.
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
    // Removes the fake scan and the fake command starter first, since both can refer to objects of
    // the ending test. Destroy on a top-level window leaves the deletion to the event loop, so the
    // wait runs that loop until the window list is empty; otherwise a leftover window would spoil
    // the window counts of the next test.
    void TearDown() override {
        setBreedScanFunction(nullptr);
        setExternalCommandStarter(nullptr);
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // Call this before start(), which attaches the configuration and creates the window from it.
    void writeConfig(const std::string& text) { test::writeBytes(configFolder() / "config.ini", text); }

    // The configuration is attached first because the window takes its folders, genus and geometry
    // from the settings while it is being created. Loading, scanning and any start-up dialog have
    // therefore happened by the time this returns. The wait gives the first grid panel its
    // laid-out width; its result is not checked, so a layout that never comes shows up as a
    // failure in the test itself.
    MainFrame* start() {
        attachConfiguration();
        MainFrame* frame = createMainWindow();
        test::waitFor([frame] { return frame->m_gridPanels[0]->GetClientSize().GetWidth() > 500; });
        return frame;
    }

    test::TempDir games;
    // Number of calls to the fake scan. Tests compare it to tell a rescan from a mere repaint, so
    // it goes up by one for a scan and stays put when only a display option changed.
    int scans = 0;
    bool scanThrows = false;
    // Whether the latest scan was handed Creatures 3 folders at all; a null pointer there means
    // the game is not available.
    bool scannedWithC3 = false;
    GameDirectories scannedDs;
    std::vector<std::string> warnings;
};

// Field 0 holds the Docking Station folder, field 1 the Creatures 3 folder, and field 2 the backup
// state with the number of scan warnings after it.
wxString statusField(MainFrame* frame, int field) { return frame->GetStatusBar()->GetStatusText(field); }

// The colour the panel's own drawing gives a cell, a few pixels inside its corner.
wxColour cellColour(SlotGridPanel* panel, int slot) {
    const wxImage image = test::drawnGrid(panel);
    const wxRect r = panel->CellRect(slot);
    const int x = r.x + 4, y = r.y + 4;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The fills are compared exactly with drawn pixels, so a change to the grid's palette has to be
// repeated here. The legend test compares swatch and cell with each other instead, so it does not
// depend on these values.
const wxColour OfficialColour(111, 168, 220), CustomColour(246, 178, 107), AvailableColour(147, 196, 125);

// Without a config.ini there is no game folder, so the window opens Settings by itself. No handler
// is set for the dialog, so it ends as cancelled and no scan is started. The sizes and texts below
// are thus the defaults of an unconfigured program.
TEST_F(MainWindowTest, FirstStartOpensSettings) {
    MainFrame* frame = start();
    EXPECT_EQ(DialogRecorder::instance().otherDialogTitles, std::vector<wxString>{"Settings"});
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    EXPECT_EQ(scans, 0);
    EXPECT_EQ(frame->GetTitle(), "Quorvane v1.0.1");
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    EXPECT_EQ(frame->m_notebook->GetSelection(), 0);
    // A notebook page has the same index as its genus value, and m_gridPanels is indexed the same
    // way. Page 3 is Geat, and the stored LastGenus uses this number too.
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
    // The backup folder was left empty in the settings, so it is filled in at start as "Backups"
    // inside the game folder.
    EXPECT_EQ(AppSettings::instance().backupDirectory, ds.root() / "Backups");
    EXPECT_EQ(frame->m_notebook->GetSelection(), 3);
    EXPECT_EQ(frame->m_currentGenus, 3);
    EXPECT_EQ(statusField(frame, 0), "DS: " + ds.root().string());
    EXPECT_EQ(statusField(frame, 1), "C3: Not found");
    EXPECT_EQ(statusField(frame, 2), "Backup: On  |  2 scan warnings (double-click)");
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());  // warnings stay quiet unless asked for
    EXPECT_EQ(wxTopLevelWindows.GetCount(), 1u);               // the progress dialog is gone

    // Panel 0 is the Norn page, although LastGenus=3 has put the Geat page in front. The fake scan
    // fills Norn only, so the colours can be checked nowhere else.
    SlotGridPanel* panel = frame->m_gridPanels[0];
    EXPECT_EQ(cellColour(panel, 0), OfficialColour);
    EXPECT_EQ(cellColour(panel, 26), CustomColour);
    EXPECT_EQ(cellColour(panel, 1), AvailableColour);
    EXPECT_EQ(cellColour(panel, 254), AvailableColour);

    // The filter ignores case: "SPOT" finds "Spotty & Co" in slot 26. The one hit then slides from
    // its own cell to the first result position at 10, 30. The coordinates are compared without
    // tolerance, so the animation has to finish by taking the target values exactly, not by coming
    // close to them.
    panel->SetSearchFilter("SPOT");
    ASSERT_EQ(panel->ResultCells().size(), 1u);
    EXPECT_EQ(panel->ResultCells()[0].slot, 26);
    EXPECT_TRUE(test::waitFor([panel] { return !panel->IsAnimating(); }, 2000));
    EXPECT_EQ(panel->ResultCells()[0].currentX, 10.0f);
    EXPECT_EQ(panel->ResultCells()[0].currentY, 30.0f);
    panel->GridChanged();  // nothing moved: no new animation
    EXPECT_FALSE(panel->IsAnimating());
    EXPECT_EQ(panel->ResultCells()[0].currentX, 10.0f);

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    // The handler is called directly with a made-up event, so the test does not depend on where
    // the field lies on screen. The box lists the warnings one to a line, each with a line break
    // after it, the last one included.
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
    // The hand-written cells cover official and free slots, and the custom slots are added from
    // the sample's own list, so a breed added to that list is checked here without another edit.
    for (const SlotKey& key : test::SampleCustomSlots) cells.push_back({key.first, key.second, CustomColour});
    for (const Expected& want : cells) {
        SCOPED_TRACE(describeSlotReferences({{want.genus, static_cast<std::uint8_t>(want.slot)}}));
        // A cell's pixel is read only after its page has been brought to the front and has reached
        // a real width, the same condition start() uses for the first page.
        frame->SelectGenusPage(want.genus);
        SlotGridPanel* panel = frame->m_gridPanels[want.genus];
        ASSERT_TRUE(test::waitFor([panel] { return panel->GetClientSize().GetWidth() > 500; }));
        EXPECT_EQ(cellColour(panel, want.slot), want.colour);
    }
}

TEST_F(MainWindowTest, ScanErrorIsReportedNotFatal) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    // The exception leaves the scan function in the middle of the work, after progress has been
    // reported. The window has to turn it into one error box and still clean up: the busy cursor
    // must be ended, as wxIsBusy counts unfinished ones, and the progress dialog must be gone,
    // which leaves the frame as the only top-level window.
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

// Lines naming a game's three folders as Docking Station's auxiliary game n, with its name when given.
std::string auxiliaryEntry(int n, const test::GameTree& game, const std::string& name = {}, const char* tail = "") {
    // The key starts with a quotation mark that is closed only after the folder kind is added.
    // With n = 2 and tail "/" the first line reads "Auxiliary 2 Genetics Directory" followed by
    // the genetics path with a slash at its end, both in quotation marks. The tail goes on the
    // three folder values but not on the name.
    const std::string key = "\"Auxiliary " + std::to_string(n) + " ";
    std::string text = key + "Genetics Directory\" \"" + game.genetics().string() + tail + "\"\n" + key +
                       "Images Directory\" \"" + game.images().string() + tail + "\"\n" + key +
                       "Body Data Directory\" \"" + game.bodyData().string() + tail + "\"\n";
    if (!name.empty()) text += "\"Win32 Auxiliary Game Name " + std::to_string(n) + "\" \"" + name + "\"\n";
    return text;
}

// Works through a table of Creatures 3 settings against the auxiliary entries in Docking Station's
// machine.cfg. One window serves all cases: each case builds its own folders, puts the paths
// straight into AppSettings and calls LoadGameDirectories, so no scan runs inside the loop. What
// is compared is the folders taken and the one warning shown.
TEST_F(MainWindowTest, CreaturesThreeFolders) {
    MainFrame* frame = start();
    // What the Creatures 3 setting points at: nothing, an existing folder without machine.cfg, the
    // folder that contains the game folder, a path that is never created, or a folder whose
    // machine.cfg is empty and so fails to parse.
    enum class Setting { None, NoConfig, FolderAbove, Gone, Unreadable };
    // Whose folders must end up in m_c3Dirs. The second and third differ although their cases
    // carry the same two unnamed entries: with a setting present, the entry naming Docking
    // Station's own folders is passed over and entry 2 is used; with no setting at all, entry 1 is
    // taken as it stands.
    enum class Used { Nothing, DsOwn, C3 };
    struct Case {
        const char* what;
        Setting setting;
        bool dsOwnFirst;     // auxiliary entry 1 names Docking Station's own folders, without a name
        int c3Entry;         // the entry number naming the Creatures 3 folders, 0 for none
        std::string c3Name;  // its name
        Used used;
    } cases[] = {
        {"a setting without machine.cfg, the entry named in another case", Setting::NoConfig, true, 2, "CREATURES 3",
         Used::C3},
        {"a setting without machine.cfg, no entry", Setting::NoConfig, false, 0, "", Used::Nothing},
        {"the folder above the game, Docking Station's own data first", Setting::FolderAbove, true, 2, "", Used::C3},
        {"a setting whose folder is gone", Setting::Gone, false, 3, "Creatures 3", Used::C3},
        {"a setting whose folder is gone, no entry", Setting::Gone, false, 0, "", Used::Nothing},
        {"a machine.cfg that cannot be read", Setting::Unreadable, false, 2, "creatures 3", Used::C3},
        {"no setting, unnamed entries", Setting::None, true, 2, "", Used::DsOwn},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the cases the folders "case 1" to "case 7" in table order. The check after the
        // loop names "case 7", so adding, removing or moving a case means changing that path as
        // well.
        const std::filesystem::path base = games / ("case " + std::to_string(++n));
        test::GameTree ds(base);
        // The literal is split because a hex escape takes in as many hex digits as follow: written
        // in one piece, the b and e of "ber" would become part of \x9C. The two bytes are a UTF-8
        // letter outside ASCII, so this folder name also tests the conversion of paths into
        // message texts.
        const std::filesystem::path above = base / (std::string("Old & \xC3\x9C") + "ber");
        test::GameTree c3(above, "Creatures 3", false);
        std::filesystem::create_directories(c3.root() / "My Worlds");
        // The entries are appended in number order, Docking Station's own as number 1. One case
        // writes number 3 without writing 1 or 2, so the search may not stop at the first missing
        // number.
        if (c.dsOwnFirst) ds.appendConfig(auxiliaryEntry(1, ds));
        if (c.c3Entry) ds.appendConfig(auxiliaryEntry(c.c3Entry, c3, c.c3Name, "/"));
        const std::filesystem::path empty = base / "Empty C3", unreadable = base / "Broken C3";
        std::filesystem::create_directories(empty);
        // An empty machine.cfg serves as the unreadable one. Its error text is fetched from the
        // parser itself, so the expected warning follows the parser's wording, and the assertion
        // makes sure that there is an error to quote.
        test::writeBytes(unreadable / "machine.cfg", "");
        const std::string parseError = parseMachineConfig(unreadable / "machine.cfg").error;
        ASSERT_FALSE(parseError.empty());

        std::filesystem::path setting;
        if (c.setting == Setting::NoConfig) setting = empty;
        if (c.setting == Setting::FolderAbove) setting = above;
        if (c.setting == Setting::Gone) setting = base / "Removed";
        if (c.setting == Setting::Unreadable) setting = unreadable;
        // The settings are set in memory and the recorder is cleared just before the call, so the
        // messages counted below belong to this case alone.
        AppSettings::instance().dsDirectory = ds.root();
        AppSettings::instance().c3Directory = setting;
        DialogRecorder::instance().reset();
        // A Creatures 3 problem is a warning at most: loading succeeds in all seven cases,
        // including those where no Creatures 3 folders are found.
        EXPECT_TRUE(frame->LoadGameDirectories());

        // Builds the entry as the warning names it, with the name spelled as in machine.cfg.
        // Number 2 with the name CREATURES 3 gives auxiliary game 2 "CREATURES 3", and an entry
        // without a name gives the number only.
        const std::string entry = "auxiliary game " + std::to_string(c.c3Entry) +
                                  (c.c3Name.empty() ? std::string() : " \"" + c.c3Name + "\"");
        const std::string instead = "The Creatures 3 folders named in Docking Station's machine.cfg (" + entry +
                                    ") are used instead:\n\n" + c3.root().string();
        std::string warning;
        switch (c.setting) {
            case Setting::None:
                break;
            case Setting::NoConfig:
                warning = c.c3Entry ? "Creatures 3 machine.cfg was not found in this folder:\n\n" + setting.string() +
                                          "\n\n" + instead
                                    : "Creatures 3 machine.cfg was not found. Creatures 3 will be unavailable.\n\n" +
                                          setting.string();
                break;
            // The game lies one folder below the setting, yet the setting itself has no
            // machine.cfg, so the warning still appears. The folders come from Docking Station's
            // entry and not from a search below the setting.
            case Setting::FolderAbove:
                warning =
                    "Creatures 3 machine.cfg was not found in this folder:\n\n" + setting.string() + "\n\n" + instead;
                break;
            case Setting::Gone:
                warning = c.c3Entry ? "The Creatures 3 folder was not found:\n\n" + setting.string() + "\n\n" + instead
                                    : "The Creatures 3 folder was not found. Creatures 3 will be unavailable.\n\n" +
                                          setting.string();
                break;
            case Setting::Unreadable:
                warning = "Creatures 3 machine.cfg could not be read: " + parseError + "\n\n" + instead;
                break;
        }
        // Said once, as a warning without a parent; nothing at all when there is nothing to say.
        const auto& shown = DialogRecorder::instance().messages;
        if (warning.empty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].caption, "Configuration Warning");
            EXPECT_EQ(shown[0].text, wxString::FromUTF8(warning));
            EXPECT_TRUE(shown[0].style & wxICON_WARNING);
        }
        // Appending an empty path adds a trailing separator, which matches the "/" that the
        // Creatures 3 entries were written with: the value is taken from machine.cfg as it stands.
        // Docking Station's own entry was written without one.
        const std::filesystem::path genetics = c.used == Used::C3      ? c3.genetics() / ""
                                               : c.used == Used::DsOwn ? ds.genetics()
                                                                       : std::filesystem::path();
        EXPECT_EQ(frame->m_c3Dirs.genetics, genetics);
        // The folders come as a set: body data is filled in exactly when genetics is.
        EXPECT_EQ(frame->m_c3Dirs.bodyData.empty(), genetics.empty());
        // The saved worlds are those of the game the folders were taken from.
        if (c.used == Used::C3) {
            EXPECT_EQ(frame->m_c3Dirs.worlds, c3.root() / "My Worlds");
        }
    }

    // The status bar names the game folder of the Creatures 3 entry, not its Genetics folder.
    frame->ScanBreeds();
    // The window still holds the folders of the last case, where no setting was given and entry 1
    // named Docking Station's own data. That is why the Creatures 3 field shows a folder called
    // "Docking Station" here.
    EXPECT_TRUE(scannedWithC3);
    EXPECT_EQ(statusField(frame, 1), "C3: " + (games / "case 7" / "Docking Station").string());

    // Folders taken from Docking Station's entry never take saved worlds from the setting's folder,
    // which gave no game, even when the entry's game has none of its own.
    const std::filesystem::path base = games / "no worlds";
    test::GameTree ds(base);
    test::GameTree c3(base / "Elsewhere", "Creatures 3", false);
    // Takes away the game's saved worlds, while the folder in the setting is given some. Only then
    // would a mix-up of the two show, as a worlds path that is not empty.
    std::filesystem::remove_all(c3.root() / "My Worlds");
    ds.appendConfig(auxiliaryEntry(2, c3, "Creatures 3", "/"));
    const std::filesystem::path setting = base / "Not a game";
    std::filesystem::create_directories(setting / "My Worlds");
    AppSettings::instance().dsDirectory = ds.root();
    AppSettings::instance().c3Directory = setting;
    DialogRecorder::instance().reset();
    EXPECT_TRUE(frame->LoadGameDirectories());
    EXPECT_EQ(frame->m_c3Dirs.genetics, c3.genetics() / "");
    EXPECT_EQ(frame->m_c3Dirs.worlds, std::filesystem::path());
}

TEST_F(MainWindowTest, GameFolderMessages) {
    test::GameTree ds(games.path());
    test::GameTree c3(games.path(), "Creatures 3");
    // The entry is found by name without regard to case and without any Creatures 3 setting, so
    // nothing has to be said. Its paths end in "/", and the status bar must still show the game
    // folder above Genetics.
    ds.appendConfig(auxiliaryEntry(2, c3, "CREATURES 3", "/"));
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    EXPECT_TRUE(DialogRecorder::instance().messages.empty());
    EXPECT_TRUE(scannedWithC3);
    EXPECT_EQ(statusField(frame, 1), "C3: " + c3.root().string());

    // A Docking Station folder without machine.cfg refuses to load and keeps the folders it had.
    std::filesystem::remove(ds.machineCfg());
    DialogRecorder::instance().reset();
    // The call returns false after one message, and m_c3Dirs is unchanged: a failed load must not
    // leave the window with folders that are half old and half new.
    EXPECT_FALSE(frame->LoadGameDirectories());
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    EXPECT_EQ(DialogRecorder::instance().messages[0].text, "machine.cfg not found in the Docking Station directory.");
    EXPECT_EQ(frame->m_c3Dirs.genetics, c3.genetics() / "");
}

// Runs the dialog three times on one window: a display change, two refused folders and a real
// change of folder. The scan count ties the parts together, as it has to go 1, 1, 1, 2.
TEST_F(MainWindowTest, SettingsDialogRoundTrip) {
    test::GameTree ds(games.path());
    test::GameTree other(games.path(), "Other DS");
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    ASSERT_EQ(scans, 1);
    DialogRecorder& r = DialogRecorder::instance();

    // Only a display option changed: saved and repainted, no rescan.
    r.onDialog = [](wxDialog* d) {
        // The recorder calls this handler in place of a user working in the dialog, and its return
        // value becomes the dialog's result. ValidateAndSave is what OK depends on, so a refusal
        // is passed on as a cancel.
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
        // The first refusal is for an empty field, the second for a folder that exists but has no
        // machine.cfg. The recorder was not cleared before this run, so exactly two messages also
        // means that the display change before it showed none.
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
    // The working folder belongs to the whole process, so it is put back as soon as the dialog has
    // returned and before any check. "Other DS" then resolves to the second game tree, and a path
    // stored as typed would fail the comparison, since it no longer leads there.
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
    // The item label holds the shortcut after the tab, which is what binds the key, and the help
    // text is the line shown for the item. Both are compared as written, so a changed shortcut
    // fails here.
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
        // FindItem also hands back the menu that holds the item, which is compared with the menu
        // found by its title. The title is looked up without its mnemonic mark, while GetMenuLabel
        // returns it with the mark.
        wxMenuItem* found = bar->FindItem(item.id, &menu);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(bar->GetMenuLabel(static_cast<std::size_t>(bar->FindMenu(wxMenuItem::GetLabelText(item.menu)))),
                  item.menu);
        EXPECT_EQ(bar->GetMenu(static_cast<std::size_t>(bar->FindMenu(wxMenuItem::GetLabelText(item.menu)))), menu);
        EXPECT_EQ(found->GetItemLabel(), item.label);
        EXPECT_EQ(found->GetHelp(), item.help);
    }

    // Hands the event straight to the frame's handlers and returns when they have run, so the
    // counts can be checked on the next line without waiting.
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
    // The close handler stores the genus of the page in front; page 2 is Ettin. The frame is
    // deleted later by the event loop, hence the wait before the setting is read.
    send(wxEVT_MENU, wxID_EXIT);
    EXPECT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
    EXPECT_EQ(AppSettings::instance().lastGenus, genus::Ettin);
}

TEST_F(MainWindowTest, OpenConfigFolderUsesAnArgumentVector) {
    std::vector<std::vector<std::string>> started;
    // Records the command instead of starting it. The folder must arrive as one element of the
    // list, so the space, the ampersand and the quotes in its name need no escaping, as they would
    // in a shell line. The folder does not exist beforehand, so it also has to be created.
    setExternalCommandStarter([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    const fs::Path folder = games / "with space & 'quote'";
    openConfigFolder(folder, nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"xdg-open", folder.string()}}));

    // A plain file stands where the parent folder should be, so creating the directory fails. The
    // opener must not be started then, and the count stays at 1. Only the beginning of the message
    // is compared, because the reason after it is the system's own text.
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
    // Two separate checks: the field has to be at least as wide as the text measures, and the bar
    // itself must not have shortened the text when painting.
    EXPECT_GE(field.GetWidth(), bar->GetTextExtent(statusField(frame, 2)).GetWidth());
    EXPECT_FALSE(bar->GetField(2).IsEllipsized());
}

// Also run under a dark theme (the suite registers this test a second time for it).
TEST_F(MainWindowTest, LegendSwatchesHaveTheCellFills) {
    MainFrame* frame = start();
    // Makes sure the dark run really is dark. If the theme failed to load, the test would
    // otherwise pass by checking the light colours a second time.
    const char* theme = std::getenv("QV_TEST_GTK_THEME");
    if (theme && std::string(theme).find("dark") != std::string::npos) {
        ASSERT_TRUE(SlotGridPanel::IsDarkTheme());
    }
    frame->AdoptScannedGrid(SlotGrid{});  // no game folder: the test's own grid stands for a scan
    // Slots 0 and 1 get a state and slot 2 is left empty, which gives one cell for each of the
    // three legend entries. The grid has to be adopted first, because a window that has not
    // scanned draws its cells in a colour for no state.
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
        // The swatch has no text to search for, so it is found as the child just before its label.
        // The legend therefore has to create each swatch directly ahead of its text.
        const auto at = siblings.Find(text);
        ASSERT_TRUE(at && at->GetPrevious()) << label;
        EXPECT_EQ(at->GetPrevious()->GetData()->GetBackgroundColour(), cellColour(panel, slot)) << label;
    }
}

// Tab stops only at what shows its focus: the fields, buttons, the notebook and the grid. The panels
// that only hold texts or colours (the details' middle column, the legend swatches) are passed over.
TEST_F(MainWindowTest, TabStopsAreControlsOnly) {
    MainFrame* frame = start();
    frame->SelectOnly(genus::Norn, 26);  // the details show their buttons
    frame->m_searchCtrl->SetFocus();
    // The Tab key below is simulated as real keyboard input and goes to whatever has the focus, so
    // the test cannot go on until the search field has it.
    ASSERT_TRUE(test::waitFor([frame] { return wxWindow::FindFocus() == frame->m_searchCtrl; }));
    std::vector<wxWindow*> stops;
    // Follows Tab until the focus is back in the search field. It also ends when the focus does
    // not move within half a second, and 40 steps is the limit for a circle that never returns to
    // its start.
    for (int i = 0; i < 40; ++i) {
        wxWindow* focus = wxWindow::FindFocus();
        ASSERT_NE(focus, nullptr);
        wxUIActionSimulator().Char(WXK_TAB);
        test::waitFor([focus] { return wxWindow::FindFocus() != focus; }, 500);
        wxWindow* next = wxWindow::FindFocus();
        if (next == frame->m_searchCtrl || next == focus) break;
        stops.push_back(next);
    }
    // The grid panel is named apart from the controls because it is a window of its own that takes
    // the focus without being a wxControl.
    for (wxWindow* w : stops)
        EXPECT_TRUE(dynamic_cast<wxControl*>(w) || dynamic_cast<SlotGridPanel*>(w))
            << w->GetClassInfo()->GetClassName() << " named " << w->GetName();
    const auto reached = [&](wxWindow* w) { return std::find(stops.begin(), stops.end(), w) != stops.end(); };
    EXPECT_TRUE(reached(frame->m_gridPanels[0]));
    DetailsPanel* details = frame->m_detailsPanel;
    // Buttons that are hidden or disabled cannot take the focus, so only those in use at the
    // moment have to be among the stops.
    for (wxButton* button : {details->m_reslotButton, details->m_deleteButton, details->m_showFilesButton,
                             details->m_installFileButton, details->m_installFolderButton})
        if (button->IsShown() && button->IsEnabled()) {
            EXPECT_TRUE(reached(button)) << button->GetLabel();
        }
}

TEST_F(MainWindowTest, AboutBoxCarriesTheProgramIcon) {
    MainFrame* frame = start();
    EXPECT_FALSE(frame->GetIcons().IsEmpty());
    const wxAboutDialogInfo info = aboutInfo(frame->GetIcons());
    ASSERT_TRUE(info.HasIcon());
    EXPECT_TRUE(info.GetIcon().IsOk());
    // The bundle holds icons of several sizes to choose from, and at least 48 pixels keeps a tiny
    // one out of the box. An empty bundle must still give an icon.
    EXPECT_GE(info.GetIcon().GetWidth(), 48);
    EXPECT_TRUE(aboutInfo(wxIconBundle()).GetIcon().IsOk());  // a window without icons of its own
}

TEST_F(MainWindowTest, SettingsShowTheirChoicesAndHeadingsWhole) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    // The checks run inside the dialog handler, and this flag proves that it was called. Without
    // it the test would pass if the dialog never opened.
    bool measured = false;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        // The handler stands in for the dialog's modal loop, so the dialog has to be shown here to
        // get its real layout before anything is measured, and is hidden again before the result
        // is returned.
        dialog->Show();
        test::waitFor([dialog] { return dialog->IsShownOnScreen(); });
        for (wxChoice* choice : {dialog->m_showInGridChoice, dialog->m_gridSizeChoice})
            EXPECT_GE(choice->GetSize().GetWidth(), test::widestItemWidth(choice)) << choice->GetString(0);
        wxWindow* heading = test::findLabel(dialog, "Configuration Directory");
        // Expected and then tested with an if, because a fatal assertion returns without a value
        // and cannot be used in a function that has to return one.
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

// The fixed note colours are the given ones on a light theme; on a dark one they are lifted until
// they read (checked on screen by the dark-theme run of the next test).
TEST(TextColours, FixedColoursReadOnEitherBackground) {
    const wxColour lightBackground(246, 245, 244), darkBackground(53, 53, 53), darkGrid(30, 30, 30);
    const wxColour colours[] = {{96, 96, 96}, {100, 100, 100}, {150, 90, 0}, {160, 80, 0},
                                {140, 90, 0}, {200, 0, 0},     {255, 0, 0}};
    for (const wxColour& c : colours) {
        // On the light background a colour comes back untouched even where its contrast is low.
        // Pure red reaches only about 3.7 against it, so the 4.5 asked for on dark backgrounds
        // must not be applied here.
        EXPECT_EQ(readableTextColour(c, lightBackground), c) << c.GetAsString().utf8_string();
        for (const wxColour& dark : {darkBackground, darkGrid}) {
            const wxColour shown = readableTextColour(c, dark);
            EXPECT_GE(contrastRatio(shown, dark), 4.5) << c.GetAsString().utf8_string();
            // Lifted, not replaced: the strongest channel stays the strongest (orange stays orange).
            EXPECT_GE(shown.Red(), shown.Blue()) << c.GetAsString().utf8_string();
            // Greys have equal channels and are left out of the strict check. For the orange 150,
            // 90, 0, red must stay above green after lifting, or the note would lose its hue.
            if (c.Red() > c.Green()) {
                EXPECT_GT(shown.Red(), shown.Green()) << c.GetAsString().utf8_string();
            }
        }
    }
    // Grey 96 has a relative luminance of about 0.117 and grey 53 of about 0.036, so the ratio is
    // (0.117 + 0.05) / (0.036 + 0.05), roughly 1.95. For black on white the same formula gives
    // 1.05 / 0.05 = 21.
    EXPECT_NEAR(contrastRatio(wxColour(96, 96, 96), darkBackground), 2.0, 0.3);  // why it is lifted
    EXPECT_NEAR(contrastRatio(*wxBLACK, *wxWHITE), 21.0, 1e-9);
}

TEST_F(MainWindowTest, SettingsNoteReadsOnTheTheme) {
    MainFrame* frame = start();
    bool seen = false;
    DialogRecorder::instance().onDialog = [&](wxDialog* d) {
        // The note is wrapped, so its label holds line breaks where the text has blanks.
        std::function<wxWindow*(wxWindow*)> find = [&](wxWindow* w) -> wxWindow* {
            // Searches depth first and calls itself through the std::function, which is why it
            // captures by reference. The line breaks are turned back into blanks on a copy of the
            // label, so the control itself is not changed.
            for (wxWindow* child : w->GetChildren()) {
                wxString label = child->GetLabel();
                label.Replace("\n", " ");
                if (dynamic_cast<wxStaticText*>(child) &&
                    label == "config.ini stores application settings, window positions, and custom breed names.")
                    return child;
                if (wxWindow* found = find(child)) return found;
            }
            return nullptr;
        };
        wxWindow* note = find(d);
        EXPECT_NE(note, nullptr);
        if (note) {
            seen = true;
            // A light theme must show the given grey exactly, while a dark one may show any colour
            // with enough contrast, since the lifted value depends on the background.
            if (SlotGridPanel::IsDarkTheme()) {
                EXPECT_GE(contrastRatio(note->GetForegroundColour(), note->GetBackgroundColour()), 4.5);
            } else {
                EXPECT_EQ(note->GetForegroundColour(), wxColour(96, 96, 96));
            }
        }
        return static_cast<int>(wxID_CANCEL);
    };
    frame->RunSettingsDialog();
    EXPECT_TRUE(seen);
    const char* theme = std::getenv("QV_TEST_GTK_THEME");
    if (theme && std::string(theme).find("dark") != std::string::npos) {
        EXPECT_TRUE(SlotGridPanel::IsDarkTheme());
    }
}

TEST(StatusTexts, WarningsAndPercent) {
    EXPECT_EQ(backupStatusText(true, 1), "Backup: On  |  1 scan warning (double-click)");
    EXPECT_EQ(backupStatusText(false, 0), "Backup: Off");
    std::vector<std::string> many;
    // With 25 warnings the text shows w0 to w19 and then counts the other 5, with no line break at
    // the end. With exactly 20 there is nothing left over, so the extra line must not appear and
    // the text ends with the break after w19.
    for (int i = 0; i < 25; ++i) many.push_back(wxString::Format("w%d", i).utf8_string());
    const wxString text = scanWarningsText(many);
    EXPECT_TRUE(text.StartsWith("w0\nw1\n"));
    EXPECT_TRUE(text.EndsWith("w19\n\n... and 5 more"));
    many.resize(20);
    EXPECT_TRUE(scanWarningsText(many).EndsWith("w19\n"));
    // 1 of 3 is 33.3 percent and is cut to 33. In the last case the done count is far past the
    // total: the result is held at 100, and multiplying it by 100 first would not fit into 32
    // bits.
    EXPECT_EQ(progressPercent(1, 3), 33);
    EXPECT_EQ(progressPercent(100, 100), 100);
    EXPECT_EQ(progressPercent(2000000000, 100), 100);
}

// A config.ini that is there but cannot be read (mode 000 for a user; CI runs as root, so the
// refusal is injected) is said once and never written over, not even by the close.
TEST_F(MainWindowTest, AnUnreadableConfigIsSaidOnceAndNeverSavedOver) {
    test::GameTree ds(games.path());
    const std::string stored = "[Directories]\nDS=" + ds.root().string() + "\n[BreedNames]\n0-27=Spotty & Ærø\n";
    writeConfig(stored);
    {
        // The fault covers only the attaching, so start() cannot be used here. When the window is
        // created the file can be read and written again, which means that the refusal to save has
        // to come from what was remembered and not from the disk still failing.
        const auto unreadable = fs::ScopedFault::failNth(fs::Op::Open, 1, std::errc::permission_denied);
        attachConfiguration();
    }
    MainFrame* frame = createMainWindow();
    DialogRecorder& r = DialogRecorder::instance();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages[0].caption, "Settings Not Read");
    EXPECT_EQ(r.messages[0].text, wxString::FromUTF8("Settings could not be read from " +
                                                     (configFolder() / "config.ini").string() + " (" +
                                                     std::make_error_code(std::errc::permission_denied).message() +
                                                     "); changes will not be saved"));
    EXPECT_EQ(r.otherDialogTitles, std::vector<wxString>{"Settings"});  // defaults: no game folder
    frame->Close(true);
    ASSERT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
    // An explicit save is refused as well, and the file is compared byte for byte, including the
    // breed name outside ASCII that a rewrite with default settings would lose.
    EXPECT_FALSE(AppSettings::instance().save());
    EXPECT_EQ(test::readBytes(configFolder() / "config.ini"), stored);
    std::size_t told = 0;
    // A comparison adds 1 when it is true, so this counts the messages with that caption over
    // start, close and the explicit save.
    for (const test::ShownMessage& m : r.messages) told += m.caption == "Settings Not Read";
    EXPECT_EQ(told, 1u);
}

// A config.ini the reader cannot take in whole is said at start-up with the reason, as an
// unreadable one is, and neither the start nor the close writes over it.
TEST_F(MainWindowTest, AConfigNotReadWholeIsSaidWithTheReasonAndNeverSavedOver) {
    test::GameTree ds(games.path());
    const std::string folders = "[Directories]\nDS=" + ds.root().string() + "\n[BreedNames]\n0-27=Spotty & Ærø\n";
    // Starts with the UTF-16 little-endian byte order mark and follows each byte with a zero. The
    // text thus holds NUL bytes too, but the reason expected is the UTF-16 one, so that check has
    // to come before the search for NUL bytes.
    std::string utf16 = "\xFF\xFE";
    for (char c : folders) utf16 += std::string{c, '\0'};
    struct Case {
        const char* what;
        std::string bytes;  // empty: a link that leads nowhere
        std::string reason;
    };
    // The first case gives the length of its literal because building a string from it would
    // otherwise stop at the NUL. "[UI]" and its line break are 5 characters and "GridCellSize=2"
    // is 14, so 20 takes in the NUL as the last one.
    const std::vector<Case> cases = {
        {"NUL byte", std::string("[UI]\nGridCellSize=2\0\n", 20) + folders, "it holds a NUL byte"},
        {"UTF-16", utf16, "it is UTF-16 text, and only UTF-8 can be read"},
        {"Latin-1", folders + "0-28=Patch\xE9\n", "it holds bytes that are not UTF-8 text"},
        {"broken group header", "[UI\nGridCellSize=2\n" + folders, "line 1 could not be read"},
        {"dangling link", "", "it is a link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRecorder& r = DialogRecorder::instance();
        // Each case is a complete start-up, so the recorder, the attached configuration and the
        // config folder are all renewed; a configuration left attached would belong to the case
        // before.
        r.reset();
        AppSettings::instance().config.reset();
        std::filesystem::remove_all(configFolder());
        std::filesystem::create_directories(configFolder());
        if (c.bytes.empty())
            std::filesystem::create_symlink(games / "gone" / "config.ini", configFolder() / "config.ini");
        else
            writeConfig(c.bytes);
        // The whole folder is compared before and after, not just the text of config.ini, so a
        // temporary file left behind or the link replaced by a plain file is noticed too.
        const test::TreeSnapshot before = test::snapshotTree(configFolder());
        attachConfiguration();
        MainFrame* frame = createMainWindow();
        // Nothing may be taken from a file that was not read whole. In the Latin-1 case the folder
        // line is sound and the bad byte comes only in the last line, yet the game folder stays
        // empty.
        EXPECT_TRUE(AppSettings::instance().dsDirectory.empty());
        frame->Close(true);
        ASSERT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].caption, "Settings Not Read");
        EXPECT_EQ(r.messages[0].text, wxString::FromUTF8("Settings could not be read from " +
                                                         (configFolder() / "config.ini").string() + " (" + c.reason +
                                                         "); changes will not be saved"));
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(configFolder())), std::vector<std::string>{});
    }
}

// A save that fails at its rename is said once, naming config.ini and the reason, and what the
// window shows stays; a failure left by an operation's own save is said when the window refreshes.
TEST_F(MainWindowTest, AFailedSaveIsSaidOnceAndTheWindowKeepsItsSettings) {
    test::GameTree ds(games.path());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    // Taken after the start, because starting can write the file itself; the failed save is
    // compared with this state and not with what writeConfig wrote.
    const std::string afterStart = test::readBytes(configFolder() / "config.ini");
    DialogRecorder& r = DialogRecorder::instance();
    const wxString full = std::make_error_code(std::errc::no_space_on_device).message();
    const wxString notSaved = wxString::FromUTF8("The settings could not be saved to " +
                                                 (configFolder() / "config.ini").string() + " (") +
                              full + ").";
    auto saidNotSaved = [&r] {
        std::size_t n = 0;
        for (const test::ShownMessage& m : r.messages) n += m.caption == "Settings Not Saved";
        return n;
    };
    r.onDialog = [](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_gridSizeChoice->SetSelection(2);
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    {
        // Settings are written to a new file that is then renamed over config.ini. Failing the
        // rename leaves the old file complete, which is checked below, while the window goes on
        // using the new cell size. The fired() check proves that the save really got as far as the
        // rename.
        const auto full = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::no_space_on_device);
        frame->RunSettingsDialog();
        EXPECT_TRUE(fs::FaultInjection::fired());
    }
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].caption, "Settings Not Saved");
    EXPECT_EQ(r.messages[0].text, notSaved);
    EXPECT_EQ(AppSettings::instance().gridCellSize, 2);
    EXPECT_EQ(test::readBytes(configFolder() / "config.ini"), afterStart);

    // Further failures of the same run are not said again; a save that works ends the run.
    for (bool fails : {true, false, true, true}) {
        {
            // The fault lives in an optional so that only the failing rounds have one, and the
            // inner block ends it before RefreshGrids. The rounds fail, work, fail, fail: the
            // first belongs to the run the dialog already reported, the second ends that run, the
            // third starts a new one and is said, and the fourth is silent. With the dialog's own
            // message that makes two.
            std::optional<fs::ScopedFault> fault;
            if (fails) fault.emplace(fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::no_space_on_device));
            // As an install, a reslot or a delete saves the names it changed.
            EXPECT_EQ(AppSettings::instance().save(), !fails);
        }
        // save() itself shows nothing; a failure it left behind is reported by this refresh.
        frame->RefreshGrids();
    }
    EXPECT_EQ(saidNotSaved(), 2u);
    EXPECT_EQ(r.messages.back().text, notSaved);
    EXPECT_NE(test::readBytes(configFolder() / "config.ini").find("GridCellSize=2"), std::string::npos);
    // The close writes the window's place and then the settings (each: create, write, rename),
    // and both renames fail: the run is still the one already said.
    {
        // The first 3 is the rename of the window's place and the second 3 the rename of the
        // settings. The file must therefore end without a [Windows] group, and secondFired()
        // proves that the second save was attempted after the first had failed.
        const auto full = fs::ScopedFault::failNthMutationThen(3, 3, std::errc::no_space_on_device);
        frame->Close(true);
        ASSERT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
        EXPECT_TRUE(fs::FaultInjection::secondFired());
    }
    EXPECT_EQ(test::readBytes(configFolder() / "config.ini").find("[Windows]"), std::string::npos);
    EXPECT_EQ(saidNotSaved(), 2u);
}

// A scan that fails after a folder change leaves no grid of the old game: nothing is shown as a
// slot state and every changing command is refused until a scan succeeds.
TEST_F(MainWindowTest, AFailedScanLeavesAnUnscannedGridThatRefusesChanges) {
    test::GameTree ds(games.path());
    test::GameTree other(games.path(), "Other DS & Co");
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    ASSERT_TRUE(frame->GridScanned());
    ASSERT_TRUE(frame->m_slotGrid.at(genus::Norn, 26).has_value());
    SlotGridPanel* norn = frame->m_gridPanels[0];
    EXPECT_EQ(cellColour(norn, 0), OfficialColour);

    DialogRecorder& r = DialogRecorder::instance();
    // Set only after the start, so the window first holds a good grid of the old folder. That is
    // the grid which must not survive the change of folder.
    scanThrows = true;
    r.onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_dsText->SetValue(wxString::FromUTF8(other.root().string()));
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    // The new folder itself loads without trouble and only its scan fails. Keeping the old grid
    // would show the breeds of one game under the folder name of another, and commands would then
    // act on the wrong files.
    frame->RunSettingsDialog();
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].caption, "Scan Error");
    EXPECT_FALSE(frame->GridScanned());
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, 26).has_value());
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, 0).has_value());
    // The new folders are used everywhere, with an empty grid.
    EXPECT_EQ(frame->m_dsDirs.genetics, other.genetics());
    EXPECT_EQ(statusField(frame, 0), wxString::FromUTF8("DS: " + other.root().string()));

    // No colour claims a state, and nothing is offered.
    const wxColour notScanned(215, 215, 215);
    // Slots 0 and 26 were filled before and slot 7 was free. All three must now look the same,
    // because a free slot is also a claim that only a scan can support.
    for (int slot : {0, 7, 26}) EXPECT_EQ(cellColour(norn, slot), notScanned) << slot;
    const std::unique_ptr<wxMenu> menu = norn->PrepareContextMenu(0);
    ASSERT_EQ(menu->GetMenuItemCount(), 1u);
    EXPECT_FALSE(menu->FindItemByPosition(0)->IsEnabled());
    DetailsPanel* details = frame->m_detailsPanel;
    details->ShowSlot(genus::Norn, 7);
    EXPECT_EQ(details->m_typeText->GetLabel(), "Not Scanned");
    for (wxButton* b : {details->m_reslotButton, details->m_deleteButton, details->m_installFileButton,
                        details->m_installFolderButton})
        EXPECT_FALSE(b->IsShown());

    // Every changing command is refused with what to do.
    r.reset();
    // The agent file is never created, so the refusal has to come before the path is looked at. No
    // other dialog may open either, which shows that the check is made ahead of any question about
    // slots or deletion.
    frame->InstallFromPath(games / "breed.agents", genus::Norn, 7);
    frame->DoDelete(genus::Norn, 26);
    frame->DoReslot(genus::Norn, 26);
    frame->DoBatchReslot(genus::Norn, {26, 28});
    ASSERT_EQ(r.messages.size(), 4u);
    for (const test::ShownMessage& m : r.messages) {
        EXPECT_EQ(m.caption, "Scan Required");
        EXPECT_TRUE(m.text.StartsWith("The game folders have not been scanned. Press Refresh")) << m.text;
    }
    EXPECT_TRUE(r.otherDialogTitles.empty());

    // A scan that succeeds shows the game again.
    scanThrows = false;
    // Refresh is the way out that the refusals name, so it has to work from the unscanned state
    // without opening Settings again.
    wxCommandEvent refresh(wxEVT_MENU, ID_Refresh);
    frame->ProcessWindowEvent(refresh);
    EXPECT_TRUE(frame->GridScanned());
    EXPECT_EQ(cellColour(norn, 0), OfficialColour);
    EXPECT_EQ(scannedDs.genetics, other.genetics());
}

// A reload that fails in Settings keeps config.ini, the status bar and the window on the old
// folders, and says so; a failed start-up is loaded and scanned by Settings OK alone.
TEST_F(MainWindowTest, SettingsKeepFoldersConfigAndStatusInStep) {
    test::GameTree ds(games.path());
    const std::filesystem::path broken = games / "Broken DS";
    // The file exists and can be read, so the dialog accepts the folder, and the failure comes
    // only when the folders are loaded from it. This is the case where the setting has already
    // been changed and must be taken back.
    test::writeBytes(broken / "machine.cfg", "no folders named here\n");
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    ASSERT_EQ(scans, 1);
    DialogRecorder& r = DialogRecorder::instance();
    r.onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        dialog->m_dsText->SetValue(wxString::FromUTF8(broken.string()));
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    frame->RunSettingsDialog();
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].caption, "Configuration Error");
    EXPECT_TRUE(r.messages[0].text.StartsWith("Failed to parse machine.cfg: "));
    EXPECT_EQ(r.messages[1].text, wxString::FromUTF8("The game folders were not changed. Quorvane still uses:\n\n" +
                                                     ds.root().string()));
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(frame->GridScanned());
    // The settings in memory, the folders in use, the status bar and config.ini must all name the
    // old folder. If one of them kept the broken path, the next start would open a different game
    // from the one shown now.
    EXPECT_EQ(AppSettings::instance().dsDirectory, fs::Path(ds.root()));
    EXPECT_EQ(frame->m_dsDirs.genetics, ds.genetics());
    EXPECT_EQ(statusField(frame, 0), wxString::FromUTF8("DS: " + ds.root().string()));
    const std::string saved = test::readBytes(configFolder() / "config.ini");
    EXPECT_NE(saved.find("DS=" + ds.root().string()), std::string::npos) << saved;
    EXPECT_EQ(saved.find(broken.string()), std::string::npos) << saved;

    // Changing only the backup folder rescans, since the install records come from it, and the
    // dialog says before OK that the old folder's records will no longer be used.
    const fs::Path oldBackup = AppSettings::instance().backupDirectory;
    // Puts an install record into the old backup folder, so there is something that the change
    // would leave behind and the note has a reason to appear.
    test::writeBytes(oldBackup / "manifests" / "0-26.manifest", "x");
    r.reset();
    bool noted = false;
    r.onDialog = [&](wxDialog* d) {
        auto* dialog = dynamic_cast<SettingsDialog*>(d);
        EXPECT_FALSE(dialog->m_recordsNote->IsShown());
        // SetValue sends the text event before it returns, so the note is updated at once. IsShown
        // tells the note's own state, which is why it can be read although the dialog is not on
        // screen.
        dialog->m_backupText->SetValue(wxString::FromUTF8((games / "New Backups").string()));
        noted = dialog->m_recordsNote->IsShown();
        EXPECT_EQ(dialog->m_recordsNote->GetLabel(), "Install records in the old folder will no longer be used");
        return dialog->ValidateAndSave() ? wxID_OK : wxID_CANCEL;
    };
    frame->RunSettingsDialog();
    EXPECT_TRUE(noted);
    EXPECT_EQ(scans, 2);
    EXPECT_TRUE(r.messages.empty());
}

TEST_F(MainWindowTest, AFailedStartUpIsLoadedBySettingsOkAndAMissingFolderIsSaid) {
    test::GameTree ds(games.path());
    // The contents are kept so that the same machine.cfg can be put back later, as a user would
    // who mends the folder.
    const std::string machineCfg = test::readBytes(ds.machineCfg());
    std::filesystem::remove(ds.machineCfg());
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n");
    MainFrame* frame = start();
    DialogRecorder& r = DialogRecorder::instance();
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "machine.cfg not found in the Docking Station directory.");
    EXPECT_EQ(r.otherDialogTitles, std::vector<wxString>{"Settings"});
    EXPECT_EQ(scans, 0);
    EXPECT_FALSE(frame->GridScanned());

    // The user mends the folder and presses OK without changing a setting.
    test::writeBytes(ds.machineCfg(), machineCfg);
    r.reset();
    // Accepts the dialog with nothing changed. Comparing old and new settings would find no
    // difference here, so the window also has to see that its folders were never loaded, and load
    // and scan them now.
    r.onDialog = [](wxDialog* d) { return dynamic_cast<SettingsDialog*>(d)->ValidateAndSave() ? wxID_OK : wxID_CANCEL; };
    frame->RunSettingsDialog();
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(scans, 1);
    EXPECT_TRUE(frame->GridScanned());
    EXPECT_TRUE(frame->m_slotGrid.at(genus::Norn, 26).has_value());

    // The folder goes away (an unplugged drive): Refresh says so and the grid no longer claims it.
    const std::filesystem::path moved = games / "moved";
    // Renaming the folder away stands in for the missing drive. The scan count stays at 1 because
    // the folder is checked before a scan begins, and the grid is dropped since it describes files
    // that are no longer there.
    std::filesystem::rename(ds.root(), moved);
    r.reset();
    wxCommandEvent refresh(wxEVT_MENU, ID_Refresh);
    frame->ProcessWindowEvent(refresh);
    const wxString gone = wxString::FromUTF8("The Docking Station directory was not found:\n\n" + ds.root().string() +
                                             "\n\nConnect the drive that holds it, or choose the folder in Settings.");
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, gone);
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(frame->GridScanned());
    EXPECT_FALSE(frame->m_slotGrid.at(genus::Norn, 26).has_value());

    // And so does start-up.
    frame->Close(true);
    ASSERT_TRUE(test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 2000));
    r.reset();
    // Detaches the configuration so that the second start() reads config.ini again, as a new run
    // of the program would.
    AppSettings::instance().config.reset();
    start();
    ASSERT_FALSE(r.messages.empty());
    EXPECT_EQ(r.messages[0].text, gone);
    EXPECT_EQ(r.otherDialogTitles, std::vector<wxString>{"Settings"});
    std::filesystem::rename(moved, ds.root());
}

// machine.cfg values often end in "/": the game folder is still the one above Genetics.
TEST(StatusTexts, GameFolderOfGenetics) {
    // The parent of a path that ends in a slash is the same folder without the slash, so taking
    // the parent once would give Genetics itself. Single and double slashes and a "." in the
    // middle must all lead to /games/c3.
    for (const char* genetics : {"/games/c3/Genetics", "/games/c3/Genetics/", "/games/c3/Genetics//", "/games/c3/./Genetics/"}) {
        SCOPED_TRACE(genetics);
        EXPECT_EQ(gameFolderOfGenetics(genetics), fs::Path("/games/c3"));
    }
    // At the top of the file system the folder above is the root, and it must not come out empty.
    EXPECT_EQ(gameFolderOfGenetics("/Genetics/"), fs::Path("/"));
}

TEST(WindowPlacement, VisibilityAndCentring) {
    const std::vector<GridRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    EXPECT_FALSE(correctedPlacement({-100, 100, 180, 400}, screens, -1));       // 80 pixels show
    EXPECT_FALSE(correctedPlacement({100, 100, 3000, 2000}, screens, 0));       // large but visible
    // One pixel further left than the first case leaves 180 - 101 = 79 pixels on screen, too few
    // to count as visible. The window is centred on the first screen: (1920 - 180) / 2 = 870 and
    // (1080 - 400) / 2 = 340.
    EXPECT_EQ(correctedPlacement({-101, 100, 180, 400}, screens, -1), (GridRect{870, 340, 180, 400}));
    // Larger than the screen it is moved to, so it is cut to 1920 x 1080 before centring, which
    // puts it at 0, 0.
    EXPECT_EQ(correctedPlacement({5000, 5000, 3000, 2000}, screens, -1), (GridRect{0, 0, 1920, 1080}));
    // The last argument chooses the screen to centre on, here the second one, and its offset
    // counts: 1920 + (1280 - 400) / 2 = 2360 across and (1024 - 300) / 2 = 362 down.
    EXPECT_EQ(correctedPlacement({3300, -2000, 400, 300}, screens, 1), (GridRect{2360, 362, 400, 300}));
}

TEST_F(MainWindowTest, GeometryNeedsAllFourValues) {
    test::GameTree ds(games.path());
    // Height is missing, so the three values that are there must be ignored as well; using the
    // width alone would give a window 900 wide instead of the default size.
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n[Windows/MainFrame]\nX=10\nY=20\nWidth=900\n");
    MainFrame* frame = start();
    EXPECT_EQ(frame->GetSize(), wxSize(1024, 768));
    frame->SetSize(30, 40, 900, 700);
    saveWindowGeometry(AppSettings::instance(), "MainFrame", frame);
    const std::string saved = test::readBytes(configFolder() / "config.ini");
    EXPECT_NE(saved.find("Height=700"), std::string::npos) << saved;
    // A second frame restored under the same name shows that saved values can be read back. It has
    // no owner here and is destroyed with the other top-level windows in TearDown.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_TRUE(restoreWindowGeometry(AppSettings::instance(), "MainFrame", other));
    EXPECT_EQ(other->GetSize(), wxSize(900, 700));
}

TEST(WindowPlacement, KeptInsideTheWorkArea) {
    const wxRect area(0, 30, 1024, 570);  // a small screen under a top panel
    // The area runs from 0 to 1024 across and from 30 to 600 down. A window is first cut to that
    // size and then moved just far enough: 800 x 500 at 600, 400 goes to 1024 - 800 = 224 and 600
    // - 500 = 100, while one that already fits is not moved.
    const struct {
        wxRect window;
        wxRect kept;
    } cases[] = {
        {{100, 100, 600, 400}, {100, 100, 600, 400}},   // fits: stays
        {{0, 0, 1024, 768}, {0, 30, 1024, 570}},        // the first size of a larger screen
        {{600, 400, 800, 500}, {224, 100, 800, 500}},   // reaching past the right and bottom edges
        {{-300, -200, 500, 300}, {0, 30, 500, 300}},    // above and left of the screen
        {{5000, 5000, 3000, 2000}, {0, 30, 1024, 570}}, // nowhere near it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.window.x << "," << c.window.y << " " << c.window.width << "x"
                                          << c.window.height);
        EXPECT_EQ(KeptInside(c.window, area), c.kept);
    }
}

// A maximised frame is often reported at -1,-1; that place is stored like any other.
TEST_F(MainWindowTest, GeometryAtMinusOneIsStillAPlace) {
    // In wxWidgets -1 is also the value for a coordinate that is not given. Whether a place was
    // stored therefore has to be decided by the keys being there and not by their value.
    writeConfig("[Windows/MainFrame]\nX=-1\nY=-1\nWidth=700\nHeight=500\nMaximized=1\n");
    attachConfiguration();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_TRUE(restoreWindowGeometry(AppSettings::instance(), "MainFrame", frame));
    EXPECT_EQ(frame->GetSize(), wxSize(700, 500));
}

// The first size, and a size saved on a larger screen, open inside this screen's work area
// (run on a 1024 x 600 display as well as the usual one).
TEST_F(MainWindowTest, FitsASmallScreen) {
    // The minimum size is checked along with the window itself: a minimum larger than the work
    // area would force the window back over its edge.
    auto inside = [](wxWindow* w) {
        const wxRect area = WorkAreaOf(w);
        const wxRect r(w->GetPosition(), w->GetSize());
        return area.Contains(r) && w->GetMinSize().GetWidth() <= area.width &&
               w->GetMinSize().GetHeight() <= area.height;
    };
    MainFrame* first = start();
    EXPECT_TRUE(inside(first)) << first->GetSize().x << "x" << first->GetSize().y;
    // The full default size is expected only where the work area is high enough for it. On a
    // smaller display being inside is all that is asked.
    if (WorkAreaOf(first).GetHeight() >= 768) {
        EXPECT_EQ(first->GetSize(), wxSize(1024, 768));
    }
    first->Destroy();
    // The first window must be gone before the second start, or two main windows would exist side
    // by side.
    test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);

    test::GameTree ds(games.path());
    // A size saved on a larger screen, 1280 x 1000, which is more than a 1024 x 600 display can
    // hold in either direction and so has to be cut when it is restored.
    writeConfig("[Directories]\nDS=" + ds.root().string() + "\n[Windows/MainFrame]\nX=0\nY=0\nWidth=1280\nHeight=1000\n");
    MainFrame* saved = start();
    EXPECT_TRUE(inside(saved)) << saved->GetSize().x << "x" << saved->GetSize().y;
}

}  // namespace
}  // namespace qv
