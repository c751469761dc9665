/*
 * Composes the messages a breed scan shows and appends them to a list the caller owns. The text
 * builders turn a path or a list of names into a finished message, and the two that take a list
 * return an empty string when there is nothing to report, which appendFinalScanWarnings uses to
 * skip the entry. A genome's warning needs only its parse result. The closing warnings read the
 * grid's third-party cells and the names kept by both indexes, so the grid must hold its states
 * and files before they are built.
 */
#include "scan/scan_warnings.h"

#include <algorithm>

#include "base/paths.h"
#include "formats/breed_file_set.h"
#include "scan/directory_index.h"
#include "scan/genome_discovery.h"
#include "scan/slot_grid.h"

namespace qv {

namespace {

// Caps the length of a message; names beyond this are only counted.
constexpr std::size_t ShownNames = 5;

}  // namespace

// Every name brings its own leading line break, so the result can be joined straight onto a
// sentence. Seven names give five lines and "... and 2 more"; exactly five give no tail, and an
// empty list gives an empty string.
std::string shortenedFileList(const std::vector<std::string>& names) {
    std::string text;
    const std::size_t shown = std::min(names.size(), ShownNames);
    for (std::size_t i = 0; i < shown; ++i) text += "\n  - " + names[i];
    if (names.size() > ShownNames) text += "\n  ... and " + std::to_string(names.size() - ShownNames) + " more";
    return text;
}

std::string genomeParseFailureWarning(const fs::Path& genome, const std::string& error) {
    return "Failed to parse genome: " + genome.string() + " (" + error + ")";
}

std::string reservedSlotWarning(const fs::Path& genome) {
    return lastPathComponent(genome) +
           " references reserved slot FF. Creatures reads those references as slot 00. Reslotting skips them.";
}

std::string agentParseFailureWarning(const fs::Path& agent, const std::string& message) {
    return "Failed to parse agent: " + agent.string() + " (" + message + ")";
}

std::string agentIncompleteWarning(const fs::Path& agent, const std::string& message) {
    return lastPathComponent(agent) + " is incomplete (" + message +
           "). Some breed slots may be missing from the scan.";
}

std::string invalidBodyPartWarning(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    return "Creatures skips these files because their filenames use invalid body-part names." +
           shortenedFileList(names);
}

std::string uppercaseSlotLetterWarning(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    return "Creatures skips these files because their slot letters are uppercase.\n"
           "Change the slot letter to lowercase in each filename below." +
           shortenedFileList(names);
}

void appendGenomeResultWarning(const GenomeParseTask& result, std::vector<std::string>& warnings) {
    if (!result.ok) {
        warnings.push_back(genomeParseFailureWarning(result.file, result.error));
        return;
    }
    // One bad gene is enough, so a genome yields a single warning however many of its genes name
    // the reserved slot.
    const bool namesReserved = std::any_of(result.genes.begin(), result.genes.end(),
                                           [](const AppearanceGene& gene) { return gene.slot == ReservedSlot; });
    if (namesReserved) warnings.push_back(reservedSlotWarning(result.file));
}

std::vector<std::string> invalidBodyPartNamesOf(const SlotGrid& grid) {
    std::vector<std::string> names;
    for (int g = 0; g < genus::Count; ++g) {
        const Genus genus = static_cast<Genus>(g);
        for (int slot = 0; slot < SlotCount; ++slot) {
            const SlotGrid::Cell& cell = grid.at(genus, static_cast<unsigned char>(slot));
            // The state is read only after the cell is known to be filled; stock slots are left
            // out even if their files have odd names.
            if (!cell || cell->state != BreedState::ThirdParty) continue;
            std::vector<std::string> invalid =
                invalidBodyPartNames(cell->files, genus, static_cast<std::uint8_t>(slot));
            names.insert(names.end(), std::make_move_iterator(invalid.begin()), std::make_move_iterator(invalid.end()));
        }
    }
    return names;
}

// The lists are joined without removing duplicates, so a name present in both indexes appears
// twice and counts twice towards the shown limit.
std::vector<std::string> uppercaseSlotLetterNamesOf(const DirectoryIndex& primary, const DirectoryIndex& secondary) {
    std::vector<std::string> names = primary.uppercaseNames;
    names.insert(names.end(), secondary.uppercaseNames.begin(), secondary.uppercaseNames.end());
    return names;
}

void appendFinalScanWarnings(const SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary,
                             std::vector<std::string>& warnings) {
    std::string invalid = invalidBodyPartWarning(invalidBodyPartNamesOf(grid));
    if (!invalid.empty()) warnings.push_back(std::move(invalid));
    std::string uppercase = uppercaseSlotLetterWarning(uppercaseSlotLetterNamesOf(primary, secondary));
    if (!uppercase.empty()) warnings.push_back(std::move(uppercase));
}

}  // namespace qv
