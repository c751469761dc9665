// The warning texts the breed scan composes itself, and the shortened file lists inside them.
// Warnings are finished messages, appended in the order they arise; nothing here fails.
#pragma once

#include <string>
#include <vector>

#include "base/fs.h"

namespace qv {

class SlotGrid;
struct DirectoryIndex;
struct GenomeParseTask;

// "\n  - name" for each of the first five names, then "\n  ... and N more" when there are more.
std::string shortenedFileList(const std::vector<std::string>& names);

std::string genomeParseFailureWarning(const fs::Path& genome, const std::string& error);
std::string reservedSlotWarning(const fs::Path& genome);
std::string agentParseFailureWarning(const fs::Path& agent, const std::string& message);
std::string agentIncompleteWarning(const fs::Path& agent, const std::string& message);
// Empty for an empty list: the warning is left out then.
std::string invalidBodyPartWarning(const std::vector<std::string>& names);
std::string uppercaseSlotLetterWarning(const std::vector<std::string>& names);

// A failed genome's parse-failure message, or a parsed genome's reserved-slot message when one
// of its genes names slot 255; nothing otherwise.
void appendGenomeResultWarning(const GenomeParseTask& result, std::vector<std::string>& warnings);

// The files of every third-party slot whose part letter is not a body part a-q, by genus then slot.
std::vector<std::string> invalidBodyPartNamesOf(const SlotGrid& grid);
// The primary index's names whose slot letter stayed upper case, then the secondary index's.
std::vector<std::string> uppercaseSlotLetterNamesOf(const DirectoryIndex& primary, const DirectoryIndex& secondary);

// The scan's closing warnings: the invalid body-part names, then the upper-case slot letters,
// each only when its list is not empty.
void appendFinalScanWarnings(const SlotGrid& grid, const DirectoryIndex& primary, const DirectoryIndex& secondary,
                             std::vector<std::string>& warnings);

}  // namespace qv
