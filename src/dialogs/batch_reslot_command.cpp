// The main window's Batch Reslot command: one slot goes to the ordinary reslot, two or more to the
// batch dialog; after a run that moved a breed the grids are repainted.
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <optional>

#include "app/fit_to_contents.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/batch_reslot_dialog.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/reslot_plan.h"
#include "dialogs/reslot_report.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

void RunBatchReslotCommand(MainFrame& frame, Genus genus, const std::vector<int>& slotNumbers,
                           const std::function<void(Genus, std::uint8_t)>& reslotOne) {
    if (frame.BreedChangesBlocked()) return;
    // -1 (and anything else outside 0-254) names no slot.
    std::vector<std::uint8_t> slots;
    for (int slot : slotNumbers)
        if (slot >= 0 && slot < SlotCount) slots.push_back(static_cast<std::uint8_t>(slot));
    if (slots.empty()) return;
    if (slots.size() == 1) {
        if (reslotOne) reslotOne(genus, slots.front());
        return;
    }

    const fs::Path recordsRoot = AppSettings::instance().backupDirectory;
    const GameDirectories* c3 = MainFrame::NamesRequiredFolders(frame.m_c3Dirs) ? &frame.m_c3Dirs : nullptr;
    std::optional<BatchReslotDialog> dialog;  // it reads the selection's files
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            for (std::uint8_t slot : slots) {
                SlotGrid::Cell& cell = frame.m_slotGrid.at(genus, slot);
                if (cell && cell->state == BreedState::ThirdParty && isAgentOnlyBreed(*cell))
                    BreedScanner::rescanSlotFiles(genus, slot, frame.m_dsDirs, c3, *cell, recordsRoot);
            }
            dialog.emplace(&frame, genus, slots);
        })) {
        wxMessageBox(toWx(reslotStoppedBeforeRunText(*thrown, true)), "Error", wxOK | wxICON_ERROR);
        return;
    }
    dialog->ShowPlan();
    FitToContents(&*dialog, BatchReslotDialog::MinimumSize());
    dialog->Centre(wxBOTH);
    FocusFirstChoice(&*dialog);
    if (dialog->ShowModal() == wxID_OK) {
        frame.RefreshGrids();
        // The breeds have left the selected slots: nothing stays selected.
        frame.SelectOnly(genus, -1);
    }
}

void MainFrame::DoBatchReslot(Genus genus, const std::vector<int>& slots) {
    const GridFocusReturn focus(*this);
    RunBatchReslotCommand(*this, genus, slots, [this](Genus g, std::uint8_t slot) { DoReslot(g, slot); });
}

}  // namespace qv
