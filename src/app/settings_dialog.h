// Where the user names the game folders, the backup policy and the display options. The dialog
// checks only that the Docking Station folder holds machine.cfg; a refusal keeps it open.
#pragma once

#include <wx/dialog.h>

#include "base/fs.h"

class wxTextCtrl;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxWindow;

namespace qv {

enum SettingsDialogId {
    ID_BrowseDs = 6300,
    ID_BrowseC3 = 6301,
    ID_BrowseBackup = 6302,
    ID_BackupCheck = 6303,
    ID_ShowInGrid = 6304,
};

class SettingsDialog : public wxDialog {
public:
    explicit SettingsDialog(wxWindow* parent);

    // OK's work without closing: validates, stores into the settings and saves. False keeps the
    // dialog open (the reason has been shown).
    bool ValidateAndSave();
    bool DirectoriesChanged() const { return m_directoriesChanged; }

    wxTextCtrl* m_dsText = nullptr;
    wxTextCtrl* m_c3Text = nullptr;
    wxCheckBox* m_backupCheck = nullptr;
    wxTextCtrl* m_backupText = nullptr;
    wxChoice* m_showInGridChoice = nullptr;
    wxChoice* m_gridSizeChoice = nullptr;
    wxCheckBox* m_scanWarningsCheck = nullptr;

private:
    wxWindow* CreateDirectoriesTab(wxNotebook* notebook);
    wxWindow* CreateDisplayTab(wxNotebook* notebook);
    wxWindow* CreatePathsTab(wxNotebook* notebook);
    void OnBrowseDs(wxCommandEvent& event);
    void OnBrowseC3(wxCommandEvent& event);
    void OnBrowseBackup(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    fs::Path m_initialDs;
    fs::Path m_initialC3;
    bool m_directoriesChanged = false;

    wxDECLARE_EVENT_TABLE();
};

// A typed folder made absolute against the working folder; empty stays empty. False when a
// relative folder cannot be resolved.
bool absoluteFolder(const fs::Path& typed, fs::Path& result);

// Creates the folder when missing, then opens it with the desktop's opener (no shell).
void openConfigFolder(const fs::Path& folder, wxWindow* parent);

}  // namespace qv
