/*
 * Edits the shared AppSettings in a dialog and then brings the main window into line with the
 * result. The constructor builds three tabs, copies the settings into their controls and remembers
 * the folders it started from. OK runs ValidateAndSave, which changes no setting until the folders
 * have passed its checks, and which notes whether the game folders or the backup folder changed.
 * After the dialog closes, RunSettingsDialog uses those two answers to choose between loading,
 * scanning and repainting, and puts the old game folders back when new ones cannot be loaded.
 */
#include "app/settings_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/external_command.h"
#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/settings_save.h"
#include "app/text_colours.h"
#include "records/install_manifest.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

// Cancel needs no entry, because wxDialog itself closes on wxID_CANCEL and nothing is written to
// the settings before OK. The OK entry replaces the default handling, so OnOK has to end the
// dialog itself.
wxBEGIN_EVENT_TABLE(SettingsDialog, wxDialog)
    EVT_BUTTON(ID_BrowseDs, SettingsDialog::OnBrowseDs)
    EVT_BUTTON(ID_BrowseC3, SettingsDialog::OnBrowseC3)
    EVT_BUTTON(ID_BrowseBackup, SettingsDialog::OnBrowseBackup)
    EVT_BUTTON(wxID_OK, SettingsDialog::OnOK)
wxEND_EVENT_TABLE()

namespace {

wxScrolledWindow* newPage(wxNotebook* notebook) {
    auto* page = new wxScrolledWindow(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    page->SetScrollRate(5, 5);
    // Set at once, because newBox adds its boxes to the page's sizer and would find none
    // otherwise.
    page->SetSizer(new wxBoxSizer(wxVERTICAL));
    return page;
}

// Controls placed in the returned box are created with its GetStaticBox() as their parent, as the
// tabs below do.
wxStaticBoxSizer* newBox(wxWindow* page, const wxString& label) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, page, label);
    page->GetSizer()->Add(box, 0, wxALL | wxEXPAND, 10);
    return box;
}

wxStaticText* wrappedText(wxWindow* parent, const wxString& text, int width) {
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->Wrap(width);
    return label;
}

}  // namespace

SettingsDialog::SettingsDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Settings", wxDefaultPosition, wxSize(650, 550),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog") {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(this, wxID_ANY);
    // The three Create functions assign the member controls, so they must run before the settings
    // are copied in further down.
    notebook->AddPage(CreateDirectoriesTab(notebook), "Directories");
    notebook->AddPage(CreateDisplayTab(notebook), "Display");
    notebook->AddPage(CreatePathsTab(notebook), "Paths");
    sizer->Add(notebook, 1, wxALL | wxEXPAND, 10);
    sizer->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
               wxLEFT | wxRIGHT | wxEXPAND, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    ok->SetDefault();
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(sizer);

    const AppSettings& s = AppSettings::instance();
    m_dsText->SetValue(pathToWx(s.dsDirectory));
    m_c3Text->SetValue(pathToWx(s.c3Directory));
    // Setting the text raises wxEVT_TEXT, so UpdateRecordsNote already runs here, before the
    // initial folder is stored. The call at the end of the constructor gives the note its proper
    // state.
    m_backupText->SetValue(pathToWx(s.backupDirectory));
    m_backupCheck->SetValue(s.backupEnabled);
    m_showInGridChoice->SetSelection(s.showNameInGrid ? 0 : 1);
    m_gridSizeChoice->SetSelection(s.gridCellSize);
    m_scanWarningsCheck->SetValue(s.showScanWarnings);
    m_initialDs = s.dsDirectory;
    m_initialC3 = s.c3Directory;
    m_initialBackup = s.backupDirectory;
    // Looked up on disk once and kept, so that typing in the backup field only compares text.
    m_initialBackupHasRecords = holdsInstallRecords(m_initialBackup);
    UpdateRecordsNote();
}

// The note shows while the old backup folder holds install records and the field names a different
// folder. Typing the old path again hides it.
void SettingsDialog::UpdateRecordsNote() {
    if (!m_recordsNote) return;
    const bool show = m_initialBackupHasRecords && !sameFolderText(toPath(m_backupText->GetValue()), m_initialBackup);
    // This runs on every change of the text, so the layout is redone only when the note appears or
    // disappears.
    if (show == m_recordsNote->IsShown()) return;
    m_recordsNote->Show(show);
    Layout();
}

// Compares the spelling of the paths without touching the disk. "/b/Backups/" and
// "/b/x/../Backups" both equal "/b/Backups", but a symbolic link to that folder counts as a
// different one.
bool sameFolderText(const fs::Path& a, const fs::Path& b) {
    const auto plain = [](const fs::Path& p) {
        fs::Path n = p.lexically_normal();
        // A trailing slash leaves an empty file name, and parent_path then removes only the slash.
        // The root has no relative part and is kept as it is.
        return !n.has_filename() && n.has_relative_path() ? n.parent_path() : n;
    };
    return plain(a) == plain(b);
}

