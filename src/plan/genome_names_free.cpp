/*
 * Tests the candidates in turn and stops at the first that is not free, with plain name tests
 * ahead of folder searches and the egg agents last.
 */
#include "plan/genome_names_free.h"

#include <set>

#include "base/text.h"
#include "formats/name_helpers.h"

namespace qv {

bool genomeNamesFree(const std::vector<std::string>& candidates, const GenomeNameContext& context,
                     const EggAgentCheck& namedByEggAgent) {
    std::set<std::string> seen;
    for (const auto& candidate : candidates) {
        // A name that could not stand alone in a folder is never free.
        if (!isPlainFileName(candidate)) return false;
        std::string lower = toLowerAscii(candidate);
        // Compared in lower case, so "A.gen" and "a.gen" in one list collide; takenNames must hold
        // lower-case names to match.
        if (!seen.insert(lower).second) return false;
        if (context.takenNames.count(lower)) return false;
        for (const auto& folder : context.folders) {
            fs::Path found = findFileAnyCase(folder, candidate);
            if (found.empty()) continue;
            // A file already there blocks the name unless it counts as this install's own copy.
            if (!isOwnGenomeCopy(context, found)) return false;
        }
        if (namedByEggAgent && namedByEggAgent(candidate)) return false;
    }
    return true;
}

}  // namespace qv
