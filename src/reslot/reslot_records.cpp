#include "reslot/reslot_records.h"

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/remap_file_name.h"
#include "formats/stock_breeds.h"
#include "records/backup_policy.h"
#include "records/folder_keys.h"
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
        if (!record.files.empty() &&
            !writeManifest(record, recordRoot, mappings.front().targetGenus, mappings.front().targetSlot))
            warnings.push_back("The install record for " + keyLabel(mappings.front().target()) +
                               " could not be saved. A later scan may show the breed under its old slot.");
        return false;
    }

    std::set<SlotKey> targetKeys;
    for (const auto& [m, record] : moving) targetKeys.insert(m->target());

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
                std::string newName = remapBreedFileNameOnly(e.name, mappings);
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
        if (writeManifest(record, recordRoot, m->targetGenus, m->targetSlot)) {
            if (!m->isIdentity() && !targetKeys.count(m->source())) {
                std::string error;
                if (!removeManifest(recordRoot, m->sourceGenus, m->sourceSlot, error))
                    warnings.push_back("The old install record for " + keyLabel(m->source()) +
                                       " could not be removed (" + error +
                                       "). Remove it before installing another breed there.");
            }
        } else {
            warnings.push_back("The install record for " + keyLabel(m->source()) + " could not be moved to " +
                               keyLabel(m->target()) + ". Uninstall may not find every file at the new slot.");
        }
    }
    return true;
}

}  // namespace qv
