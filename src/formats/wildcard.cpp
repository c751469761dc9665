/*
 * Compares pattern and name from left to right without recursion or allocation, going back to the
 * latest "*" at a mismatch.
 */
#include "formats/wildcard.h"

#include "base/text.h"

namespace qv {

bool wildcardMatch(std::string_view pattern, std::string_view name) {
    constexpr std::size_t none = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    // Only the latest "*" is kept as a restart point; an earlier one is never revisited.
    std::size_t starPattern = none;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const char c = pattern[p];
            if (c == '?' || toLowerAsciiChar(c) == toLowerAsciiChar(name[n])) {
                ++p;
                ++n;
                continue;
            }
            if (c == '*') {
                starPattern = p;
                starName = n;
                ++p;
                continue;
            }
        }
        if (starPattern == none) return false;
        // The star takes one more byte and matching resumes after it. With "*ab" and "aab", 'b'
        // fails at the second 'a', the star takes the first 'a', and "ab" then matches.
        n = ++starName;
        p = starPattern + 1;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace qv
