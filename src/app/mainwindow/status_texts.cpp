/*
 * Builds the strings that the main window puts in its three status fields and its warnings box,
 * and the percentage for its progress dialog, from the arguments alone.
 */
#include "app/mainwindow/status_texts.h"

#include <algorithm>
#include <cstdint>

#include "services/text_paths.h"

namespace qv {

wxString dsStatusText(const fs::Path& dsDirectory) {
    return dsDirectory.empty() ? wxString("DS: Not configured") : "DS: " + pathToWx(dsDirectory);
}

wxString c3StatusText(const fs::Path& c3Folder) {
    return c3Folder.empty() ? wxString("C3: Not found") : "C3: " + pathToWx(c3Folder);
}

fs::Path gameFolderOfGenetics(const fs::Path& genetics) {
    fs::Path folder = genetics.lexically_normal();
    // After a trailing slash the last component is empty, so one more step up is needed:
    // "/g/Genetics/" becomes "/g/Genetics" and then "/g". The second test leaves a bare root
    // alone.
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();
    return folder.parent_path();
}

wxString backupStatusText(bool backupEnabled, std::size_t warningCount) {
    wxString text = backupEnabled ? "Backup: On" : "Backup: Off";
    if (warningCount > 0) {
        text += wxString::Format("  |  %zu scan warning%s (double-click)", warningCount, warningCount == 1 ? "" : "s");
    }
    return text;
}

wxString scanWarningsText(const std::vector<std::string>& warnings) {
    wxString text;
    const std::size_t shown = std::min<std::size_t>(warnings.size(), 20);
    for (std::size_t i = 0; i < shown; ++i) text += toWx(warnings[i]) + "\n";
    if (warnings.size() > 20) text += wxString::Format("\n... and %zu more", warnings.size() - 20);
    return text;
}

int progressPercent(int done, int total) {
    if (total <= 0) return 0;
    // Widened before multiplying, because done * 100 overflows a 32-bit int above about 21
    // million.
    const std::int64_t percent = static_cast<std::int64_t>(done) * 100 / total;
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace qv
