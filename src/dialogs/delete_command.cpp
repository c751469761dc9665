// The main window's Delete command: the dialogs and the delete itself live in the delete flow;
// this only hands it the window's folders and grid and repaints what the delete changed.
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/delete_flow.h"

namespace qv {

void MainFrame::DoDelete(Genus genus, unsigned char slot) {
    const GridFocusReturn focus(*this);
    if (BreedChangesBlocked()) return;
    const DeleteFlowContext context{m_slotGrid, m_dsDirs, m_c3Dirs, UserWorldFolders(), UserExportFolders()};
    const DeleteFlowOutcome outcome = runDeleteFlow(this, genus, slot, context);
    if (outcome.refresh == DeleteRefresh::Nothing) return;
    RefreshGrids();
    // The delete acted on one slot: after it, the grid selects what the details panel shows.
    if (outcome.refresh == DeleteRefresh::GridsAndSlot) SelectOnly(outcome.genus, outcome.slot);
}

}  // namespace qv
