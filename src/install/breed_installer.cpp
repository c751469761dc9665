/*
 * Installs a breed from a PRAY archive, from a package folder, or as its agent alone, moving it to
 * the slots that the mappings name. An install body first checks and plans, then opens the writer,
 * places the files and commits; the grid and the stored breed name are touched only after the
 * commit. runInstall wraps the body and turns a throw into a failure result through
 * InstallRun::failed, which rolls back what was written unless the commit already stands. The
 * InstallRun holds the result, the writer and the committed flag that this decision rests on.
 */
#include "install/breed_installer.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <set>

#include "base/paths.h"
#include "base/stopped_operation.h"
#include "base/text.h"
#include "formats/archive_remap.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/remap_file_name.h"
#include "install/breed_installer_steps.h"
#include "install/egg_dependencies.h"
#include "install/grid_merge.h"
#include "install/install_commit.h"
#include "install/install_sources.h"
#include "install/install_writer.h"
#include "install/my_agents_conflicts.h"
#include "install/package_destinations.h"
#include "install/package_placement.h"
#include "plan/genome_names.h"
#include "plan/package_regions.h"
#include "plan/slot_mappings.h"
#include "records/install_records.h"
#include "formats/package_files.h"
#include "records/undo_folder.h"
#include "services/settings.h"

namespace qv {

namespace {

using namespace install_steps;

// The grid cell of the primary slot as the install leaves it.
BreedInfo primaryCell(const InstalledFiles& collector, const std::vector<GenusSlotMapping>& mappings,
                      std::string name) {
    // mappings must not be empty: its first entry is read without a test and is the primary slot.
    // The entries after it become links of this cell.
    BreedInfo breed;
    breed.genus = mappings.front().targetGenus;
    breed.slot = mappings.front().targetSlot;
    breed.state = BreedState::ThirdParty;
    breed.presentInDS = true;
    breed.isPrimarySlot = true;
    breed.name = std::move(name);
    // The notes run parallel to the genomes by index: entry 0 belongs to the cell's main genome
    // and the later ones to extraGenomes. An empty string stands for a genome without notes.
    const auto& notes = collector.genomeNoteNames;
    if (!collector.genomeNames.empty()) {
        breed.dsGenome = collector.genomeNames.front();
        if (!notes.empty()) breed.dsGenomeNotes = notes.front();
    }
    // Starts at 1 because genome 0 already went into dsGenome. The notes list may be shorter than
    // the genome list, hence the test of i against its size.
    for (std::size_t i = 1; i < collector.genomePaths.size(); ++i)
        breed.extraGenomes.push_back(
            {collector.genomePaths[i].filename().string(), i < notes.size() ? notes[i] : std::string(), true});
    breed.appearanceGenes = collector.genes;
    // The genus counts as declared only when one is known and the genomes agree on it.
    // declaredGenus is filled in either way, so it means something only together with this flag.
    breed.hasDeclaredGenus = collector.genusKnown && !collector.mixedGenera;
    breed.declaredGenus = collector.genus;
    addBreedFiles(breed.files, collector.spriteNames, collector.overlayNames, collector.attNames, breed.genus,
                  breed.slot);
    breed.creatureFiles = collector.creatureNames;
    for (std::size_t i = 1; i < mappings.size(); ++i) linkOnce(breed, mappings[i].target());
    return breed;
}

// The grid cell of the linked slot mappings[index], which points back to the primary.
BreedInfo linkedCell(const BreedInfo& primary, const InstalledFiles& collector,
                     const std::vector<GenusSlotMapping>& mappings, std::size_t index) {
    // index must be 1 or more, since entry 0 is the primary cell that this one links back to.
    const SlotKey target = mappings[index].target();
    BreedInfo breed;
    breed.genus = target.first;
    breed.slot = target.second;
    breed.state = BreedState::ThirdParty;
    breed.presentInDS = true;
    breed.name = displayNameOf(primary);
    // A linked cell takes just the genes that point at its own genus and slot, while the primary
    // cell holds the genes of all the genomes collected.
    for (const AppearanceGene& gene : collector.genes)
        if (gene.genus == target.first && gene.slot == target.second) breed.appearanceGenes.push_back(gene);
    linkOnce(breed, mappings.front().target());
    // Two mappings can share a target, so comparing the index alone would let the cell link to
    // itself. With targets A, B, B and index 1, entry 2 is left out because its target is B again.
    for (std::size_t i = 1; i < mappings.size(); ++i)
        if (i != index && mappings[i].target() != target) linkOnce(breed, mappings[i].target());
    addBreedFiles(breed.files, collector.spriteNames, collector.overlayNames, collector.attNames, breed.genus,
                  breed.slot);
    return breed;
}

// After a successful commit: name, grid, and what the result reports.
void finishInstall(InstallResult& result, SlotGrid& grid, const BreedInfo& primary, const InstalledFiles& collector,
                   const std::vector<GenusSlotMapping>& mappings, const InstallWriter& writer,
                   const std::vector<std::string>& reservedFF, const std::vector<std::string>& noDestination,
                   const ProgressCallback& progress) {
    // The caller has set run.committed before this runs. A throw from here on therefore leaves the
    // installed files in place and is reported as a grid that could not be updated.
    storeBreedName(primary.genus, primary.slot, primary.name);
    mergeInstalledBreed(grid, primary.genus, primary.slot, BreedInfo(primary));
    for (std::size_t i = 1; i < mappings.size(); ++i) {
        const BreedInfo linked = linkedCell(primary, collector, mappings, i);
        mergeInstalledBreed(grid, linked.genus, linked.slot, linked);
    }
    report(progress, "Complete", 3);
    result.installedFiles = collector.files;
    result.backups = writer.backupCopies();
    // Elements of a braced list are const, so text is a copy of its own that can be moved into the
    // warnings. An empty text means there is nothing to warn about.
    for (std::string text : {reservedSlotFilesWarning(reservedFF), skippedPackageFilesWarning(noDestination)})
        if (!text.empty()) result.warnings.push_back(std::move(text));
    result.success = true;
}

// lower must already be in lower case. At least five characters are required, so something has to
// stand before the ending: "a.gen" passes and ".gen" alone does not.
bool lastFourAre(const std::string& lower, std::string_view ending) {
    return lower.size() >= 5 && lower.compare(lower.size() - 4, 4, ending) == 0;
}

// The loose files and agents of a folder package, placed one by one.
struct FolderPlacement {
    // The references point at variables of installFromDirectoryIn and must not outlive them. That
    // function fills this struct by position, so a field added or moved here has to be added or
    // moved there too.
    InstallResult& result;
    InstallWriter& writer;
    InstalledFiles& collector;
    const GameDirectories& ds;
    const GameDirectories* c3;
    const std::vector<GenusSlotMapping>& working;
    const FileRenameTable& plan;
    const VariantSelection& selection;
    const fs::Path& root;
    bool installCreatures;
    // These two lists gather names while files are placed, from loose files and agents alike.
    // finishInstall turns each into one warning instead of one per file.
    std::vector<std::string> reservedFF;
    std::vector<std::string> noDestination;

