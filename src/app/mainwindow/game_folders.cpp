// Turning the folder settings into both games' folders, and the per-user data checks.
#include <wx/msgdlg.h>

#include "app/mainwindow/main_frame.h"
#include "app/mainwindow/status_texts.h"
#include "base/paths.h"
#include "services/settings.h"
#include "services/text_paths.h"
#include "base/text.h"

namespace qv {

namespace {

struct AuxiliaryGame {
    int number = 0;
    const GameDirectories* dirs = nullptr;
    std::string name;  // empty when the entry has no name
};

bool namedCreatures3(const MachineConfig& parsed, int number) {
    const auto name = parsed.auxiliaryGameNames.find(number);
    return name != parsed.auxiliaryGameNames.end() && equalsIgnoringAsciiCase(name->second, "Creatures 3");
}

bool liesInside(const fs::Path& folder, const GameDirectories& dirs) {
    return resolvesWithinFolder(folder, dirs.genetics) && resolvesWithinFolder(folder, dirs.images) &&
           resolvesWithinFolder(folder, dirs.bodyData);
}

// The Creatures 3 entry among Docking Station's auxiliary games: one named "Creatures 3", else the
// first that names the three folders. An entry inside the folder the setting names comes first:
// that setting then points at the game, only not at the folder holding its machine.cfg.
AuxiliaryGame auxiliaryCreatures3(const MachineConfig& parsed, const fs::Path& settingFolder) {
    for (const bool inside : {true, false}) {
        if (inside && settingFolder.empty()) continue;
        for (const bool byName : {true, false}) {
            for (const auto& [number, dirs] : parsed.auxiliaryDirectories) {
                if (!MainFrame::NamesRequiredFolders(dirs)) continue;
                if (byName && !namedCreatures3(parsed, number)) continue;
                if (inside && !liesInside(settingFolder, dirs)) continue;
                const auto name = parsed.auxiliaryGameNames.find(number);
                return {number, &dirs, name == parsed.auxiliaryGameNames.end() ? std::string() : name->second};
            }
        }
    }
    return {};
}

// Where Creatures 3's folders come from when the setting gave none.
wxString creatures3Instead(const AuxiliaryGame& aux) {
    wxString entry = wxString::Format("auxiliary game %d", aux.number);
    if (!aux.name.empty()) entry += " \"" + toWx(aux.name) + "\"";
    return "The Creatures 3 folders named in Docking Station's machine.cfg (" + entry + ") are used instead:\n\n" +
           pathToWx(gameFolderOfGenetics(aux.dirs->genetics));
}

enum class SettingProblem { None, FolderGone, NoConfig, ConfigUnreadable };

// The one warning about a Creatures 3 setting that gave no game: "will be unavailable" only when
// nothing stands in for it.
wxString settingProblemText(SettingProblem problem, const fs::Path& folder, const std::string& error,
                            const AuxiliaryGame& aux) {
    const wxString path = pathToWx(folder);
    if (!aux.dirs) {
        switch (problem) {
            case SettingProblem::FolderGone:
                return "The Creatures 3 folder was not found. Creatures 3 will be unavailable.\n\n" + path;
            case SettingProblem::NoConfig:
                return "Creatures 3 machine.cfg was not found. Creatures 3 will be unavailable.\n\n" + path;
            default:
                return "Creatures 3 machine.cfg could not be read. Creatures 3 will be unavailable: " + toWx(error);
        }
    }
    switch (problem) {
        case SettingProblem::FolderGone:
            return "The Creatures 3 folder was not found:\n\n" + path + "\n\n" + creatures3Instead(aux);
        case SettingProblem::NoConfig:
            return "Creatures 3 machine.cfg was not found in this folder:\n\n" + path + "\n\n" + creatures3Instead(aux);
        default:
            return "Creatures 3 machine.cfg could not be read: " + toWx(error) + "\n\n" + creatures3Instead(aux);
    }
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

    // A Creatures 3 setting that gives no game falls back on Docking Station's entries, and the
    // warning says what is used instead.
    SettingProblem problem = SettingProblem::None;
    std::string c3Error;
    const bool settingThere = !s.c3Directory.empty() && fs::exists(s.c3Directory);
    if (settingThere) {
        const fs::Path c3cfg = machineConfigPath(s.c3Directory);
        if (c3cfg.empty()) {
            problem = SettingProblem::NoConfig;
        } else {
            const MachineConfig c3 = parseMachineConfig(c3cfg);
            if (c3.ok) {
                m_c3Dirs = c3.directories;
            } else {
                problem = SettingProblem::ConfigUnreadable;
                c3Error = c3.error;
            }
        }
    } else if (!s.c3Directory.empty()) {
        problem = SettingProblem::FolderGone;
    }
    bool fromEntry = false;
    if (s.c3Directory.empty() || problem != SettingProblem::None) {
        const AuxiliaryGame aux = auxiliaryCreatures3(parsed, settingThere ? s.c3Directory : fs::Path());
        if (aux.dirs) {
            m_c3Dirs = *aux.dirs;
            fromEntry = true;
            // Its saved worlds lie in the game folder the entry names, never in the setting's folder.
            DefaultWorldsFolder(m_c3Dirs, gameFolderOfGenetics(aux.dirs->genetics));
        }
        if (problem != SettingProblem::None)
            wxMessageBox(settingProblemText(problem, s.c3Directory, c3Error, aux), "Configuration Warning",
                         wxOK | wxICON_WARNING);
    }

    DefaultWorldsFolder(m_dsDirs, s.dsDirectory);
    if (!fromEntry) DefaultWorldsFolder(m_c3Dirs, s.c3Directory);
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
