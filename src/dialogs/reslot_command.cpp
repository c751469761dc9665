// The main window's Reslot command: opens the reslot dialog for a custom breed and, after a
// reslot, shows the grid the operation changed. Any other slot opens nothing.
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/reslot_dialog.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"

namespace qv {

void MainFrame::DoReslot(Genus genus, unsigned char slot) {
    if (BreedChangesBlocked()) return;
    SlotGrid::Cell& cell = m_slotGrid.at(genus, slot);
    if (!cell || cell->state != BreedState::ThirdParty) return;
    // A breed known only from its agent has no file lists yet; the preview needs them.
    if (isAgentOnlyBreed(*cell)) {
        BreedScanner::rescanSlotFiles(genus, slot, m_dsDirs, NamesRequiredFolders(m_c3Dirs) ? &m_c3Dirs : nullptr,
                                      *cell, AppSettings::instance().backupDirectory);
    }
    ReslotDialog dialog(this, genus, slot);
    if (dialog.ShowModal() != wxID_OK) return;
    RefreshGrids();
    // The breed has left the selected slots: nothing stays selected.
    SelectOnly(genus, -1);
}

}  // namespace qv
