// The main window's contents, its event table and the handlers that keep the window itself.
#include "app/mainwindow/main_frame.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/holder_panel.h"
#include "services/settings.h"
#include "app/settings_save.h"
#include "app/window_geometry.h"

namespace qv {

// Menu entries and buttons for refresh and settings share their handlers. The accelerator for the
// search field arrives as a menu command too, which is why ID_FocusSearch has an EVT_MENU entry.
wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_NOTEBOOK_PAGE_CHANGED(wxID_ANY, MainFrame::OnPageChanged)
    EVT_MENU(ID_Refresh, MainFrame::OnRefresh)
    EVT_MENU(wxID_EXIT, MainFrame::OnExit)
    EVT_MENU(wxID_PREFERENCES, MainFrame::OnSettings)
    EVT_MENU(ID_InstallFromFile, MainFrame::OnInstallMenu)
    EVT_MENU(ID_InstallFromFolder, MainFrame::OnInstallMenu)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
    EVT_MENU(ID_FocusSearch, MainFrame::OnFocusSearch)
    EVT_TEXT(ID_Search, MainFrame::OnSearchText)
    EVT_BUTTON(ID_RefreshButton, MainFrame::OnRefresh)
    EVT_BUTTON(ID_SettingsButton, MainFrame::OnSettings)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, "frame") {}

MainFrame::~MainFrame() = default;

// Tests only that the three paths are filled in; whether the folders exist on disk is not looked
// at.
bool MainFrame::NamesRequiredFolders(const GameDirectories& dirs) {
    return !dirs.genetics.empty() && !dirs.images.empty() && !dirs.bodyData.empty();
}

