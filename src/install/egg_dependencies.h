// Checks that the files an egg agent lists as dependencies are present, in the game folders or
// inside the agent itself, so the user learns at install time why the game would hide the egg.
// Only reads; damaged tag data and unknown categories are skipped, never reported as errors.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/machine_config.h"
#include "formats/pray.h"

namespace qv {

// Characters that cannot stand in a game file name become "_"; leading and trailing blanks and
// dots go. The result may be empty.
std::string sanitizeFileName(std::string_view text);

// The warning naming the missing dependencies of the agent installed as agentName, or the empty
// text when nothing is missing.
std::string checkEggDependencies(std::string_view agentName, const std::vector<PrayBlock>& blocks,
                                 const GameDirectories& primary, const GameDirectories* secondary);

}  // namespace qv
