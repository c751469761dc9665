// Where the user names the game folders, the backup policy and the display options. The dialog
// checks only that the Docking Station folder holds machine.cfg; a refusal keeps it open.
#pragma once

#include <wx/dialog.h>

#include "base/fs.h"

class wxTextCtrl;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxStaticText;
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
    // The backup folder, which holds the install records the scan reads, was changed by OK.
    bool BackupFolderChanged() const { return m_backupChanged; }

    wxTextCtrl* m_dsText = nullptr;
    wxTextCtrl* m_c3Text = nullptr;
    wxCheckBox* m_backupCheck = nullptr;
    wxTextCtrl* m_backupText = nullptr;
    wxChoice* m_showInGridChoice = nullptr;
    wxChoice* m_gridSizeChoice = nullptr;
    wxCheckBox* m_scanWarningsCheck = nullptr;
    // Shown while the backup field names another folder than the one whose install records the
    // grid was built from.
    wxStaticText* m_recordsNote = nullptr;

private:
    void UpdateRecordsNote();

    wxWindow* CreateDirectoriesTab(wxNotebook* notebook);
    wxWindow* CreateDisplayTab(wxNotebook* notebook);
    wxWindow* CreatePathsTab(wxNotebook* notebook);
    void OnBrowseDs(wxCommandEvent& event);
    void OnBrowseC3(wxCommandEvent& event);
    void OnBrowseBackup(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    fs::Path m_initialDs;
    fs::Path m_initialC3;
    fs::Path m_initialBackup;
    bool m_initialBackupHasRecords = false;
    bool m_directoriesChanged = false;
    bool m_backupChanged = false;

    wxDECLARE_EVENT_TABLE();
};

// A typed folder made absolute against the working folder; empty stays empty. False when a
// relative folder cannot be resolved.
bool absoluteFolder(const fs::Path& typed, fs::Path& result);

// The same folder written two ways ("a/b" and "a/b/", "a/./b"), compared without the disk.
bool sameFolderText(const fs::Path& a, const fs::Path& b);
// The folder holds install records (a manifest in its "manifests" folder).
bool holdsInstallRecords(const fs::Path& recordsRoot);

// Creates the folder when missing, then opens it with the desktop's opener (no shell).
void openConfigFolder(const fs::Path& folder, wxWindow* parent);

}  // namespace qv
