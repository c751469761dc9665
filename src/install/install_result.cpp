/*
 * Builds the folder lists an install works with and the refusal and warning texts it reports. The
 * text builders return an empty string when their input gives no cause to speak, so a caller can
 * test the result for emptiness. The two My Agents texts split one conflict record between them,
 * and the two skipped-file warnings share one list format. No state is kept between calls.
 */
#include "install/install_result.h"

#include "base/text.h"
#include "formats/breed_file_name.h"

namespace qv {

// A null c3 is allowed and unset folders are left out, so the list may hold two, one or no
// entries.
std::vector<fs::Path> geneticsFolders(const GameDirectories& ds, const GameDirectories* c3) {
    std::vector<fs::Path> folders;
    if (!ds.genetics.empty()) folders.push_back(ds.genetics);
    if (c3 && !c3->genetics.empty()) folders.push_back(c3->genetics);
    return folders;
}

std::vector<fs::Path> myAgentsFolders(const GameDirectories& ds, const GameDirectories* c3) {
    std::vector<fs::Path> folders;
    if (!ds.resourceFiles.empty()) folders.push_back(ds.resourceFiles);
    if (c3 && !c3->resourceFiles.empty()) folders.push_back(c3->resourceFiles);
    return folders;
}

// Only the looked-up name is lowered, so the plan's keys must already be lower case or a rename is
// missed.
bool genomePlanRenames(const FileRenameTable& plan, std::string_view name) {
    return plan.renames.contains(toLowerAscii(name));
}

std::string myAgentsConflictError(const MyAgentsConflict& conflict) {
    // Refuses only when a breed outside the targets owns the file. A file no breed owns falls to
    // myAgentsReplacedWarning, and one owned by the target gets neither text.
    if (!conflict.exists || !conflict.ownedByBreed || conflict.ownedByTarget) return {};
    const std::string owner = conflict.ownerName.empty() ? "another breed" : "\"" + conflict.ownerName + "\"";
    const std::string place = genusName(conflict.ownerGenus) + " " + slotDisplayText(conflict.ownerSlot);
    return "'" + conflict.fileName + "' is the egg agent for " + owner + " at " + place +
           ". Installing would overwrite it. If you're updating that breed, choose " + place + " as the destination.";
}

std::string myAgentsReplacedWarning(const MyAgentsConflict& conflict, bool backupKept) {
    if (!conflict.exists || conflict.ownedByTarget || conflict.ownedByBreed) return {};
    return "An existing My Agents file named '" + conflict.fileName + "' was replaced." +
           (backupKept ? " A backup was kept." : "");
}

std::string unreadableFileWarning(std::string_view name, std::string_view sourceName) {
    std::string text(name);
    text += " in ";
    text += sourceName;
    // The length test must come first: for a shorter name size() - 4 would wrap around and substr
    // would throw.
    if (name.size() >= 4 && toLowerAscii(name.substr(name.size() - 4)) == ".gen")
        return text + " is not a readable genome and was skipped. The egg may not hatch correctly.";
    return text + " is not a readable exported creature and was skipped.";
}

void appendNameList(std::string& text, const std::vector<std::string>& names) {
    constexpr std::size_t Shown = 5;
    for (std::size_t i = 0; i < names.size() && i < Shown; ++i) text += "\n    " + names[i];
    // Seven names give five lines and then "...and 2 more"; exactly five give no closing line.
    if (names.size() > Shown) text += "\n    ...and " + std::to_string(names.size() - Shown) + " more";
}

std::string reservedSlotFilesWarning(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = names.size() == 1
                           ? std::string("1 file uses reserved slot FF and was skipped:")
                           : std::to_string(names.size()) + " files use reserved slot FF and were skipped:";
    appendNameList(text, names);
    return text;
}

std::string skippedPackageFilesWarning(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string text = names.size() == 1 ? std::string("1 package file was skipped.")
                                         : std::to_string(names.size()) + " package files were skipped.";
    // Added before the names, because the list ends in an open line that further text would run
    // into.
    text += " Check the package instructions for manual setup.";
    appendNameList(text, names);
    return text;
}

std::string nameTooLongMessage(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    // Only the first name is reported, however many are too long.
    return "'" + names.front() + "' would have a filename that's too long for the agent after changing slots";
}

}  // namespace qv
