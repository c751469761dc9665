/*
 * Works out which slots have to travel with a breed. The breed's links are filtered by whether the
 * slot has files, by claims of other install records, and by whether it is a stock slot. Agent
 * files are opened only when a linked slot has no files of its own, and what they contain is
 * gathered once for the whole call.
 */
#include "plan/linked_slots.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "base/text.h"
#include "formats/pray.h"
#include "formats/stock_breeds.h"

namespace qv {
namespace {

bool hasFilesOfItsOwn(const BreedFileSet& files) {
    return files.sprites.any() || files.bodyData.any() || !files.overlayNames.empty() ||
           !files.otherSpriteNames.empty() || !files.otherBodyDataNames.empty();
}

// The breed's own record takes precedence; otherwise the first record in key order that claims the
// slot stands for it. Without either, the breed's own key is returned.
SlotKey coveringRecord(const SlotOwnership& index, SlotKey breed) {
    if (index.claimed.contains(breed)) return breed;
    for (const auto& [key, claimed] : index.claimed)
        if (claimed.contains(breed)) return key;
    return breed;
}

SlotSet slotsLiveInOtherRecords(const BreedInfo& breed, const GameDirectories* ds, const GameDirectories* c3,
                                const fs::Path& recordsRoot, const SlotOwnership* recordIndex) {
    // Without records or Docking Station folders no slot counts as owned elsewhere, so this filter
    // drops nothing.
    if (recordsRoot.empty() || !ds) return {};
    const SlotKey own{breed.genus, breed.slot};
    // Both branches answer the same question; this one works from the caller's index, the other
    // goes back to the records on disk.
    if (recordIndex) {
        const SlotKey covering = coveringRecord(*recordIndex, own);
        return slotsClaimedByOthers(recordIndex->intact, covering.first, covering.second);
    }
    SlotKey covering = own;
    findCoveringRecord(recordsRoot, own.first, own.second, covering);
    const SlotOwnership index = recordSlotOwnership(recordsRoot, *ds, c3);
    return slotsClaimedByOthers(index.intact, covering.first, covering.second);
}

}  // namespace

void summarizeAgentFiles(const std::vector<AgentFileEntry>& agentFiles, const GameDirectories* ds,
                         const GameDirectories* c3, AgentFilesRead& read, SlotInventory& inventory) {
    for (const AgentFileEntry& agent : agentFiles) {
        const GameDirectories* game = agent.inDS ? ds : c3;
        if (!game || game->resourceFiles.empty()) continue;
        // Marked as read before the file is looked for, so a missing or rejected one is not tried
        // again for another slot. The game is part of the key because both games may have a file
        // of the same name.
        if (!read.insert({agent.inDS, agent.fileName}).second) continue;
        // The name must stay one file inside the agent folder.
        if (!isPlainFileName(agent.fileName)) continue;
        const fs::Path path = game->resourceFiles / agent.fileName;
        std::error_code ec;
        if (!fs::status(path, ec).exists()) continue;
        for (const PrayBlockHeader& header : indexPrayFile(path))
            if (header.type == "FILE") addToSlotInventory(inventory, header.name);
    }
}

std::vector<SlotKey> linkedSlotsOfBreed(const BreedInfo& breed, const SlotGrid& grid, const GameDirectories* ds,
                                        const GameDirectories* c3, const fs::Path& recordsRoot,
                                        const SlotOwnership* recordIndex) {
    std::vector<SlotKey> result;
    std::set<SlotKey> listed;
    // A stock breed's own slot stays out of the list, but its linked slots are still considered.
    if (!isStockBreedSlot(breed.genus, breed.slot)) {
        result.push_back({breed.genus, breed.slot});
        listed.insert(result.back());
    }
    const SlotSet liveElsewhere = slotsLiveInOtherRecords(breed, ds, c3, recordsRoot, recordIndex);
    std::optional<SlotInventory> agentSummary;  // built on first need only
    for (const LinkedSlot& link : breed.linkedSlots) {
        const SlotKey key{link.genus, link.slot};
        const SlotGrid::Cell& cell = grid.at(link.genus, link.slot);
        if (!cell) continue;
        if (!hasFilesOfItsOwn(cell->files)) {
            // Files that exist only inside agent files, for the game to unpack, still count.
            if (!ds && !c3) continue;
            if (!agentSummary) {
                agentSummary.emplace();
                // The read set spans the breed and all its linked slots, so an agent file that
                // several of them list is indexed once.
                AgentFilesRead read;
                summarizeAgentFiles(breed.agentFiles, ds, c3, read, *agentSummary);
                for (const LinkedSlot& other : breed.linkedSlots)
                    if (const SlotGrid::Cell& o = grid.at(other.genus, other.slot))
                        summarizeAgentFiles(o->agentFiles, ds, c3, read, *agentSummary);
            }
            if (!agentSummary->contains(key)) continue;
        }
        // A claim by another record holds the slot back only if the link did not come from an
        // install record.
        if (!link.byInstallRecord && liveElsewhere.contains(key)) continue;
        if (isStockBreedSlot(link.genus, link.slot)) continue;
        // Links to 12, 12 and 15 from a custom breed in slot 10 of the same genus give 10, 12, 15
        // if all pass.
        if (listed.insert(key).second) result.push_back(key);
    }
    return result;
}

}  // namespace qv
