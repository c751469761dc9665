// Lists of files in the operations' message boxes: a long list shows its first ten entries and a
// count of the rest, so a failure over a whole folder still fits on the screen.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/progress.h"

namespace qv {

inline constexpr std::size_t ListedFiles = 10;

// "\n- " + each of the first ListedFiles lines, then "\n... and N more" for the rest.
std::string cappedList(const std::vector<std::string>& lines);

// One failure as "name (folder): message"; an empty folder or message is left out.
std::string failureLine(const FileFailure& failure);
std::vector<std::string> failureLines(const std::vector<FileFailure>& failures);

}  // namespace qv
