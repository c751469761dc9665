// Finds the breed slots that the genomes of exported creatures draw on, so that a delete or a
// reslot can name the exports it would change. Problems are returned as data (a source that is
// not ok, unreadable genome counts, warnings); the scan never stops at one and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genome.h"
#include "formats/genus.h"

namespace qv {

// One appearance gene reduced to what the breed checks need.
struct AppearanceRef {
    BodyRegion region = 0;
    Genus genus = 0;
    std::uint8_t slot = 0;
    bool operator==(const AppearanceRef&) const = default;
};

// One genome found in an export or a saved world.
struct GenomeAppearance {
    std::string moniker;
    std::string fileName;             // the file it was read from
    std::vector<AppearanceRef> refs;  // one per appearance gene, in gene order; never empty
};

// One scanned container: an export file, or a world folder.
struct GenomeSource {
    fs::Path path;
    std::string name;  // last component of path
    bool ok = false;
    std::string error;
    std::vector<GenomeAppearance> genomes;
    std::size_t unreadableGenomes = 0;
};

struct GenomeSourceScan {
    std::vector<GenomeSource> sources;
    std::size_t genomeCount = 0;  // genomes of the sources that are ok
    std::size_t sourcesScanned = 0;
    std::size_t sourcesFailed = 0;
    std::vector<std::string> warnings;  // path + " (" + system message + ")"
};

// Reads every ".creature" and ".exp" file directly in one exports folder. A missing folder gives
// an empty result without a warning.
GenomeSourceScan scanExportedCreatures(const fs::Path& folder);

// Shared with the saved-world scan.
// The warning for a path whose status or listing failed: path + " (" + system message + ")".
std::string pathWarning(const fs::Path& path, const std::error_code& ec);
// The summary of a parsed genome, or nothing when it is not ok or has no appearance gene.
std::optional<GenomeAppearance> genomeAppearanceOf(const GenomeInfo& info, std::string moniker, std::string fileName);
// Counts one finished source into the scan and appends it.
void addGenomeSource(GenomeSourceScan& scan, GenomeSource source);

}  // namespace qv
