// The one result record that a reslot and a delete return, with the moved-file entries of a reslot.
// Every phase of both operations appends to it; the undo and rollback helpers of the records
// layer read it and add their failures. Plain data: nothing here fails.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/progress.h"
#include "formats/machine_config.h"

namespace qv {

// One breed file a reslot gave a new name, in the order of the moves.
struct MovedFile {
    std::string oldName;      // the file name before the reslot
    std::string currentName;  // the name the reslot gave it
    std::string folderKey;    // "Images", "C3_Body Data", ... (a folder label such as "DS/Images" is also understood)
    bool operator==(const MovedFile&) const = default;
};

struct BreedOperationResult {
    bool success = false;
    std::string message;  // the reason of a refusal, failure or rollback; empty on success
    std::uint64_t genomesModified = 0;
    std::uint64_t filesMoved = 0;
    std::uint64_t agentFilesUpdated = 0;
    std::uint64_t agentFilesRemoved = 0;
    std::uint64_t exportedCreaturesUpdated = 0;
    std::uint64_t worldCreaturesUpdated = 0;
    std::uint64_t eggImagesRemoved = 0;
    std::vector<MovedFile> movedFiles;
    std::vector<FileFailure> failures;
    std::vector<std::string> warnings;  // also the notes a delete's staged removals add
    std::vector<fs::Path> backups;      // every copy made in the backup folder, in order
    std::vector<fs::Path> updatedGenomeFiles;  // a reslot's changed genomes, each once
    std::vector<fs::Path> updatedAgentFiles;
    std::vector<fs::Path> updatedExportFiles;
    std::vector<fs::Path> updatedWorldFiles;
    std::vector<fs::Path> removedAgentFiles;
    std::vector<fs::Path> removedEggImages;
    std::vector<fs::Path> restoredFiles;
    std::vector<fs::Path> removedExtraFiles;
};

// The names the file-transaction code uses for the same records.
using MovedBreedFile = MovedFile;
using DeleteResult = BreedOperationResult;
using ReslotResult = BreedOperationResult;

// The My Agents folder of DS (inDS) or of C3 when given; empty when that folder is not set.
inline fs::Path myAgentsFolder(bool inDS, const GameDirectories& ds, const GameDirectories* c3) {
    if (inDS) return ds.resourceFiles;
    return c3 ? c3->resourceFiles : fs::Path{};
}

}  // namespace qv
