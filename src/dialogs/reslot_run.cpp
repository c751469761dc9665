// The reslot dialog's "Reslot" button: the checks of the choices, the saved-world confirmation,
// the reslot itself and its report.
#include <wx/busyinfo.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <optional>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/delete_affected_creatures.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/reslot_dialog.h"
#include "dialogs/reslot_report.h"
#include "formats/saved_world_scan.h"
#include "reslot/breed_reslotter.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

ReslotRowChoice choiceOf(const ReslotRow& row) {
    ReslotRowChoice choice;
    choice.sourceGenus = row.sourceGenus;
    choice.sourceSlot = row.sourceSlot;
    const int g = row.genusChoice->GetSelection();
    const int s = row.slotChoice->GetSelection();
    choice.genusChosen = g != wxNOT_FOUND;
    choice.slotChosen = s != wxNOT_FOUND;
    // wxNOT_FOUND is -1, which the cast to unsigned would turn into a huge index, so the item data
    // is read only for a real selection. Otherwise genusData and slotData keep their 0.
    if (choice.genusChosen)
        choice.genusData = reinterpret_cast<long>(row.genusChoice->GetClientData(static_cast<unsigned>(g)));
    if (choice.slotChosen)
        choice.slotData = reinterpret_cast<long>(row.slotChoice->GetClientData(static_cast<unsigned>(s)));
    return choice;
}

}  // namespace

// The dialog closes only after a successful reslot. After a refusal, a cancelled confirmation or a
// failure it stays open with the choices still in place.
void ReslotDialog::OnOK(wxCommandEvent&) {
    if (RunReslot()) EndModal(wxID_OK);
}

// Goes from the checks of the rows to the world scan, the confirmation and finally the reslot.
// Each step uses what the one before produced, and the first that fails returns false. True means
// that the reslot succeeded and its report has been closed.
bool ReslotDialog::RunReslot() {
    if (m_rows.empty()) return false;
    std::vector<ReslotRowChoice> choices;
    for (const ReslotRow& row : m_rows) choices.push_back(choiceOf(row));
    const ReslotRowCheck check = checkReslotRows(choices);
    if (!check.proceed) {
        // An empty message is a deliberate silent stop, so no box is shown for it.
        if (!check.message.empty()) wxMessageBox(toWx(check.message), "Error", wxOK | wxICON_ERROR);
        return false;
    }
    const std::vector<GenusSlotMapping> mappings = GetMappings();
    if (mappings.empty()) {
        wxMessageBox("No slots to remap.", "Error", wxOK | wxICON_ERROR);
        return false;
    }
    // Mappings can exist while none of them moves a slot. That is reported as information rather
    // than as an error, and it ends the run before the worlds are scanned.
    const std::vector<SlotKey> moved = movedSources(mappings);
    if (moved.empty()) {
        wxMessageBox("Nothing to move.", "Nothing to do", wxOK | wxICON_INFORMATION);
        return false;
    }

    const AppSettings& s = AppSettings::instance();
    // Null stands for an installation without its required folders. The pointer refers to the main
    // frame's own member, which therefore has to stay in place until reslotBreed returns; the scan
    // gets a copy in an optional instead.
    const GameDirectories* c3 =
        MainFrame::NamesRequiredFolders(m_mainFrame->m_c3Dirs) ? &m_mainFrame->m_c3Dirs : nullptr;
    const std::optional<GameDirectories> c3Worlds = c3 ? std::optional<GameDirectories>(*c3) : std::nullopt;
    GenomeSourceScan worlds;
    // `worlds` is declared outside the lambda so that the scan's result outlives it. An exception
    // comes back as text and ends the run here, before reslotBreed is called, which is why the
    // message can say that the breed is still in its original slot.
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            worlds = scanWorldGenomes(m_mainFrame->m_dsDirs, c3Worlds, s.dsDirectory, s.c3Directory,
                                      m_mainFrame->UserWorldFolders());
        })) {
        wxMessageBox(toWx(reslotStoppedBeforeRunText(*thrown, false)), "Error", wxOK | wxICON_ERROR);
        return false;
    }
    // m_updateWorldGenomes goes in by address here and by value to reslotBreed below. The
    // confirmation therefore has to come first, since the value it leaves there is the one the
    // reslot uses.
    if (!ConfirmAffectedCreatures(this, worlds, moved, ConfirmMode::Reslot, &m_updateWorldGenomes, s.backupEnabled,
                                  nullptr))
        return false;

    const BackupPolicy backup{s.backupDirectory, s.backupEnabled};
    ReslotResult result;
    {
        // Both objects undo their effect when destroyed. The inner scope ends them before a
        // message box or the report opens; otherwise the hourglass and the notice would still be
        // showing behind it.
        wxBusyCursor cursor(wxHOURGLASS_CURSOR);
        wxBusyInfo notice(wxBusyInfoFlags().Parent(this).Text("Reslotting breed..."));
        result = BreedReslotter::reslotBreed(m_slot, m_genus, mappings, m_mainFrame->m_dsDirs, c3, backup,
                                             m_mainFrame->m_slotGrid, ProgressCallback{}, m_updateWorldGenomes);
    }
    if (!result.success) {
        wxMessageBox(toWx(reslotFailureText(result)), "Error", wxOK | wxICON_ERROR);
        return false;
    }
    ShowReslotComplete(this, result);
    return true;
}

void ShowReslotComplete(wxWindow* parent, const ReslotResult& result) {
    // The dialog lives on the stack and destroys its child windows with itself. ShowModal blocks
    // until it is closed, so the reference to `dialog` captured by the pane's handler below stays
    // valid for as long as the handler can run.
    wxDialog dialog(parent, wxID_ANY, "Reslot Complete", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, toWx(reslotCompletionSummary(result))), 0, wxALL, 10);
    AddReslotWarningsLabel(&dialog, sizer, result.warnings);
    auto* restart = new wxStaticText(&dialog, wxID_ANY, "Restart Creatures before using this breed.");
    SetFixedTextColour(restart, *wxRED);
    sizer->Add(restart, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    if (!result.movedFiles.empty()) {
        auto* pane = new wxCollapsiblePane(&dialog, wxID_ANY, "Show renamed files...");
        auto* paneSizer = new wxBoxSizer(wxVERTICAL);
        // The content of a wxCollapsiblePane belongs to the window from GetPane(), so both the
        // text control and the sizer are attached to that window and not to the pane itself.
        paneSizer->Add(new wxTextCtrl(pane->GetPane(), wxID_ANY, toWx(renamedFilesText(result)), wxDefaultPosition,
                                      wxSize(400, 200), wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
                       1, wxEXPAND | wxALL, 5);
        pane->GetPane()->SetSizer(paneSizer);
        // Opening or closing the pane changes the room its content needs, so the dialog is fitted
        // again each time.
        pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED,
                   [&dialog](wxCollapsiblePaneEvent&) { FitToContents(&dialog, wxSize(300, 150)); });
        sizer->Add(pane, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    }
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_CENTER, 10);
    dialog.SetSizer(sizer);
    // Fitting needs the finished layout, so it comes after SetSizer, and centring comes last
    // because it depends on the final size.
    FitToContents(&dialog, wxSize(300, 150));
    dialog.Centre(wxBOTH);
    dialog.ShowModal();
}

}  // namespace qv
