// Saving and restoring a window's position, size and maximised state in the "/Windows/<name>"
// group of config.ini, with a check that the window is still visible on a connected display.
// A missing or incomplete group restores nothing; without a configuration nothing is written.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

#include "app/grid/slot_grid_layout.h"

class wxWindow;

namespace qv {

class AppSettings;

// Where a restored window goes, given the display work areas in index order and the index of the
// display the toolkit finds for the window (-1 for none): nothing when it is visible enough as
// stored (80 x 24 pixels on one display), else centred and shrunk onto one display.
std::optional<GridRect> correctedPlacement(const GridRect& window, const std::vector<GridRect>& workAreas,
                                           int displayOfWindow);

bool restoreWindowGeometry(AppSettings& settings, const wxString& name, wxWindow* window);
void saveWindowGeometry(AppSettings& settings, const wxString& name, wxWindow* window);

}  // namespace qv
