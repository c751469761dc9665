/*
 * Tries suffixed names numbered upward from 1 until a rename succeeds, leaving from where it is
 * when a rename fails for another reason.
 */
#include "records/free_name.h"

#include <string>

namespace qv {

bool renameToFreeName(const fs::Path& from, const fs::Path& base, std::string_view suffix, fs::Path& chosen,
                      std::error_code& ec) {
    for (std::uint64_t n = 1;; ++n) {
        fs::Path candidate = suffixedPath(base, suffix, n);
        std::error_code statusEc;
        if (fs::symlinkStatus(candidate, statusEc).exists()) continue;
        if (fs::renameNoReplace(from, candidate, ec)) {
            chosen = candidate;
            return true;
        }
        // A name taken since the check moves on to the next number.
        if (ec != std::errc::file_exists) return false;
    }
}

}  // namespace qv
