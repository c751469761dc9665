/*
 * Works out what deleting the breed in one grid slot would involve and returns it as a DeletePlan.
 * planBreedDelete first finds the install record that covers the breed, then describes the linked
 * slots, then the breeds that draw on the artwork of those slots. With a loaded record it goes on
 * to gather the names the deleted slots own and the names others use, and sorts the record's files
 * against both sets. The extras are what remains of the record after files that go with the slots
 * are taken out. Names are compared in lower case, so sets filled from different sources can be
 * matched directly.
 */
#include "reslot/delete_plan.h"

#include <algorithm>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "scan/breed_file_lists.h"
#include "records/folder_keys.h"
#include "records/install_records.h"
#include "records/operation_result.h"
#include "base/sha1.h"
#include "reslot/breed_reslotter.h"
#include "reslot/delete_staging.h"

namespace qv {

namespace {

bool isAgentFolderKey(const std::string& key) { return key == "My Agents" || key == "C3_My Agents"; }

bool isGeneticsFolderKey(const std::string& key) { return key == "Genetics" || key == "C3_Genetics"; }

std::optional<SlotKey> slotOfBreedFile(const std::string& name) {
    auto parsed = parseBreedFileName(name);
    // Digits above 7 are turned away before decoding. The empty result compares unequal to every
    // SlotKey, so callers can compare it with a slot without testing it first.
    if (!parsed || parsed->genusSexDigit > 7) return std::nullopt;
    return SlotKey{decodeGenusSexDigit(parsed->genusSexDigit).genus, parsed->slotNumber};
}

// A status error counts as absent, so callers pass over a file they cannot look at instead of
// failing the plan.
bool existsQuietly(const fs::Path& path) {
    std::error_code ec;
    fs::Status st = fs::status(path, ec);
    return !ec && st.exists();
}

// A ".gno" notes file is judged by its genome: the ".gen" beside it, else the ".GEN" one.
fs::Path genomeToInspect(const fs::Path& path) {
    if (lowerExtension(path.filename().native()) != ".gno") return path;
    fs::Path lower = fs::Path(path).replace_extension(".gen");
    if (existsQuietly(lower)) return lower;
    // The upper-case name is returned without a check that it exists. The caller has to look at
    // the genome's ok flag after reading it.
    return fs::Path(path).replace_extension(".GEN");
}

}  // namespace

std::size_t breedFileCount(const BreedInfo& breed) {
    std::size_t count = breed.files.sprites.count() + breed.files.bodyData.count() + breed.files.overlayNames.size() +
                        breed.files.otherSpriteNames.size() + breed.files.otherBodyDataNames.size();
    for (const std::string* name : {&breed.dsGenome, &breed.dsGenomeNotes, &breed.c3Genome, &breed.c3GenomeNotes})
        if (!name->empty()) ++count;
    // An extra genome counts once, or twice when it has a notes file. A breed with a DS genome,
    // its notes and one extra genome with notes gets 2 + 2 = 4 from the two genome loops.
    for (const GenomeFileEntry& entry : breed.extraGenomes) count += entry.notesName.empty() ? 1 : 2;
    return count;
}

FoundInstallRecord findInstallRecordFor(const BreedInfo& breed, Genus genus, std::uint8_t slot,
                                        const fs::Path& recordsRoot) {
    FoundInstallRecord found;
    found.record = findCoveringRecord(recordsRoot, genus, slot, found.key);
    if (found.record.loaded) return found;
    for (const LinkedSlot& linked : breed.linkedSlots) {
        SlotKey key;
        // The linked lookup gets its own key variable, and the key goes out only together with a
        // record that loaded, so record and key stay a pair.
        InstallManifest record = findCoveringRecord(recordsRoot, linked.genus, linked.slot, key);
        if (record.loaded) return {std::move(record), key};
    }
    // Built anew instead of returning found, so the key is the asked slot whatever the failed
    // lookup left in found.key. planBreedDelete later uses this key to tell the breed's own record
    // from the others.
    return {InstallManifest{}, SlotKey{genus, slot}};
}

std::vector<ArtworkUser> breedsUsingArtwork(const SlotGrid& grid, const std::set<SlotKey>& slots) {
    std::vector<ArtworkUser> users;
    if (slots.empty()) return users;
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            Genus genus = static_cast<Genus>(g);
            std::uint8_t slot = static_cast<std::uint8_t>(s);
            const SlotGrid::Cell& cell = grid.at(genus, slot);
            // Breeds inside the set are going away themselves, so their use of the artwork does
            // not matter.
            if (!cell || slots.count({genus, slot})) continue;
            std::set<SlotKey> drawn;
            // The set gives drawsFrom its order and drops repeats: genes pointing at slots 3, 1
            // and 3 of one genus, all in the set, give 1, 3. Genes set to ReservedSlot name no
            // slot to draw from and are passed over.
            for (const AppearanceGene& gene : cell->appearanceGenes)
                if (gene.slot != ReservedSlot && slots.count({gene.genus, gene.slot})) drawn.insert({gene.genus, gene.slot});
            if (!drawn.empty())
                users.push_back({genus, slot, displayNameOf(*cell), std::vector<SlotKey>(drawn.begin(), drawn.end())});
        }
    }
    return users;
}

