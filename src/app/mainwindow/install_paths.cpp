/*
 * Sorts a path into a package kind or a refusal with its message box text. classifyInstallPath
 * tests configuration first, then the path's status, then folder, then extension, and the first
 * match decides.
 */
#include "app/mainwindow/install_paths.h"

#include <wx/defs.h>

#include <system_error>

#include "formats/name_helpers.h"
#include "services/text_paths.h"

namespace qv {

InstallPathDecision configurationRequired() {
    return {InstallPathKind::ConfigurationRequired, "Configuration Required",
            "Configure game directories in Settings first.", wxOK | wxICON_WARNING};
}

InstallPathDecision classifyInstallPath(const fs::Path& path, bool dsConfigured) {
    if (!dsConfigured) return configurationRequired();
    std::error_code ec;
    const fs::Status st = fs::status(path, ec);
    // The file-system layer answers "not found" without an error; a vanished path is refused
    // with the system's own words for it all the same.
    if (!ec && !st.exists()) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    if (ec) {
        return {InstallPathKind::CannotRead, "Cannot Read",
                wxString::Format("%s could not be read: %s.", pathToWx(fs::Path(lastPathComponent(path))),
                                 toWx(ec.message())),
                wxOK | wxICON_WARNING};
    }
    // Caption, text and style keep their empty defaults on both paths that return this.
    InstallPathDecision opens;
    // Tested before the extension, so a folder named "breeds.zip" counts as a folder.
    if (st.isDirectory()) {
        opens.kind = InstallPathKind::Folder;
        return opens;
    }
    // Lowercased first, so "Breed.ZIP" is classified like "breed.zip".
    const std::string ext = asciiLower(path.extension().native());
    if (isInstallableFileExtension(ext)) {
        // Whatever the extension list accepts besides .zip becomes a PRAY file, so a new archive
        // type added there needs its own case here.
        opens.kind = ext == ".zip" ? InstallPathKind::ZipArchive : InstallPathKind::PrayFile;
        return opens;
    }
    if (ext == ".rar") {
        return {InstallPathKind::RarArchive, "RAR Archive", "Extract the RAR archive, then choose Install > From Folder.",
                wxOK | wxICON_INFORMATION};
    }
    return {InstallPathKind::Unsupported, "Unsupported File", "Choose an .agent, .agents, or .zip file, or a folder.",
            wxOK | wxICON_WARNING};
}

}  // namespace qv
