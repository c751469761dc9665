// Containment checks for paths built from outside input (archive entries, manifests, tags).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fs.h"

namespace qv {

// True when `path` lies inside `root` (or is root itself when allowRoot), lexically: both are
// normalised and `path` may not climb out with "..". Links are not resolved here; callers that
// must not follow a link out resolve both sides first (fs::weaklyCanonical).
bool isWithinFolder(const fs::Path& root, const fs::Path& path, bool allowRoot = false);

// The same check after resolving links on both sides: a link inside root that points outside
// makes the answer false.
bool resolvesWithinFolder(const fs::Path& root, const fs::Path& path, bool allowRoot = false);

// The last component of a path; the one before a trailing separator; empty for an empty path.
std::string lastPathComponent(const fs::Path& path);

// A temporary name beside a file: base + suffix for n <= 1, else base + suffix + "-" + n.
fs::Path suffixedPath(const fs::Path& base, std::string_view suffix, std::uint64_t n);

}  // namespace qv
