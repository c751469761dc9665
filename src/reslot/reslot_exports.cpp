/*
 * Carries a reslot over to creatures outside the breed's own files: exported creature archives in
 * one folder, and the genomes inside each world. Both functions first find out whether a file
 * would change, then make the backup and the undo copy, and only then write, so files that need no
 * change are not copied. Problems become warnings and the loop moves on to the next file. The
 * count returned covers just the files that were changed, and the same files are added to
 * updatedFiles.
 */
#include "reslot/reslot_exports.h"

#include <algorithm>

#include "base/text.h"
#include "formats/archive_remap.h"
#include "formats/genome.h"
#include "formats/pray.h"
#include "formats/pray_block_edit.h"
#include "formats/remap_file_name.h"
#include "services/breed_file_search.h"

namespace qv {

namespace {

std::string lowerExtensionOf(const std::string& name) { return toLowerAscii(fs::Path(name).extension().native()); }

// Copies file into destination (created with parents), replacing an older copy.
bool backUpInto(const fs::Path& file, const fs::Path& destination, std::vector<fs::Path>& backups,
                std::error_code& ec) {
    fs::createDirectories(destination, ec);
    if (ec) return false;
    fs::Path copy = destination / file.filename();
    if (!fs::copyFile(file, copy, true, ec)) return false;
    // Listed only after the copy has succeeded, so backups never names a copy that failed.
    backups.push_back(copy);
    return true;
}

bool isDirectoryEntry(const fs::Path& parent, const fs::DirEntry& entry) {
    if (entry.type == fs::FileType::directory) return true;
    // A link to a folder is not followed: a world must lie inside the worlds folder.
    if (entry.type != fs::FileType::unknown && entry.type != fs::FileType::none) return false;
    // The listing could not tell the type, so the disk is asked. symlinkStatus describes the entry
    // itself, so a link is still refused here.
    std::error_code ec;
    return fs::symlinkStatus(parent / entry.name, ec).isDirectory();
}

}  // namespace

std::uint64_t updateExportedCreatures(const fs::Path& folder, const std::vector<GenusSlotMapping>& mappings,
                                      const fs::Path& backupFolder, const std::string& folderKey,
                                      std::vector<fs::Path>& backups, std::vector<fs::Path>& updatedFiles,
                                      UndoFolder& undo, std::vector<std::string>& warnings) {
    if (folder.empty()) return 0;
    // All names are collected before the first file is replaced, so the rewriting cannot disturb
    // the walk. If the walk fails, the names it did reach are still handled and the warning
    // follows after the loop.
    std::vector<std::string> names;
    std::string listError;
    if (!forEachFileIn(
            folder, [&](const std::string& fileName) { names.push_back(fileName); }, &listError)) {
        // The reason after the helper's own lead-in is the system's text.
        std::string::size_type colon = listError.find(": ");
        // Cuts after the first ": ", so "lead-in: access denied" becomes "access denied"; text
        // without that mark is kept whole.
        listError = colon == std::string::npos ? listError : listError.substr(colon + 2);
    }
    const std::vector<GenusSlotMapping> moving = movingMappings(mappings);
    std::uint64_t count = 0;
    for (const std::string& name : names) {
        std::string extension = lowerExtensionOf(name);
        if (extension != ".creature" && extension != ".exp") continue;
        fs::Path file = folder / name;
        // The verdict on the archive reads every block but keeps only the creature's own data, which
        // the archive's cap on genomes and tag blocks bounds: an export may be large.
        const PrayReadResult read =
            readPrayFile(file, [](std::string_view type, std::string_view) { return isCreatureRemapType(type); });
        if (!read.ok) {
            warnings.push_back(name + " could not be read (" +
                               (read.error.empty() ? std::string("not a readable export") : read.error) +
                               ") and was not updated.");
            continue;
        }
        if (read.truncated) {
            warnings.push_back(name + " is damaged (" + read.error + ") and was not updated.");
            continue;
        }
        if (!read.unreadableBlocks.empty()) {
            warnings.push_back(name + " contains " + describeUnreadableBlocks(read) + ". The file was left unchanged.");
            continue;
        }
        // Which blocks change, learnt from the blocks just read (in file order, none skipped); after
        // the backups the archive is written anew with only those decoded again and every other
        // block copied through.
        const PrayBlockEdit remap = [&moving](PrayBlock& block) { return remapCreatureBlock(block, moving); };
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < read.blocks.size(); ++i) {
            if (!isCreatureRemapType(read.blocks[i].type)) continue;
            // The trial runs on a copy because the edit alters the block it is given, and
            // read.blocks is const.
            PrayBlock copy = read.blocks[i];
            // Indexes are added in rising order, which the binary_search below relies on. If
            // blocks 2 and 5 of an archive would change, the list is {2, 5} and only those two are
            // edited.
            if (remap(copy)) changed.push_back(i);
        }
        if (changed.empty()) continue;
        std::error_code ec;
        if (!backupFolder.empty() && !backUpInto(file, backupFolder / folderKey, backups, ec)) {
            warnings.push_back(name + " was not updated because a backup could not be created (" + ec.message() + ").");
            continue;
        }
        std::string reason;
        // This copy is needed even when backupFolder is empty and no backup was made, because
        // undoing the reslot depends on it.
        if (!undo.keepCopy(file, reason)) {
            warnings.push_back(name + " was not updated because a backup could not be created (" + reason + ").");
            continue;
        }
        const PrayBlockSelect changedBlocks = [&changed](std::size_t index, std::string_view) {
            return std::binary_search(changed.begin(), changed.end(), index);
        };
        fs::ReplacementFile replacement(file);
        std::error_code writeEc;
        // The order matters: the edit reads the old file while it fills the replacement, and
        // commit is reached only when both open and the edit have succeeded.
        if (!replacement.open(writeEc) || !editPrayBlocks(file, changedBlocks, remap, &replacement, writeEc).ok ||
            !replacement.commit(writeEc)) {
            // An edit can fail without a system error; the warning then gives no reason.
            const std::string why = writeEc ? " (" + fs::changeFailureText(folder, writeEc) + ")" : std::string();
            warnings.push_back(name + " could not be updated" + why + " and still uses the old slot.");
            continue;
        }
        updatedFiles.push_back(file);
        ++count;
    }
    if (!listError.empty())
        warnings.push_back(folder.string() + " could not be fully read (" + listError +
                           "). Some exported creatures may still use the old slot.");
    return count;
}

