// The install dialog's "Install" button: checks the rows and My Agents, runs one installer and
// reports the result. Every refusal and failure leaves the dialog open with the user's choices.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <set>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/install_dialog.h"
#include "dialogs/install_texts.h"
#include "dialogs/install_wx.h"
#include "formats/breed_file_name.h"
#include "install/breed_installer.h"
#include "install/my_agents_conflicts.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

const wxColour kNote(160, 80, 0);

// Returns void so that a handler can show the message and leave in one statement, as in "return
// refuse(...)".
void refuse(const std::string& text) { wxMessageBox(toWx(text), "Error", wxOK | wxICON_ERROR); }

// Adds one coloured paragraph, wrapped at 420 pixels so that a long note grows downwards instead
// of widening the report.
void addWrappedText(wxWindow* parent, wxSizer* sizer, const std::string& text, const wxColour& colour) {
    auto* label = new wxStaticText(parent, wxID_ANY, wxLabel(text));
    SetFixedTextColour(label, colour);
    WrapLabel(label, 420);
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

// Adds a folded, read-only list. A proportion of 1 lets the pane take spare height when the window
// grows, while 0 keeps its own height. The pane is returned so that the caller can bind the refit
// to it.
wxCollapsiblePane* addListPane(wxWindow* parent, wxSizer* sizer, const char* title, const std::string& text,
                               const wxSize& size, int proportion) {
    auto* pane = new wxCollapsiblePane(parent, wxID_ANY, title);
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(new wxTextCtrl(pane->GetPane(), wxID_ANY, toWx(text), wxDefaultPosition, size,
                                  wxTE_READONLY | wxTE_MULTILINE | wxHSCROLL),
                   1, wxEXPAND | wxALL, 5);
    pane->GetPane()->SetSizer(paneSizer);
    sizer->Add(pane, proportion, wxEXPAND | wxLEFT | wxRIGHT, 10);
    return pane;
}

}  // namespace

// EndModal may be called only while a modal loop runs; outside one, just the return code is
// recorded.
void InstallDialog::Finish() {
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        SetReturnCode(wxID_OK);
    }
}

// Works through the checks in order: rows, unreadable records, My Agents conflicts, then one
// installer. The event is not skipped, so wxDialog's own handling of wxID_OK does not close the
// window, and an early return leaves the dialog open. Only Finish, reached after a success, ends
// it.
void InstallDialog::OnInstall(wxCommandEvent&) {
    if (!m_package.ok) return;
    if (m_rows.empty()) return refuse("No destination slots could be assigned.");
    // Holds the destinations taken so far as stored pairs. If two rows both give {1, 4}, the
    // second insert reports false and the install is refused, since two source slots cannot share
    // one target.
    std::set<std::pair<int, int>> chosen;
    for (const InstallTargetRow& row : m_rows) {
        // Passive rows have no choices and no target, so there is nothing to check in them.
        if (!row.active) continue;
        const std::string source = slotReference(row.source.genus, row.source.slot);
        const int gi = row.genusChoice ? row.genusChoice->GetSelection() : wxNOT_FOUND;
        if (gi == wxNOT_FOUND) return refuse("Select a target genus for " + source + ".");
        const int si = row.slotChoice ? row.slotChoice->GetSelection() : wxNOT_FOUND;
        if (si == wxNOT_FOUND) return refuse("Select a target slot for " + source + ".");
        const int g = clientInt(row.genusChoice->GetClientData(static_cast<unsigned>(gi)));
        const int s = clientInt(row.slotChoice->GetClientData(static_cast<unsigned>(si)));
        // Stored values are one higher than the real genus and slot, as selectedTarget undoes with
        // its "- 1", so 0 can only mean an entry that carries no value.
        if (g == 0 || s == 0) return;
        if (!chosen.insert({g, s}).second) return refuse("Choose a different destination for each source slot.");
    }
    const bool agentOnly = m_isPray && AgentOnlySelected();
    const std::vector<GenusSlotMapping> mappings = GetTargetMappings();
    // The loop above passes without a complaint when every row is passive, so an empty mapping
    // list still has to be caught here.
    if (mappings.empty()) return refuse("No destination slots could be assigned.");

    const AppSettings& settings = AppSettings::instance();
    const BackupPolicy backup{settings.backupDirectory, settings.backupEnabled};
    const GameDirectories& ds = m_mainFrame->m_dsDirs;
    SlotGrid& grid = m_mainFrame->m_slotGrid;
    // Said before the user is asked about My Agents, not after the install refused. Both checks read
    // files; what they throw ends the install before anything is written.
    std::string refusal;
    MyAgentsConflict conflict;
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            refusal = unreadableRecordRefusal(backup, mappings);
            // With an unreadable record the install is refused anyway, so the conflict check is
            // skipped and conflict keeps its default state.
            if (!refusal.empty()) return;
            conflict = m_isPray ? checkMyAgentsConflict(m_sourcePath, ds, grid, mappings, backup)
                                : checkMyAgentsConflicts(m_workFolder, ds, grid, mappings, backup);
        }))
        return refuse("The install stopped before it began (" + *thrown + "). Nothing was installed.");
    // The reason is put into an InstallResult so that it gets the same wording as a failure
    // reported by the installer itself, in the form that fits the chosen mode.
    if (!refusal.empty()) {
        InstallResult refused;
        refused.message = std::move(refusal);
        return refuse(agentOnly ? agentOnlyFailedText(refused) : installFailedText(refused));
    }
    // Only an agent that belongs to the targets may be replaced, and only after a "Yes"; "No" is
    // the default button. An agent of the same breed for other slots, or an unrelated one, ends
    // the install with an explanation and no choice.
    if (conflict.exists) {
        if (conflict.ownedByTarget) {
            // Backups need both the switch and a directory: enabled with an empty path still
            // counts as not working, and the question is worded accordingly.
            const bool backupsWork = !settings.backupDirectory.empty() && settings.backupEnabled;
            const int answer = wxMessageBox(toWx(replaceAgentQuestion(conflict, backupsWork)),
                                            "Replace This Breed's Agent?", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
            if (answer != wxYES) return;
        } else {
            const std::string text =
                conflict.ownedByBreed ? eggAgentConflictText(conflict, mappings) : unrelatedAgentConflictText(conflict);
            wxMessageBox(toWx(text), "Agent File Conflict", wxOK | wxICON_ERROR);
            return;
        }
    }

    const GameDirectories* c3 = CreaturesThreeConfigured() ? &m_mainFrame->m_c3Dirs : nullptr;
    // This path passes on no creature option and no version choices; it installs from the source
    // file alone and has its own report.
    if (agentOnly) {
        ReportAgentOnly(BreedInstaller::installAgentOnly(m_sourcePath, ds, c3, backup, grid, mappings));
        return;
    }
    // The checkbox is null when the package has no creature files or the folder is unknown, so it
    // is tested before its value is read.
    const bool copyCreatures =
        m_copyCreaturesCheck && m_copyCreaturesCheck->GetValue() && !ds.exportedCreatures.empty();
    // A ZIP or a folder was prepared when the dialog opened.
    const InstallResult result =
        m_isPray ? BreedInstaller::installFromPray(m_sourcePath, ds, c3, backup, grid, mappings, {}, copyCreatures)
                 : BreedInstaller::installFromPrepared(*m_preparedSource, m_isZip, ds, c3, backup, grid, mappings, {},
                                                       m_package.variantGroups, m_sourcePath, copyCreatures);
    ReportFullInstall(result);
}

