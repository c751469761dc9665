// Runs test code in a forked child with a mount namespace of its own, so that the mounts it makes
// (bind mounts, read-only remounts) vanish with it. Root ignores permission bits; a read-only bind
// mount is how a test as root meets a folder the user cannot write to.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/fs.h"

namespace qv::test {

// The child's exit code when the namespace or a mount could not be made: the test skips.
inline constexpr int NoMountNamespace = 77;

// Bind-mounts from onto the folder onto; true when the mount was made.
bool bindMount(const fs::Path& from, const fs::Path& onto);
// Mounts folder over itself read-only; true when both steps were made.
bool mountReadOnly(const fs::Path& folder);

// In the child: a private mount namespace, then mount(), then body(), whose value is the child's
// exit code (NoMountNamespace when mount() fails). Returns that code; -1 when the child could
// not be started or did not exit.
int runInOwnMountNamespace(const std::function<bool()>& mount, const std::function<int()>& body);

// The folders mounted read-only, then body, which returns what it found wrong: the child prints
// each text and exits 1 when there are any, 0 when there are none.
int inOwnMountNamespace(const std::vector<fs::Path>& readOnly, const std::function<std::vector<std::string>()>& body);

}  // namespace qv::test
