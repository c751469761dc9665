/*
 * Builds each text by appending fragments to a string, with the singular or plural wording chosen
 * from the size of the list it is given. Long lists are cut to a fixed number of entries followed
 * by a count of the rest, with the limit set separately in each function. The local join and count
 * helpers and slotReference supply the common pieces, and the target rows of the dialog use
 * slotReference, targetSlotItemText and chooseTargetSlot directly. No state is kept between calls,
 * so the functions can be called in any order.
 */
#include "dialogs/install_texts.h"

#include <algorithm>
#include <map>
#include <set>

#include "base/text.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/failure_lists.h"
#include "formats/breed_file_name.h"

namespace qv {

namespace {

// The separator goes only between items, so callers can put a full stop or colon straight after
// the result. An empty list gives an empty string.
std::string join(const std::vector<std::string>& items, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

std::string count(std::size_t n) { return std::to_string(n); }

}  // namespace

// Both the source labels of the target rows and the conflict messages below use this, so a slot
// reads the same in each.
std::string slotReference(Genus genus, std::uint8_t slot) { return genusName(genus) + " " + slotDisplayText(slot); }

// Neither empty case adds a newline, so notes can be stacked by repeated calls without blank lines
// appearing. The last call's line ends up on top.
std::string PrependLine(const std::string& text, const std::string& line) {
    if (line.empty()) return text;
    if (text.empty()) return line;
    return line + "\n" + text;
}

// Six names a to f under the label "Images" give "a, b, c, d and 2 more in Images"; further groups
// follow after "; ". Within a group the names keep the order of the entries, and duplicates are
// kept and counted.
std::string FormatGroupedNames(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::map<std::string, std::vector<std::string>> groups;
    for (const auto& [name, label] : entries) groups[label].push_back(name);
    std::vector<std::string> parts;
    for (const auto& [label, names] : groups) {
        constexpr std::size_t Shown = 4;
        std::string part =
            join(std::vector<std::string>(names.begin(), names.begin() + std::min(Shown, names.size())), ", ");
        if (names.size() > Shown) part += " and " + count(names.size() - Shown) + " more";
        parts.push_back(part + " in " + label);
    }
    return join(parts, "; ");
}

// Every line ends in a newline, the last included, so more text can follow directly. Seven
// failures give the count line, five names and "...and 2 more".
std::string FormatUnpackFailures(const std::vector<std::string>& failures) {
    if (failures.empty()) return {};
    std::string text = failures.size() == 1 ? std::string("1 file could not be unpacked:\n")
                                            : count(failures.size()) + " files could not be unpacked:\n";
    constexpr std::size_t Shown = 5;
    for (std::size_t i = 0; i < failures.size() && i < Shown; ++i) text += "  - " + failures[i] + "\n";
    if (failures.size() > Shown) text += "  ...and " + count(failures.size() - Shown) + " more\n";
    return text;
}

bool namesRequiredBreedFile(const std::string& failureText) {
    static const char* const kExtensions[] = {".gen",   ".gno",    ".c16",      ".s16", ".att",
                                              ".agent", ".agents", ".creature", ".exp", ".blk"};
    // Lower-cased first, so "Norn.GEN" matches ".gen".
    const std::string lower = toLowerAscii(failureText);
    for (const char* e : kExtensions) {
        const std::string ext(e);
        // The blank after the extension keeps ".gen" from matching inside a longer one such as
        // ".general". For the same reason ".agents" needs its own entry beside ".agent":
        // "x.agents" neither ends in ".agent" nor has a blank after it.
        if (lower.ends_with(ext) || lower.find(ext + " ") != std::string::npos) return true;
    }
    return false;
}

// Five names a to e give "a, b, c, and 2 more:". The names cut here can still be read in
// variantGroupTooltip, which lists them all, one to a line.
std::string variantGroupLabel(const std::vector<std::string>& names) {
    constexpr std::size_t Shown = 3;
    std::string text =
        join(std::vector<std::string>(names.begin(), names.begin() + std::min(Shown, names.size())), ", ");
    if (names.size() > Shown) text += ", and " + count(names.size() - Shown) + " more";
    return text + ":";
}

std::string variantGroupTooltip(const std::vector<std::string>& names) { return join(names, "\n"); }

std::string variantAlternativeText(const Variant& variant) {
    std::vector<std::string> paths;
    for (const fs::Path& p : variant.locations) {
        const std::string text = p.generic_string();
        // An empty path or "." would tell the user nothing, so the package's top folder is spelled
        // out.
        paths.push_back(text.empty() || text == "." ? std::string("(package root)") : text);
    }
    std::string text = join(paths, "  |  ");
    if (variant.inAgent) text += "  (bundled in the agent)";
    return text;
}

// Occupancy is tested first, so a slot that is both in use and referenced by another breed shows
// only as in use. A free, unreferenced slot gets its label alone.
std::string targetSlotItemText(const TargetSlotCandidate& candidate, const std::string& occupantName, bool whole) {
    std::string text = slotDisplayText(candidate.slot);
    if (!candidate.isFree) {
        // A long name would widen the choice, and with it the dialog, to the screen's width.
        const std::string name = whole ? occupantName : ShortenedName(occupantName);
        // FillTargetSlotChoice passes an empty name when the grid holds no breed at the slot; the
        // shorter wording avoids "in use by" with nothing after it.
        text += name.empty() ? std::string("  (in use)") : "  (in use by " + name + ")";
    } else if (candidate.referencedByOtherBreed) {
        text += "  (empty, referenced by another breed)";
    }
    return text;
}

// Each step runs only while the ones before it found nothing. The result is a position in
// candidates, not a slot number. Take slot 0 in use, slot 2 free but referenced and slot 3 free: a
// preferred slot of 0 gives index 0, while no preference and an own slot of 2 gives index 2, which
// is slot 3.
int chooseTargetSlot(const std::vector<TargetSlotCandidate>& candidates, int previousSlot, int preferredSlot,
                     int ownSlot) {
    auto find = [&](auto pred) -> int {
        for (std::size_t i = 0; i < candidates.size(); ++i)
            if (pred(candidates[i])) return static_cast<int>(i);
        return -1;
    };
    int index = -1;
    // The previous and the preferred slot are accepted even when in use, so an occupied
    // destination that was picked or planned stays selected. The later steps consider free slots
    // only.
    if (previousSlot >= 0) index = find([&](const TargetSlotCandidate& c) { return c.slot == previousSlot; });
    if (index < 0 && preferredSlot >= 0)
        index = find([&](const TargetSlotCandidate& c) { return c.slot == preferredSlot; });
    if (index < 0 && ownSlot >= 0)
        index = find(
            [&](const TargetSlotCandidate& c) { return c.slot == ownSlot && c.isFree && !c.referencedByOtherBreed; });
    if (index < 0) index = find([](const TargetSlotCandidate& c) { return c.isFree && !c.referencedByOtherBreed; });
    // Reached only when every free slot is referenced by another breed. If none is free either,
    // the result is -1.
    if (index < 0) index = find([](const TargetSlotCandidate& c) { return c.isFree; });
    return index;
}

std::string packageWarningsNote(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return {};
    std::string text = "Package Warnings\n";
    // Same cut as in FormatUnpackFailures: eight warnings show five and "...and 3 more".
    constexpr std::size_t Shown = 5;
    for (std::size_t i = 0; i < warnings.size() && i < Shown; ++i) text += "  - " + warnings[i] + "\n";
    if (warnings.size() > Shown) text += "  ...and " + count(warnings.size() - Shown) + " more\n";
    return text;
}

std::string officialSlotNote(const std::vector<std::string>& references) {
    if (references.empty()) return {};
    return (references.size() == 1 ? "This genome will be installed alongside an official breed at "
                                   : "This genome will be installed alongside official breeds at ") +
           join(references, ", ") + ". To remove it later, delete its file from Genetics.";
}

std::string alreadyInstalledNote(const std::vector<std::string>& references) {
    if (references.empty()) return {};
    // Ends without a full stop because both endings below begin with one.
    const std::string at = "This package is already installed at " + join(references, ", ");
    return references.size() == 1
               ? at + ". Installing again will update that copy. Choose another slot for a second copy."
               : at + ". Installing again will update those copies. Choose other slots for additional copies.";
}

std::string emptySlotNote(const std::vector<std::string>& items) {
    if (items.empty()) return {};
    return (items.size() == 1 ? "This breed references empty slot " : "This breed references empty slots ") +
           join(items, ", ") + " for some body parts. Creatures will draw those parts using fallback artwork.";
}

// The items are the places where files get replaced, not the file names: they follow "in" in the
// sentence.
std::string replaceFilesNote(const std::vector<std::string>& items, bool backupsEnabled) {
    if (items.empty()) return {};
    return "Files with matching names in " + join(items, ", ") + " will be replaced. " +
           (backupsEnabled ? "Existing files will be backed up."
                           : "Backups are off. Replaced files can't be restored.");
}

// Up to two paragraphs, one for replaced shared files and one for Docking Station copies that take
// precedence. Each depends only on its own list, so either can appear alone.
std::string sharedFilesNote(const std::vector<std::pair<std::string, std::string>>& replaced,
                            const std::vector<std::pair<std::string, std::string>>& overrides, bool agentOnly,
                            bool backupsEnabled) {
    std::string text;
    if (!replaced.empty()) {
        const bool one = replaced.size() == 1;
        // The grouped names already carry their label, as in "x.c16 in Images", so the sentence
        // adds no folder of its own.
        const std::string names = FormatGroupedNames(replaced);
        text = one ? "This package will replace a shared file: " + names + ". The change affects all worlds."
                   : "This package will replace " + count(replaced.size()) + " shared files: " + names +
                         ". The changes affect all worlds.";
        // Tested before the backup setting, because in this case the text says there is no backup
        // whether or not backups are enabled.
        if (agentOnly) {
            text += one ? " The file is replaced when the egg is first injected and is not backed up."
                        : " The files are replaced when the egg is first injected and are not backed up.";
        } else if (!backupsEnabled) {
            text += " Backups are off. Replaced files can't be restored.";
        } else {
            text += one ? " The existing file will be backed up and restored on uninstall."
                        : " The existing files will be backed up and restored on uninstall.";
        }
    }
    if (!overrides.empty()) {
        // The line break is needed only when the first paragraph is present; otherwise the text
        // would start with an empty line.
        if (!text.empty()) text += "\n";
        const bool one = overrides.size() == 1;
        const std::string names = FormatGroupedNames(overrides);
        text += one ? "Creatures will use the Docking Station copy of " + names + " in place of the Creatures 3 copy."
                    : "Creatures will use the Docking Station copies in place of the Creatures 3 copies for " +
                          count(overrides.size()) + " files (" + names + ").";
        // backupsEnabled plays no part in this paragraph; only agentOnly changes its ending.
        if (agentOnly) {
            text += one ? " Creatures writes the file when you first use the egg."
                        : " Creatures writes the files when you first use the egg.";
        } else {
            text += one ? " Uninstalling the breed removes the override."
                        : " Uninstalling the breed removes the overrides.";
        }
    }
    return text;
}

std::string regionList(const std::set<BodyRegion>& regions) {
    std::vector<std::string> names;
    for (BodyRegion r : regions) names.push_back(bodyRegionName(r));
    return join(names, ", ");
}

std::string installFailedText(const InstallResult& result) {
    std::string text = "Install failed: " + result.message;
    // The list starts on a line of its own; without failures the text ends with the message and no
    // trailing newline.
    if (!result.failures.empty()) text += "\n" + cappedList(failureLines(result.failures));
    return text;
}

std::string agentOnlyFailedText(const InstallResult& result) {
    std::string text = "Failed to install agent file: " + result.message;
    std::vector<std::string> lines;
    // A failure without a message is listed by name alone, so that no ": " is left hanging.
    for (const FileFailure& f : result.failures) lines.push_back(f.message.empty() ? f.name : f.name + ": " + f.message);
    return text + cappedList(lines);
}

// The assigned slot comes first, then any renamed genomes, then the warnings, each part set off by
// a blank line. The wording speaks of extraction as still to come, since the game does it at the
// egg's first use.
std::string agentOnlySucceededText(const InstallResult& result) {
    std::string text = "Agent installed.\n\nAssigned slot: " + slotDisplayText(result.assignedSlot) + " (" +
                       genusName(result.assignedGenus) +
                       ")\n\nCreatures will extract the breed files when you first use the egg.";
    if (!result.renamedGenomes.empty()) {
        text +=
            "\n\nAnother breed already uses this genome filename. Creatures will extract this breed's genome "
            "under the name shown below.";
        // The newline goes before each entry, so the text ends without one and the "\n\n" of the
        // next part gives exactly one blank line. genomeRenamesText puts it after each entry
        // instead.
        for (const GenomeRename& r : result.renamedGenomes)
            text += "\n    " + r.packageName + "  ->  " + r.installedName;
    }
    for (const std::string& note : result.warnings) text += "\n\n" + note;
    return text;
}

std::string installSummaryText(const InstallResult& result) {
    std::string text = "Files installed: " + count(result.filesInstalled) + "\n";
    // The creature line is left out at zero, while the count of installed files is given even when
    // it is 0.
    if (result.creaturesInstalled != 0) text += "Creature files: " + count(result.creaturesInstalled) + "\n";
    return text + "Assigned slot: " + slotDisplayText(result.assignedSlot) + " (" + genusName(result.assignedGenus) +
           ")";
}

std::string genomeRenamesText(const InstallResult& result) {
    if (result.renamedGenomes.empty()) return {};
    std::string text =
        "Another breed already uses this genome filename. This breed's genome was renamed as shown below.\n";
    for (const GenomeRename& r : result.renamedGenomes)
        text += "    " + r.packageName + "  ->  " + r.installedName + "\n";
    return text;
}

// Only 1 takes the singular, so 0 reads "0 files for other slots were skipped."
std::string skippedFilesSentence(std::size_t n) {
    return count(n) + (n == 1 ? " file for other slots was skipped." : " files for other slots were skipped.");
}

std::string skippedFilesList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += "  " + n + "\n";
    return text;
}

// Writes a "[folder]" heading whenever the folder differs from that of the file before. The files
// must therefore arrive grouped by folder: the order A, B, A would print the heading A twice.
std::string installedFilesList(const std::vector<InstalledFileName>& files) {
    std::string text;
    std::string heading;
    bool headed = false;
    for (const InstalledFileName& f : files) {
        // The flag forces a heading for the first file even if its folder key is empty and so
        // equal to the initial heading.
        if (!headed || f.folderKey != heading) {
            // No heading has been stored before the first group, so the text does not open with a
            // blank line.
            if (!heading.empty()) text += "\n";
            text += "[" + f.folderKey + "]\n";
            heading = f.folderKey;
            headed = true;
        }
        text += "  " + f.fileName + "\n";
    }
    return text;
}

// An owner without a name becomes "the breed", which keeps the sentence whole; the slot reference
// still tells which one is meant.
std::string replaceAgentQuestion(const MyAgentsConflict& conflict, bool backupsWork) {
    return "Replace '" + conflict.fileName + "' in My Agents? It's the agent for " +
           (conflict.ownerName.empty() ? std::string("the breed") : conflict.ownerName) + " at " +
           slotReference(conflict.ownerGenus, conflict.ownerSlot) + ". " +
           (backupsWork ? "The existing file will be backed up."
                        : "Backups are off. The existing file can't be restored.");
}

// Names every destination in the order of the mappings, then offers the owner's slot as the way to
// update that breed. With no name known, the owner becomes "another breed".
std::string eggAgentConflictText(const MyAgentsConflict& conflict, const std::vector<GenusSlotMapping>& mappings) {
    std::vector<std::string> targets;
    for (const GenusSlotMapping& m : mappings) targets.push_back(slotReference(m.targetGenus, m.targetSlot));
    const std::string owner = slotReference(conflict.ownerGenus, conflict.ownerSlot);
    return "'" + conflict.fileName + "' is the egg agent for " +
           (conflict.ownerName.empty() ? std::string("another breed") : conflict.ownerName) + " at " + owner +
           ". Installing at " + join(targets, ", ") + " would overwrite it.\n\nIf you're updating that breed, choose " +
           owner + " as the destination.";
}

// Uses only the file name, since with no owning breed there is no slot to refer to.
std::string unrelatedAgentConflictText(const MyAgentsConflict& conflict) {
    return "'" + conflict.fileName + "' already exists in My Agents. It isn't associated with an installed breed.";
}

}  // namespace qv