// On failure shows the reason and returns, leaving the install dialog open for another try. On
// success shows a report with the summary, the warnings, any renamed genomes and the two file
// lists, then closes the install dialog.
void InstallDialog::ReportFullInstall(const InstallResult& result) {
    if (!result.success) {
        refuse(installFailedText(result));
        return;
    }
    wxDialog report(this, wxID_ANY, "Install Complete", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&report, wxID_ANY, toWx(installSummaryText(result))), 0, wxALL, 10);
    for (const std::string& note : result.warnings) addWrappedText(&report, sizer, note, kNote);
    if (!result.renamedGenomes.empty()) addWrappedText(&report, sizer, genomeRenamesText(result), kNote);
    // An opened list refits the report, within the screen, rather than squeezing what is above it.
    const auto refitOnToggle = [&report](wxCollapsiblePane* pane) {
        // Capturing the report by reference is sound because it lives on this function's stack
        // until after ShowModal returns, and the panes that hold the handler are its own children.
        pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED,
                   [&report](wxCollapsiblePaneEvent&) { FitToContents(&report, wxSize(300, 150)); });
    };
    if (!result.skippedFiles.empty()) {
        addWrappedText(&report, sizer, skippedFilesSentence(result.skippedFiles.size()), wxColour(100, 100, 100));
        refitOnToggle(addListPane(&report, sizer, "Show skipped files...", skippedFilesList(result.skippedFiles),
                                  wxSize(400, 120), 0));
    }
    // Proportion 1, unlike the skipped list above, so extra height goes to this list when the user
    // enlarges the report.
    if (!result.installedFiles.empty())
        refitOnToggle(addListPane(&report, sizer, "Show installed files...",
                                  installedFilesList(result.installedFiles), wxSize(400, 200), 1));
    sizer->Add(report.CreateStdDialogButtonSizer(wxOK), 0, wxALIGN_CENTER | wxALL, 10);
    report.SetSizer(sizer);
    FitToContents(&report, wxSize(300, 150));
    report.CentreOnParent();
    report.ShowModal();
    // Runs after the report is closed, because the install dialog is the report's parent and must
    // outlast it.
    Finish();
}

// The counterpart of ReportFullInstall for the agent-only mode: a plain message box is enough, as
// there are no file lists to unfold. Failure likewise keeps the dialog open.
void InstallDialog::ReportAgentOnly(const InstallResult& result) {
    if (!result.success) {
        refuse(agentOnlyFailedText(result));
        return;
    }
    wxMessageBox(toWx(agentOnlySucceededText(result)), "Success", wxOK | wxICON_INFORMATION);
    Finish();
}

}  // namespace qv
