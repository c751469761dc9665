/*
 * Rewrites a breed's agent archives for its new slots, one at a time. Each archive is read and
 * remapped in memory, then backed up, copied for undo and only then written, so a problem found
 * before the write leaves the file as it was. A failure is added to result.failures and the loop
 * goes on with the next agent, so one run reports every agent that has a problem.
 */
#include "reslot/reslot_agents.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/text.h"
#include "formats/archive_remap.h"
#include "formats/pray.h"
#include "formats/remap_file_name.h"
#include "scan/breed_file_lists.h"

namespace qv {

namespace {

bool backUpAgent(const fs::Path& agent, const fs::Path& backupFolder, const std::string& folderKey,
                 std::vector<fs::Path>& backups, std::string& reason) {
    // True means the agent may be changed, which includes the case where no backups are wanted.
    // The reason is filled only when the result is false.
    if (backupFolder.empty()) return true;
    const fs::Path copy = backupFolder / folderKey / agent.filename();
    // copyFile is told to overwrite, so this check keeps a copy listed earlier in the reslot from
    // being replaced.
    if (std::find(backups.begin(), backups.end(), copy) != backups.end()) return true;
    std::error_code ec;
    fs::createDirectories(copy.parent_path(), ec);
    if (!ec && fs::copyFile(agent, copy, true, ec)) {
        backups.push_back(copy);
        return true;
    }
    reason = ec.message();
    return false;
}

}  // namespace

void updateBreedAgents(const BreedInfo& breed, const std::vector<SlotKey>& breedSlots, const SlotGrid& grid,
                       const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup,
                       const fs::Path& backupFolder, const std::vector<GenusSlotMapping>& allMappings, UndoFolder& undo,
                       BreedOperationResult& result) {
    const std::vector<GenusSlotMapping> mappings = movingMappings(allMappings);
    for (const AgentFileEntry& agent : agentFilesOfBreed(breed, breedSlots, grid, backup.folder)) {
        fs::Path folder = myAgentsFolder(agent.inDS, ds, c3);
        // A game without an agents folder and a name that is not a plain file name are passed over
        // without a failure, as is a missing file below.
        if (folder.empty() || !isPlainFileName(agent.fileName)) continue;
        fs::Path path = folder / agent.fileName;
        if (!fs::exists(path)) continue;
        const std::string& name = agent.fileName;
        const std::string key = myAgentsKey(agent.inDS);

        PrayReadResult read = readPrayFile(path);
        if (!read.ok) {
            result.failures.push_back(
                {name, key, read.error.empty() ? std::string("the agent file could not be read") : read.error});
            continue;
        }
        if (read.truncated) {
            result.failures.push_back({name, key,
                                       "is damaged (" + read.error +
                                           ") and cannot be reslotted. Replace it with a valid copy and try again"});
            continue;
        }
        if (!read.unreadableBlocks.empty()) {
            result.failures.push_back({name, key,
                                       "This agent contains " + describeUnreadableBlocks(read) +
                                           ". The file was left unchanged. Replace it with a valid copy and try "
                                           "again."});
            continue;
        }

        std::vector<std::string> tooLong;
        std::int64_t changed = 0;
        try {
            changed = remapAgentArchive(read.blocks, mappings, nullptr, tooLong);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& e) {
            result.failures.push_back({name, key, e.what()});
            continue;
        }
        // One name that is too long rejects the whole agent, and only the first is named. The
        // blocks may already be altered by now, but only in memory.
        if (!tooLong.empty()) {
            result.failures.push_back({name, key,
                                       "'" + tooLong.front() +
                                           "' would have a filename that's too long for the agent after "
                                           "changing slots."});
            continue;
        }
        // Leaving here, ahead of both copies, means an agent that names no moved slot gets neither
        // a backup nor an undo copy.
        if (changed == 0) continue;
        std::string reason;
        // An agent named only in an install record had no backup made with the breed's files.
        if (!backUpAgent(path, backupFolder, key, result.backups, reason)) {
            result.failures.push_back({name, key, "Could not create a backup copy of it (" + reason + ")."});
            continue;
        }
        // Must come before writePrayFile, since afterwards the old content would be gone.
        if (!undo.keepCopy(path, reason)) {
            result.failures.push_back(
                {name, key, "Could not create the temporary copy needed to undo the reslot (" + reason + ")."});
            continue;
        }
        std::error_code ec;
        if (!writePrayFile(path, read.blocks, &ec)) {
            result.failures.push_back(
                {name, key,
                 ec ? "the agent file could not be written (" + fs::changeFailureText(folder, ec) + ")"
                    : std::string("the agent file could not be written")});
            continue;
        }
        result.updatedAgentFiles.push_back(path);
        ++result.agentFilesUpdated;
    }
}

}  // namespace qv