    // Call this only after a write succeeded: it raises the count of installed files and lists the
    // name together with the key of its folder.
    void written(const std::string& name, const std::string& key) {
        ++result.filesInstalled;
        collector.files.push_back({name, key});
    }

    void looseGenome(const fs::Path& file, const std::string& name) {
        Bytes bytes;
        std::string error;
        if (!readGenomeBytes(file, bytes, error)) {
            result.warnings.push_back(name + " could not be read and was skipped.");
            return;
        }
        // Checked before the remap and before a name is prepared, so bytes that are no genome cost
        // a warning and leave nothing on disk.
        if (!parseGenome(bytes).ok) {
            result.warnings.push_back(name + " is not a readable genome and was skipped.");
            return;
        }
        if (!working.empty()) remapAppearanceGenes(bytes, working);
        const fs::Path& destination = ds.genetics;
        const std::string target = writer.prepareName(destination, applyRenameTable(plan, name));
        // A write that fails returns before the collector is touched, so the collector lists only
        // files that were written.
        if (!writer.writeBytes(destination, "Genetics", target, bytes)) return;
        written(target, "Genetics");
        addInstalledGenome(collector, destination / target, target);
        // Parsed a second time because the remap changed the bytes: the genes collected for the
        // grid must name the target slots and not the slots of the package.
        const GenomeInfo info = parseGenome(bytes);
        if (!info.ok) return;
        collector.genes.insert(collector.genes.end(), info.genes.begin(), info.genes.end());
        takeGenus(collector.genusKnown, collector.mixedGenera, collector.genus, info);
    }

    void looseBreedFile(const fs::Path& file, const std::string& name, bool att) {
        if (isReservedSlotFile(name)) {
            reservedFF.push_back(name);
            return;
        }
        const RemappedFileName remapped = remapBreedFileName(name, working);
        const fs::Path destination = breedFileFolder(remapped.name, ds);
        // A breed file whose genus and slot no mapping names is skipped. One whose mapping changes
        // nothing still goes in, because mapped is true for it as well. A name that is no breed
        // file gets this far too and depends on whether breedFileFolder gives it a folder.
        if ((remapped.isBreedFile && !remapped.mapped) || destination.empty()) {
            result.skippedFiles.push_back(name);
            return;
        }
        const bool overlay = !overlayPrefix(remapped.name).empty();
        // The prefix is looked at only when the file is not body data, so an ".att" file gets
        // "Body Data" whatever its name starts with.
        const std::string key = att ? "Body Data" : overlay ? "Overlay Data" : "Images";
        const std::string target = writer.prepareName(destination, remapped.name);
        if (!writer.copyIn(file, destination, key, target)) return;
        written(target, key);
        (att ? collector.attNames : overlay ? collector.overlayNames : collector.spriteNames).push_back(target);
    }

    void looseNotes(const fs::Path& file, const std::string& name) {
        const fs::Path& destination = ds.genetics;
        const std::string target = writer.prepareName(destination, applyRenameTable(plan, name));
        if (!writer.copyIn(file, destination, "Genetics", target)) return;
        written(target, "Genetics");
        // The genome's name is made from the name the notes were written under, so "x.gno" looks
        // for "x.gen". Only genomes already placed can be found, so the pair is made when the
        // genome came earlier; otherwise the notes are installed but stay unlinked.
        const std::string genome = target.substr(0, target.size() - 4) + ".gen";
        for (std::size_t i = 0; i < collector.genomeNames.size(); ++i) {
            if (collector.genomeNames[i] != genome) continue;
            collector.genomeNoteNames[i] = target;
            break;
        }
    }

