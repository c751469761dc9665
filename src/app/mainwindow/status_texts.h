// The texts of the status bar and of the scan-warnings box. Pure; paths that are not valid UTF-8
// show as empty text.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

#include "base/fs.h"

namespace qv {

wxString dsStatusText(const fs::Path& dsDirectory);
// c3Folder: the parent of Creatures 3's Genetics folder, empty when Creatures 3 is not available.
wxString c3StatusText(const fs::Path& c3Folder);
// The game folder that holds a Genetics folder, also when the folder is written with a
// trailing "/" (as machine.cfg values often are).
fs::Path gameFolderOfGenetics(const fs::Path& genetics);
wxString backupStatusText(bool backupEnabled, std::size_t warningCount);
// The first 20 warnings, one per line, and a count of the rest.
wxString scanWarningsText(const std::vector<std::string>& warnings);
// done / total in percent, kept within 0-100 for the progress dialog.
int progressPercent(int done, int total);

}  // namespace qv
