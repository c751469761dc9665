// The user's backup settings as handed to every operation that changes game files, the two checks
// made before such an operation starts (records folder writable, a fresh backup destination), and
// the timestamp text that names backups and stamps records. Failures come back as texts for the user.
#pragma once

#include <string>
#include <string_view>

#include "base/fs.h"

namespace qv {

struct BackupPolicy {
    fs::Path folder;       // empty: no backups and no install records; else also the records root
    bool enabled = false;  // whether copies of replaced and removed files are made
};

// Local time now, whole seconds, "%Y-%m-%d_%H-%M-%S" (19 characters).
std::string timestampText();

// True when install records can be written under folder / "manifests" (creating it), or when no
// folder is set; false with a reason otherwise.
bool checkRecordsFolderWritable(const BackupPolicy& policy, std::string& error);

// Creates this operation's own backup folder, named by the timestamp ("-2", "-3" ... when taken).
// On success destination is that folder, or empty when backups are disabled; on failure it is
// empty and error is a sentence for the user.
[[nodiscard]] bool makeBackupDestination(const BackupPolicy& policy, fs::Path& destination, std::string& error);
// The same with the timestamp given, so several destinations can share one stamp.
[[nodiscard]] bool makeBackupDestination(const BackupPolicy& policy, std::string_view timestamp, fs::Path& destination,
                                         std::string& error);

}  // namespace qv
