// Turning the folder settings into both games' folders, and the per-user data checks.
#include <wx/msgdlg.h>

#include "app/mainwindow/main_frame.h"
#include "services/settings.h"
#include "services/text_paths.h"
#include "base/text.h"

namespace qv {

namespace {

// The Creatures 3 entry among Docking Station's auxiliary games: one named "Creatures 3", else
// the first that names the three folders.
const GameDirectories* auxiliaryCreatures3(const MachineConfig& parsed) {
    for (const auto& [number, dirs] : parsed.auxiliaryDirectories) {
        if (!MainFrame::NamesRequiredFolders(dirs)) continue;
        const auto name = parsed.auxiliaryGameNames.find(number);
        if (name != parsed.auxiliaryGameNames.end() && equalsIgnoringAsciiCase(name->second, "Creatures 3")) {
            return &dirs;
        }
    }
    for (const auto& [number, dirs] : parsed.auxiliaryDirectories) {
        if (MainFrame::NamesRequiredFolders(dirs)) return &dirs;
    }
    return nullptr;
}

const wxString perUserText =
    "Docking Station stores game data in this folder:\n\n    %s\n\nInstall, reslot, and delete are unavailable "
    "for this setup.";

}  // namespace

bool MainFrame::LoadGameDirectories() {
    AppSettings& s = AppSettings::instance();
    if (s.dsDirectory.empty()) return false;
    if (!fs::exists(s.dsDirectory)) {
        // A folder that was set up and has gone (an unplugged drive, a moved game) is said, not
        // passed over.
        wxMessageBox(wxString::Format("The Docking Station directory was not found:\n\n%s\n\nConnect the drive that "
                                      "holds it, or choose the folder in Settings.",
                                      pathToWx(s.dsDirectory)),
                     "Configuration Error", wxOK | wxICON_WARNING);
        return false;
    }

    const fs::Path cfg = machineConfigPath(s.dsDirectory);
    if (cfg.empty()) {
        wxMessageBox("machine.cfg not found in the Docking Station directory.", "Configuration Error",
                     wxOK | wxICON_WARNING);
        return false;
    }
    const MachineConfig parsed = parseMachineConfig(cfg);
    if (!parsed.ok) {
        wxMessageBox("Failed to parse machine.cfg: " + toWx(parsed.error), "Configuration Error", wxOK | wxICON_WARNING);
        return false;
    }
    m_dsDirs = parsed.directories;
    m_c3Dirs = GameDirectories{};

    // A Creatures 3 folder setting that names no usable game leaves Creatures 3 out, as its
    // warning says, rather than falling back on Docking Station's entries.
    bool c3FromSetting = false;
    if (!s.c3Directory.empty() && fs::exists(s.c3Directory)) {
        c3FromSetting = true;
        const fs::Path c3cfg = machineConfigPath(s.c3Directory);
        if (c3cfg.empty()) {
            wxMessageBox("Creatures 3 machine.cfg was not found. Creatures 3 will be unavailable.\n\n" +
                             pathToWx(s.c3Directory),
                         "Configuration Warning", wxOK | wxICON_WARNING);
        } else {
            const MachineConfig c3 = parseMachineConfig(c3cfg);
            if (c3.ok) {
                m_c3Dirs = c3.directories;
            } else {
                wxMessageBox("Creatures 3 machine.cfg could not be read. Creatures 3 will be unavailable: " +
                                 toWx(c3.error),
                             "Configuration Warning", wxOK | wxICON_WARNING);
            }
        }
    }
    if (!c3FromSetting) {
        if (const GameDirectories* aux = auxiliaryCreatures3(parsed)) m_c3Dirs = *aux;
    }

    DefaultWorldsFolder(m_dsDirs, s.dsDirectory);
    DefaultWorldsFolder(m_c3Dirs, s.c3Directory);
    if (s.backupDirectory.empty()) s.backupDirectory = s.dsDirectory / "Backups";

    m_dsUserData = findPerUserGameData();
    if (m_dsUserData.found) {
        m_c3UserData = findPerUserGameData();
        wxMessageBox(wxString::Format(perUserText, pathToWx(m_dsUserData.folder)), "Per-User Game Data Found",
                     wxOK | wxICON_WARNING, this);
    } else {
        m_c3UserData = PerUserGameData{};
    }
    return true;
}

void MainFrame::DefaultWorldsFolder(GameDirectories& dirs, const fs::Path& gameFolder) {
    if (!dirs.worlds.empty() || gameFolder.empty()) return;
    std::error_code ec;
    const fs::Path worlds = gameFolder / "My Worlds";
    if (fs::status(worlds, ec).isDirectory()) dirs.worlds = worlds;
}

bool MainFrame::BreedChangesBlocked() {
    // Plans are made from the grid and written into the folders: both must belong together.
    if (!m_gridScanned && NamesRequiredFolders(m_dsDirs)) {
        wxMessageBox("The game folders have not been scanned. Press Refresh to scan them, then try again.\n\nNo "
                     "changes were made.",
                     "Scan Required", wxOK | wxICON_WARNING, this);
        return true;
    }
    if (!m_dsUserData.found) return false;
    wxMessageBox(wxString::Format(perUserText + "\n\nNo changes were made.", pathToWx(m_dsUserData.folder)),
                 "Breed Changes Unavailable", wxOK | wxICON_WARNING, this);
    return true;
}

std::vector<fs::Path> MainFrame::UserWorldFolders() const {
    std::vector<fs::Path> folders;
    for (const PerUserGameData* data : {&m_dsUserData, &m_c3UserData}) {
        if (data->found && !data->directories.worlds.empty()) folders.push_back(data->directories.worlds);
    }
    return folders;
}

std::vector<fs::Path> MainFrame::UserExportFolders() const {
    std::vector<fs::Path> folders;
    for (const PerUserGameData* data : {&m_dsUserData, &m_c3UserData}) {
        if (data->found && !data->directories.exportedCreatures.empty()) {
            folders.push_back(data->directories.exportedCreatures);
        }
    }
    return folders;
}

}  // namespace qv
