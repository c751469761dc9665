/*
 * Turns a package source into a PackageScan that says what would be installed where, and why not
 * if it cannot be. analysePackageSource takes either the agent file path or the folder path; both
 * sort names into folder keys and collect what the genomes say in one GenomeFacts. Each path then
 * fills slotRegions and only afterwards calls checkSlots, which needs both and is the one place
 * that sets ok to true. An early return anywhere before that leaves ok false with a status text.
 * Refusals from the source preparation are applied last and override an ok result.
 */
#include "install/package_source_analysis.h"

#include <set>
#include <system_error>

#include "services/text_paths.h"
#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "install/install_sources.h"
#include "install/package_placement.h"
#include "plan/variant_order.h"
#include "plan/package_regions.h"
#include "plan/package_warnings.h"
#include "formats/package_files.h"

namespace qv {

namespace {

// What the readable genomes of a package say, gathered while its files are classified, and the
// FILE blocks whose names no install can write.
struct GenomeFacts {
    std::vector<AppearanceGene> genes;
    std::set<Genus> genera;
    std::vector<std::string> unusableNames;
    std::string tooLarge;  // the first file or block past its cap: the install would refuse the package

    void noteTooLarge(const std::string& text) {
        if (tooLarge.empty()) tooLarge = text;
    }

