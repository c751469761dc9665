#include "reslot/reslot_records.h"

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/remap_file_name.h"
#include "formats/stock_breeds.h"
#include "records/backup_policy.h"
#include "records/folder_keys.h"
#include "records/free_name.h"
#include "records/install_manifest.h"
#include "records/sha1.h"

namespace qv {

namespace {

std::string keyLabel(SlotKey key) { return genusName(key.first) + " " + slotDisplayText(key.second); }

SlotKey mappedKey(SlotKey key, const std::vector<GenusSlotMapping>& mappings) {
    for (const GenusSlotMapping& m : mappings)
        if (m.source() == key) return m.target();
    return key;
}

bool isThere(const fs::Path& p) {
    std::error_code ec;
    return fs::symlinkStatus(p, ec).exists();
}

// Puts back, under its old name, the file an install had overwritten and the reslot has renamed.
void restoreReplacedFile(InstalledFileRecord& e, const fs::Path& folder, const std::string& newName,
                         std::vector<std::string>& warnings) {
    if (e.installedName.empty()) e.installedName = e.name;
    if (folder.empty() || !isPlainFileName(e.installedName)) return;
    fs::Path oldPath = folder / e.installedName;
    std::error_code ec;
    if (!e.backupPath.empty()) {
        fs::Path backup(e.backupPath);
        if (!fs::exists(backup) || isThere(oldPath)) return;
        if (fs::copyFile(backup, oldPath, false, ec)) {
            e.replacedExisting = false;
            e.backupPath.clear();
            e.replacedSha1.clear();
            e.installedName.clear();
        } else {
            warnings.push_back("Could not restore " + e.installedName + " in " + e.folderKey + " (" + ec.message() +
                               "). It will be restored when the breed is uninstalled.");
        }
        return;
    }
    if (e.replacedSha1.empty() || e.replacedSha1 != e.sha1 || isThere(oldPath) || newName.empty() ||
        !isPlainFileName(newName) || !isThere(folder / newName))
        return;
    if (fs::copyFile(folder / newName, oldPath, false, ec)) {
        e.replacedExisting = false;
        e.replacedSha1.clear();
        e.installedName.clear();
    } else {
        warnings.push_back("Could not restore " + e.installedName + " in " + e.folderKey + " (" + ec.message() +
                           "). Copy " + newName + " to " + e.installedName + " to restore it.");
    }
}


enum class Placement { Pending, Placed, Failed };

struct RecordMove {
    SlotKey source, target;
    const InstallManifest* record;
    fs::Path staged;  // the record written under a name no reader takes for a record
    Placement state = Placement::Pending;
};

std::string notMovedText(const RecordMove& move) {
    return "The install record for " + keyLabel(move.source) + " could not be moved to " + keyLabel(move.target) +
           ". Uninstall may not find every file at the new slot.";
}

void dropStaged(RecordMove& move) {
    if (move.staged.empty()) return;
    std::error_code ec;
    fs::remove(move.staged, ec);
    move.staged.clear();
}

// A record that stays at its old key must not be written over: every move onto that key fails too.
void failMovesOnto(std::vector<RecordMove>& moves, SlotKey key, std::vector<std::string>& warnings) {
    for (RecordMove& other : moves) {
        if (other.state != Placement::Pending || other.target != key || other.source == key) continue;
        other.state = Placement::Failed;
        dropStaged(other);
        warnings.push_back(notMovedText(other));
        failMovesOnto(moves, other.source, warnings);
    }
}

// Every moved record is written under a temporary name first and only then renamed onto its new
// key, a record whose old key another record still needs going last; so a failure leaves each
// record readable under a key, and a record of another breed at a target key is never replaced.
void placeMovedRecords(const fs::Path& root, const std::vector<std::pair<const GenusSlotMapping*, InstallManifest>>& moving,
                       std::vector<std::string>& warnings) {
    std::vector<RecordMove> moves;
    std::set<SlotKey> sources;
    for (const auto& [m, record] : moving) {
        moves.push_back({m->source(), m->target(), &record, {}});
        sources.insert(m->source());
    }
    for (RecordMove& move : moves) {
        if (move.state != Placement::Pending) continue;
        if (!sources.count(move.target) && isThere(manifestPath(root, move.target.first, move.target.second))) {
            move.state = Placement::Failed;
            warnings.push_back("The install record for " + keyLabel(move.source) + " was not moved to " +
                               keyLabel(move.target) + " because another breed's install record is stored there. "
                               "Uninstall may not find every file at the new slot.");
            failMovesOnto(moves, move.source, warnings);
            continue;
        }
        const fs::Path target = manifestPath(root, move.target.first, move.target.second);
        std::error_code ec;
        for (std::uint64_t n = 1; n < 1000; ++n) {
            fs::Path candidate = suffixedPath(target, ".qvn-moving", n);
            if (isThere(candidate)) continue;
            if (writeManifestAs(*move.record, candidate, ec)) move.staged = candidate;
            break;
        }
        if (move.staged.empty()) {
            move.state = Placement::Failed;
            warnings.push_back(notMovedText(move));
            failMovesOnto(moves, move.source, warnings);
        }
    }

    auto neededStill = [&](const RecordMove& move) {
        for (const RecordMove& other : moves)
            if (&other != &move && other.state == Placement::Pending && other.source == move.target) return true;
        return false;
    };
    for (;;) {
        RecordMove* next = nullptr;
        for (RecordMove& move : moves)
            if (move.state == Placement::Pending && !neededStill(move)) {
                next = &move;
                break;
            }
        // Only a ring of moves (a swap) is left: one of them has to go first.
        for (RecordMove& move : moves)
            if (!next && move.state == Placement::Pending) next = &move;
        if (!next) break;
        std::error_code ec;
        if (fs::rename(next->staged, manifestPath(root, next->target.first, next->target.second), ec)) {
            next->state = Placement::Placed;
            next->staged.clear();
            continue;
        }
        next->state = Placement::Failed;
        bool oldKeyTaken = false;
        for (const RecordMove& other : moves)
            oldKeyTaken = oldKeyTaken || (&other != next && other.state == Placement::Placed &&
                                          other.target == next->source);
        if (oldKeyTaken) {
            // Its old key holds the record that went first; this copy is the only one left.
            warnings.push_back("The install record for " + keyLabel(next->source) + " could not be moved to " +
                               keyLabel(next->target) + " (" + ec.message() + "). It is kept as " +
                               next->staged.string() + "; rename it to " +
                               manifestPath(root, next->target.first, next->target.second).filename().string() +
                               " before uninstalling the breed.");
        } else {
            dropStaged(*next);
            warnings.push_back(notMovedText(*next));
            failMovesOnto(moves, next->source, warnings);
        }
    }

    std::set<SlotKey> placedTargets;
    for (const RecordMove& move : moves)
        if (move.state == Placement::Placed) placedTargets.insert(move.target);
    for (const RecordMove& move : moves) {
        if (move.state != Placement::Placed || move.source == move.target || placedTargets.count(move.source))
            continue;
        std::string error;
        if (!removeManifest(root, move.source.first, move.source.second, error))
            warnings.push_back("The old install record for " + keyLabel(move.source) + " could not be removed (" +
                               error + "). Remove it before installing another breed there.");
    }
}

}  // namespace

std::set<std::string> recordedStockOverlays(const fs::Path& recordRoot, const std::set<SlotKey>& slots) {
    std::set<std::string> names;
    if (recordRoot.empty()) return names;
    for (SlotKey key : slots) {
        InstallManifest record = readManifest(recordRoot, key.first, key.second);
        for (const InstalledFileRecord& e : record.files)
            if ((e.folderKey == "Overlay Data" || e.folderKey == "C3_Overlay Data") && isStockOverlayName(e.name))
                names.insert(toLowerAscii(e.name));
    }
    return names;
}

bool moveInstallRecords(const fs::Path& recordRoot, const std::vector<GenusSlotMapping>& mappings,
                        const std::vector<std::pair<std::string, std::string>>& genomeFiles, const GameDirectories& ds,
                        const GameDirectories* c3, const std::set<fs::Path>& changedFiles,
                        std::vector<std::string>& warnings) {
    if (recordRoot.empty()) return false;
    std::vector<std::pair<const GenusSlotMapping*, InstallManifest>> moving;
    for (const GenusSlotMapping& m : mappings) {
        InstallManifest record = readManifest(recordRoot, m.sourceGenus, m.sourceSlot);
        if (!record.loaded) continue;
        if (record.incomplete)
            warnings.push_back("The install record for " + keyLabel(m.source()) +
                               " is incomplete. Some files may keep their old names or fail to restore when the "
                               "breed is removed.");
        moving.emplace_back(&m, std::move(record));
    }

    if (moving.empty()) {
        if (mappings.empty() || genomeFiles.empty()) return false;
        InstallManifest record;
        record.loaded = true;
        record.installed = timestampText();
        record.hasPrimary = true;
        record.primaryGenus = mappings.front().targetGenus;
        record.primarySlot = mappings.front().targetSlot;
        for (const auto& [folderKey, fileName] : genomeFiles) {
            fs::Path folder = folderForKey(folderKey, ds, c3);
            if (folder.empty() || !isPlainFileName(fileName)) continue;
            Sha1Hex sha1 = sha1OfFile(folder / fileName);
            if (sha1.empty()) continue;
            InstalledFileRecord entry;
            entry.folderKey = folderKey;
            entry.name = fileName;
            entry.sha1 = sha1;
            record.files.push_back(entry);
        }
        const SlotKey target = mappings.front().target();
        if (record.files.empty()) return false;
        if (isThere(manifestPath(recordRoot, target.first, target.second)))
            warnings.push_back("The install record for " + keyLabel(target) +
                               " was not saved because another breed's install record is stored there. A later "
                               "scan may show the breed under its old slot.");
        else if (!writeManifest(record, recordRoot, target.first, target.second))
            warnings.push_back("The install record for " + keyLabel(target) +
                               " could not be saved. A later scan may show the breed under its old slot.");
        return false;
    }

    const std::vector<GenusSlotMapping> renaming = movingMappings(mappings);
    for (auto& [m, record] : moving) {
        std::set<SlotKey> slots;
        for (SlotKey key : record.slots) slots.insert(mappedKey(key, mappings));
        record.slots = std::move(slots);
        for (GenusSlotMapping& map : record.mappings) {
            SlotKey target = mappedKey(map.target(), mappings);
            map.targetGenus = target.first;
            map.targetSlot = target.second;
        }
        if (record.hasPrimary) {
            SlotKey primary = mappedKey({record.primaryGenus, record.primarySlot}, mappings);
            record.primaryGenus = primary.first;
            record.primarySlot = primary.second;
        } else if (!mappings.empty()) {
            record.hasPrimary = true;
            record.primaryGenus = mappings.front().targetGenus;
            record.primarySlot = mappings.front().targetSlot;
        }
        for (InstalledFileRecord& e : record.files) {
            fs::Path folder = folderForKey(e.folderKey, ds, c3);
            if (isBreedFileFolderKey(e.folderKey)) {
                std::string newName = remapBreedFileNameOnly(e.name, renaming);
                if (newName != e.name) {
                    if (e.replacedExisting) restoreReplacedFile(e, folder, newName, warnings);
                    e.name = newName;
                }
            }
            if (!folder.empty() && isPlainFileName(e.name) &&
                changedFiles.count((folder / e.name).lexically_normal())) {
                Sha1Hex sha1 = sha1OfFile(folder / e.name);
                if (!sha1.empty()) e.sha1 = sha1;
            }
        }
    }
    placeMovedRecords(recordRoot, moving, warnings);
    return true;
}

}  // namespace qv
