/*
 * Repairs the chain of overwritten files after an install record has gone. It looks through the
 * remaining records for entries that replaced content of the deleted install, gathers them as
 * candidates for each file, and lets ranksBefore choose one heir. That heir takes over the deleted
 * entry's backup details, or is marked as having replaced nothing. Matching is finished before any
 * record is changed, and the changed records are written last.
 */
#include "reslot/delete_records.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "formats/breed_file_name.h"
#include "records/install_records.h"

namespace qv {

namespace {

struct Candidate {
    // The record's key and the entry's index are kept instead of a pointer, because the manifest
    // is moved into the map after its candidates were noted.
    SlotKey record;
    std::size_t index = 0;
    bool strong = false;
    bool sameContent = false;
    bool notOlder = false;
    std::string installed;
};

// Whether a should be picked before b; the earliest appended wins among equals.
bool ranksBefore(const Candidate& a, const Candidate& b) {
    auto rank = [](const Candidate& c) {
        // Tuples compare from left to right and false sorts before true, so each negated flag puts
        // candidates that have the trait first. A record not known to be older beats a strong
        // match that is older. Among equal flags, records with an install time come before those
        // without, and then the smallest time wins, being the install nearest after the deleted
        // one.
        return std::make_tuple(!c.notOlder, !c.strong, !c.sameContent, c.installed.empty(), std::cref(c.installed),
                               c.record.first, c.record.second);
    };
    return rank(a) < rank(b);
}

}  // namespace

std::string slotRecordLabel(Genus genus, std::uint8_t slot) { return genusName(genus) + " " + slotDisplayText(slot); }

void updateInstallRecordsAfterDelete(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot,
                                     const std::vector<InstalledFileRecord>& deletedEntries,
                                     const std::string& deletedInstalled, std::vector<std::string>& failed) {
    if (recordsRoot.empty() || deletedEntries.empty()) return;
    std::map<std::string, InstalledFileRecord> deleted;
    for (const InstalledFileRecord& entry : deletedEntries) deleted[recordKey(entry)] = entry;

    std::map<SlotKey, InstallManifest> records;
    std::map<std::string, std::vector<Candidate>> candidates;
    for (const SlotKey& key : listManifests(recordsRoot)) {
        if (key == SlotKey{genus, slot}) continue;
        InstallManifest record = readManifest(recordsRoot, key.first, key.second);
        if (!record.loaded) continue;
        // A record counts as older only when both times are known; an unknown or equal time leaves
        // it eligible as a later install.
        bool older = !deletedInstalled.empty() && !record.installed.empty() && record.installed < deletedInstalled;
        for (std::size_t i = 0; i < record.files.size(); ++i) {
            const InstalledFileRecord& e = record.files[i];
            // Only an entry that overwrote something can have overwritten the deleted install's
            // file.
            if (!e.replacedExisting) continue;
            auto found = deleted.find(recordKey(e));
            if (found == deleted.end()) continue;
            const InstalledFileRecord& d = found->second;
            int match = matchRecordedContent(e, d, recordsRoot);
            if (match == 0) continue;
            // An older install whose content the deleted one replaced came before it, not after.
            if (older && matchRecordedContent(d, e, recordsRoot) != 0) continue;
            candidates[found->first].push_back({key, i, match == 2, e.sha1 == d.sha1, !older, record.installed});
        }
        records[key] = std::move(record);
    }

    std::set<SlotKey> changed;
    for (const auto& [fileKey, list] : candidates) {
        const Candidate* chosen = &list.front();
        for (const Candidate& c : list)
            if (ranksBefore(c, *chosen)) chosen = &c;
        const InstalledFileRecord& d = deleted.at(fileKey);
        InstalledFileRecord& e = records.at(chosen->record).files[chosen->index];
        if (d.replacedExisting) {
            e.replacedExisting = true;
            // Without a backup path in the deleted entry there is nothing to hand over, and the
            // heir keeps its own backup fields.
            if (!d.backupPath.empty()) {
                e.backupPath = d.backupPath;
                e.backupFoundAt = d.backupFoundAt;
                e.backupUnusable = d.backupUnusable;
                e.replacedSha1 = d.replacedSha1;
                // An empty installedName means that the replaced file had the entry's own name. If
                // the deleted entry replaced "Egg.s16", an heir named "egg.s16" stores "Egg.s16",
                // while an heir named "Egg.s16" stores nothing.
                std::string replaced = d.installedName.empty() ? d.name : d.installedName;
                e.installedName = replaced == e.name ? std::string{} : replaced;
            }
        } else {
            // Nothing stood there before the deleted install, so the heir must not put the deleted
            // breed's content back when it is uninstalled.
            e.replacedExisting = false;
            e.backupPath.clear();
            e.backupFoundAt.clear();
            e.backupUnusable.clear();
            e.replacedSha1.clear();
            e.installedName.clear();
        }
        changed.insert(chosen->record);
    }

    // A record that inherits several files is written once, and a failed write does not keep the
    // others from being saved.
    for (const SlotKey& key : changed)
        if (!writeManifest(records.at(key), recordsRoot, key.first, key.second))
            failed.push_back(slotRecordLabel(key.first, key.second));
}

}  // namespace qv
