// The two kinds of copies that let an operation be undone: the undo folder, private to one
// operation, keeps each file as it was before the operation first rewrote it and is removed when
// the operation ends; the backup folder receives copies of a breed's files and stays for the user.
// Nothing throws: failures come back as false, an error text or FileFailure records.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"

namespace qv {

class UndoFolder {
public:
    // The stamp that names the folder; timestampText unless a test fixes it.
    explicit UndoFolder(std::function<std::string()> stamp = {});
    ~UndoFolder();
    UndoFolder(const UndoFolder&) = delete;
    UndoFolder& operator=(const UndoFolder&) = delete;

    // Keeps a copy of source unless it has one already or does not exist. False, with the reason
    // in error, only when a copy was needed and could not be made.
    [[nodiscard]] bool keepCopy(const fs::Path& source, std::string& error);
    // Removes the folder with everything in it, ignoring errors, and forgets the copies. A folder
    // that holds the only copy of a file the undo could not put back is left where it is.
    void dispose();

    fs::Path folder;  // "Quorvane-undo-<stamp>[-n]" in the temporary folder; empty until the first copy
    std::map<fs::Path, fs::Path> copies;  // lexically normal source path -> its copy
    std::uint64_t nextNumber = 1;
    bool holdsUnrestored = false;  // set by restoreChangedFile when a copy could not be put back

private:
    [[nodiscard]] bool makeFolder(std::string& error);
    std::function<std::string()> stamp_;
};

// For a failed change with backups off whose undo could not put everything back: the only copies
// of the originals lie in folder, in the system's temporary folder, which a restart may empty.
std::string onlyCopiesInTempText(const fs::Path& folder);

// Puts the kept copy of target back in place through a temporary ".qvn-undo" name; on failure
// appends a FileFailure named after the target with label as its folder, which says where the
// copy is kept, and the undo folder stays.
void restoreChangedFile(UndoFolder& undo, std::vector<FileFailure>& failures, const fs::Path& target,
                        const std::string& label);

// Copies each existing file, with its ".gno" companion, into backupFolder/subfolder, appending
// each copy's path to backupList. True when every copy was made or backupFolder is empty.
[[nodiscard]] bool backUpFilesInto(const std::vector<fs::Path>& files, const fs::Path& backupFolder,
                                   const std::string& subfolder, std::vector<fs::Path>& backupList);

// Copies every backed-up file back into the game folder its subfolder key names, where that
// folder lacks a file of its name. Failures are appended.
void putBackBackups(const std::vector<fs::Path>& backupList, const GameDirectories& ds, const GameDirectories* c3,
                    std::vector<FileFailure>& failures);

}  // namespace qv
