/*
 * Sorts PRAY blocks by type and name into genomes, tag lists and the rest, and gives the size cap
 * that goes with the kind.
 */
#include "formats/read_limits.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace qv {

bool isGenomeBlock(std::string_view type, std::string_view name) {
    if (type == "GENE") return true;
    if (type != "FILE") return false;
    // Without a dot this is npos, and dot + 1 would wrap to 0. The npos test below therefore comes
    // first, so a file called just "gen" is no genome.
    const std::size_t dot = name.rfind('.');
    // As the readers' own filters judge a name (".gen" alone counts), so whatever they keep is capped.
    return dot != std::string_view::npos && equalsIgnoringAsciiCase(name.substr(dot + 1), "gen");
}

bool isTagBlock(std::string_view type) {
    static constexpr std::array<std::string_view, 6> kTypes = {"AGNT", "DSAG", "EGGS", "DSEX", "EXPC", "SFAM"};
    return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

bool isParsedBlock(std::string_view type, std::string_view name) {
    return isGenomeBlock(type, name) || isTagBlock(type);
}

std::uint64_t prayBlockCap(std::string_view type, std::string_view name) {
    if (isGenomeBlock(type, name)) return MaxGenomeSize;
    if (isTagBlock(type)) return MaxTagBlockSize;
    return MaxPrayBlockSize;
}

std::string tooLargeText(std::string_view name, std::uint64_t bytes) {
    // Adding one for a remainder avoids the overflow that adding MiB - 1 first could cause. 4 MiB
    // plus one byte gives 5.
    const std::uint64_t mib = bytes / MiB + (bytes % MiB != 0 ? 1 : 0);
    return std::string(name) + " is too large to read (" + std::to_string(mib) + " MiB)";
}

}  // namespace qv
