/*
 * Works out who owns a file in the My Agents folder from two sources: the breeds in the scanned
 * slot grid and the records of earlier installs. indexMyAgentsOwners turns the records into a
 * lookup by lower-case file name, and checkMyAgentsFile combines it with the grid for one name.
 * The checkMyAgentsConflict functions build that index and run the check for one or several
 * agents, reading the records once per call.
 */
#include "install/my_agents_conflicts.h"

#include <optional>

#include "base/paths.h"
#include "base/sha1.h"
#include "base/text.h"
#include "formats/name_helpers.h"
#include "formats/package_files.h"
#include "records/install_manifest.h"

namespace qv {

namespace {

// With no mappings nothing is a target, so every owner counts as another breed.
bool isTarget(SlotKey key, const std::vector<GenusSlotMapping>& mappings) {
    for (const auto& m : mappings)
        if (m.target() == key) return true;
    return false;
}

}  // namespace

MyAgentsOwners indexMyAgentsOwners(const BackupPolicy& backup) {
    MyAgentsOwners index;
    if (backup.folder.empty()) return index;
    for (const SlotKey& listed : listManifests(backup.folder)) {
        const InstallManifest record = readManifest(backup.folder, listed.first, listed.second);
        if (!record.loaded) continue;
        // A record that names a primary slot credits its files to that slot, not to the one it is
        // listed under.
        const SlotKey owner = record.hasPrimary ? SlotKey{record.primaryGenus, record.primarySlot} : listed;
        const std::string sourceName = lastPathComponent(record.source);
        for (const InstalledFileRecord& file : record.files) {
            // A file that replaced an existing one does not count as the install's own, and
            // without a hash it could not be matched later.
            if (file.folderKey != "My Agents" || file.replacedExisting || file.sha1.empty()) continue;
            MyAgentsOwner& entry = index[toLowerAscii(file.name)][owner];
            // Several records may credit one slot with the same name, so the hashes add up while
            // the first non-empty source name stays.
            entry.sha1s.insert(file.sha1);
            if (entry.sourceName.empty()) entry.sourceName = sourceName;
        }
    }
    return index;
}

// Leaves exists false when there is no folder or no such file, and returns exists alone when the
// file is there but nobody claims it.
MyAgentsConflict checkMyAgentsFile(std::string_view fileName, const GameDirectories& ds, const SlotGrid& grid,
                                   const std::vector<GenusSlotMapping>& mappings, const MyAgentsOwners& owners) {
    MyAgentsConflict conflict;
    if (ds.resourceFiles.empty()) return conflict;
    // Between names that differ only in case, the first listed is the one taken.
    const std::string existing = lastPathComponent(findFileAnyCase(ds.resourceFiles, fileName, CaseMatch::FirstListed));
    if (existing.empty()) return conflict;
    conflict.exists = true;
    conflict.fileName = existing;
    const std::string key = toLowerAscii(existing);

    // Keyed by slot, so a breed found by both the grid and the records counts once.
    std::map<SlotKey, std::string> users;
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            const auto& cell = grid.at(static_cast<Genus>(g), static_cast<std::uint8_t>(s));
            if (!cell) continue;
            for (const AgentFileEntry& agent : cell->agentFiles) {
                // Only an agent present in the folder and marked as the breed's own egg agent
                // makes the breed an owner.
                if (agent.inDS && agent.ownEgg && toLowerAscii(agent.fileName) == key) {
                    users.emplace(SlotKey{static_cast<Genus>(g), static_cast<std::uint8_t>(s)}, displayNameOf(*cell));
                    break;
                }
            }
        }
    }
    if (auto found = owners.find(key); found != owners.end()) {
        // Hashed only when a record mentions the name; an unreadable file gives no hash and drops
        // the record evidence.
        const std::string sha = sha1OfFile(ds.resourceFiles / existing);
        if (!sha.empty()) {
            for (const auto& [slot, owner] : found->second) {
                // The file must still hold what the install wrote. A slot the grid already named
                // is left as it is.
                if (!owner.sha1s.count(sha) || users.count(slot)) continue;
                const auto& cell = grid.at(slot.first, slot.second);
                std::string name = cell ? displayNameOf(*cell) : std::string();
                // A slot that is empty in the grid, or whose breed has no display name, goes by
                // the recorded source name.
                users.emplace(slot, name.empty() ? owner.sourceName : name);
            }
        }
    }
    if (users.empty()) return conflict;

    conflict.ownedByBreed = true;
    conflict.ownedByTarget = true;
    // Starts at the first user and moves to the first one that is not a target. With users (0,3)
    // and (1,5) and target (0,3), the owner reported is (1,5) and ownedByTarget is false; with
    // both as targets it stays (0,3).
    const std::pair<const SlotKey, std::string>* owner = &*users.begin();
    for (const auto& user : users) {
        if (isTarget(user.first, mappings)) continue;
        conflict.ownedByTarget = false;
        owner = &user;
        break;
    }
    conflict.ownerGenus = owner->first.first;
    conflict.ownerSlot = owner->first.second;
    conflict.ownerName = owner->second;
    return conflict;
}

// Reads the install records on each call; for several agents the list form shares one index.
MyAgentsConflict checkMyAgentsConflict(const fs::Path& agentFile, const GameDirectories& ds, const SlotGrid& grid,
                                       const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup) {
    return checkMyAgentsFile(lastPathComponent(agentFile), ds, grid, mappings, indexMyAgentsOwners(backup));
}

MyAgentsConflict checkMyAgentsConflicts(const fs::Path& sourceFolder, const GameDirectories& ds, const SlotGrid& grid,
                                        const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup) {
    return checkMyAgentsConflicts(listPackageFolder(sourceFolder).agents, ds, grid, mappings, backup);
}

MyAgentsConflict checkMyAgentsConflicts(const std::vector<fs::Path>& agentFiles, const GameDirectories& ds,
                                        const SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings,
                                        const BackupPolicy& backup) {
    const MyAgentsOwners owners = indexMyAgentsOwners(backup);
    // A file no breed claims is only replaced, so it must not hide a later agent that would
    // overwrite another breed's egg agent: only that refusal ends the walk early.
    std::optional<MyAgentsConflict> unclaimed, ownTarget;
    for (const fs::Path& file : agentFiles) {
        MyAgentsConflict answer = checkMyAgentsFile(lastPathComponent(file), ds, grid, mappings, owners);
        if (!answer.exists) continue;
        if (answer.ownedByBreed && !answer.ownedByTarget) return answer;
        // Another breed's file has already returned above, so what remains is owned by targets
        // alone or by nobody. Each kind keeps its first answer.
        auto& slot = answer.ownedByTarget ? ownTarget : unclaimed;
        if (!slot) slot = std::move(answer);
    }
    // An unclaimed file is reported ahead of one owned by the targets, whichever came first in the
    // list.
    if (unclaimed) return *unclaimed;
    return ownTarget ? *ownTarget : MyAgentsConflict{};
}

}  // namespace qv