    // Genomes that declare no genus add nothing to the set, so three genomes of which two declare
    // the same genus and one declares none still count as a single genus.
    void take(const GenomeInfo& info) {
        genes.insert(genes.end(), info.genes.begin(), info.genes.end());
        if (info.hasDeclaredGenus) genera.insert(info.declaredGenus);
    }
};

void addFile(PackageScan& scan, const std::string& name, const std::string& folder) {
    scan.packageFiles.emplace_back(name, folder);
    // The agent itself and files without a destination are listed but not counted, so fileCount
    // can be smaller than packageFiles. The comparison is by exact text, so every caller has to
    // spell these two keys this way.
    if (folder != "Not installed" && folder != "My Agents") ++scan.fileCount;
}

std::string spriteOrBodyLabel(const std::string& name, const char* label) {
    // The reserved slot is tested first, so such a file is never given a folder, whatever its
    // type. Only the Images label can turn into Overlay Data; body data keeps its label.
    if (isReservedSlotFile(name)) return "Not installed";
    if (std::string(label) == "Images" && !overlayPrefix(name).empty()) return "Overlay Data";
    return label;
}

// A package file that is no genome (and, in a folder, no agent): its folder by name.
void classifyOtherFile(PackageScan& scan, const std::string& name, const std::string& lower, const std::string& ext) {
    // The extension tests run from specific to general: only names that are neither sprite, body
    // data nor exported creature reach extraFolderKey, whose empty answer means no destination.
    // The creature test and extraFolderKey expect the lower-case name, while the scan stores the
    // name as spelled.
    if (isSpriteExtension(ext)) {
        addFile(scan, name, spriteOrBodyLabel(name, "Images"));
    } else if (isBodyDataExtension(ext)) {
        addFile(scan, name, spriteOrBodyLabel(name, "Body Data"));
    } else if (isExportedCreatureName(lower)) {
        addFile(scan, name, "My Creatures");
        scan.creatureFiles.push_back(name);
    } else {
        const std::string key = extraFolderKey(lower);
        addFile(scan, name, key.empty() ? std::string("Not installed") : key);
    }
}

// One PRAY FILE block, or a block inside an agent of a folder package.
void classifyBlock(PackageScan& scan, GenomeFacts& facts, const PrayBlock& block, const std::string& genomeWarning) {
    const std::string name = blockName(block);
    // A bad name does not stop the classification. It is only noted here, and checkSlots later
    // refuses the whole package because of it.
    if (!isPlainFileName(name)) facts.unusableNames.push_back(name);
    const std::string lower = toLowerAscii(name);
    const std::string ext = lowerExtension(lower);
    if (ext == ".gen") {
        // Listed before it is parsed, so an unreadable genome still counts as present. checkSlots
        // relies on this to tell a package without genomes from one whose genomes gave no genes.
        scan.genomeFiles.push_back(name);
        const GenomeInfo info = parseGenome(block.data);
        if (info.ok) {
            facts.take(info);
            addFile(scan, name, "Genetics");
        } else {
            addFile(scan, name, "Not installed");
            scan.warnings.push_back(name + genomeWarning);
        }
    } else {
        classifyOtherFile(scan, name, lower, ext);
    }
}

void setGenus(PackageScan& scan, const GenomeFacts& facts) {
    // With no genus or with several, packageGenus keeps its default, so it means something only
    // while singleGenus is true.
    scan.singleGenus = facts.genera.size() == 1;
    if (scan.singleGenus) scan.packageGenus = *facts.genera.begin();
}

void checkSlots(PackageScan& scan, const GenomeFacts& facts, const SlotGrid& grid) {
    // The refusals come in order of weight, and the first one that applies becomes the status. A
    // size or name refusal returns before sourceSlots is filled and before the slot warnings are
    // added.
    if (!facts.tooLarge.empty()) {
        scan.status = facts.tooLarge + ". The package cannot be installed.";
        return;
    }
    // The install would refuse such a name and roll back: say so before it is started.
    if (!facts.unusableNames.empty()) {
        scan.status = "The package holds a file named \"" + facts.unusableNames.front() +
                      "\", which is not a plain file name. The package cannot be installed.";
        return;
    }
    scan.sourceSlots = completeSourceSlots(genomeSourceSlots(facts.genes), scan.slotRegions);
    bool reserved = false;
    for (const AppearanceGene& g : facts.genes) reserved = reserved || g.slot == ReservedSlot;
    for (const PackageSourceSlot& s : scan.sourceSlots) reserved = reserved || s.slot == ReservedSlot;
    // The reserved test is part of this condition so that a package whose only genes sit in the
    // reserved slot gets the message about slot FF below instead of being told that it has no
    // genes.
    if (scan.sourceSlots.empty() && !reserved) {
        scan.status = scan.genomeFiles.empty() ? "No genome or breed sprite files were found in this package."
                                               : "Genome files contain no appearance genes";
        return;
    }
    if (reserved) {
        scan.status = "This package uses reserved slot FF and cannot be installed.";
        return;
    }
    // Each list is taken by value so that its strings can be moved out. These texts are warnings
    // only: they join the scan and the package still becomes ok.
    for (std::vector<std::string> texts : {attachmentsWithoutSpritesWarnings(scan.sourceSlots, scan.slotRegions),
                                           missingSpriteWarnings(scan.sourceSlots, scan.slotRegions, grid),
                                           missingAttachmentWarnings(scan.sourceSlots, scan.slotRegions),
                                           officialSlotFileWarnings(scan.sourceSlots, scan.slotRegions)}) {
        for (std::string& w : texts) scan.warnings.push_back(std::move(w));
    }
    scan.ok = true;
}

// The analysis lists every block by name and size but reads only the genomes.
bool keepGenomeFiles(std::string_view type, std::string_view name) {
    return type == "FILE" && lowerExtension(name) == ".gen";
}

void analysePray(PackageScan& scan, const fs::Path& source, const SlotGrid& grid) {
    const PrayReadResult read = readPrayFile(source, keepGenomeFiles);
    if (!read.ok) {
        scan.status = "Failed to parse PRAY file: " + read.error;
        return;
    }
    const std::string fileName = lastPathComponent(source);
    // Damage and unreadable blocks do not end the analysis here. They add a warning, and the
    // blocks that were read are classified as usual.
    if (read.truncated)
        scan.warnings.push_back(fileName + " is damaged (" + read.error + "). Only readable files are shown.");
    if (!read.unreadableBlocks.empty())
        scan.warnings.push_back(fileName + " contains " + describeUnreadableBlocks(read) +
                                ". The install will skip the affected data.");
    GenomeFacts facts;
    for (const PrayBlock& block : read.blocks)
        if (block.type == "FILE") classifyBlock(scan, facts, block, " is not a readable genome and will be skipped.");
    addFile(scan, fileName, "My Agents");
    setGenus(scan, facts);
    // checkSlots reads slotRegions for the source slots and for the warnings, so this assignment
    // has to come before it.
    scan.slotRegions = prayRegionsBySlot(read.blocks);
    checkSlots(scan, facts, grid);
}

// Handles one agent of a folder package, with three outcomes. An agent past a size cap is noted in
// facts and refuses the whole package later; an unreadable one costs a warning and is skipped; a
// partly readable one gives a warning and its remaining blocks. The size tests come first because
// they would otherwise end as a mere skip.
void analyseAgentInFolder(PackageScan& scan, GenomeFacts& facts, const fs::WalkEntry& entry, const fs::Path& root,
                          const VariantSelection& selection) {
    const std::string name = entry.path.filename().string();
    const PrayReadResult read = readPrayFile(entry.path, keepGenomeFiles);
    if (read.tooLarge) {
        facts.noteTooLarge(agentTooLargeText(name, read.error));
        return;
    }
    // The install refuses by the headers alone, also past a block the read above stopped at.
    if (std::string reason = prayTooLargeText(entry.path); !reason.empty()) {
        facts.noteTooLarge(agentTooLargeText(name, reason));
        return;
    }
    if (!read.ok) {
        scan.warnings.push_back(name + " could not be read (" +
                                (read.error.empty() ? std::string("not a readable PRAY archive") : read.error) +
                                ") and will be skipped.");
    }
    if (read.truncated)
        scan.warnings.push_back(name + " is damaged (" + read.error + "). Only readable contents will be installed.");
    if (!read.unreadableBlocks.empty())
        scan.warnings.push_back(name + " contains " + describeUnreadableBlocks(read) +
                                ". The install will skip the affected data.");
    // Returns only after the damage warnings above, so an agent that could not be read still
    // reports all that is known about it.
    if (!read.ok) return;
    const fs::Path place = relativePathOf(entry.path, root);
    for (const PrayBlock& block : read.blocks) {
        // Variant choices also reach inside agents: a block is looked up by its own name together
        // with the agent's path relative to the package root, so equal block names in two agents
        // are told apart.
        if (block.type != "FILE" || !containsNoCase(selection, blockName(block), place)) continue;
        classifyBlock(scan, facts, block, " inside " + name + " is not a readable genome and will be skipped.");
    }
    addFile(scan, name, "My Agents");
}

void analyseFolder(PackageScan& scan, const fs::Path& root, const std::vector<VariantGroup>& kept,
                   const SlotGrid& grid) {
    std::error_code ec;
    if (!fs::status(root, ec).isDirectory()) {
        scan.status = "Directory does not exist";
        return;
    }
    // Groups handed in carry the user's choices from the previous run. Searching the folder again
    // would lose them, so that happens only when none were given.
    scan.variantGroups = kept.empty() ? findVariantGroups(root) : kept;
    const VariantSelection selection = resolveVariantChoices(scan.variantGroups);

    std::error_code walkError;
    const std::vector<fs::WalkEntry> entries = fs::walkRecursive(root, ec, [&](const fs::Path&, std::error_code e) {
        // Keeps the first error of the walk, which is the one the status names. The error code of
        // the call itself is used only if the callback saw none.
        if (!walkError) walkError = e;
    });
    if (ec && !walkError) walkError = ec;

    GenomeFacts facts;
    bool taken = false, linkSkipped = false;
    // Only the files the folder install takes; anything else would be listed here but never installed.
    for (const fs::WalkEntry& entry : entries) {
        if (!isTakenPackageFile(entry, root)) {
            // Remembers entries that are neither folders nor regular files and resolve to a place
            // outside the package. This matters only when nothing at all was taken, to explain why
            // the package seems empty.
            linkSkipped = linkSkipped || (entry.type != fs::FileType::directory && entry.type != fs::FileType::regular &&
                                          !resolvesWithinFolder(root, entry.path));
            continue;
        }
        // Set before the variant selection is consulted, so a file left out by the user's choice
        // still shows that the package has usable files.
        taken = true;
        const std::string name = entry.path.filename().string();
        const std::string lower = toLowerAscii(name);
        const std::string ext = lowerExtension(lower);
        if (!containsNoCase(selection, name, relativeFolderOf(entry.path, root))) continue;
        if (ext == ".gen") {
            scan.genomeFiles.push_back(name);
            Bytes bytes;
            std::string error;
            bool tooLarge = false;
            if (!readGenomeBytes(entry.path, bytes, error, &tooLarge)) {
                // The loop goes on after a genome that is too large, so the remaining files are
                // still listed. checkSlots turns the note into the refusal at the end.
                if (tooLarge) facts.noteTooLarge(error);
                addFile(scan, name, "Not installed");
                scan.warnings.push_back(name + " could not be read and will be skipped.");
                continue;
            }
            const GenomeInfo info = parseGenome(bytes);
            if (!info.ok) {
                addFile(scan, name, "Not installed");
                scan.warnings.push_back(name + " is not a readable genome and will be skipped.");
                continue;
            }
            facts.take(info);
            addFile(scan, name, "Genetics");
        } else if (isAgentExtension(ext)) {
            analyseAgentInFolder(scan, facts, entry, root, selection);
        } else {
            classifyOtherFile(scan, name, lower, ext);
        }
    }
    // An incomplete walk refuses the package even if every file seen was fine, since the missing
    // part is unknown. The files listed so far stay in the scan.
    if (walkError) {
        scan.status =
            "Could not read the entire package (" + walkError.message() + "). Installation would be incomplete.";
        return;
    }
    if (!taken && linkSkipped) {
        scan.status = "Every file in this package is a link that leads outside it. Nothing can be installed.";
        return;
    }
    // The same name can occur in several subfolders. Only these two name lists are reduced;
    // packageFiles and fileCount keep one entry for each file.
    RemoveDuplicateNames(scan.genomeFiles);
    RemoveDuplicateNames(scan.creatureFiles);
    setGenus(scan, facts);
    scan.slotRegions = folderRegionsBySlot(root, selection);
    checkSlots(scan, facts, grid);
}

}  // namespace

PackageScan analysePackageSource(const PackageSource& source) {
    PackageScan scan;
    scan.fromPray = source.isPray;
    scan.fromArchive = source.isZip;
    // Static because grid below may refer to it for the rest of the call, and an empty grid needs
    // to be built only once.
    static const SlotGrid noSlots;
    const SlotGrid& grid = source.grid ? *source.grid : noSlots;
    try {
        if (source.isPray) {
            analysePray(scan, source.sourcePath, grid);
        } else if (!source.workFolder.empty()) {
            analyseFolder(scan, source.workFolder, source.variantGroups, grid);
        } else {
            scan.status = source.prepared ? source.prepared->error : std::string("Nothing to install");
        }
    } catch (...) {
        // Whatever the readers throw (std::bad_alloc included) only makes this package uninstallable.
        scan = unanalysedPackage(source.isPray, source.isZip, currentExceptionText());
    }

    // Runs after the try block so that the preparation's issues also reach a scan that has just
    // been replaced by a failed one.
    if (source.prepared) {
        for (const SourceIssue& issue : source.prepared->issues) scan.sourceIssues.push_back(issue.message);
        // The same refusal as the install's own, shown before it is started.
        if (std::string refusal = requiredIssueRefusal(*source.prepared, source.isZip); !refusal.empty()) {
            // Only ok and status are overridden. The files, slots and warnings found above remain
            // for display.
            scan.ok = false;
            scan.status = std::move(refusal);
        }
    }
    return scan;
}

PackageScan unanalysedPackage(bool fromPray, bool fromArchive, const std::string& reason) {
    PackageScan scan;
    scan.fromPray = fromPray;
    scan.fromArchive = fromArchive;
    scan.status = "The package could not be analysed (" + reason + ").";
    return scan;
}

PreparedSource preparePackageSource(const fs::Path& source) {
    try {
        return prepareInstallSource(source);
    } catch (...) {
        PreparedSource failed;
        failed.error = "The package could not be prepared (" + currentExceptionText() + ").";
        return failed;
    }
}

}  // namespace qv