void MainFrame::BuildContents() {
    auto* mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* mainSizer = new wxBoxSizer(wxVERTICAL);

    auto* topBar = new wxBoxSizer(wxHORIZONTAL);
    topBar->Add(new wxButton(mainPanel, ID_RefreshButton, "Refresh"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    topBar->Add(new wxButton(mainPanel, ID_SettingsButton, "Settings"), 0, wxALIGN_CENTER_VERTICAL, 0);
    topBar->AddStretchSpacer(1);
    topBar->Add(new wxStaticText(mainPanel, wxID_ANY, "Search:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    m_searchCtrl = new wxTextCtrl(mainPanel, ID_Search, wxEmptyString, wxDefaultPosition, wxSize(200, -1), 0,
                                  wxDefaultValidator, "text");
    // Bound on the control itself because key events, unlike the text event in the table, do not
    // travel up to the frame.
    m_searchCtrl->Bind(wxEVT_KEY_DOWN, &MainFrame::OnSearchKeyDown, this);
    topBar->Add(m_searchCtrl, 0, wxALIGN_CENTER_VERTICAL, 0);
    mainSizer->Add(topBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    m_notebook = new wxNotebook(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    static const char* const pageNames[] = {"Norn", "Grendel", "Ettin", "Geat"};
    // The page index, the index into m_gridPanels and the Genus value are the same number, and
    // OnPageChanged and SelectGenusPage rely on that. Pages must therefore be added in genus
    // order, and pageNames needs an entry for every value below genus::Count.
    for (int g = 0; g < genus::Count; ++g) {
        auto* page = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                                 "panel");
        // With this style the system does not erase the page's background. The grid panel,
        // stretched over the whole page by its sizer, covers it.
        page->SetBackgroundStyle(wxBG_STYLE_PAINT);
        page->SetBackgroundColour(*wxWHITE);
        m_gridPanels[static_cast<std::size_t>(g)] = new SlotGridPanel(page, this, static_cast<Genus>(g));
        auto* pageSizer = new wxBoxSizer(wxVERTICAL);
        pageSizer->Add(m_gridPanels[static_cast<std::size_t>(g)], 1, wxEXPAND, 0);
        page->SetSizer(pageSizer);
        m_notebook->AddPage(page, pageNames[g], false);
    }
    mainSizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);

    // The notebook exists before this panel does, so OnPageChanged has to test the pointer before
    // using it.
    m_detailsPanel = new DetailsPanel(mainPanel, this);
    mainSizer->Add(m_detailsPanel, 0, wxEXPAND | wxALL, 5);

    auto* legend = new wxBoxSizer(wxHORIZONTAL);
    // The last argument is the cell state handed to cellFillColour, so each number must stay the
    // one whose colour belongs to the label.
    AddLegendItem(mainPanel, legend, "Official", 1);
    AddLegendItem(mainPanel, legend, "Third-Party", 2);
    AddLegendItem(mainPanel, legend, "Available", 0);
    mainSizer->Add(legend, 0, wxALL, 5);

    mainPanel->SetSizer(mainSizer);

    wxAcceleratorEntry search(wxACCEL_CTRL, 'F', ID_FocusSearch);
    SetAcceleratorTable(wxAcceleratorTable(1, &search));
}

void MainFrame::AddLegendItem(wxPanel* parent, wxSizer* sizer, const wxString& label, int state) {
    auto* swatch = new HolderPanel(parent, wxSize(16, 16));
    // The fill of the cells of that state, in the theme the cells are drawn in.
    const auto fill = [swatch, state] {
        // The look is built anew on each call, so a theme switch is picked up. The lambda holds
        // the pointer and the state by value, because the copy kept by the handler below outlives
        // this function.
        CellLook look;
        look.state = state;
        look.dark = SlotGridPanel::IsDarkTheme();
        swatch->SetBackgroundColour(toWxColour(cellFillColour(look)));
        swatch->Refresh();
    };
    fill();
    swatch->Bind(wxEVT_SYS_COLOUR_CHANGED, [fill](wxSysColourChangedEvent& event) {
        fill();
        // Skipping lets the window's normal handling of the colour change run as well.
        event.Skip();
    });
    sizer->Add(swatch, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
}

// The genus is stored even while there is no notebook yet. When the page exists, the notification
// leads to OnPageChanged, which also brings the details panel up to date.
void MainFrame::SelectGenusPage(int genus) {
    m_currentGenus = genus;
    if (m_notebook && genus >= 0 && genus < static_cast<int>(m_notebook->GetPageCount())) {
        m_notebook->SetSelection(static_cast<std::size_t>(genus));  // sends the page-change notification
    }
}

// Geometry and genus go into the shared settings object first, so that saveSettings, called after
// them, can include both.
void MainFrame::OnClose(wxCloseEvent& event) {
    AppSettings& settings = AppSettings::instance();
    saveWindowGeometry(settings, "MainFrame", this);
    settings.lastGenus = static_cast<Genus>(m_currentGenus);
    saveSettings(this);
    // The default close handler destroys the window; without Skip it would not run and the frame
    // would stay open.
    event.Skip();
}

void MainFrame::OnPageChanged(wxBookCtrlEvent& event) {
    const int page = event.GetSelection();
    // A selection of -1, meaning no page, fails this test and leaves the genus and the details as
    // they were.
    if (page >= 0 && page < genus::Count) {
        m_currentGenus = page;
        if (m_detailsPanel) {
            SlotGridPanel* panel = m_gridPanels[static_cast<std::size_t>(page)];
            // A negative anchor means the grid of that genus has no slot to show, and the panel is
            // cleared so that it does not go on describing a slot of the previous page.
            if (panel && panel->AnchorSlot() >= 0) {
                m_detailsPanel->ShowSlot(static_cast<Genus>(page), static_cast<unsigned char>(panel->AnchorSlot()),
                                         &panel->Selection());
            } else {
                m_detailsPanel->Clear();
            }
        }
    }
    event.Skip();
}

// Passing true means the close cannot be vetoed. It still sends the close event, so OnClose saves
// the settings on this way out too.
void MainFrame::OnExit(wxCommandEvent&) { Close(true); }

void MainFrame::OnSettings(wxCommandEvent&) { RunSettingsDialog(); }

void MainFrame::OnRefresh(wxCommandEvent&) {
    // The folders are worked out again on each refresh, so a changed setting or machine.cfg takes
    // effect before the scan. A failed load starts no scan, and if nothing was scanned before,
    // there is no grid to drop.
    if (LoadGameDirectories()) {
        ScanBreeds();
    } else if (m_gridScanned) {
        // The folders the grid was read from can no longer be read; it no longer shows the game.
        ForgetGrid();
    }
}

// Without warnings from a scan the double click opens nothing, and the event is passed on in
// either case.
void MainFrame::OnStatusBarDoubleClick(wxMouseEvent& event) {
    if (!m_scanWarnings.empty()) ShowScanWarnings();
    event.Skip();
}

}  // namespace qv