    void looseCreature(const fs::Path& file, const std::string& name) {
        if (!installCreatures) return;
        // An exported creature is taken whole or not at all: a truncated archive or a single
        // unreadable block is enough to skip it. agentFile is more lenient and installs what can
        // still be read.
        const PrayReadResult read = readPrayFile(file);
        if (!read.ok) {
            result.warnings.push_back(name + " could not be read (" +
                                      (read.error.empty() ? std::string("not a readable PRAY archive") : read.error) +
                                      ") and was skipped.");
        } else if (read.truncated) {
            result.warnings.push_back(name + " is damaged (" + read.error + ") and was skipped.");
        } else if (!read.unreadableBlocks.empty()) {
            result.warnings.push_back(name + " contains " + describeUnreadableBlocks(read) +
                                      ". The exported creature file was skipped.");
        } else if (installCreatureFile(read.blocks, name, working, ds, collector, writer)) {
            ++result.filesInstalled;
        }
    }

    void looseExtra(const fs::Path& file, const std::string& name, const std::string& lower) {
        const std::string key = extraFolderKey(lower);
        const fs::Path destination = key.empty() ? fs::Path() : extraFileFolder(key, ds);
        // Either the kind of file has no folder, or the folder for it is not configured. Both
        // cases end in the same list and in one warning at the end.
        if (destination.empty()) {
            noDestination.push_back(name);
            return;
        }
        const std::string target = writer.prepareName(destination, name);
        if (writer.copyIn(file, destination, key, target)) written(target, key);
    }

    void looseFile(const fs::Path& file) {
        const std::string name = lastPathComponent(file);
        const std::string lower = toLowerAscii(name);
        // A file the selection does not contain is passed over without a warning and without an
        // entry in skippedFiles.
        if (!containsNoCase(selection, name, relativeFolderOf(file, root))) return;
        // The endings are tested on the lower-case name, while the handlers get the name as the
        // package spells it. looseExtra comes last and receives what no other test claimed.
        if (lastFourAre(lower, ".gen")) {
            looseGenome(file, name);
        } else if (lastFourAre(lower, ".att") ||
                   (lower.size() >= 5 && isSpriteExtension(std::string_view(lower).substr(lower.size() - 4)))) {
            looseBreedFile(file, name, lastFourAre(lower, ".att"));
        } else if (lastFourAre(lower, ".gno")) {
            looseNotes(file, name);
        } else if (isExportedCreatureName(lower)) {
            looseCreature(file, name);
        } else {
            looseExtra(file, name, lower);
        }
    }

