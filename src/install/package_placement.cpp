/*
 * Writes the FILE blocks of a package into the game folders, choosing for each one a destination,
 * a target name and any rewriting by its extension. placePackageFiles sends genomes, notes, breed
 * files and extras through one shared write at the end of its loop, while exported creatures go
 * through installCreatureFile, which does its own write. What was written is collected in
 * InstalledFiles, and blocks that are not placed are sorted into the caller's lists by reason. The
 * writer handles backups, failures and rollback records.
 */
#include "install/package_placement.h"

#include "base/text.h"
#include "formats/archive_remap.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/remap_file_name.h"
#include "install/package_destinations.h"

namespace qv {

namespace {

// The folder key of a destination; when two DS folders are one, the earlier key wins.
std::string folderKeyOf(const fs::Path& destination, const GameDirectories& ds, std::string_view lower) {
    // Compares folders, not extensions, so breed files are keyed by where they really land; the
    // extension decides only for the extras.
    if (destination == ds.genetics) return "Genetics";
    if (destination == ds.images) return "Images";
    if (destination == ds.bodyData) return "Body Data";
    if (destination == ds.overlayData) return "Overlay Data";
    return extraFolderKey(lower);
}

// The first declared genus stays and a different later one only sets mixedGenera. Genes are
// collected even from a genome that declares no genus.
void noteGenus(InstalledFiles& collector, const GenomeInfo& genome) {
    collector.genes.insert(collector.genes.end(), genome.genes.begin(), genome.genes.end());
    if (!genome.hasDeclaredGenus) return;
    if (collector.genusKnown) {
        if (genome.declaredGenus != collector.genus) collector.mixedGenera = true;
    } else {
        collector.genusKnown = true;
        collector.genus = genome.declaredGenus;
    }
}

void noteWrittenFile(InstalledFiles& collector, const std::string& kind, const fs::Path& destination,
                     const std::string& name) {
    if (kind == ".gen") {
        addInstalledGenome(collector, destination / name, name);
    } else if (kind == ".gno") {
        // A note belongs to the genome of the same base name: "a.gno" looks for "a.gen" among the
        // genomes already collected and fills the slot at the same index.
        const std::string genome = name.substr(0, name.size() - 4) + ".gen";
        for (std::size_t i = 0; i < collector.genomeNames.size(); ++i) {
            if (collector.genomeNames[i] != genome) continue;
            collector.genomeNoteNames[i] = name;
            break;
        }
    } else if (isSpriteExtension(kind)) {
        (overlayPrefix(name).empty() ? collector.spriteNames : collector.overlayNames).push_back(name);
    } else if (kind == ".att") {
        collector.attNames.push_back(name);
    }
}

}  // namespace

// The three lists run in parallel, so each new genome also gets an empty note slot for
// noteWrittenFile to fill. A name already present is ignored, which keeps a genome written twice
// from being listed twice.
void addInstalledGenome(InstalledFiles& collector, const fs::Path& path, const std::string& name) {
    for (const std::string& known : collector.genomeNames)
        if (known == name) return;
    collector.genomePaths.push_back(path);
    collector.genomeNames.push_back(name);
    collector.genomeNoteNames.emplace_back();
}

// Expects a lower-case name. The length checks demand something before the extension: ".exp" alone
// fails, "a.exp" passes.
bool isExportedCreatureName(std::string_view name) {
    return (name.size() > 9 && name.ends_with(".creature")) || (name.size() > 4 && name.ends_with(".exp"));
}

// Expects a lower-case name too. ".catalogue" has ten characters, so it needs its own length check
// beside the general one for four-character extensions.
std::string extraFolderKey(std::string_view name) {
    if (name.size() <= 4) return {};
    if (name.ends_with(".wav")) return "Sounds";
    if (name.size() > 10 && name.ends_with(".catalogue")) return "Catalogue";
    if (name.ends_with(".blk")) return "Backgrounds";
    return {};
}

// Returns how many files were written, creatures included. A block that is passed over or fails to
// write does not stop the ones after it.
std::uint64_t placePackageFiles(const std::vector<PrayBlock>& blocks, const std::vector<GenusSlotMapping>& mappings,
                                const GameDirectories& ds, InstalledFiles& collector, std::vector<std::string>& skipped,
                                std::vector<std::string>& unreadable, std::vector<std::string>& reservedFF,
                                std::vector<std::string>& noDestination, const FileRenameTable& plan,
                                InstallWriter& writer, bool installCreatures, const VariantSelection& choices,
                                const fs::Path& agentPath) {
    std::uint64_t count = 0;
    for (const PrayBlock& block : blocks) {
        if (block.type != "FILE") continue;
        const std::string name = blockName(block);
        if (!containsNoCase(choices, name, agentPath)) continue;
        const std::string lower = toLowerAscii(name);
        // A copy, because remapping rewrites the genome bytes while the package's blocks stay
        // const.
        Bytes data = block.data;
        std::string targetName = name;
        fs::Path destination;
        // Needs at least one character before the extension, so "a.gen" gives ".gen" and a bare
        // ".gen" gives an empty kind. Longer extensions give only their tail, "ogue" for
        // ".catalogue", and are recognised further down.
        const std::string kind = lower.size() >= 5 ? lower.substr(lower.size() - 4) : std::string();

        if (kind == ".gen") {
            if (!parseGenome(data).ok) {
                unreadable.push_back(name);
                continue;
            }
            if (!mappings.empty()) remapAppearanceGenes(data, mappings);
            destination = ds.genetics;
            targetName = applyRenameTable(plan, name);
            // Parsed again after the remap, so the collected genus and genes are those of the
            // installed genome, not the packaged one.
            const GenomeInfo rewritten = parseGenome(data);
            if (rewritten.ok) noteGenus(collector, rewritten);
            // Without a Genetics folder the write fails and the install rolls back, as for a loose genome.
        } else if (kind == ".gno") {
            destination = ds.genetics;
            targetName = applyRenameTable(plan, name);
        } else if (!kind.empty() && (isSpriteExtension(kind) || kind == ".att")) {
            if (isReservedSlotFile(name)) {
                reservedFF.push_back(name);
                continue;
            }
            const RemappedFileName remapped = remapBreedFileName(name, mappings);
            // Only a breed file without a mapping is left out; a sprite or .att whose name is no
            // breed file name carries on.
            if (remapped.isBreedFile && !remapped.mapped) {
                skipped.push_back(name);
                continue;
            }
            targetName = remapped.name;
            // Chosen by the new name, which is the one the file will have on disk.
            destination = breedFileFolder(targetName, ds);
            if (destination.empty()) {
                skipped.push_back(name);
                continue;
            }
        } else if (isExportedCreatureName(lower)) {
            if (!installCreatures) continue;
            const PrayReadResult creature = parsePrayArchive(data);
            // The creature is later written out again from its parsed blocks, so an archive that
            // was not read completely would lose content.
            if (!creature.ok || creature.truncated || !creature.unreadableBlocks.empty()) {
                unreadable.push_back(name);
            } else if (installCreatureFile(creature.blocks, name, mappings, ds, collector, writer)) {
                ++count;
            }
            // installCreatureFile has already written and noted the file, so the shared write
            // below must not run for it.
            continue;
        } else {
            const std::string key = extraFolderKey(lower);
            destination = key.empty() ? fs::Path() : extraFileFolder(key, ds);
            // Empty both for an unknown extension and for a known one whose folder the game does
            // not have.
            if (destination.empty()) {
                noDestination.push_back(name);
                continue;
            }
        }

        // Genomes and notes get their key directly, as an empty Genetics path could not be told
        // from other unset folders by comparison.
        const std::string folderKey =
            kind == ".gen" || kind == ".gno" ? std::string("Genetics") : folderKeyOf(destination, ds, lower);
        // Fixes the on-disk spelling before the write, so the collector lists the name the file
        // really has.
        targetName = writer.prepareName(destination, targetName);
        // The writer has already added the reason to its failure list.
        if (!writer.writeBytes(destination, folderKey, targetName, data)) continue;
        ++count;
        collector.files.push_back({targetName, folderKey});
        noteWrittenFile(collector, kind, destination, targetName);
    }
    return count;
}

// Returns false without reporting anything when there is no creatures folder; a failed write is
// reported by the writer.
bool installCreatureFile(const std::vector<PrayBlock>& blocks, const std::string& name,
                         const std::vector<GenusSlotMapping>& mappings, const GameDirectories& ds,
                         InstalledFiles& collector, InstallWriter& writer) {
    if (ds.exportedCreatures.empty()) return false;
    // Remapped on a copy, leaving the caller's blocks untouched. The lambda refers to this copy,
    // which outlives the writeFile call that runs it.
    std::vector<PrayBlock> rewritten = blocks;
    remapCreatureArchive(rewritten, mappings);
    const InstallWriter::Writer prayWriter = [&rewritten](const fs::Path& target, std::string&) {
        return writePrayFile(target, rewritten);
    };
    // A file of that name in another case is written over under its own spelling.
    const std::string written = writer.actualName(ds.exportedCreatures, name);
    if (!writer.writeFile(ds.exportedCreatures, "My Creatures", written, prayWriter)) return false;
    collector.files.push_back({written, "My Creatures"});
    collector.creatureNames.push_back(written);
    return true;
}

}  // namespace qv
