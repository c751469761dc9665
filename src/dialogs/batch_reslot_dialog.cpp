// The batch reslot dialog's layout and its plan preview.
#include "dialogs/batch_reslot_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "services/settings.h"
#include "dialogs/dialog_helpers.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "services/text_paths.h"

namespace qv {

namespace {

constexpr int ID_TargetGenus = 6900;

}  // namespace

wxBEGIN_EVENT_TABLE(BatchReslotDialog, wxDialog)
    EVT_BUTTON(wxID_OK, BatchReslotDialog::OnOK)
    EVT_CHOICE(ID_TargetGenus, BatchReslotDialog::OnTargetGenusChanged)
wxEND_EVENT_TABLE()

BatchReslotDialog::BatchReslotDialog(MainFrame* mainFrame, Genus genus, std::vector<std::uint8_t> slots)
    : wxDialog(mainFrame, wxID_ANY, "Reslot Multiple Breeds", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_mainFrame(mainFrame),
      m_genus(genus),
      m_slots(std::move(slots)),
      m_targetGenus(genus) {
    // The files are read before any control is made. An exception here leaves the constructor;
    // RunBatchReslotCommand builds the dialog inside ThrownBy and shows the text in a message box.
    m_preview = makeBatchReslotPreview(m_mainFrame->m_slotGrid, m_genus, m_slots, m_mainFrame->m_dsDirs, c3Folders(),
                                       AppSettings::instance().backupDirectory);

    // The controls made with new belong to their parent window, and SetSizer hands over the sizer
    // tree, so nothing here is deleted by hand.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxString heading =
        wxString::Format("Selected breeds in %s slots (%zu)", toWx(genusName(m_genus)), m_slots.size());
    sizer->Add(new wxStaticText(this, wxID_ANY, heading), 0, wxALL, 10);

    m_breedList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(350, 120), 0, nullptr, wxLB_SINGLE);
    // The rows are filled once. UpdatePlan replaces m_preview but leaves this list as it was when
    // the dialog was built.
    for (const std::string& line : m_preview.breedLines) m_breedList->Append(toWx(line));
    std::vector<wxString> wholeLines;
    for (const std::string& line : m_preview.wholeBreedLines) wholeLines.push_back(toWx(line));
    ShowWholeRowOnSelection(m_breedList, std::move(wholeLines));
    sizer->Add(m_breedList, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* grid = new wxFlexGridSizer(2, 10, 10);
    grid->Add(new wxStaticText(this, wxID_ANY, "Target Genus:"), 0, wxALIGN_CENTER_VERTICAL, 0);
    m_targetChoice = new wxChoice(this, ID_TargetGenus, wxDefaultPosition, wxSize(120, -1));
    // Each entry stores genus + 1, so that null client data can mean "no value" instead of genus
    // 0. Genus 2 is kept as 3, and OnTargetGenusChanged takes the 1 off again.
    for (Genus g = 0; g < genus::Count; ++g)
        m_targetChoice->Append(toWx(genusName(g)), reinterpret_cast<void*>(static_cast<std::intptr_t>(g + 1)));
    // SetSelection sends no choice event, so the handler does not run here; m_targetGenus already
    // has the same genus from the initialiser list.
    if (m_genus < genus::Count) m_targetChoice->SetSelection(m_genus);
    grid->Add(m_targetChoice, 0, wxALIGN_CENTER_VERTICAL, 0);
    sizer->Add(grid, 0, wxALL, 10);

    // The summary, the file list and the message start empty. ShowPlan fills them, so it must be
    // called before the dialog is shown.
    m_summaryLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    sizer->Add(m_summaryLabel, 0, wxLEFT | wxRIGHT, 10);

    // The dialog fits itself when the pane opens or closes: GTK's own resize keeps the open height.
    m_filesPane = new wxCollapsiblePane(this, wxID_ANY, "Show all files...", wxDefaultPosition, wxDefaultSize,
                                        wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
    wxWindow* pane = m_filesPane->GetPane();
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(new wxTextCtrl(pane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(380, 200),
                                  wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
                   1, wxEXPAND | wxALL, 5);
    pane->SetSizer(paneSizer);
    m_filesPane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED,
                      [this](wxCollapsiblePaneEvent&) { FitToContents(this, MinimumSize()); });
    sizer->Add(m_filesPane, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    m_messageLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    SetFixedTextColour(m_messageLabel, *wxRED);
    sizer->Add(m_messageLabel, 0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    // The id wxID_OK ties three places together: the event table sends the click to OnOK, and
    // ShowPlan and UpdatePlan find the button by it to enable or disable it. OnOK replaces the
    // standard handler, so a click closes the dialog only where Finish is called.
    auto* reslotAll = new wxButton(this, wxID_OK, "Reslot All");
    buttons->AddButton(reslotAll);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    reslotAll->SetDefault();
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);

    SetSizer(sizer);
}

BatchReslotDialog::~BatchReslotDialog() = default;

const GameDirectories* BatchReslotDialog::c3Folders() const {
    // Null means the c3 folders are not fully named. Otherwise the pointer leads into the main
    // frame, not to a copy, so it must not outlive the frame.
    return MainFrame::NamesRequiredFolders(m_mainFrame->m_c3Dirs) ? &m_mainFrame->m_c3Dirs : nullptr;
}

void BatchReslotDialog::UpdatePlan() {
    const std::optional<std::string> thrown = ThrownBy([&] {
        // When the reading throws, the assignment is not reached and m_preview keeps the earlier
        // plan.
        m_preview = makeBatchReslotPreview(m_mainFrame->m_slotGrid, m_genus, m_slots, m_mainFrame->m_dsDirs,
                                           c3Folders(), AppSettings::instance().backupDirectory);
    });
    // This must come before the failure text: ShowPlan sets the message label and the button
    // itself, and would otherwise wipe the text and perhaps enable the button again.
    ShowPlan();
    if (thrown) {
        // The plan shown is the last one read: nothing may run from it.
        m_messageLabel->SetLabelText(toWx("The selection could not be read again (" + *thrown + ")."));
        if (wxWindow* reslotAll = FindWindow(wxID_OK)) reslotAll->Disable();
        Layout();
    }
}

void BatchReslotDialog::ShowPlan() {
    // Asked of the grid at each call, so the count follows both the chosen genus and slots that
    // have changed since. The summary and the status below use this one number and cannot
    // disagree.
    const std::size_t freeCount = m_mainFrame->m_slotGrid.freeSlots(m_targetGenus).size();
    // SetLabelText shows an "&" as it is, where SetLabel would take it as a mnemonic.
    m_summaryLabel->SetLabelText(
        toWx(batchSummaryText(m_preview.needed.size(), m_targetGenus, freeCount, m_preview.inferred.size())));

    ShowAffectedFiles(m_filesPane, m_preview.files);

    const BatchStatus status = batchStatus(m_preview.needed.size(), freeCount);
    m_messageLabel->SetLabelText(toWx(status.message));
    if (wxWindow* reslotAll = FindWindow(wxID_OK)) reslotAll->Enable(status.canRun);
    // The new texts may need more or less room, so the sizer has to place the controls again.
    Layout();
}

void BatchReslotDialog::OnTargetGenusChanged(wxCommandEvent&) {
    const int selection = m_targetChoice->GetSelection();
    if (selection != wxNOT_FOUND) {
        const auto data = reinterpret_cast<std::intptr_t>(m_targetChoice->GetClientData(selection));
        // Zero leaves the target as it was; subtracting 1 from it would give no valid genus.
        if (data != 0) m_targetGenus = static_cast<Genus>(data - 1);
    }
    ShowPlan();
}

void BatchReslotDialog::Finish(int id) {
    // EndModal may be called only while a modal loop is running. Without one, the result can still
    // be read from the return code.
    if (IsModal())
        EndModal(id);
    else
        SetReturnCode(id);
}

}  // namespace qv
