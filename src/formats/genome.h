// Genome files (".gen", tag "dna3"): the appearance genes that tie a creature to the breed slots it
// wears, the slot rewrite used when a breed moves, and the ".gno" companion. Readers never throw for
// bad bytes; they report through GenomeInfo. Rewrites go through a temporary ".qvn-part" file and
// one rename.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/bytes.h"
#include "formats/genus.h"
#include "formats/read_limits.h"

namespace qv {

struct AppearanceGene {
    std::uint64_t offset = 0;  // of the breed-slot byte; the species byte follows it
    BodyRegion region = 0;
    std::uint8_t slot = 0;
    Genus genus = 0;
    bool operator==(const AppearanceGene&) const = default;
};

struct GenomeInfo {
    bool ok = false;
    std::string error;
    std::vector<AppearanceGene> genes;
    std::uint8_t mainSlot = 0;
    std::uint8_t mainGenus = 0;
    bool hasDeclaredGenus = false;
    std::uint8_t declaredGenus = 0;
};

struct GenomeRewriteResult {
    bool ok = false;
    std::string error;
    std::int64_t changedGenes = 0;
};

GenomeInfo parseGenome(ByteView bytes);
// True when the regular file was opened and read whole; anything else (missing, a folder) is false.
bool readFileBytes(const fs::Path& path, Bytes& out);
// Reads a genome file whole unless it is past the genome cap, which is checked before anything is
// allocated. On false, error is "Failed to read genome file: " + path, or the too-large text that
// names the file.
bool readGenomeBytes(const fs::Path& path, Bytes& out, std::string& error, bool* tooLarge = nullptr);
GenomeInfo readGenomeFile(const fs::Path& path);
// Moves the appearance genes the mappings select; returns how many genes changed.
std::int64_t remapAppearanceGenes(Bytes& bytes, const std::vector<GenusSlotMapping>& mappings);
GenomeRewriteResult rewriteGenomeFile(const fs::Path& path, const std::vector<GenusSlotMapping>& mappings);
// The existing ".gno" (preferred) or ".GNO" beside the genome, or an empty path.
fs::Path genomeCompanionPath(const fs::Path& genomePath);

}  // namespace qv
