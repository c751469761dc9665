// Turns a ZIP archive or a folder into one plain folder to analyse and install from: archives
// are extracted into a fresh temporary folder, ZIP archives inside are unpacked in place. Single
// items that fail become issues and the preparation goes on; only a source that cannot be
// prepared at all sets the error. Entry names never reach a path outside the extraction folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"

namespace qv {

struct SourceIssue {
    std::string message;    // the item, then the problem in parentheses
    bool required = false;  // an install may need what was lost
};

// The outcome of one preparation. It owns its temporary folder and removes it when destroyed,
// so it moves but never copies.
struct PreparedSource {
    fs::Path folder;
    std::string error;
    std::vector<SourceIssue> issues;
    bool ok = false;
    bool temporary = false;

    PreparedSource() = default;
    PreparedSource(const PreparedSource&) = delete;
    PreparedSource& operator=(const PreparedSource&) = delete;
    PreparedSource(PreparedSource&& other) noexcept;
    PreparedSource& operator=(PreparedSource&& other) noexcept;
    ~PreparedSource();
};

// What the extraction of one preparation may still write. Archive sizes are not trusted: every
// byte is counted as it comes out, so a small archive cannot fill the memory or the disk.
struct ExtractionBudget {
    static constexpr std::uint64_t kEntryBytes = 256ull << 20;  // one entry is held whole in memory
    static constexpr std::uint64_t kTotalBytes = 2ull << 30;
    std::uint64_t remaining = kTotalBytes;
};

PreparedSource prepareInstallSource(const fs::Path& source);

// Extracts the archive's files below destination. False, with nothing written and no issue, when
// the file cannot be opened or read as a ZIP archive; single entries that fail add issues.
[[nodiscard]] bool extractZip(const fs::Path& archive, const fs::Path& destination, std::vector<SourceIssue>& issues);
[[nodiscard]] bool extractZip(const fs::Path& archive, const fs::Path& destination, std::vector<SourceIssue>& issues,
                              ExtractionBudget& budget);

// Sprites, body data, genomes, genome notes and agents: the files an install cannot do without.
bool isRequiredBreedFile(std::string_view name);

// Why a prepared source must not be installed: an issue may have lost a required breed file.
// Empty when no issue did. fromZip chooses the advice (the source was a ZIP archive, or a folder).
std::string requiredIssueRefusal(const PreparedSource& prepared, bool fromZip);

// The text for an agent of a package that holds a block past its cap (reason: the reader's text).
std::string agentTooLargeText(std::string_view agentName, std::string_view reason);

}  // namespace qv
