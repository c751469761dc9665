// How the install commands treat a chosen or dropped path: which package kind it is, or which
// refusal it gets. Pure apart from one status query of the path; nothing throws.
#pragma once

#include <wx/string.h>

#include "base/fs.h"

namespace qv {

enum class InstallPathKind {
    ConfigurationRequired,  // Docking Station's folders are not known yet
    CannotRead,             // the path's status could not be read (or nothing is there)
    Folder,
    ZipArchive,
    PrayFile,  // .agent or .agents
    RarArchive,
    Unsupported,
};

struct InstallPathDecision {
    InstallPathKind kind = InstallPathKind::Unsupported;
    // The message box of a refusal; empty when the install dialog opens.
    wxString caption;
    wxString text;
    long style = 0;
    bool opensDialog() const {
        return kind == InstallPathKind::Folder || kind == InstallPathKind::ZipArchive || kind == InstallPathKind::PrayFile;
    }
    bool isPray() const { return kind == InstallPathKind::PrayFile; }
};

// The refusal shown while Docking Station's Genetics, Images and Body Data folders are not set.
InstallPathDecision configurationRequired();
InstallPathDecision classifyInstallPath(const fs::Path& path, bool dsConfigured);

}  // namespace qv
