// Whether the genome file names an install wants to write are free: not repeated, not one of the
// package's own names, not a genome of another breed already in a Genetics folder, and (when asked)
// not a name an egg agent can select. Reads files only; unreadable files make a name not free.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "records/install_records.h"

namespace qv {

// Answers whether an egg agent names a genome file; an empty function checks no egg agents.
using EggAgentCheck = std::function<bool(const std::string& genomeName)>;

// True when every candidate is free under the context; an empty list is free.
bool genomeNamesFree(const std::vector<std::string>& candidates, const GenomeNameContext& context,
                     const EggAgentCheck& namedByEggAgent);

}  // namespace qv
