// Shared by the undo and rollback tests: game folder sets of a GameTree, a private system
// temporary folder, and the check that every change left in a game tree is named in a result.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/progress.h"
#include "formats/machine_config.h"
#include "support/game_tree.h"
#include "support/snapshot.h"

namespace qv::test {

// Points the system's temporary folder at the given path for the life of the object.
class ScopedTempFolder {
public:
    explicit ScopedTempFolder(const std::filesystem::path& p) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        ::setenv("TMPDIR", p.c_str(), 1);
    }
    ~ScopedTempFolder() {
        if (old_)
            ::setenv("TMPDIR", old_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

private:
    std::optional<std::string> old_;
};

// The differences between two snapshots whose file name no failure and no note mentions.
inline std::vector<std::string> unexplainedDifferences(const TreeSnapshot& before, const TreeSnapshot& after,
                                                       const std::vector<FileFailure>& failures,
                                                       const std::vector<std::string>& notes = {}) {
    std::vector<std::string> unexplained;
    for (const std::string& diff : diffSnapshots(before, after)) {
        std::string name = std::filesystem::path(diff.substr(diff.find(' ') + 1)).filename().string();
        bool named = false;
        for (const FileFailure& f : failures)
            named = named || f.name == name || f.message.find("'" + name + "'") != std::string::npos ||
                    f.message.ends_with(" " + name);
        for (const std::string& note : notes) named = named || note.find(" " + name + ".") != std::string::npos;
        if (!named) unexplained.push_back(diff);
    }
    return unexplained;
}

}  // namespace qv::test