// Collects every file name the agents that stay behind refer to. Failures do not stop the scan;
// they clear complete, after which a name's absence from the result no longer proves that it is
// unused.
EggAgentScan scanEggAgents(const std::vector<fs::Path>& folders, const std::set<std::string>& excluded) {
    EggAgentScan scan;
    for (const fs::Path& folder : folders) {
        if (folder.empty()) continue;
        std::error_code ec;
        fs::Status st = fs::status(folder, ec);
        // A folder that cannot be looked at makes the scan incomplete, while one known to be
        // missing holds no agents and leaves complete as it is.
        if (ec || !st.known()) {
            scan.complete = false;
            continue;
        }
        if (!st.exists()) continue;
        std::vector<fs::Path> agents;
        fs::forEachEntry(
            folder,
            [&](const fs::DirEntry& entry) {
                // A listing may not know an entry's type, and a symlink says nothing about what it
                // points to. Both are settled by a status call on the path, and a failed call
                // makes the scan incomplete because the entry could have been an agent.
                bool known = entry.type != fs::FileType::none && entry.type != fs::FileType::unknown;
                if (known && entry.type != fs::FileType::symlink) {
                    if (entry.type != fs::FileType::regular) return true;
                } else {
                    std::error_code entryEc;
                    bool regular = fs::status(folder / entry.name, entryEc).isRegular();
                    if (entryEc) scan.complete = false;
                    if (entryEc || !regular) return true;
                }
                std::string lower = toLowerAscii(entry.name);
                // Exclusion goes by name alone, so an excluded name is passed over in each of the
                // folders.
                if (!isAgentExtension(lowerExtension(lower)) || excluded.count(lower)) return true;
                agents.push_back(folder / entry.name);
                return true;
            },
            ec);
        if (ec) scan.complete = false;
        // Reading starts after the walk has ended. If the walk broke off, the agents found up to
        // then are still read and add their names.
        for (const fs::Path& agent : agents) {
            bool listed = true;
            std::size_t eggBlocks = 0;
            // The first pass reads block headers only. It takes FILE names directly and counts
            // EGGS blocks, so an agent without eggs needs no second read.
            for (const PrayBlockHeader& header : indexPrayFile(agent, &listed)) {
                if (header.type == "FILE") scan.names.insert(toLowerAscii(header.name));
                if (header.type == "EGGS") ++eggBlocks;
            }
            if (!listed) scan.complete = false;
            if (eggBlocks == 0) continue;
            std::vector<PrayBlock> eggs = readPrayBlocksOfType(agent, "EGGS");
            // Fewer blocks read than headers counted means that some egg images remain unknown: 3
            // headers and 2 blocks make the scan incomplete, though the names from the 2 are still
            // used.
            if (eggs.size() < eggBlocks) scan.complete = false;
            for (const PrayBlock& block : eggs) addEggFileNames(eggFileNames(block), scan.names);
        }
    }
    return scan;
}

