// The one record an install returns, its per-file element types, and the texts in which every
// install states its refusals and warnings, so that all three installs word them alike. Plain data
// and pure text builders: nothing here touches the disk or fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "formats/file_rename_table.h"

namespace qv {

// One file an install wrote: its name as written and the key of its folder.
struct InstalledFileName {
    std::string fileName;
    std::string folderKey;
    bool operator==(const InstalledFileName&) const = default;
};

// A genome or notes file installed under another name than the package's.
struct GenomeRename {
    std::string packageName;
    std::string installedName;
    bool operator==(const GenomeRename&) const = default;
};

struct InstallResult {
    bool success = false;
    std::string message;  // empty on success; the refusal or the commit's summary otherwise
    std::uint64_t filesInstalled = 0;
    std::uint64_t genomesInstalled = 0;
    std::uint64_t creaturesInstalled = 0;
    std::uint8_t assignedSlot = 0;
    Genus assignedGenus = genus::Norn;
    std::vector<InstalledFileName> installedFiles;  // empty unless the install succeeded
    std::vector<std::string> skippedFiles;
    std::vector<GenomeRename> renamedGenomes;
    std::vector<fs::Path> backups;
    std::vector<std::string> warnings;
    std::vector<FileFailure> failures;
};

// What an install learned about a My Agents file of the agent's name.
struct MyAgentsConflict {
    bool exists = false;  // a file of the agent's name is in My Agents
    std::string fileName;
    Genus ownerGenus = genus::Norn;
    std::uint8_t ownerSlot = 0;
    std::string ownerName;       // the owning breed's display name; may be empty
    bool ownedByTarget = false;  // every breed owning it is a target of this install
    bool ownedByBreed = false;   // it is the egg agent of an installed breed
};

// DS Genetics when set, then C3 Genetics when c3 is given and its Genetics is set.
std::vector<fs::Path> geneticsFolders(const GameDirectories& ds, const GameDirectories* c3);
// The same for the My Agents (Resource Files) folders.
std::vector<fs::Path> myAgentsFolders(const GameDirectories& ds, const GameDirectories* c3);

// Whether the plan installs the file under another name.
bool genomePlanRenames(const FileRenameTable& plan, std::string_view name);

// Each returns the empty text when there is nothing to report.
std::string myAgentsConflictError(const MyAgentsConflict& conflict);
// backupKept: a copy of the replaced file stays in the backup folder.
std::string myAgentsReplacedWarning(const MyAgentsConflict& conflict, bool backupKept);
std::string unreadableFileWarning(std::string_view name, std::string_view sourceName);
// Appends an indented line per name, at most five, then how many more there are.
void appendNameList(std::string& text, const std::vector<std::string>& names);
std::string reservedSlotFilesWarning(const std::vector<std::string>& names);
std::string skippedPackageFilesWarning(const std::vector<std::string>& names);
std::string nameTooLongMessage(const std::vector<std::string>& names);

}  // namespace qv
