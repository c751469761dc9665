/*
 * Turns an install request into either a refusal or a plan, then rewrites and writes the egg
 * agent. The refuse functions return true to stop, while the planning steps return true to go on;
 * both leave their text in the InstallResult the caller hands from step to step. Planning comes
 * before writing, because writeAgent needs the working mappings and the rename table.
 * noteKeptAgentBackup belongs after the write, since it looks for the replaced file among the
 * copies the writer lists.
 */
#include "install/breed_installer_steps.h"

#include <algorithm>
#include <exception>

#include "formats/archive_remap.h"
#include "install/install_result.h"
#include "install/my_agents_conflicts.h"
#include "plan/genome_names.h"
#include "plan/package_regions.h"
#include "plan/slot_mappings.h"
#include "records/install_records.h"
#include "services/settings.h"

namespace qv::install_steps {

// An empty callback is allowed and simply reports nothing. StepCount goes along as the total, so
// step is read against 3.
void report(const ProgressCallback& progress, const char* text, int step) {
    if (progress) progress(text, step, StepCount);
}

namespace {

// True means refused. An empty list gets its message here, because refuseUnreadableRecord lets one
// pass without a word.
bool refuseMappings(InstallResult& result, const std::vector<GenusSlotMapping>& mappings) {
    if (mappings.empty()) {
        result.message = "No slot mappings provided";
        return true;
    }
    // Both checks run before the loop body, and the first non-empty text wins, so a reserved slot
    // is named ahead of a conflict. Elements of a braced list are const; text is a copy, which is
    // why it can be moved from.
    for (std::string text : {checkReservedSlotFF(mappings), checkMappingConflicts(mappings)}) {
        if (text.empty()) continue;
        result.message = std::move(text);
        return true;
    }
    return false;
}

bool refuseRecordFolder(InstallResult& result, const BackupPolicy& backup) {
    std::string reason;
    if (checkRecordsFolderWritable(backup, reason)) return false;
    result.message = "Cannot install because the install-record folder is not writable (" + reason + ").";
    return true;
}

}  // namespace

bool refuseToStart(InstallResult& result, const BackupPolicy& backup, const std::vector<GenusSlotMapping>& mappings,
                   const GameDirectories* myAgentsOf) {
    if (refuseMappings(result, mappings)) return true;
    // A null myAgentsOf skips this check; refuseToStart then goes straight on to the record
    // folder.
    if (myAgentsOf && myAgentsOf->resourceFiles.empty()) {
        result.message = "My Agents directory not found";
        return true;
    }
    // Short-circuiting keeps one message: the record is not read when the folder has already been
    // refused.
    return refuseRecordFolder(result, backup) || refuseUnreadableRecord(result, backup, mappings);
}

bool refuseUnreadableRecord(InstallResult& result, const BackupPolicy& backup,
                            const std::vector<GenusSlotMapping>& mappings) {
    // With no record folder there is no record to lose. The second test also guards front() below,
    // which must not be called on an empty list.
    if (backup.folder.empty() || mappings.empty()) return false;
    // The first mapping decides which record is checked, so the order of the caller's list
    // matters.
    const SlotKey primary = mappings.front().target();
    InstallManifest record;
    std::string reason;
    if (readRecordFile(backup.folder, primary.first, primary.second, record, reason) != RecordFileState::Unreadable)
        return false;
    result.message = "Cannot install because " + unreadableRecordText(primary.first, primary.second, reason) +
                     ". Installing would replace it, and with it the only way to put back the files its install "
                     "replaced. Repair or remove " +
                     manifestPath(backup.folder, primary.first, primary.second).string() + " and try again.";
    return true;
}

// The working list is filled before the official-slot check, so it holds mappings even when the
// result is false and should be used only after true.
bool planRegions(InstallResult& result, const SlotInventory& summary, const std::vector<GenusSlotMapping>& mappings,
                 std::vector<GenusSlotMapping>& working) {
    working = mappings;
    assignMappingRegions(working, summary);
    std::string text = checkOfficialSlotOverwrite(mappings, summary);
    if (text.empty()) return true;
    result.message = std::move(text);
    return false;
}

// An error stops the install; a warning is recorded and the install goes on. The false argument
// words the warning as a replacement without a kept copy, the text noteKeptAgentBackup later
// searches for.
bool applyConflict(InstallResult& result, const MyAgentsConflict& conflict) {
    std::string error = myAgentsConflictError(conflict);
    if (!error.empty()) {
        result.message = std::move(error);
        return false;
    }
    std::string warning = myAgentsReplacedWarning(conflict, false);
    if (!warning.empty()) result.warnings.push_back(std::move(warning));
    return true;
}

// Rebuilds the warning from the same conflict and swaps it by exact text match, so the conflict
// must be the one given to applyConflict, unchanged. An empty text means there was nothing to warn
// about.
void noteKeptAgentBackup(InstallResult& result, const InstallWriter& writer, const MyAgentsConflict& conflict) {
    const std::string unkept = myAgentsReplacedWarning(conflict, false);
    if (unkept.empty() || writer.backupFolder().empty()) return;
    const fs::Path copy = writer.backupFolder() / "My Agents" / conflict.fileName;
    const auto& copies = writer.backupCopies();
    // A backup folder alone proves nothing: the warning changes only if this very path is among
    // the writer's copies.
    if (std::find(copies.begin(), copies.end(), copy) == copies.end()) return;
    for (std::string& warning : result.warnings)
        if (warning == unkept) warning = myAgentsReplacedWarning(conflict, true);
}

bool planNames(InstallResult& result, const std::vector<std::string>& names, const GameDirectories& ds,
               const GameDirectories* c3, const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup,
               FileRenameTable& plan) {
    EggAwareGenomeNameChecks checks(myAgentsFolders(ds, c3));
    std::string error;
    // No free name at all: refuse before anything is written rather than land on another genome.
    if (!planGenomeRenames(names, geneticsFolders(ds, c3), mappings, backup.folder, checks, plan, error)) {
        result.message = std::move(error);
        return false;
    }
    // Only names the plan really changes are listed, as pairs of old and new name.
    for (const std::string& name : names)
        if (genomePlanRenames(plan, name)) result.renamedGenomes.push_back({name, applyRenameTable(plan, name)});
    for (const std::string& warning : plan.warnings) result.warnings.push_back(warning);
    return true;
}

// The order decides which refusal the user sees when several apply. A later refusal does not take
// back warnings that earlier steps already added, and plan may then be partly filled.
bool planPrayInstall(InstallResult& result, const std::vector<PrayBlock>& blocks, const fs::Path& source,
                     const GameDirectories& ds, const GameDirectories* c3, const SlotGrid& grid,
                     const std::vector<GenusSlotMapping>& mappings, const BackupPolicy& backup, PrayInstallPlan& plan) {
    if (!planRegions(result, prayRegionsBySlot(blocks), mappings, plan.working)) return false;
    plan.conflict = checkMyAgentsConflict(source, ds, grid, mappings, backup);
    if (!applyConflict(result, plan.conflict)) return false;
    return planNames(result, prayGenomeNames(blocks), ds, c3, mappings, backup, plan.names);
}

// Returns the empty text when there is no EGGS block; hasEggBlock tells that case from an egg
// block whose name is itself empty.
std::string firstEggName(const std::vector<PrayBlock>& blocks) {
    for (const PrayBlock& block : blocks)
        if (block.type == "EGGS") return blockName(block);
    return {};
}

bool hasEggBlock(const std::vector<PrayBlock>& blocks) {
    return std::any_of(blocks.begin(), blocks.end(), [](const PrayBlock& b) { return b.type == "EGGS"; });
}

// The blocks are rewritten in place, so after a false return they may already carry changes and no
// longer match the source. Each way of failing inside the try leaves an entry in the failures or
// passes on what writeFile returned.
bool writeAgent(InstallResult& result, InstallWriter& writer, std::vector<PrayBlock>& blocks,
                const std::vector<GenusSlotMapping>& working, const FileRenameTable& plan, const GameDirectories& ds,
                const std::string& agentName, std::string& writtenName) {
    // Set before anything can fail, so the caller has a usable name even when nothing is written.
    writtenName = agentName;
    try {
        std::vector<std::string> tooLong;
        remapAgentArchive(blocks, working, &plan, tooLong);
        std::string text = nameTooLongMessage(tooLong);
        // One name that is too long stops the whole agent, before the writer has touched My
        // Agents.
        if (!text.empty()) {
            result.failures.push_back({agentName, "My Agents", std::move(text)});
            return false;
        }
        const std::vector<PrayBlock>& rewritten = blocks;
        // A file of that name in another case is written over under its own spelling.
        writtenName = writer.actualName(ds.resourceFiles, agentName);
        return writer.writeFile(ds.resourceFiles, "My Agents", writtenName,
                                InstallWriter::atomically([&rewritten](const fs::Path& target, std::string&) {
                                    return writePrayFile(target, rewritten);
                                }));
    } catch (const std::exception& e) {
        // Exceptions end here as failures, so the caller can still reach commitOrRollBackInstall,
        // which undoes the install when the list is not empty.
        result.failures.push_back({agentName, "My Agents", e.what()});
    } catch (...) {
        result.failures.push_back({agentName, "My Agents", "the agent file could not be rewritten for its new slot"});
    }
    return false;
}

// Call once per genome with the same three variables. The first declared genus stays: for genomes
// declaring A, B, A, genus remains A and mixed becomes true for good. Genomes without a declared
// genus change nothing.
void takeGenus(bool& known, bool& mixed, Genus& genus, const GenomeInfo& info) {
    if (!info.hasDeclaredGenus) return;
    if (known && info.declaredGenus != genus) {
        mixed = true;
    } else {
        known = true;
        genus = info.declaredGenus;
    }
}

// The key holds genus first, then slot. A link already present is left as it is, flags included,
// so repeated calls for one slot add a single entry.
void linkOnce(BreedInfo& breed, SlotKey key) {
    for (const LinkedSlot& link : breed.linkedSlots)
        if (link.genus == key.first && link.slot == key.second) return;
    breed.linkedSlots.push_back({key.first, key.second, false, false});
}

void storeBreedName(Genus genus, std::uint8_t slot, const std::string& name) {
    // An empty name leaves a name stored earlier in place.
    if (name.empty()) return;
    AppSettings& settings = AppSettings::instance();
    setBreedName(settings, genus, slot, name);
    // A failed save keeps its reason in the settings; the window says it after the install.
    static_cast<void>(settings.save());
}

}  // namespace qv::install_steps
