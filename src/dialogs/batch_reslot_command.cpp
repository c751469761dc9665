// The main window's Batch Reslot command: one slot goes to the ordinary reslot, two or more to the
// batch dialog; after a run that moved a breed the grids are repainted.
#include <wx/sizer.h>

#include "app/fit_to_contents.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/batch_reslot_dialog.h"
#include "dialogs/reslot_plan.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"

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
    for (std::uint8_t slot : slots) {
        SlotGrid::Cell& cell = frame.m_slotGrid.at(genus, slot);
        if (cell && cell->state == BreedState::ThirdParty && isAgentOnlyBreed(*cell))
            BreedScanner::rescanSlotFiles(genus, slot, frame.m_dsDirs, c3, *cell, recordsRoot);
    }

    BatchReslotDialog dialog(&frame, genus, slots);  // reads the selection's files
    dialog.ShowPlan();
    FitToContents(&dialog, BatchReslotDialog::MinimumSize());
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() == wxID_OK) {
        frame.RefreshGrids();
        if (frame.m_detailsPanel) frame.m_detailsPanel->Clear();
    }
}

void MainFrame::DoBatchReslot(Genus genus, const std::vector<int>& slots) {
    RunBatchReslotCommand(*this, genus, slots, [this](Genus g, std::uint8_t slot) { DoReslot(g, slot); });
}

}  // namespace qv