std::vector<EggFiles> eggFilesOfAgent(const fs::Path& agentFile) {
    std::vector<EggFiles> result;
    for (const PrayBlock& block : readPrayBlocksOfType(agentFile, "EGGS")) {
        EggFiles files = eggFileNames(block);
        if (!files.glyphFiles.empty() || !files.galleryFiles.empty()) result.push_back(std::move(files));
    }
    return result;
}

std::string deleteRecordsRefusal(const fs::Path& recordsRoot, const std::vector<SlotKey>& keys) {
    if (recordsRoot.empty()) return {};
    for (const SlotKey& key : keys) {
        InstallManifest record;
        std::string reason;
        // Only an unreadable record refuses the delete; every other state, a missing record
        // included, lets the loop go on. The first unreadable key in the given order supplies the
        // message.
        if (readRecordFile(recordsRoot, key.first, key.second, record, reason) != RecordFileState::Unreadable) continue;
        return "Cannot delete because " + unreadableRecordText(key.first, key.second, reason) +
               ". Nothing was deleted, so the files its install replaced can still be put back. Repair or remove " +
               manifestPath(recordsRoot, key.first, key.second).string() + " and try again.";
    }
    return {};
}

DeletePlan planBreedDelete(Genus genus, std::uint8_t slot, const GameDirectories& ds, const GameDirectories* c3,
                           const fs::Path& recordsRoot, const SlotGrid& grid) {
    DeletePlan plan;
    const SlotGrid::Cell& cell = grid.at(genus, slot);
    // An empty slot gives a default plan with no refusal text, so an empty refusal alone does not
    // mean that there is a breed to delete.
    if (!cell) return plan;
    const BreedInfo& breed = *cell;

    FoundInstallRecord found = findInstallRecordFor(breed, genus, slot, recordsRoot);
    const InstallManifest& record = found.record;
    plan.recordFound = record.loaded;
    plan.recordIncomplete = record.incomplete;
    // Both the slot's own record file and the record that covers the breed must be readable. For a
    // breed in slot 4 covered by a record stored under slot 2 of the same genus, both keys are
    // checked; when they are equal the key is listed once.
    std::vector<SlotKey> recordKeys{{genus, slot}};
    if (record.loaded && found.key != recordKeys.front()) recordKeys.push_back(found.key);
    // A refusal does not end the planning. The rest of the plan is still filled in beside it.
    plan.refusal = deleteRecordsRefusal(recordsRoot, recordKeys);

    if (!breed.linkedSlots.empty()) {
        SlotOwnership ownership = recordSlotOwnership(recordsRoot, ds, c3);
        // The covering record is named as the breed's own here, so its claims on the linked slots
        // do not count as another install's.
        SlotSet otherClaimed = slotsClaimedByOthers(ownership.intact, found.key.first, found.key.second);
        for (const LinkedSlot& linked : breed.linkedSlots) {
            UninstallLinkedSlot entry;
            entry.genus = linked.genus;
            entry.slot = linked.slot;
            entry.claimedByOtherInstall = otherClaimed.count({linked.genus, linked.slot}) > 0;
            entry.inferred = !linked.byInstallRecord;
            entry.inferredFromAgent = linked.byArtwork;
            const SlotGrid::Cell& linkedCell = grid.at(linked.genus, linked.slot);
            if (linkedCell) {
                entry.name = displayNameOf(*linkedCell);
                entry.fileCount = breedFileCount(*linkedCell);
            }
            for (const InstalledFileRecord& file : record.files) {
                // A name that belongs to no slot gives an empty optional, which differs from the
                // key and is skipped as well.
                if (slotOfBreedFile(file.name) != SlotKey{linked.genus, linked.slot}) continue;
                fs::Path folder = folderForKey(file.folderKey, ds, c3);
                // Only files still present are compared; a recorded file that has gone does not
                // mark the slot as changed.
                if (folder.empty() || !existsQuietly(folder / file.name)) continue;
                // One differing file settles the flag, so the remaining files need not be hashed.
                if (sha1OfFile(folder / file.name) != file.sha1) {
                    entry.changedSinceInstall = true;
                    break;
                }
            }
            plan.linkedSlots.push_back(std::move(entry));
        }
    }

    // From here on the linked slots are treated as deleted together with the breed's own. Artwork
    // users and extras are therefore worked out for the full delete, not for a choice among the
    // slots.
    std::set<SlotKey> deleted{{genus, slot}};
    for (const LinkedSlot& linked : breed.linkedSlots) deleted.insert({linked.genus, linked.slot});
    plan.artworkUsers = breedsUsingArtwork(grid, deleted);
    // Extras come from the record's file list, so without a record only the slots and artwork
    // users can be reported.
    if (!record.loaded) return plan;

    NameSet ownGenomes;
    addGenomeNames(ownGenomes, breed.dsGenome);
    addGenomeNames(ownGenomes, breed.c3Genome);
    for (const GenomeFileEntry& entry : breed.extraGenomes) addGenomeNames(ownGenomes, entry.fileName);

    std::vector<AgentFileEntry> agentList = breed.agentFiles;
    // The deleted set contains the breed's own slot too, so its agents enter the list twice. The
    // insert into ownAgents below drops the repeats.
    for (const SlotKey& key : deleted) {
        const SlotGrid::Cell& other = grid.at(key.first, key.second);
        if (other) agentList.insert(agentList.end(), other->agentFiles.begin(), other->agentFiles.end());
    }
    std::set<EggAgentKey> ownAgents;
    NameSet ownEggFiles;
    for (const AgentFileEntry& agent : agentList) {
        // The agent is noted as the breed's own before its file is looked for, so one that is
        // missing or cannot be opened is still recognised later by name.
        if (!agent.ownEgg || !ownAgents.insert({agent.inDS, toLowerAscii(agent.fileName)}).second) continue;
        fs::Path folder = myAgentsFolder(agent.inDS, ds, c3);
        if (folder.empty() || !isPlainFileName(agent.fileName) || !existsQuietly(folder / agent.fileName)) continue;
        for (const EggFiles& egg : eggFilesOfAgent(folder / agent.fileName)) addEggFileNames(egg, ownEggFiles);
    }

    std::set<EggAgentKey> otherAgents;
    NameSet otherGenomes;
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < SlotCount; ++s) {
            SlotKey key{static_cast<Genus>(g), static_cast<std::uint8_t>(s)};
            if (deleted.count(key)) continue;
            const SlotGrid::Cell& other = grid.at(key.first, key.second);
            if (!other) continue;
            // Agents are collected before the check for official breeds, so an official breed
            // still protects an egg agent it uses while its genome names are left out.
            for (const AgentFileEntry& agent : other->agentFiles)
                if (agent.ownEgg) otherAgents.insert({agent.inDS, toLowerAscii(agent.fileName)});
            if (other->state == BreedState::Official) continue;
            addGenomeNames(otherGenomes, other->dsGenome);
            addGenomeNames(otherGenomes, other->c3Genome);
            for (const GenomeFileEntry& entry : other->extraGenomes) addGenomeNames(otherGenomes, entry.fileName);
        }
    }

    // Agent names are matched against the DS key alone, whichever game the record lists them for.
    NameSet excluded;
    // Agents that go with the delete must not count as users of their own images. One that a
    // remaining slot also owns stays in the scan, and what it names is then reported as used
    // elsewhere.
    for (const EggAgentKey& key : ownAgents)
        if (!otherAgents.count(key)) excluded.insert(key.second);
    for (const InstalledFileRecord& file : record.files) {
        if (!isAgentFolderKey(file.folderKey)) continue;
        std::string lower = toLowerAscii(file.name);
        if (!otherAgents.count({true, lower})) excluded.insert(lower);
    }
    std::vector<fs::Path> agentFolders;
    if (!ds.resourceFiles.empty()) agentFolders.push_back(ds.resourceFiles);
    if (c3 && !c3->resourceFiles.empty()) agentFolders.push_back(c3->resourceFiles);
    EggAgentScan scan = scanEggAgents(agentFolders, excluded);

    NameSet otherRecordFiles;
    for (const SlotKey& key : listManifests(recordsRoot)) {
        // The breed's own record lists all of these files, so including it would mark each extra
        // as used elsewhere.
        if (key == found.key) continue;
        InstallManifest other = readManifest(recordsRoot, key.first, key.second);
        for (const InstalledFileRecord& file : other.files) otherRecordFiles.insert(recordKey(file));
    }

    for (const InstalledFileRecord& file : record.files) {
        // An entry that took the place of an existing file is not offered for plain removal.
        // restoreOverwrittenFiles handles such entries when they have a backup.
        if (file.replacedExisting) continue;
        fs::Path folder = folderForKey(file.folderKey, ds, c3);
        if (folder.empty()) continue;
        fs::Path path = folder / file.name;
        if (!existsQuietly(path)) continue;
        bool agent = isAgentFolderKey(file.folderKey);
        // Files named after a breed slot belong to the slots and are not offered as further files.
        if (isBreedFileFolderKey(file.folderKey) && parseBreedFileName(file.name)) continue;
        std::string name = toLowerAscii(file.name);
        bool genomeExtra = false;
        if (isGeneticsFolderKey(file.folderKey)) {
            if (ownGenomes.count(name)) continue;
            GenomeInfo genome = readGenomeFile(genomeToInspect(path));
            // The check for an empty gene list is needed because all_of is true for an empty
            // range. With slots 1 and 2 deleted, a genome drawing on 1 and 2 is left out, while
            // one drawing on 1 and 5, or one that cannot be read, is offered as an extra.
            bool allDeleted = genome.ok && !genome.genes.empty() &&
                              std::all_of(genome.genes.begin(), genome.genes.end(), [&](const AppearanceGene& gene) {
                                  return deleted.count({gene.genus, gene.slot}) > 0;
                              });
            if (allDeleted) continue;
            genomeExtra = true;
        }
        if (agent && ownAgents.count({true, name})) continue;
        // An egg image of the breed's own agents is left out of the extras only if the scan was
        // complete and no remaining agent names it, the same conditions removeEggImages sets.
        // Otherwise it is listed so that its flags can say why it may have to stay.
        if (file.folderKey == "Images" && ownEggFiles.count(name) && scan.complete && !scan.names.count(name)) continue;

        UninstallExtra extra;
        extra.folderKey = file.folderKey;
        extra.fileName = file.name;
        // Four sources can show another use: a remaining agent naming the file, another install
        // record listing it, a remaining slot owning the agent, and a remaining breed using the
        // genome. The last two count only for files of their own kind.
        extra.usedElsewhere = scan.names.count(name) || otherRecordFiles.count(recordKey(file)) ||
                              (agent && otherAgents.count({true, name})) || (genomeExtra && otherGenomes.count(name));
        extra.otherUsesUnchecked = !extra.usedElsewhere && !scan.complete;
        // A file that is there but differs from the recorded digest is still offered, with the
        // flag set.
        extra.changedSinceInstall = sha1OfFile(path) != file.sha1;
        plan.extras.push_back(std::move(extra));
    }
    return plan;
}

DeletePlan BreedReslotter::planDelete(Genus genus, std::uint8_t slot, const GameDirectories& ds,
                                      const GameDirectories* c3, const fs::Path& recordsRoot, const SlotGrid& grid) {
    return planBreedDelete(genus, slot, ds, c3, recordsRoot, grid);
}

}  // namespace qv
