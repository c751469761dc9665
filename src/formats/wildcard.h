// Matching of the genome file patterns that egg agents carry ("*" and "?" wildcards) against
// file names, ignoring ASCII case. Pure and thread-safe; it cannot fail.
#pragma once

#include <string_view>

namespace qv {

// "?" matches any one byte, "*" any run of bytes (also none); every other byte matches itself
// ignoring ASCII case. The whole name must match the whole pattern.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace qv
