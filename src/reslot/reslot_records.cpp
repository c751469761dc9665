#include "reslot/reslot_records.h"

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/remap_file_name.h"
#include "formats/stock_breeds.h"
#include "records/backup_policy.h"
#include "records/folder_keys.h"
#include "records/free_name.h"
#include "records/install_manifest.h"
#include "base/sha1.h"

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
        // A copy the record may not use leaves the file as it is, and its line as it was: said, with
        // the reason, as the delete says it.
        const fs::Path backup = usableBackupCopy(e);
        if (backup.empty() && !e.backupUnusable.empty() && !isThere(oldPath))
            warnings.push_back(e.installedName + " in " + folderLabelOfKey(e.folderKey) +
                               " was not put back: " + e.backupUnusable + ".");
        if (backup.empty() || !fs::exists(backup) || isThere(oldPath)) return;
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

enum class Placement { Pending, Placed, Failed, Stranded };

struct RecordMove {
    SlotKey source, target;
    const InstallManifest* record = nullptr;
    std::string original;  // the bytes of the record file before the move; empty when they could not be read
    fs::Path staged;       // the moved record, under a name no reader takes for a record
    Placement state = Placement::Pending;
};

// Moves every record in two steps: each moved record is written under a temporary name first and
// only then renamed onto its new key, a key another record still occupies going last. A record
// that cannot reach its new key stays at its old one, and so does every record whose move would
// write over it; a record at a target key that is not one of the moving records is never replaced.
class RecordPlacement {
public:
    RecordPlacement(const fs::Path& root,
                    const std::vector<std::pair<const GenusSlotMapping*, InstallManifest>>& moving,
                    std::vector<std::string>& warnings)
        : root_(root), warnings_(warnings) {
        for (const auto& [m, record] : moving) {
            RecordMove move{m->source(), m->target(), &record, {}, {}};
            std::error_code ec;
            if (!fs::readFile(keyPath(move.source), move.original, ec)) move.original.clear();
            moves_.push_back(std::move(move));
            sources_.insert(m->source());
        }
    }

    void run() {
        for (RecordMove& move : moves_)
            if (move.state == Placement::Pending) stage(move);
        while (RecordMove* next = nextToPlace()) {
            std::error_code ec;
            if (fs::rename(next->staged, keyPath(next->target), ec)) {
                next->state = Placement::Placed;
                next->staged.clear();
            } else {
                fail(*next, notMovedText(*next));
            }
        }
        removeOldRecords();
    }

private:
    fs::Path keyPath(SlotKey key) const { return manifestPath(root_, key.first, key.second); }

    std::string notMovedText(const RecordMove& move) const {
        return "The install record for " + keyLabel(move.source) + " could not be moved to " + keyLabel(move.target) +
               ". Uninstall may not find every file at the new slot.";
    }

    void stage(RecordMove& move) {
        if (!sources_.count(move.target) && isThere(keyPath(move.target))) {
            fail(move, "The install record for " + keyLabel(move.source) + " was not moved to " +
                           keyLabel(move.target) +
                           " because another breed's install record is stored there. "
                           "Uninstall may not find every file at the new slot.");
            return;
        }
        std::error_code ec;
        for (std::uint64_t n = 1; n < 1000; ++n) {
            fs::Path candidate = suffixedPath(keyPath(move.target), ".qvn-moving", n);
            if (isThere(candidate)) continue;
            if (writeManifestAs(*move.record, candidate, ec)) move.staged = candidate;
            break;
        }
        if (move.staged.empty()) fail(move, notMovedText(move));
    }

    // A pending record whose new key no other pending record still occupies; with only rings of
    // moves left (a swap), one of them has to go first.
    RecordMove* nextToPlace() {
        auto occupied = [&](const RecordMove& move) {
            for (const RecordMove& other : moves_)
                if (&other != &move && other.state == Placement::Pending && other.source == move.target) return true;
            return false;
        };
        RecordMove* any = nullptr;
        for (RecordMove& move : moves_) {
            if (move.state != Placement::Pending) continue;
            if (!occupied(move)) return &move;
            if (!any) any = &move;
        }
        return any;
    }

    // The placed record that now lies at this key in place of the record that was there.
    RecordMove* placedOnto(SlotKey key) {
        for (RecordMove& move : moves_)
            if (move.state == Placement::Placed && move.target == key && move.source != key) return &move;
        return nullptr;
    }

    // Makes the move's old key hold its record as it was. A placed record lying there is first
    // taken back to its own old key, so that no record is written over while it has no other copy.
    bool putBack(RecordMove& move) {
        RecordMove* placed = placedOnto(move.source);
        if (!placed) return true;
        if (move.original.empty()) return false;
        placed->state = Placement::Failed;
        if (!putBack(*placed)) {
            placed->state = Placement::Placed;
            return false;
        }
        std::error_code ec;
        if (!fs::replaceFile(keyPath(move.source), move.original, ec)) {
            placed->state = Placement::Placed;
            return false;
        }
        warnings_.push_back(notMovedText(*placed));
        failMovesOnto(placed->source);
        return true;
    }

    void fail(RecordMove& move, const std::string& text) {
        move.state = Placement::Failed;
        if (putBack(move)) {
            dropStaged(move);
            warnings_.push_back(text);
        } else {
            // Its old key holds another record now and putting it back failed: this copy is the only one.
            move.state = Placement::Stranded;
            warnings_.push_back("The install record for " + keyLabel(move.source) + " could not be moved to " +
                                keyLabel(move.target) + ". It is kept as " + move.staged.string() +
                                "; uninstall may not find every file at the new slot.");
        }
        failMovesOnto(move.source);
    }

    // A record that stays at its old key is not written over: every move onto that key fails too.
    void failMovesOnto(SlotKey key) {
        for (RecordMove& other : moves_)
            if (other.state == Placement::Pending && other.target == key && other.source != key)
                fail(other, notMovedText(other));
    }

    static void dropStaged(RecordMove& move) {
        if (move.staged.empty()) return;
        std::error_code ec;
        fs::remove(move.staged, ec);
        move.staged.clear();
    }

    void removeOldRecords() {
        std::set<SlotKey> placedTargets;
        for (const RecordMove& move : moves_)
            if (move.state == Placement::Placed) placedTargets.insert(move.target);
        for (const RecordMove& move : moves_) {
            if (move.state != Placement::Placed || move.source == move.target || placedTargets.count(move.source))
                continue;
            std::string error;
            if (!removeManifest(root_, move.source.first, move.source.second, error))
                warnings_.push_back("The old install record for " + keyLabel(move.source) + " could not be removed (" +
                                    error + "). Remove it before installing another breed there.");
        }
    }

    const fs::Path& root_;
    std::vector<std::string>& warnings_;
    std::vector<RecordMove> moves_;
    std::set<SlotKey> sources_;
};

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
    RecordPlacement(recordRoot, moving, warnings).run();
    return true;
}

}  // namespace qv
