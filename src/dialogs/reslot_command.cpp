// The main window's Reslot command: opens the reslot dialog for a custom breed and, after a
// reslot, shows the grid the operation changed. Any other slot opens nothing.
#include <wx/msgdlg.h>

#include <optional>

#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/reslot_dialog.h"
#include "dialogs/reslot_report.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

void MainFrame::DoReslot(Genus genus, unsigned char slot) {
    const GridFocusReturn focus(*this);
    if (BreedChangesBlocked()) return;
    SlotGrid::Cell& cell = m_slotGrid.at(genus, slot);
    if (!cell || cell->state != BreedState::ThirdParty) return;
    std::optional<ReslotDialog> dialog;  // it reads the breed's files, exports and records
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            // A breed known only from its agent has no file lists yet; the preview needs them.
            if (isAgentOnlyBreed(*cell)) {
                BreedScanner::rescanSlotFiles(genus, slot, m_dsDirs,
                                              NamesRequiredFolders(m_c3Dirs) ? &m_c3Dirs : nullptr, *cell,
                                              AppSettings::instance().backupDirectory);
            }
            dialog.emplace(this, genus, slot);
        })) {
        wxMessageBox(toWx(reslotStoppedBeforeRunText(*thrown, false)), "Error", wxOK | wxICON_ERROR);
        return;
    }
    if (dialog->ShowModal() != wxID_OK) return;
    RefreshGrids();
    // The breed has left the selected slots: nothing stays selected.
    SelectOnly(genus, -1);
}

}  // namespace qv
