#include "records/backup_policy.h"

#include <ctime>

namespace qv {

std::string timestampText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!::localtime_r(&now, &local)) return {};
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(text, n);
}

bool checkRecordsFolderWritable(const BackupPolicy& policy, std::string& error) {
    if (policy.folder.empty()) return true;
    const fs::Path dir = policy.folder / "manifests";
    std::error_code ec;
    fs::createDirectories(dir, ec);
    if (ec) {
        // A refusal names the folder that refused, so the user knows what to mend.
        error = fs::changeFailureText(fs::refusingAncestor(dir), ec);
        return false;
    }
    // The probe is created exclusively under a free name, so it never writes through a link and never
    // removes a file it did not create (a stale probe, or anything else under that name).
    bool written = false;
    for (unsigned n = 1; n <= 100; ++n) {
        const fs::Path probe = dir / (n == 1 ? std::string(".write-test") : ".write-test-" + std::to_string(n));
        ec.clear();
        written = fs::writeNewFile(probe, "probe", ec);
        if (written) {
            std::error_code ignored;
            fs::remove(probe, ignored);
            break;
        }
        if (ec != std::errc::file_exists) break;
    }
    if (!written) {
        // The folder and the system's reason, so the user knows what to mend.
        error = "the folder cannot be written to: " + dir.native();
        if (ec) error += ": " + ec.message();
        return false;
    }
    return true;
}

bool makeBackupDestination(const BackupPolicy& policy, fs::Path& destination, std::string& error) {
    if (!policy.enabled) {
        destination.clear();
        return true;
    }
    return makeBackupDestination(policy, timestampText(), destination, error);
}

bool makeBackupDestination(const BackupPolicy& policy, std::string_view timestamp, fs::Path& destination,
                           std::string& error) {
    destination.clear();
    if (!policy.enabled) return true;
    std::string reason;
    if (policy.folder.empty()) {
        reason = "no backup folder is set";
    } else {
        std::error_code ec;
        fs::createDirectories(policy.folder, ec);
        if (ec) reason = fs::changeFailureText(fs::refusingAncestor(policy.folder), ec);
        for (unsigned n = 1; reason.empty(); ++n) {
            std::string name(timestamp);
            if (n > 1) {
                name += '-';
                name += std::to_string(n);
            }
            const fs::Path candidate = policy.folder / name;
            if (fs::exists(candidate)) continue;
            // Created on its own, not with its ancestors: a folder that appeared since the test
            // (or a dangling link) belongs to someone else, so the next name is tried.
            if (fs::createDirectory(candidate, ec)) {
                destination = candidate;
            } else if (!ec || ec == std::errc::file_exists) {
                continue;
            } else {
                reason = fs::changeFailureText(policy.folder, ec);
            }
            break;
        }
    }
    if (!destination.empty()) return true;
    error = "The backup folder could not be created";
    if (!reason.empty()) error += " (" + reason + ")";
    error += ". Choose a writable folder or disable backups in Settings.";
    return false;
}

}  // namespace qv
