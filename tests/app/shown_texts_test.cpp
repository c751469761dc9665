// Names, paths and warnings with letters beyond ASCII and "&" as the windows show them, with the
// locale the program selects at start-up (the suite runs with LANG unset and with a UTF-8 LANG).
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/textctrl.h>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "app/quorvane_app.h"
#include "app/scan_runner.h"
#include "gui_test_main.h"
#include "services/settings.h"
#include "services/text_paths.h"
#include "support/game_tree.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::DialogRecorder;

// UTF-8 bytes, as the library stores names and paths.
const std::string Zoe = "Zo\xC3\xAB";
// The literal is split because a hex escape takes in every hex digit that follows: "\x89clair"
// would read the c as part of the escape.
const std::string Eclair = "\xC3\x89" "clair";
const std::string Lynx = "Lynx & L\xC3\xB6we \xC3\xA6r\xC3\xB8";

BreedInfo thirdParty(const std::string& name) {
    BreedInfo info;
    info.state = BreedState::ThirdParty;
    info.name = name;
    return info;
}

class ShownTextsTest : public ::testing::Test {
protected:
    // The settings and the recorder are process-wide, so values left by an earlier test would
    // otherwise reach this one. Dropping the config leaves no file attached until a test opens its
    // own.
    void SetUp() override {
        DialogRecorder::instance().reset();
        AppSettings& s = AppSettings::instance();
        s.config.reset();
        s.breedNames.clear();
        s.showNameInGrid = true;
        s.showScanWarnings = false;
        s.gridCellSize = 1;
    }
    void TearDown() override {
        setBreedScanFunction(nullptr);
        AppSettings::instance().config.reset();
        // Destroy on a frame queues it for deletion rather than deleting it at once, so the list
        // can be walked here, and the wait below gives the event loop time to empty it before the
        // next test.
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    MainFrame* frameWithGrid() {
        auto* frame = new MainFrame("texts");
        frame->CreateStatusBar(3);
        frame->BuildContents();
        frame->SetSize(1024, 768);
        frame->Show();
        // Layout happens through events after Show, and cell rectangles or painting taken from a
        // panel without its real width would be meaningless.
        test::waitFor([frame] { return frame->m_gridPanels[0]->GetClientSize().GetWidth() > 500; });
        frame->m_slotGrid.set(genus::Norn, 26, thirdParty(Zoe));
        frame->m_slotGrid.set(genus::Norn, 27, thirdParty(Eclair));
        // A lone E9 byte is not valid UTF-8, so this name cannot be decoded as it stands. The
        // search test expects it to be shown as "caf" plus U+FFFD.
        frame->m_slotGrid.set(genus::Norn, 28, thirdParty("caf\xE9"));  // a Latin-1 name
        frame->m_slotGrid.set(genus::Norn, 29, thirdParty(""));
        // The records were put straight into the slot grid, so the panels are told to pick them
        // up.
        frame->RefreshGrids();
        return frame;
    }

    test::TempDir games;
};

// Pixels of the text colour inside a cell, as the panel's own drawing gives them.
int textPixels(SlotGridPanel* panel, int slot) {
    const wxSize size = panel->GetClientSize();
    wxBitmap bitmap(size.GetWidth(), 800);
    {
        // The inner scope ends the memory DC, which releases the bitmap before it is converted to
        // an image.
        wxMemoryDC dc(bitmap);
        panel->PaintGrid(dc, wxRect(0, 0, size.GetWidth(), 800));
    }
    const wxImage image = bitmap.ConvertToImage();
    // The cell rectangle is used directly as bitmap coordinates, so the slot must lie within the
    // 800 rows painted above.
    wxRect r = panel->CellRect(slot);
    r.Deflate(4);  // inside the outline
    int dark = 0;
    // GetBottom and GetRight give the last pixel inside the rectangle, hence <=. A pixel counts as
    // dark when its channels sum to less than 200: (60, 60, 60) gives 180 and counts, (100, 100,
    // 100) gives 300 and does not.
    for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
        for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
            if (image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 200) ++dark;
    return dark;
}

TEST_F(ShownTextsTest, GridCellsPaintNamesBeyondAscii) {
    MainFrame* frame = frameWithGrid();
    SlotGridPanel* panel = frame->m_gridPanels[0];
    // Slot 29 has an empty name and must still show dark pixels, so its cell has to draw something
    // in place of the stored name.
    for (int slot : {26, 27, 28, 29}) EXPECT_GT(textPixels(panel, slot), 10) << slot;
}

TEST_F(ShownTextsTest, SearchFindsNamesBeyondAsciiInAnyCase) {
    MainFrame* frame = frameWithGrid();
    SlotGridPanel* panel = frame->m_gridPanels[0];
    struct Case {
        wxString typed;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {toWx(Eclair), {27}},       // as shown
        {L"\u00E9clair", {27}},     // éclair
        {L"\u00C9CLAIR", {27}},     // ÉCLAIR
        {L"ZO\u00CB", {26}},        // ZOË
        {L"caf\uFFFD", {28}},       // the Latin-1 name as it is shown
        {L"A", {27, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(c.typed));
        // SetValue sends a text event, and the result cells are read right after it, so they must
        // be up to date without any further event processing.
        frame->m_searchCtrl->SetValue(c.typed);
        std::vector<int> found;
        for (const auto& cell : panel->ResultCells()) found.push_back(cell.slot);
        EXPECT_EQ(found, c.slots);
    }
}

TEST_F(ShownTextsTest, TypedNameIsStoredAsUtf8) {
    MainFrame* frame = frameWithGrid();
    AppSettings& settings = AppSettings::instance();
    const std::filesystem::path config = games / "config.ini";
    // SetUp left no config attached; opening one in the temporary folder gives the rename below a
    // file to be written to.
    settings.openConfig(config);

    SlotGridPanel* panel = frame->m_gridPanels[0];
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    const wxRect cell = panel->CellRect(26);
    // CellRect is in the coordinates of the whole scrollable area, while a mouse event carries
    // window coordinates, so the cell's centre is converted first.
    const wxPoint at = panel->CalcScrolledPosition(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    click.m_x = at.x;
    click.m_y = at.y;
    click.SetEventObject(panel);
    panel->ProcessWindowEvent(click);

    wxTextCtrl* name = frame->m_detailsPanel->m_nameCtrl;
    // Stops here unless the click brought slot 26 into the details panel, as the Enter event below
    // would otherwise commit to something else.
    ASSERT_EQ(name->GetValue(), toWx(Zoe));
    name->SetValue(L"Lynx & L\u00F6we \u00E6r\u00F8");
    wxCommandEvent enter(wxEVT_TEXT_ENTER, ID_DetailsName);
    enter.SetEventObject(name);
    name->ProcessWindowEvent(enter);

    EXPECT_EQ(frame->m_slotGrid.at(genus::Norn, 26)->name, Lynx);
    // The key is the genus number and the slot, so Norn slot 26 becomes "0-26". The value must be
    // the raw UTF-8 bytes, with "&" neither doubled nor escaped.
    EXPECT_NE(test::readBytes(config).find("0-26=" + Lynx + "\n"), std::string::npos) << test::readBytes(config);
    // A second settings object reads the name back from disk, so the map held by the shared
    // instance cannot satisfy the check.
    AppSettings back;
    back.openConfig(config);
    back.load();
    EXPECT_EQ((back.breedNames[{genus::Norn, 26}]), Lynx);
    EXPECT_GT(textPixels(panel, 26), 10);
}

TEST_F(ShownTextsTest, ScanWarningsNameFilesUnderNonAsciiFolders) {
    const std::filesystem::path home = games / "j\xC3\xB6se";
    test::GameTree ds(home);
    ds.add("Genetics", "bad.gen", "tiny");
    const std::filesystem::path configFolder = test::testHome() / "config" / "Quorvane";
    std::filesystem::remove_all(configFolder);
    // The configuration has to exist before attachConfiguration runs, because the main window
    // takes the DS folder from it at start-up.
    test::writeBytes(configFolder / "config.ini", "[Directories]\nDS=" + ds.root().string() + "\n");
    attachConfiguration();
    MainFrame* frame = createMainWindow();

    EXPECT_TRUE(DialogRecorder::instance().otherDialogTitles.empty());  // the folder was loaded
    frame->ShowScanWarnings();
    // Exactly one box is expected, from the explicit call above. The assertion also guards the
    // access to element 0.
    ASSERT_EQ(DialogRecorder::instance().messages.size(), 1u);
    const test::ShownMessage& box = DialogRecorder::instance().messages[0];
    EXPECT_EQ(box.caption, "Scan Warnings");
    EXPECT_EQ(toUtf8(box.text), (ds.genetics() / "bad.gen").string() +
                                    " could not be read as a genome. Its slot was not included in the scan.\n");
    EXPECT_EQ(toUtf8(frame->GetStatusBar()->GetStatusText(0)), "DS: " + ds.root().string());
    std::filesystem::remove_all(configFolder);
}

}  // namespace
}  // namespace qv