    void agentFile(const fs::Path& file) {
        const std::string agentName = lastPathComponent(file);
        PrayReadResult read = readPrayFile(file);
        if (!read.ok) {
            result.warnings.push_back(agentName + " could not be read (" +
                                      (read.error.empty() ? std::string("not a readable PRAY archive") : read.error) +
                                      ") and was skipped.");
            return;
        }
        // Unlike a failed read, damage does not stop here: the readable blocks are still placed,
        // and the warning tells the user that the rest is absent.
        if (read.truncated)
            result.warnings.push_back(agentName + " is damaged (" + read.error +
                                      "). Only readable contents were installed.");
        if (!read.unreadableBlocks.empty())
            result.warnings.push_back(agentName + " contains " + describeUnreadableBlocks(read) +
                                      ". The install skipped the affected data.");
        const fs::Path agentPath = relativePathOf(file, root);
        // Must come before the placement and before writeAgent, which both take the file data from
        // read.blocks. Later, the installed files or the saved agent would still hold the bundled
        // version.
        useSelectedVersions(read.blocks, root, agentPath, selection, result.warnings);
        std::vector<std::string> unreadable;
        result.filesInstalled +=
            placePackageFiles(read.blocks, working, ds, collector, result.skippedFiles, unreadable, reservedFF,
                              noDestination, plan, writer, installCreatures, selection, agentPath);
        for (const std::string& name : unreadable) result.warnings.push_back(unreadableFileWarning(name, agentName));
        // Without a My Agents folder the files inside the agent are installed all the same; only
        // the agent itself is not saved.
        if (ds.resourceFiles.empty()) return;
        const std::string eggName = firstEggName(read.blocks);
        const bool hasEgg = hasEggBlock(read.blocks);
        std::string written;
        if (!writeAgent(result, writer, read.blocks, working, plan, ds, agentName, written)) return;
        collector.files.push_back({written, "My Agents"});
        if (hasEgg) {
            collector.agentFiles.push_back({written, eggName, true, true});
            // The first agent with an egg names the breed. Later ones are listed as agent files
            // but leave the name alone, unless the name so far is empty.
            if (collector.eggName.empty()) collector.eggName = eggName;
        }
        if (read.truncated) {
            std::string text = checkEggDependencies(agentName, read.blocks, ds, c3);
            if (!text.empty()) result.warnings.push_back(std::move(text));
        }
    }
};

// A genome past its cap, or an agent with a block past its kind's cap, would be lost to the
// install halfway through: refuse the package before anything is written.
bool refuseTooLarge(InstallResult& result, const PackageFolderFiles& files, const VariantSelection& selection,
                    const fs::Path& root) {
    std::string text;
    for (const fs::Path& file : files.loose) {
        const std::string name = lastPathComponent(file);
        // Genomes that the selection leaves out are not measured, since looseFile will not read
        // them. The agents below are measured whatever the selection says.
        if (!lastFourAre(toLowerAscii(name), ".gen") || !containsNoCase(selection, name, relativeFolderOf(file, root)))
            continue;
        std::error_code ec;
        const fs::Status st = fs::status(file, ec);
        // The cap itself is allowed: 4194304 bytes pass and 4194305 are refused. A status that
        // fails is no refusal here; the file is left for looseGenome, which warns when it cannot
        // read it.
        if (!ec && st.isRegular() && st.size > MaxGenomeSize) {
            text = tooLargeText(name, st.size);
            break;
        }
    }
    // The test of text in the loop condition stops at the first reason found, so a genome that is
    // too large already keeps the agents from being opened.
    for (std::size_t i = 0; text.empty() && i < files.agents.size(); ++i)
        if (std::string reason = prayTooLargeText(files.agents[i]); !reason.empty())
            text = agentTooLargeText(lastPathComponent(files.agents[i]), reason);
    if (text.empty()) return false;
    result.message = text + ". Nothing was installed.";
    return true;
}

// Two agents of one name in different sub-folders would both be written to one file in My Agents.
bool refuseSameAgentNames(InstallResult& result, const std::vector<fs::Path>& agents, const fs::Path& root) {
    std::map<std::string, const fs::Path*> byName;
    for (const fs::Path& agent : agents) {
        // emplace leaves an existing entry alone, so known is the first agent of that name and the
        // message can give both places. The key is in lower case, so "Egg.agents" and "egg.agents"
        // count as one name.
        const auto [known, added] = byName.emplace(toLowerAscii(lastPathComponent(agent)), &agent);
        if (added) continue;
        result.message = "Two agent files in this package would both be saved in My Agents as '" +
                         lastPathComponent(agent) + "': " + known->second->lexically_relative(root).string() + " and " +
                         agent.lexically_relative(root).string() + ". Remove one of them and install again.";
        return true;
    }
    return false;
}

}  // namespace

std::string unreadableRecordRefusal(const BackupPolicy& backup, const std::vector<GenusSlotMapping>& mappings) {
    // Runs the same check as an install on a result that is thrown away, so that a caller can ask
    // beforehand. An empty string means no refusal.
    InstallResult result;
    return refuseUnreadableRecord(result, backup, mappings) ? result.message : std::string();
}

void useSelectedVersions(std::vector<PrayBlock>& blocks, const fs::Path& root, const fs::Path& agentPath,
                         const VariantSelection& selection, std::vector<std::string>& warnings) {
    // With no locations listed there is nothing to choose, and the copies bundled with the agents
    // stand.
    if (selection.locationsByName.empty()) return;
    for (PrayBlock& block : blocks) {
        if (block.type != "FILE") continue;
        const std::string name = blockName(block);
        // The selection already points at the copy in this very agent, so its data stays as it is.
        if (containsNoCase(selection, name, agentPath)) continue;
        const auto chosen = selection.fileByName.find(toLowerAscii(name));
        if (chosen == selection.fileByName.end()) continue;
        const fs::Path full = root / chosen->second.relativePath;
        Bytes data;
        bool found = false;
        // The chosen copy is read only from inside the package.
        if (resolvesWithinFolder(root, full)) {
            // An empty agentBlock means the chosen version is a loose file. Otherwise relativePath
            // leads to another agent, and agentBlock names the FILE block inside it.
            if (chosen->second.agentBlock.empty()) {
                std::string error;
                found = lastFourAre(toLowerAscii(name), ".gen") ? readGenomeBytes(full, data, error)
                                                                : readFileBytes(full, data);
            } else {
                const std::string& wanted = chosen->second.agentBlock;
                // The filter asks for just the wanted block, so the other data of that agent need
                // not be kept. The reference it captures is used only during this call.
                PrayReadResult agent = readPrayFile(full, [&wanted](std::string_view type, std::string_view other) {
                    return type == "FILE" && other == wanted;
                });
                for (PrayBlock& other : agent.blocks) {
                    // The blocks are compared again by blockName, the name that the rest of the
                    // function uses. If the read failed, each block is passed over, found stays
                    // false and the warning below follows.
                    if (!agent.ok || other.type != "FILE" || blockName(other) != chosen->second.agentBlock) continue;
                    data = std::move(other.data);
                    found = true;
                    break;
                }
            }
        }
        // Only the data is exchanged. The block keeps its type and name, so placement and renaming
        // treat it just as they would the bundled copy.
        if (found)
            block.data = std::move(data);
        else
            warnings.push_back("Could not read the selected version of " + name +
                               ". Using the copy bundled with the agent.");
    }
}

namespace {

// The records folder and its "manifests" folder that the records check creates are kept only by
// an install that succeeds: a refused or failed one leaves the records folder as it found it.
class RecordFoldersGuard {
public:
    explicit RecordFoldersGuard(const BackupPolicy& backup) noexcept {
        try {
            if (backup.folder.empty()) return;
            // Walks upwards from "manifests" and collects folders until one exists. With folder
            // "/a/b" and only "/a" on disk, missing_ becomes "/a/b/manifests", "/a/b". The walk
            // has to run before the records check, or the folders that check makes would look as
            // if they had been there before.
            for (fs::Path p = backup.folder / "manifests"; !p.empty() && !fs::exists(p); p = p.parent_path()) {
                missing_.push_back(p);
                // The parent of a root is the root itself, so without this a root that does not
                // exist would keep the loop going for ever.
                if (p == p.parent_path()) break;
            }
        } catch (...) {
            missing_.clear();  // then nothing is removed
        }
    }
    // Removes, deepest first, those that are still empty folders; one never made is passed over,
    // and the first that is something else or cannot be removed ends it.
    void settle(const InstallResult& result) const noexcept {
        if (result.success) return;
        try {
            for (const fs::Path& p : missing_) {
                std::error_code ec;
                // Looks at the entry itself and not at what a link leads to, so a link standing in
                // the folder's place ends the loop and is not removed.
                const fs::Status st = fs::symlinkStatus(p, ec);
                if (!ec && !st.exists()) continue;
                if (ec || !st.isDirectory() || !fs::remove(p, ec)) break;
            }
        } catch (...) {
            // A folder left behind is only untidy.
        }
    }

private:
    // Deepest first, the order in which settle removes them: a parent can only be empty once its
    // child is gone.
    std::vector<fs::Path> missing_;
};

// What an install holds while it runs, kept outside its body so that whatever the body throws
// (std::bad_alloc included) still ends in the rollback of every file written so far.
struct InstallRun {
    InstallResult result;
    // Stays empty until openWriter succeeds. failed reads an empty writer as proof that no file
    // was touched, so nothing may be written into the game folders before that call.
    std::optional<InstallWriter> writer;
    // Set right after a successful commit. From then on a throw must no longer lead to a rollback.
    bool committed = false;

