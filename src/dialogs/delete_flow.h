// The main window's Delete command for one slot: finds the slot that owns the breed, shows the
// "Confirm Delete" dialog with the delete plan, asks about affected saved creatures, runs the
// delete and reports it in a message box. Nothing is changed unless the user confirms twice;
// failures of the delete are shown to the user and returned as a refresh request, never thrown.
#pragma once

#include <cstdint>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "scan/slot_grid.h"

class wxWindow;

namespace qv {

// What the command reads of the main window.
struct DeleteFlowContext {
    SlotGrid& grid;  // changed in place by the delete
    const GameDirectories& dsDirs;
    const GameDirectories& c3Dirs;  // used only when its Genetics, Images and Body Data are all set
    std::vector<fs::Path> userWorldFolders;
    std::vector<fs::Path> userExportFolders;
};

// What the main window does afterwards.
enum class DeleteRefresh {
    Nothing,       // nothing was changed (no custom breed, or the user cancelled)
    Grids,         // the delete failed: repaint the grids
    GridsAndSlot,  // the breed is gone: repaint the grids, then show (genus, slot) in the details panel
};

struct DeleteFlowOutcome {
    DeleteRefresh refresh = DeleteRefresh::Nothing;
    Genus genus = genus::Norn;  // the slot the delete worked on (the breed's owner slot)
    std::uint8_t slot = 0;
};

// Runs the whole command for the slot the user picked. The caller checks beforehand that breed
// changes are allowed (BreedChangesBlocked). Settings are read from AppSettings.
DeleteFlowOutcome runDeleteFlow(wxWindow* parent, Genus genus, unsigned char slot, const DeleteFlowContext& context);

}  // namespace qv