bool holdsInstallRecords(const fs::Path& recordsRoot) {
    // An empty root would turn the test below into one for "manifests" in the working directory.
    if (recordsRoot.empty()) return false;
    std::error_code ec;
    if (!fs::status(recordsRoot / "manifests", ec).isDirectory()) return false;
    return !listManifests(recordsRoot).empty();
}

wxWindow* SettingsDialog::CreateDirectoriesTab(wxNotebook* notebook) {
    wxScrolledWindow* page = newPage(notebook);
    // The control is handed back through a reference to the member pointer, so each call also sets
    // m_dsText, m_c3Text or m_backupText. The button's id decides which browse handler the event
    // table calls.
    const auto folderRow = [page](wxStaticBoxSizer* box, wxTextCtrl*& text, int width, int browseId,
                                  const wxString& label) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        if (!label.empty()) {
            row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        }
        text = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(width, -1));
        // Proportion 1 gives the field the spare width when the dialog grows; the button keeps its
        // size.
        row->Add(text, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
        row->Add(new wxButton(box->GetStaticBox(), browseId, "Browse..."), 0, wxALIGN_CENTER_VERTICAL);
        box->Add(row, 0, wxALL | wxEXPAND, 5);
    };

    wxStaticBoxSizer* ds = newBox(page, "Docking Station Directory");
    ds->Add(new wxStaticText(ds->GetStaticBox(), wxID_ANY, "Choose the folder containing Docking Station's machine.cfg."),
            0, wxALL, 5);
    folderRow(ds, m_dsText, 400, ID_BrowseDs, wxEmptyString);

    wxStaticBoxSizer* c3 = newBox(page, "Creatures 3 Directory (Optional)");
    c3->Add(new wxStaticText(c3->GetStaticBox(), wxID_ANY,
                             "Choose your Creatures 3 folder, or leave this blank to use the\nlocation in Docking "
                             "Station's machine.cfg."),
            0, wxALL, 5);
    folderRow(c3, m_c3Text, 400, ID_BrowseC3, wxEmptyString);

    wxStaticBoxSizer* backup = newBox(page, "Backup Settings");
    m_backupCheck = new wxCheckBox(backup->GetStaticBox(), ID_BackupCheck,
                                   "Keep backups when installing, reslotting, or deleting breeds");
    backup->Add(m_backupCheck, 0, wxALL, 5);
    folderRow(backup, m_backupText, 350, ID_BrowseBackup, "Backup directory:");
    m_recordsNote = new wxStaticText(backup->GetStaticBox(), wxID_ANY, "Install records in the old folder will no longer be used");
    SetFixedTextColour(m_recordsNote, wxColour(150, 90, 0));
    m_recordsNote->Hide();
    backup->Add(m_recordsNote, 0, wxALL, 5);
    // Catches typed text as well as values set by the Browse buttons, since SetValue raises the
    // same event. Skip lets the control's other handlers see it too.
    m_backupText->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        UpdateRecordsNote();
        event.Skip();
    });
    return page;
}

wxWindow* SettingsDialog::CreateDisplayTab(wxNotebook* notebook) {
    wxScrolledWindow* page = newPage(notebook);
    wxStaticBoxSizer* box = newBox(page, "Display Settings");
    wxWindow* parent = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(parent, wxID_ANY, "Show in grid:"), 0, wxALIGN_CENTER_VERTICAL);
    // The order matters: index 0 stands for showNameInGrid being true, both when the dialog is
    // filled and when it is saved.
    const wxString showItems[] = {"Breed Name", "Breed Slot"};
    m_showInGridChoice = new wxChoice(parent, ID_ShowInGrid, wxDefaultPosition, wxSize(120, -1), 2, showItems);
    WidenToItems(m_showInGridChoice, 120);
    grid->Add(m_showInGridChoice, 0);
    grid->Add(new wxStaticText(parent, wxID_ANY, "Grid size:"), 0, wxALIGN_CENTER_VERTICAL);
    // The selected index, 0 to 2, is stored directly as gridCellSize, so reordering these items
    // would change what a saved setting means.
    const wxString sizeItems[] = {"Small", "Medium", "Large"};
    m_gridSizeChoice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(120, -1), 3, sizeItems);
    WidenToItems(m_gridSizeChoice, 120);
    grid->Add(m_gridSizeChoice, 0);
    box->Add(grid, 0, wxALL | wxEXPAND, 5);
    m_scanWarningsCheck = new wxCheckBox(parent, wxID_ANY, "Show a dialog when a scan finds warnings");
    box->Add(m_scanWarningsCheck, 0, wxALL, 5);
    return page;
}