std::uint64_t updateWorldGenomes(const fs::Path& worldsFolder, const std::string& geneticsFolderName,
                                 const std::vector<GenusSlotMapping>& mappings, const fs::Path& backupFolder,
                                 const std::string& folderKey, std::vector<fs::Path>& backups,
                                 std::vector<fs::Path>& updatedFiles, UndoFolder& undo,
                                 std::vector<std::string>& warnings) {
    // An empty folder or name turns this step off without a warning. The name becomes part of a
    // path below, so it has to be a plain file name.
    if (worldsFolder.empty() || geneticsFolderName.empty() || !isPlainFileName(geneticsFolderName)) return 0;
    std::error_code ec;
    if (!fs::status(worldsFolder, ec).isDirectory()) return 0;
    std::uint64_t count = 0;
    // The worlds read before a listing error are still updated; the rest are named in a warning.
    std::vector<fs::DirEntry> worlds = fs::listDirectory(worldsFolder, ec);
    if (ec)
        warnings.push_back(worldsFolder.string() + " could not be fully read (" + ec.message() +
                           "). Some worlds may not have been updated.");
    for (const fs::DirEntry& world : worlds) {
        if (!isDirectoryEntry(worldsFolder, world)) continue;
        fs::Path genetics = worldsFolder / world.name / geneticsFolderName;
        std::error_code statusEc;
        // A world without this folder is skipped silently, and so is one where it is a link, since
        // symlinkStatus does not follow links.
        if (!fs::symlinkStatus(genetics, statusEc).isDirectory()) continue;
        const std::string& worldName = world.name;
        std::vector<std::string> names;
        std::error_code listEc;
        // A listing that breaks off still yields the names read so far; they are updated first,
        // and listEc is reported after them.
        for (const fs::DirEntry& entry : fs::listDirectory(genetics, listEc)) {
            if (entry.type == fs::FileType::regular) names.push_back(entry.name);
        }
        for (const std::string& name : names) {
            if (lowerExtensionOf(name) != ".gen") continue;
            fs::Path file = genetics / name;
            GenomeInfo genome = readGenomeFile(file);
            if (!genome.ok) {
                warnings.push_back(worldName + ": " + name + " could not be read and was not updated.");
                continue;
            }
            // Looks for a gene that sits in a slot that really moves. With a mapping from genus 0,
            // slot 3 to slot 5, a gene for slot 3 qualifies and one for slot 4 does not; a mapping
            // from slot 3 to slot 3 is ignored.
            bool candidate = false;
            for (const AppearanceGene& gene : genome.genes)
                for (const GenusSlotMapping& m : mappings)
                    if (!m.isIdentity() && m.sourceGenus == gene.genus && m.sourceSlot == gene.slot) candidate = true;
            if (!candidate) continue;
            std::error_code backupEc;
            // The world's name is part of the backup path, so genomes with the same file name in
            // two worlds do not overwrite each other's copies.
            if (!backupFolder.empty() && !backUpInto(file, backupFolder / folderKey / worldName, backups, backupEc)) {
                warnings.push_back(worldName + ": " + name +
                                   " was not updated because a backup could not be created (" + backupEc.message() +
                                   ").");
                continue;
            }
            std::string reason;
            if (!undo.keepCopy(file, reason)) {
                warnings.push_back(worldName + ": " + name +
                                   " was not updated because a backup could not be created (" + reason + ").");
                continue;
            }
            // Works directly on the file, so the backup and the undo copy must exist by now.
            GenomeRewriteResult rewrite = rewriteGenomeFile(file, mappings);
            if (!rewrite.ok) {
                warnings.push_back(worldName + ": " + name + " could not be updated (" + rewrite.error + ").");
                continue;
            }
            // A rewrite that succeeds without changing a gene is neither counted nor listed.
            if (rewrite.changedGenes > 0) {
                updatedFiles.push_back(file);
                ++count;
            }
        }
        if (listEc)
            warnings.push_back(worldName + ": Genetics could not be fully read (" + listEc.message() +
                               "). Some creatures may still use the old slot.");
    }
    return count;
}

}  // namespace qv
