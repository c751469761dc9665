/*
 * Turns install manifests into two things: a table that tells which record slot wrote a genome
 * file, and links between the grid slots that one install fills. The table is filled one record at
 * a time, then queried by game, name and, where a hash was recorded, content. The linking pass
 * reads the manifests by itself and needs a grid whose third-party slots are already in place.
 */
#include "scan/install_record_pass.h"

#include <vector>

#include "base/text.h"
#include "base/sha1.h"
#include "services/settings.h"

namespace qv {

void addInstalledGenomes(InstalledGenomes& table, const InstallManifest& record) {
    if (!record.hasPrimary) return;
    const SlotKey primary{record.primaryGenus, record.primarySlot};
    for (const auto& file : record.files) {
        bool inDS;
        if (file.folderKey == "Genetics")
            inDS = true;
        else if (file.folderKey == "C3_Genetics")
            inDS = false;
        else
            continue;
        std::string name = toLowerAscii(file.name);
        if (!name.ends_with(".gen")) continue;
        // A file "Norn.Bob.GEN" under "C3_Genetics" gets the key {false, "norn.bob.gen"}. Records
        // that list the same name for the same game share one entry.
        InstalledGenome& entry = table[{inDS, name}];
        if (!file.sha1.empty())
            entry.slotsBySha1[toLowerAscii(file.sha1)].insert(primary);
        else
            entry.slotsWithoutSha1.insert(primary);
    }
}

std::optional<SlotKey> installRecordSlotOf(const InstalledGenomes& table, const fs::Path& genome, bool inDS) {
    const std::string name = toLowerAscii(genome.filename().string());
    auto same = table.find({inDS, name});
    auto other = table.find({!inDS, name});
    if (same == table.end() && other == table.end()) return std::nullopt;

    SlotSet found;
    std::optional<std::string> digest;
    // Hashes the genome at most once, and only when there is a recorded hash to compare. An empty
    // result is kept as well, so it is not computed again for the other game.
    auto digestOf = [&]() -> const std::string& {
        if (!digest) digest = toLowerAscii(sha1OfFile(genome));
        return *digest;
    };
    if (same != table.end()) {
        const InstalledGenome& entry = same->second;
        // As soon as one record kept a hash for this name, content decides: records without a hash
        // count only when the entry has no hash at all.
        if (!entry.slotsBySha1.empty()) {
            const std::string& d = digestOf();
            auto hit = entry.slotsBySha1.find(d);
            if (!d.empty() && hit != entry.slotsBySha1.end()) found = hit->second;
        } else {
            found = entry.slotsWithoutSha1;
        }
    }
    // For the other game a matching name is not enough, only equal content counts. If the content
    // gives one slot here and a different one there, two slots are found and the answer is empty.
    if (other != table.end() && !other->second.slotsBySha1.empty()) {
        const std::string& d = digestOf();
        auto hit = other->second.slotsBySha1.find(d);
        if (!d.empty() && hit != other->second.slotsBySha1.end()) found.insert(hit->second.begin(), hit->second.end());
    }
    if (found.size() != 1) return std::nullopt;
    return *found.begin();
}

void applyInstallRecords(SlotGrid& grid, const fs::Path& recordsRoot, const AppSettings& settings) {
    if (recordsRoot.empty()) return;
    for (const auto& [g, s] : listManifests(recordsRoot)) {
        const SlotKey p{g, s};
        auto& own = grid.at(g, s);
        if (!own || own->state != BreedState::ThirdParty) continue;
        InstallManifest manifest = readManifest(recordsRoot, g, s);
        if (!manifest.loaded) continue;

        std::vector<SlotKey> members;
        for (const SlotKey& q : claimedSlots(manifest)) {
            if (q == p) continue;
            auto& cell = grid.at(q.first, q.second);
            if (!cell) {
                // An empty cell is filled only for a slot listed in the manifest's slots. Any
                // other claimed slot is linked only if the grid already has a third-party record
                // there.
                if (!manifest.slots.count(q)) continue;
                BreedInfo made;
                made.slot = q.second;
                made.genus = q.first;
                made.state = BreedState::ThirdParty;
                made.isPrimarySlot = false;
                made.name = breedNameFor(settings, q.first, q.second);
                grid.set(q.first, q.second, made);
                members.push_back(q);
            } else if (cell->state == BreedState::ThirdParty) {
                members.push_back(q);
            }
        }
        if (members.empty()) continue;

        const std::string text = displayNameOf(*grid.at(g, s));
        for (const SlotKey& q : members) {
            BreedInfo& member = *grid.at(q.first, q.second);
            // Links run both ways. With record slot P and members Q and R, P links to Q and R, Q
            // to P and R, and R to P and Q.
            grid.at(g, s)->linkSlot(q.first, q.second, true, false);
            member.linkSlot(p.first, p.second, true, false);
            for (const SlotKey& d : members)
                if (d != q) member.linkSlot(d.first, d.second, true, false);
            // A member with an install record of its own keeps its own (empty) name.
            if (member.name.empty() && !text.empty() && !readManifest(recordsRoot, q.first, q.second).loaded)
                member.name = text;
        }
    }
}

}  // namespace qv
