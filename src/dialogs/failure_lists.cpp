/*
 * Formats file failures as single lines and shortens long lists for message boxes.
 */
#include "dialogs/failure_lists.h"

namespace qv {

std::string cappedList(const std::vector<std::string>& lines) {
    std::string text;
    // The line feed comes first, so the list can follow straight after a sentence, and an empty
    // list adds nothing.
    for (std::size_t i = 0; i < lines.size() && i < ListedFiles; ++i) text += "\n- " + lines[i];
    // Thirteen lines show ten and then "... and 3 more".
    if (lines.size() > ListedFiles) text += "\n... and " + std::to_string(lines.size() - ListedFiles) + " more";
    return text;
}

std::string failureLine(const FileFailure& failure) {
    std::string line = failure.name;
    if (!failure.folder.empty()) line += " (" + failure.folder + ")";
    if (!failure.message.empty()) line += ": " + failure.message;
    return line;
}

std::vector<std::string> failureLines(const std::vector<FileFailure>& failures) {
    std::vector<std::string> lines;
    for (const FileFailure& failure : failures) lines.push_back(failureLine(failure));
    return lines;
}

}  // namespace qv