    // The backup folder, and the writer that from here on records every change for the rollback;
    // null, with the result's message, when the backup folder cannot be made.
    InstallWriter* openWriter(const BackupPolicy& backup) {
        fs::Path backupFolder;
        if (!makeBackupDestination(backup, backupFolder, result.message)) return nullptr;
        // The pointer leads into the optional and holds until runInstall resets the writer, which
        // is after the body has returned.
        return &writer.emplace(backupFolder, result.failures);
    }

    // Called from a catch block: the install's failure result, after its undo.
    InstallResult failed(const std::string& sourceName, const BackupPolicy& backup, const fs::Path& sourcePath,
                         const std::vector<GenusSlotMapping>& mappings) {
        StoppedOperation<InstallResult> stop(result, "install");
        // This test has to come before the one for the writer: after a commit the writer is still
        // there, and going by it alone would roll back an install whose record is already kept.
        if (committed) {
            // The files and their record stand; only the grid in memory may lag behind.
            return stop.standing("The slot grid could not be updated (" + stop.reason() +
                                 "). Rescan to see the installed breed.");
        }
        if (!writer) return stop.untouched(" Nothing was installed.");
        // The first function does the undo and gives the end of the message. The second gives the
        // message when the undo itself is stopped.
        return stop.undone(
            [&] {
                result.failures.push_back({sourceName, "", stop.reason()});
                // With a failure listed this always rolls back; its message is taken up here.
                static_cast<void>(
                    commitOrRollBackInstall(result, *writer, sourceName, backup, sourcePath, mappings));
                return " " + result.message;
            },
            [&](const std::string& stopped) {
                // The temporary copies may be all that is left of the files this install replaced:
                // keep them, and say where they and the backups are.
                const fs::Path kept = writer->tempFolder();
                // runInstall drops the writer as soon as failed has returned, so the folder has to
                // be marked as kept here.
                writer->keepTempFolder();
                std::string message = stopped + " and could not be fully rolled back.";
                // Either path can be empty or already gone from disk. The message names only
                // folders that exist, so nobody is sent to look for copies where there are none.
                for (const fs::Path& folder : {kept, writer->backupFolder()})
                    if (!folder.empty() && fs::exists(folder))
                        message += " Copies of the replaced files are kept in " + folder.string() + ".";
                if (!kept.empty() && fs::exists(kept)) message += onlyCopiesInTempText(kept);
                return message;
            });
    }
};

InstallResult installFromPrayIn(InstallRun& run, const fs::Path& source, const GameDirectories& ds,
                                const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                const std::vector<GenusSlotMapping>& mappings, const ProgressCallback& progress,
                                bool installCreatures) {
    // Warnings and counts go straight into the run's result and not into a local one, so that
    // failed still has them after a throw.
    InstallResult& result = run.result;
    if (refuseToStart(result, backup, mappings)) return result;

    report(progress, "Parsing PRAY file...", 0);
    PrayReadResult read = readPrayFile(source);
    if (!read.ok) {
        result.message = "Failed to parse PRAY file: " + read.error;
        return result;
    }
    const std::string sourceName = lastPathComponent(source);
    if (read.truncated)
        result.warnings.push_back(sourceName + " is damaged (" + read.error +
                                  "). Only the readable portion was installed.");
    if (!read.unreadableBlocks.empty())
        result.warnings.push_back(sourceName + " contains " + describeUnreadableBlocks(read) +
                                  ". The install skipped the affected data.");

    PrayInstallPlan planned;
    // The refusals up to here return while run.writer is still empty. Keep new checks above
    // openWriter, so that a refused install has nothing to roll back.
    if (!planPrayInstall(result, read.blocks, source, ds, c3, grid, mappings, backup, planned)) return result;
    const std::vector<GenusSlotMapping>& working = planned.working;
    const MyAgentsConflict& conflict = planned.conflict;
    const FileRenameTable& plan = planned.names;

    report(progress, "Installing files...", 1);
    InstallWriter* opened = run.openWriter(backup);
    if (!opened) return result;
    InstallWriter& writer = *opened;
    InstalledFiles collector;
    std::vector<std::string> unreadable, reservedFF, noDestination;
    // A single archive brings no versions to choose between, hence the empty selection and the
    // empty agent path.
    result.filesInstalled =
        placePackageFiles(read.blocks, working, ds, collector, result.skippedFiles, unreadable, reservedFF,
                          noDestination, plan, writer, installCreatures, VariantSelection{}, fs::Path());
    for (const std::string& name : unreadable) result.warnings.push_back(unreadableFileWarning(name, sourceName));
    result.genomesInstalled = collector.genomeNames.size();

    report(progress, "Updating slot grid...", 2);
    // Filled in before the commit, so an install that is rolled back carries these values too. A
    // caller has to look at success first.
    result.assignedSlot = mappings.front().targetSlot;
    result.assignedGenus = mappings.front().targetGenus;
    const std::string eggName = firstEggName(read.blocks);
    const bool hasEgg = hasEggBlock(read.blocks);
    BreedInfo primary = primaryCell(collector, mappings, eggName);
    result.creaturesInstalled = collector.creatureNames.size();

    // This costs a warning and not the install: the breed's files are already placed and are
    // committed without an agent.
    if (ds.resourceFiles.empty()) {
        result.warnings.push_back(sourceName +
                                  " could not be saved because My Agents is not configured. The breed was installed "
                                  "without an egg agent.");
    } else if (std::string written; writeAgent(result, writer, read.blocks, working, plan, ds, sourceName, written)) {
        collector.files.push_back({written, "My Agents"});
        // An agent without an egg block is listed among the installed files, but the cell does not
        // show it as an agent of the breed.
        if (hasEgg) primary.agentFiles.push_back({written, eggName, true, true});
        if (read.truncated) {
            std::string text = checkEggDependencies(sourceName, read.blocks, ds, c3);
            if (!text.empty()) result.warnings.push_back(std::move(text));
        }
    }
    noteKeptAgentBackup(result, writer, conflict);

    if (!commitOrRollBackInstall(result, writer, sourceName, backup, source, mappings)) return result;
    // Has to stand directly between the commit and finishInstall: a throw in finishInstall with
    // the flag unset would send failed into a second round with the committed files.
    run.committed = true;
    finishInstall(result, grid, primary, collector, mappings, writer, reservedFF, noDestination, progress);
    return result;
}

InstallResult installFromDirectoryIn(InstallRun& run, const fs::Path& folder, const GameDirectories& ds,
                                     const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                     const std::vector<GenusSlotMapping>& mappings, const ProgressCallback& progress,
                                     const std::vector<VariantGroup>& groups, const fs::Path& openedSource,
                                     bool installCreatures) {
    InstallResult& result = run.result;
    if (refuseToStart(result, backup, mappings)) return result;

    report(progress, "Scanning files...", 0);
    // One listing serves every step, so that planning and placement take the same files.
    const PackageFolderFiles files = listPackageFolder(folder);
    // A folder listed only in part is refused outright, whereas a damaged archive goes ahead with
    // a warning.
    if (!files.error.empty()) {
        result.message = "Could not read the entire package (" + files.error + "). Nothing was installed.";
        return result;
    }
    // The clash exists only where agents are saved, so without a My Agents folder two agents of
    // one name are no reason to refuse.
    if (!ds.resourceFiles.empty() && refuseSameAgentNames(result, files.agents, folder)) return result;
    // Groups from the caller carry the versions picked there. Without groups the folder is
    // analysed here and the choices come from that analysis.
    const VariantSelection selection = applyVariantChoices(groups.empty() ? analyzeSourceFolder(folder) : groups);
    // Needs the selection made above, because it leaves out genomes that will not be installed.
    if (refuseTooLarge(result, files, selection, folder)) return result;
    std::vector<GenusSlotMapping> working;
    if (!planRegions(result, folderRegionsBySlot(folder, files, selection), mappings, working)) return result;
    const MyAgentsConflict conflict = checkMyAgentsConflicts(files.agents, ds, grid, mappings, backup);
    if (!applyConflict(result, conflict)) return result;
    FileRenameTable plan;
    if (!planNames(result, folderGenomeNames(folder, files, selection), ds, c3, mappings, backup, plan))
        return result;

    report(progress, "Installing files...", 1);
    InstallWriter* opened = run.openWriter(backup);
    if (!opened) return result;
    InstallWriter& writer = *opened;
    InstalledFiles collector;

    // The order is that of FolderPlacement's fields. The two empty braces at the end are
    // reservedFF and noDestination, which the loops below fill.
    FolderPlacement placement{result,    writer, collector,        ds, c3, working, plan,
                              selection, folder, installCreatures, {}, {}};
    // Loose files go first, so their genomes stand ahead of those from agents in the collector.
    // primaryCell makes the first genome the cell's main one.
    for (const fs::Path& file : files.loose) placement.looseFile(file);
    for (const fs::Path& file : files.agents) placement.agentFile(file);
    noteKeptAgentBackup(result, writer, conflict);
    result.genomesInstalled = collector.genomeNames.size();

    report(progress, "Updating slot grid...", 2);
    result.assignedSlot = mappings.front().targetSlot;
    result.assignedGenus = mappings.front().targetGenus;
    // The name is empty when no agent with an egg named the breed.
    BreedInfo primary = primaryCell(collector, mappings, collector.eggName);
    primary.agentFiles = collector.agentFiles;
    result.creaturesInstalled = collector.creatureNames.size();

    // When the folder was made from something else the user opened, the record and the messages
    // name that source and not the folder.
    const fs::Path sourcePath = openedSource.empty() ? folder : openedSource;
    if (!commitOrRollBackInstall(result, writer, lastPathComponent(sourcePath), backup, sourcePath, mappings))
        return result;
    run.committed = true;
    finishInstall(result, grid, primary, collector, mappings, writer, placement.reservedFF, placement.noDestination,
                  progress);
    return result;
}

InstallResult installAgentOnlyIn(InstallRun& run, const fs::Path& source, const GameDirectories& ds,
                                 const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                 const std::vector<GenusSlotMapping>& mappings) {
    InstallResult& result = run.result;
    // This path also hands over the game directories, which the two full installs do not.
    if (refuseToStart(result, backup, mappings, &ds)) return result;
    PrayReadResult read = readPrayFile(source);
    if (!read.ok) {
        result.message = "Failed to parse agent file: " + read.error;
        return result;
    }
    const std::string sourceName = lastPathComponent(source);
    if (read.truncated)
        result.warnings.push_back(sourceName + " is damaged (" + read.error + "). Only the readable portion was kept.");
    if (!read.unreadableBlocks.empty())
        result.warnings.push_back(sourceName + " contains " + describeUnreadableBlocks(read) +
                                  ". The install skipped the affected data.");

    PrayInstallPlan planned;
    if (!planPrayInstall(result, read.blocks, source, ds, c3, grid, mappings, backup, planned)) return result;
    const std::vector<GenusSlotMapping>& working = planned.working;
    const MyAgentsConflict& conflict = planned.conflict;
    const FileRenameTable& plan = planned.names;
    InstallWriter* opened = run.openWriter(backup);
    if (!opened) return result;
    InstallWriter& writer = *opened;
    result.assignedSlot = mappings.front().targetSlot;
    result.assignedGenus = mappings.front().targetGenus;

    // The agent carries its files to wherever the game unpacks them: a name that is no plain file
    // name is refused here as the full install refuses it, and nothing is written.
    for (const PrayBlock& block : read.blocks)
        if (block.type == "FILE" && !isPlainFileName(blockName(block)))
            result.failures.push_back({blockName(block), "My Agents", "invalid filename"});
    // The loop above goes through all blocks before this test, so failures lists each bad name and
    // not just the first.
    if (!result.failures.empty()) {
        // With a failure listed this always rolls back (nothing was written) and says so in result.
        static_cast<void>(commitOrRollBackInstall(result, writer, sourceName, backup, source, mappings));
        return result;
    }

    std::string written;
    if (writeAgent(result, writer, read.blocks, working, plan, ds, sourceName, written)) {
        result.filesInstalled = 1;
        result.installedFiles.push_back({written, "My Agents"});
        if (read.truncated) {
            std::string text = checkEggDependencies(sourceName, read.blocks, ds, c3);
            if (!text.empty()) result.warnings.push_back(std::move(text));
        }
    }
    noteKeptAgentBackup(result, writer, conflict);

    // The genomes stay inside the agent on this path. Their genes are read from the blocks only to
    // describe the breed in the grid.
    std::vector<AppearanceGene> genes;
    bool known = false, mixed = false;
    // Only a starting value: known says whether a genome has set it, and mixed whether the genomes
    // disagree.
    Genus genomeGenus = genus::Norn;
    for (const PrayBlock& block : read.blocks) {
        if (!block.isFileWithExtension("gen")) continue;
        const GenomeInfo info = parseGenome(block.data);
        if (!info.ok) {
            // A genome that cannot be parsed costs a warning only. The agent is saved with it, and
            // the cell goes without its genes.
            result.warnings.push_back(unreadableFileWarning(blockName(block), sourceName));
            continue;
        }
        genes.insert(genes.end(), info.genes.begin(), info.genes.end());
        takeGenus(known, mixed, genomeGenus, info);
    }
    const std::string eggName = firstEggName(read.blocks);

    if (!commitOrRollBackInstall(result, writer, sourceName, backup, source, mappings)) return result;
    run.committed = true;

    const SlotKey primaryKey = mappings.front().target();
    const AgentFileEntry agentEntry{written, eggName, true, true};
    // A reference to the cell inside the grid, so the additions in the else branch take effect
    // there directly, without a merge.
    auto& cell = grid.at(primaryKey.first, primaryKey.second);
    if (!cell) {
        BreedInfo primary;
        primary.genus = primaryKey.first;
        primary.slot = primaryKey.second;
        // Unlike primaryCell, this sets neither presentInDS nor a list of breed files, because the
        // agent is the only file this path writes.
        primary.state = BreedState::ThirdParty;
        primary.isPrimarySlot = true;
        primary.name = eggName;
        primary.appearanceGenes = genes;
        primary.hasDeclaredGenus = known && !mixed;
        primary.declaredGenus = genomeGenus;
        primary.agentFiles.push_back(agentEntry);
        for (std::size_t i = 1; i < mappings.size(); ++i) linkOnce(primary, mappings[i].target());
        mergeInstalledBreed(grid, primary.genus, primary.slot, primary);
    } else {
        // Installing the same agent again must not list it twice. The name compared is the one it
        // was written under, which can differ from the name of the source.
        const bool listed = std::any_of(cell->agentFiles.begin(), cell->agentFiles.end(),
                                        [&](const AgentFileEntry& a) { return a.fileName == written; });
        if (!listed) cell->agentFiles.push_back(agentEntry);
        for (const AppearanceGene& gene : genes) {
            // A gene counts as present when region, slot and genus all agree, so a second install
            // of the agent adds none twice.
            const bool present =
                std::any_of(cell->appearanceGenes.begin(), cell->appearanceGenes.end(), [&](const AppearanceGene& g) {
                    return g.region == gene.region && g.slot == gene.slot && g.genus == gene.genus;
                });
            if (!present) cell->appearanceGenes.push_back(gene);
        }
    }
    for (std::size_t i = 1; i < mappings.size(); ++i) {
        const SlotKey target = mappings[i].target();
        // A linked slot that already holds a breed is left as it is, whereas finishInstall merges
        // into it. This also passes over a second mapping with a target that an earlier turn has
        // filled.
        if (grid.at(target.first, target.second)) continue;
        BreedInfo linked;
        linked.genus = target.first;
        linked.slot = target.second;
        linked.state = BreedState::ThirdParty;
        linked.name = eggName;
        for (const AppearanceGene& gene : genes)
            if (gene.genus == target.first && gene.slot == target.second) linked.appearanceGenes.push_back(gene);
        linkOnce(linked, primaryKey);
        // Compares targets as well as indexes, as linkedCell does, so the cell never links to
        // itself.
        for (std::size_t j = 1; j < mappings.size(); ++j)
            if (j != i && mappings[j].target() != target) linkOnce(linked, mappings[j].target());
        mergeInstalledBreed(grid, linked.genus, linked.slot, linked);
    }
    storeBreedName(primaryKey.first, primaryKey.second, eggName);
    result.backups = writer.backupCopies();
    result.success = true;
    return result;
}

// One install through an entry point: the body, or after a throw the undo in failed; then the
// writer goes (and with it its backup folder when that is empty), so that the records folders this
// install made can go too when it did not succeed.
template <class Body, class Failed>
InstallResult runInstall(const BackupPolicy& backup, Body&& body, Failed&& failed) {
    // Must be made before the body runs, because it notes which record folders do not exist yet
    // and the body's first check may create them.
    const RecordFoldersGuard folders(backup);
    InstallRun run;
    InstallResult result;
    try {
        // Copies run.result out of the body. The copy lies inside the try, so a throw while
        // copying also reaches failed, where the committed flag decides what happens.
        result = body(run);
    } catch (...) {
        result = failed(run);
    }
    run.writer.reset();
    folders.settle(result);
    return result;
}

}  // namespace

InstallResult BreedInstaller::installFromPray(const fs::Path& source, const GameDirectories& ds,
                                              const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                              const std::vector<GenusSlotMapping>& mappings,
                                              const ProgressCallback& progress, bool installCreatures) {
    // The two functions capture the arguments by reference. That holds because runInstall calls
    // them before it returns and keeps neither.
    return runInstall(
        backup, [&](InstallRun& run) {
            return installFromPrayIn(run, source, ds, c3, backup, grid, mappings, progress, installCreatures);
        },
        [&](InstallRun& run) { return run.failed(lastPathComponent(source), backup, source, mappings); });
}

InstallResult BreedInstaller::installFromDirectory(const fs::Path& folder, const GameDirectories& ds,
                                                   const GameDirectories* c3, const BackupPolicy& backup,
                                                   SlotGrid& grid, const std::vector<GenusSlotMapping>& mappings,
                                                   const ProgressCallback& progress,
                                                   const std::vector<VariantGroup>& groups,
                                                   const fs::Path& openedSource, bool installCreatures) {
    return runInstall(
        backup, [&](InstallRun& run) {
            return installFromDirectoryIn(run, folder, ds, c3, backup, grid, mappings, progress, groups,
                                          openedSource, installCreatures);
        },
        [&](InstallRun& run) {
            // The same choice between folder and openedSource as in the body, so a rollback names
            // the source that a normal end would have named.
            const fs::Path sourcePath = openedSource.empty() ? folder : openedSource;
            return run.failed(lastPathComponent(sourcePath), backup, sourcePath, mappings);
        });
}

InstallResult BreedInstaller::installFromPrepared(const PreparedSource& prepared, bool fromZip,
                                                  const GameDirectories& ds, const GameDirectories* c3,
                                                  const BackupPolicy& backup, SlotGrid& grid,
                                                  const std::vector<GenusSlotMapping>& mappings,
                                                  const ProgressCallback& progress,
                                                  const std::vector<VariantGroup>& groups,
                                                  const fs::Path& openedSource, bool installCreatures) {
    InstallResult result;
    try {
        // These checks run outside runInstall because nothing has been written and no record
        // folder made. A throw among them needs a message but no undo.
        if (!prepared.ok) {
            result.message = prepared.error.empty() ? std::string("Nothing to install") : prepared.error;
            return result;
        }
        if (std::string refusal = requiredIssueRefusal(prepared, fromZip); !refusal.empty()) {
            result.message = std::move(refusal);
            return result;
        }
    } catch (...) {
        return StoppedOperation<InstallResult>(result, "install").untouched(" Nothing was installed.");
    }
    // Stands outside the try block on purpose: installFromDirectory turns its own throws into
    // results, and the message "Nothing was installed." could be untrue for one of those.
    return installFromDirectory(prepared.folder, ds, c3, backup, grid, mappings, progress, groups, openedSource,
                                installCreatures);
}

InstallResult BreedInstaller::installAgentOnly(const fs::Path& source, const GameDirectories& ds,
                                               const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
                                               const std::vector<GenusSlotMapping>& mappings) {
    return runInstall(
        backup, [&](InstallRun& run) { return installAgentOnlyIn(run, source, ds, c3, backup, grid, mappings); },
        [&](InstallRun& run) { return run.failed(lastPathComponent(source), backup, source, mappings); });
}

}  // namespace qv