wxWindow* SettingsDialog::CreatePathsTab(wxNotebook* notebook) {
    wxScrolledWindow* page = newPage(notebook);
    page->GetSizer()->Add(wrappedText(page, "Location of Quorvane's configuration file (config.ini).", 500), 0,
                          wxALL, 10);
    wxStaticBoxSizer* box = newBox(page, "Application Paths");
    wxWindow* parent = box->GetStaticBox();
    auto* heading = new wxStaticText(parent, wxID_ANY, "Configuration Directory");
    heading->SetFont(heading->GetFont().Bold());
    // Measured again in the bold font: the width taken at creation was the regular one.
    heading->SetMinSize(heading->GetTextExtent(heading->GetLabel()));
    box->Add(heading, 0, wxALL, 5);

    const fs::Path folder = xdgProductDirectory("XDG_CONFIG_HOME", ".config");
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // A path is data: an "&" in it is shown, not taken as a mnemonic.
    auto* path = new wxStaticText(parent, wxID_ANY, wxControl::EscapeMnemonics(pathToWx(folder)), wxDefaultPosition,
                                  wxSize(100, -1), wxST_ELLIPSIZE_MIDDLE);
    // Background and text colour are set as a pair, so the path stays readable in a dark theme as
    // well as a light one.
    path->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    path->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    // The label asks for only 100 pixels and is stretched by the sizer, so a long path is
    // shortened in the middle and does not widen the page.
    row->Add(path, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    auto* open = new wxButton(parent, wxID_ANY, "Open", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    open->SetToolTip("Open the configuration folder");
    // The folder is captured by value, because the click comes long after this function has
    // returned.
    open->Bind(wxEVT_BUTTON, [folder, page](wxCommandEvent&) { openConfigFolder(folder, page); });
    row->Add(open, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(row, 0, wxALL | wxEXPAND, 5);

    auto* note = wrappedText(page, "config.ini stores application settings, window positions, and custom breed names.",
                             500);
    SetFixedTextColour(note, wxColour(96, 96, 96));
    page->GetSizer()->Add(note, 0, wxALL, 10);
    return page;
}

void SettingsDialog::OnBrowseDs(wxCommandEvent&) {
    // The user picks the file but the setting is its folder: choosing "/g/DS/machine.cfg" stores
    // "/g/DS".
    wxFileDialog chooser(this, "Select machine.cfg", wxEmptyString, "machine.cfg",
                         "Config Files (machine.cfg)|machine.cfg|All Files (*.*)|*.*", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                         wxDefaultPosition, wxDefaultSize, "filedlg");
    if (chooser.ShowModal() != wxID_OK) return;
    const fs::Path folder = toPath(chooser.GetPath()).parent_path();
    m_dsText->SetValue(pathToWx(folder));
    // Only an empty backup field gets a suggestion, here "/g/DS/Backups", so a folder entered
    // earlier is kept.
    if (m_backupText->GetValue().empty()) m_backupText->SetValue(pathToWx(folder / "Backups"));
}

void SettingsDialog::OnBrowseC3(wxCommandEvent&) {
    wxDirDialog chooser(this, "Select Creatures 3 Directory", wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST,
                        wxDefaultPosition, wxDefaultSize, "wxDirCtrl");
    if (chooser.ShowModal() == wxID_OK) m_c3Text->SetValue(chooser.GetPath());
}

void SettingsDialog::OnBrowseBackup(wxCommandEvent&) {
    // Unlike the Creatures 3 chooser, this one does not insist on an existing folder, since a
    // backup folder may be new.
    wxDirDialog chooser(this, "Select Backup Directory", wxEmptyString, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                        wxDefaultSize, "wxDirCtrl");
    if (chooser.ShowModal() == wxID_OK) m_backupText->SetValue(chooser.GetPath());
}

// Accepts an empty path unchanged and leaves it to the caller to decide whether a folder is
// required. A relative path is resolved against the working directory: "games/DS" typed with
// "/home/u" current becomes "/home/u/games/DS". Returns false when that fails, and result is then
// not to be used.
bool absoluteFolder(const fs::Path& typed, fs::Path& result) {
    if (typed.empty() || typed.is_absolute()) {
        result = typed;
        return true;
    }
    std::error_code ec;
    result = fs::weaklyCanonical(typed, ec);
    return !ec && result.is_absolute();
}

bool SettingsDialog::ValidateAndSave() {
    // Folders are stored absolute: a relative one would name another folder from another start folder.
    fs::Path ds, c3, backup;
    // Each pair joins a field to the local path it fills. The first field that cannot be made
    // absolute ends the check, with the settings still untouched and the dialog open.
    for (auto [text, out] : {std::pair{m_dsText, &ds}, std::pair{m_c3Text, &c3}, std::pair{m_backupText, &backup}}) {
        if (!absoluteFolder(toPath(text->GetValue()), *out)) {
            wxMessageBox("Enter the full path of the folder:\n" + text->GetValue(), "Cannot Use This Folder",
                         wxOK | wxICON_WARNING);
            return false;
        }
    }
    // Only this folder is required; empty Creatures 3 and backup fields are accepted.
    if (ds.empty()) {
        wxMessageBox("Select a Docking Station directory.", "Docking Station Folder Required", wxOK | wxICON_WARNING);
        return false;
    }
    if (!fs::exists(ds / "machine.cfg")) {
        wxMessageBox("The selected directory does not contain a readable machine.cfg.", "Cannot Use This Folder",
                     wxOK | wxICON_WARNING);
        return false;
    }
    AppSettings& s = AppSettings::instance();
    // The game folders are compared as exact paths, so a different spelling may cost one more load
    // and scan. The backup comparison ignores such differences, as the records note does.
    m_directoriesChanged = ds != m_initialDs || c3 != m_initialC3;
    m_backupChanged = !sameFolderText(backup, m_initialBackup);
    s.dsDirectory = ds;
    s.c3Directory = c3;
    s.backupEnabled = m_backupCheck->GetValue();
    s.backupDirectory = backup;
    s.showNameInGrid = m_showInGridChoice->GetSelection() == 0;
    s.gridCellSize = m_gridSizeChoice->GetSelection();
    s.showScanWarnings = m_scanWarningsCheck->GetValue();
    saveSettings(this);
    return true;
}

void SettingsDialog::OnOK(wxCommandEvent&) {
    // After a refused entry the dialog stays open with everything typed still in it.
    if (ValidateAndSave()) EndModal(wxID_OK);
}

void openConfigFolder(const fs::Path& folder, wxWindow* parent) {
    std::error_code ec;
    // The folder may not exist yet, so it is created first to give the file manager something to
    // open.
    if (!fs::exists(folder)) {
        fs::createDirectories(folder, ec);
        if (ec) {
            wxMessageBox(wxString::Format("Could not create directory:\n%s\n\nError: %s", pathToWx(folder),
                                          toWx(ec.message())),
                         "Error", wxOK | wxICON_ERROR, parent);
            return;
        }
    }
    if (!startExternalCommand({"xdg-open", folder.native()})) {
        wxMessageBox(wxString::Format("Could not open the folder:\n%s\n\nxdg-open could not be started.",
                                      pathToWx(folder)),
                     "Error", wxOK | wxICON_ERROR, parent);
    }
}

void MainFrame::RunSettingsDialog() {
    // Declared before the dialog and so destroyed after it: the grid gets the keyboard back once
    // the dialog is gone, on the cancelled path too.
    const GridFocusReturn focus(*this);
    AppSettings& settings = AppSettings::instance();
    // Copied before the dialog runs, because OK overwrites both settings.
    const fs::Path oldDs = settings.dsDirectory;
    const fs::Path oldC3 = settings.c3Directory;
    SettingsDialog dialog(this);
    dialog.Centre(wxBOTH);
    KeepOnScreen(&dialog);  // its pages scroll, so a small screen takes a smaller dialog
    if (dialog.ShowModal() != wxID_OK) return;
    bool scan = false;
    if (dialog.DirectoriesChanged() || !m_gridScanned) {
        // A grid that holds no scan (a failed start-up or scan) is loaded and scanned now too.
        scan = LoadGameDirectories();
        // If the load fails with unchanged folders, as on a retry after a failed start-up, there
        // is nothing to put back.
        if (!scan && dialog.DirectoriesChanged()) {
            // The window goes on with the folders it has, so config.ini and the status bar name
            // those too; the load has said why.
            settings.dsDirectory = oldDs;
            settings.c3Directory = oldC3;
            saveSettings(this);
            wxMessageBox(oldDs.empty() ? wxString("The game folders were not changed.")
                                       : "The game folders were not changed. Quorvane still uses:\n\n" + pathToWx(oldDs),
                         "Settings", wxOK | wxICON_WARNING);
        }
    }
    // The grid's install records were read from the old backup folder.
    if (!scan && dialog.BackupFolderChanged() && m_gridScanned) scan = true;
    // Two separate reasons lead here. If a new game folder fails to load but the backup folder was
    // changed as well, the old game folders are scanned again with the new backup folder.
    if (scan) {
        ScanBreeds();
    } else {
        // Without a scan, the repaint is what makes a new cell size or name choice visible.
        RefreshGrids();
    }
    // Without a scan, nothing before this has updated the bar, and the backup text may have
    // changed between on and off.
    UpdateStatusBar();
}

}  // namespace qv
