/*
 * Builds one inventory from two sources: the file names in the Images and Body Data folders of
 * both games, and the names of the FILE blocks in the breed's agents. Agent names are gathered in
 * an inventory of their own, which is then merged into the folder inventory slot by slot.
 */
#include "reslot/reslot_regions.h"

#include "base/text.h"
#include "formats/pray.h"
#include "scan/breed_file_lists.h"
#include "records/operation_result.h"

namespace qv {

namespace {

void addFolderNames(SlotInventory& inventory, const fs::Path& folder) {
    if (folder.empty()) return;
    std::error_code ec;
    if (!fs::status(folder, ec).isDirectory()) return;
    // A listing that breaks off still counts the names read before it did.
    std::vector<fs::DirEntry> entries = fs::listDirectory(folder, ec);
    for (const fs::DirEntry& entry : entries) {
        bool regular = entry.type == fs::FileType::regular;
        // Only an entry listed as neither file nor directory costs a second status call, which
        // decides whether it counts.
        if (!regular && entry.type != fs::FileType::directory) {
            std::error_code entryEc;
            regular = fs::status(folder / entry.name, entryEc).isRegular();
        }
        if (regular) addToSlotInventory(inventory, entry.name);
    }
}

}  // namespace

SlotInventory breedFileRegions(const BreedInfo& breed, const std::vector<SlotKey>& breedSlots, const SlotGrid& grid,
                               const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup) {
    SlotInventory result;
    addFolderNames(result, ds.images);
    addFolderNames(result, ds.bodyData);
    if (c3) {
        addFolderNames(result, c3->images);
        addFolderNames(result, c3->bodyData);
    }

    SlotInventory agents;
    for (const AgentFileEntry& agent : agentFilesOfBreed(breed, breedSlots, grid, backup.folder)) {
        fs::Path folder = myAgentsFolder(agent.inDS, ds, c3);
        // The name is about to be joined to the folder, so one that is not a plain file name is
        // skipped.
        if (folder.empty() || !isPlainFileName(agent.fileName)) continue;
        fs::Path path = folder / agent.fileName;
        if (!fs::exists(path)) continue;
        for (const PrayBlockHeader& header : indexPrayFile(path))
            if (header.type == "FILE") addToSlotInventory(agents, header.name);
    }
    for (const auto& [key, entry] : agents) {
        // Indexing creates the entry when only agents supply the slot. The sets drop duplicates,
        // but fileCount is a plain sum: 14 from folders and 10 from agents give 24.
        SlotInventoryEntry& into = result[key];
        into.spriteRegions.insert(entry.spriteRegions.begin(), entry.spriteRegions.end());
        into.bodyDataRegions.insert(entry.bodyDataRegions.begin(), entry.bodyDataRegions.end());
        into.spriteParts.insert(entry.spriteParts.begin(), entry.spriteParts.end());
        into.bodyDataParts.insert(entry.bodyDataParts.begin(), entry.bodyDataParts.end());
        into.fileCount += entry.fileCount;
    }
    return result;
}

}  // namespace qv
