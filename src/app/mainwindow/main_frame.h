// The program's one top-level window: it owns the slot grid of the last scan, both games' folders,
// the scan warnings and the widgets that show them. Failures are shown in message boxes; nothing
// thrown by the library leaves a handler.
#pragma once

#include <wx/frame.h>

#include <array>
#include <string>
#include <vector>

#include "formats/genus.h"
#include "formats/machine_config.h"
#include "scan/slot_grid.h"

class wxNotebook;
class wxTextCtrl;
class wxPanel;
class wxSizer;
class wxCommandEvent;
class wxCloseEvent;
class wxBookCtrlEvent;
class wxKeyEvent;
class wxMouseEvent;

namespace qv {

class SlotGridPanel;
class DetailsPanel;

// Window ids of the main window.
enum MainFrameId {
    ID_Refresh = 6001,
    ID_InstallFromFile = 6002,
    ID_InstallFromFolder = 6003,
    ID_Search = 6004,
    ID_RefreshButton = 6005,
    ID_SettingsButton = 6006,
    ID_FocusSearch = 6007,
};

class MainFrame : public wxFrame {
public:
    MainFrame(const wxString& title);
    ~MainFrame() override;

    // Contents: top bar, genus notebook with one grid panel per genus, details panel, legend.
    void BuildContents();

    // Game folders (true when Docking Station's machine.cfg was read).
    bool LoadGameDirectories();
    static void DefaultWorldsFolder(GameDirectories& dirs, const fs::Path& gameFolder);
    bool BreedChangesBlocked();
    std::vector<fs::Path> UserWorldFolders() const;
    std::vector<fs::Path> UserExportFolders() const;

    // Scanning and what shows its result. A failed scan leaves an empty grid marked unscanned.
    void ScanBreeds();
    // Whether the grid holds a successful scan of the current folders; until then every command
    // that changes breed files is refused and the grid claims no slot state.
    bool GridScanned() const { return m_gridScanned; }
    // Installs a grid read from the current folders (a successful scan, or a test's own grid).
    void AdoptScannedGrid(SlotGrid grid);
    void UpdateStatusBar();
    void ShowScanWarnings();
    void RefreshGrids();
    // After a command that changed the grid: the genus' grid selects only slot (-1: nothing) and
    // the details panel shows that, so neither acts on slots the other no longer shows.
    void SelectOnly(Genus genus, int slot);

    // The Settings command: the whole dialog, then a rescan or a repaint.
    void RunSettingsDialog();
    // Shows the genus page as a user's click would (the page-change notification is sent).
    void SelectGenusPage(int genus);

    // Creatures 3 counts as configured only with its Genetics, Images and Body Data folders.
    static bool NamesRequiredFolders(const GameDirectories& dirs);

    // The install entry points: choose a package file or folder, or take a given path, then run
    // the install dialog (slot -1: the dialog chooses). Refusals are message boxes.
    void InstallFromFile(int genus, int slot);
    void InstallFromFolder(int genus, int slot);
    void InstallFromPath(const fs::Path& path, int genus, int slot);

    // Breed commands of the grid and the details panel; each runs its own modal dialog. Virtual
    // so that a test can watch the commands without their dialogs.
    virtual void DoReslot(Genus genus, unsigned char slot);
    virtual void DoBatchReslot(Genus genus, const std::vector<int>& slots);
    virtual void DoDelete(Genus genus, unsigned char slot);
    // Runs the install dialog for a classified path; returns the dialog's modal result.
    virtual int RunInstallDialog(const fs::Path& path, bool isPray, Genus genus, int slot);
    // Gives the keyboard to the current genus' grid, where the selected cell is; a command calls it
    // when its dialogs have closed (parentless message boxes leave no window of ours active).
    void FocusGrid();
    // Left double-click on the status bar (bound at start-up).
    void OnStatusBarDoubleClick(wxMouseEvent& event);

    std::vector<std::string> m_scanWarnings;
    SlotGrid m_slotGrid;
    GameDirectories m_dsDirs;
    GameDirectories m_c3Dirs;
    PerUserGameData m_dsUserData;
    PerUserGameData m_c3UserData;
    int m_currentGenus = 0;
    wxNotebook* m_notebook = nullptr;
    std::array<SlotGridPanel*, 4> m_gridPanels{};
    DetailsPanel* m_detailsPanel = nullptr;
    wxTextCtrl* m_searchCtrl = nullptr;

private:
    // The grid, warnings and selections after a failed scan or load: nothing is claimed.
    void ForgetGrid();

    bool m_gridScanned = false;

    // state: the cell state (0 empty, 1 official, 2 third-party) whose fill the swatch shows.
    void AddLegendItem(wxPanel* parent, wxSizer* sizer, const wxString& label, int state);

    void OnClose(wxCloseEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);
    void OnRefresh(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);
    void OnSettings(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnInstallMenu(wxCommandEvent& event);
    void OnFocusSearch(wxCommandEvent& event);
    void OnSearchText(wxCommandEvent& event);
    void OnSearchKeyDown(wxKeyEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Returns the keyboard to the grid when a command ends, whichever way it ends.
class GridFocusReturn {
public:
    explicit GridFocusReturn(MainFrame& frame) : m_frame(frame) {}
    ~GridFocusReturn() { m_frame.FocusGrid(); }
    GridFocusReturn(const GridFocusReturn&) = delete;
    GridFocusReturn& operator=(const GridFocusReturn&) = delete;

private:
    MainFrame& m_frame;
};

}  // namespace qv
