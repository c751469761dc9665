// The one writer through which an install puts files into the game folders. Each write checks the
// name, keeps a copy of the file it replaces, goes through a part file and one rename, and is
// remembered so that the install can be recorded or rolled back. A refused or failed write leaves
// the target as it was and appends a FileFailure to the install's failure list.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/bytes.h"
#include "records/install_manifest.h"
#include "base/sha1.h"

namespace qv {

// The entry an install keeps for every file it wrote; the same record an install manifest stores.
using InstallFileEntry = InstalledFileRecord;

class InstallWriter {
public:
    // Writes the file at the given path; on failure may put a reason into the text.
    using Writer = std::function<bool(const fs::Path& target, std::string& error)>;

    // backupFolder: this install's own backup folder, or empty when backups are off.
    InstallWriter(fs::Path backupFolder, std::vector<FileFailure>& failures);
    ~InstallWriter();
    InstallWriter(const InstallWriter&) = delete;
    InstallWriter& operator=(const InstallWriter&) = delete;

    // True when the file now holds the new content. presetSha1 saves reading the file back.
    [[nodiscard]] bool writeFile(const fs::Path& folder, const std::string& folderKey, const std::string& name,
                                 const Writer& writer, const Sha1Hex& presetSha1 = {});
    [[nodiscard]] bool writeBytes(const fs::Path& folder, const std::string& folderKey, const std::string& name,
                                  ByteView bytes);
    [[nodiscard]] bool copyIn(const fs::Path& source, const fs::Path& folder, const std::string& folderKey,
                              const std::string& name);

    // A writer that writes through "<target>.qvn-part" (or a free "-N" form) and renames it over the target.
    static Writer atomically(Writer inner);

    // The spelling the name already has in the folder (ASCII case ignored), else the name itself.
    std::string actualName(const fs::Path& folder, const std::string& name);
    // Creates the folder (errors are reported by the write) and returns actualName.
    std::string prepareName(const fs::Path& folder, const std::string& name);

    void recordWrite(const std::string& key, const std::string& folderKey, const std::string& actual,
                     const Sha1Hex& sha1, const std::string& backupPath, bool existedBefore,
                     const Sha1Hex& previousSha1, const fs::Path& target, const std::string& tempBackup);
    // Deletes a copy in the backup folder and forgets it.
    void dropBackupCopy(const std::string& path);
    // After a rollback: forgets every write and removes the temporary folder.
    void clearWrites();
    // Leaves the temporary folder on disk for good: it holds a copy that could not be put back.
    void keepTempFolder() { tempFolder_.clear(); }

    const fs::Path& backupFolder() const { return backupFolder_; }
    std::vector<FileFailure>& failures() { return failures_; }
    const std::vector<InstallFileEntry>& entries() const { return entries_; }
    const std::vector<fs::Path>& targets() const { return targets_; }
    const std::vector<std::string>& tempBackups() const { return tempBackups_; }
    const std::vector<fs::Path>& backupCopies() const { return backupCopies_; }
    const fs::Path& tempFolder() const { return tempFolder_; }
    const std::map<std::string, std::size_t>& entryIndex() const { return entryIndex_; }

private:
    bool refuse(const std::string& name, const std::string& folderKey, const std::string& reason);

    fs::Path backupFolder_;
    std::vector<FileFailure>& failures_;
    std::vector<InstallFileEntry> entries_;
    std::vector<fs::Path> targets_;
    std::vector<std::string> tempBackups_;
    std::vector<fs::Path> backupCopies_;
    fs::Path tempFolder_;
    std::map<std::string, std::size_t> entryIndex_;
    std::map<std::string, std::map<std::string, std::string>> nameCache_;
};

// A new empty folder "qvn_install_" + six digits in the system's temporary folder, or an empty
// path. Throws when the system has no temporary folder.
fs::Path makeInstallTempFolder();
// Removes the folder with its contents, but only when its name begins with "qvn_install_".
void removeInstallTempFolder(const fs::Path& folder);

}  // namespace qv
