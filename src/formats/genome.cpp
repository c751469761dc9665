/*
 * Finds gene markers in raw genome bytes, records where the appearance genes keep their slot, and
 * patches those bytes when a breed moves. readGenomeBytes applies the size cap and feeds
 * parseGenome; rewriteGenomeFile then runs remapAppearanceGenes and replaces the file only if a
 * gene changed. Offsets hold only for the buffer they were parsed from, so the remap parses the
 * very bytes it edits.
 */
#include "formats/genome.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace qv {

namespace {

bool markerAt(ByteView b, std::uint64_t p, const char* marker) {
    return p + 4 <= b.size() && std::memcmp(b.data() + p, marker, 4) == 0;
}

// The result is within 0-3 for every byte: 7 becomes 7 % 5 = 2, while 4 and 9 both reach 4 and are
// masked to 0.
Genus speciesToGenus(std::uint8_t s) {
    if (s > 4) s = static_cast<std::uint8_t>(s % 5);
    return static_cast<Genus>(s & 0x03);
}

}  // namespace

GenomeInfo parseGenome(ByteView b) {
    GenomeInfo info;
    const std::uint64_t n = b.size();
    if (n < 8) {
        info.error = "File too small to be a valid genome";
        return info;
    }
    if (!markerAt(b, 0, "dna3")) {
        info.error = "Invalid genome file: missing dna3 marker";
        return info;
    }
    if (n > MaxGenomeSize) {
        info.error = tooLargeText("The genome", n);
        return info;
    }
    // n > 16 keeps b[16] in range. A value above 3 leaves hasDeclaredGenus false; it is not folded
    // into range as speciesToGenus does for appearance genes.
    if (n > 16 && markerAt(b, 4, "gene") && b[8] == 2 && b[9] == 1 && b[16] <= 3) {
        info.hasDeclaredGenus = true;
        info.declaredGenus = b[16];
    }
    // Byte-wise on purpose: the games find a marker wherever it occurs, gene data included.
    std::vector<std::uint64_t> starts;
    for (std::uint64_t p = 4; p + 4 <= n;) {
        if (markerAt(b, p, "gene")) {
            // Checked before the push, so exactly MaxGenomeGenes markers are still accepted. No
            // gene has been decoded yet, so a refused genome returns an empty gene list.
            if (starts.size() == MaxGenomeGenes) {
                info.error = "Invalid genome file: more than " + std::to_string(MaxGenomeGenes) + " genes";
                return info;
            }
            starts.push_back(p);
            p += 4;
        } else if (markerAt(b, p, "gend")) {
            break;
        } else {
            ++p;
        }
    }
    for (std::uint64_t g : starts) {
        // Byte g + 14 is the last one read below. With a marker at 4 the region, slot and species
        // sit at 16, 17 and 18, so 19 bytes are needed; a shorter final gene is skipped without
        // failing the genome.
        if (g + 14 < n && b[g + 4] == 2 && b[g + 5] == 2) {
            AppearanceGene gene;
            gene.offset = g + 13;
            gene.region = static_cast<BodyRegion>(b[g + 12] % 6);
            gene.slot = b[g + 13];
            gene.genus = speciesToGenus(b[g + 14]);
            info.genes.push_back(gene);
        }
    }
    info.ok = true;
    // Ordered map: on a tie the first key met (smaller slot, then smaller genus) keeps the lead.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::size_t> counts;
    for (const AppearanceGene& g : info.genes) ++counts[{g.slot, g.genus}];
    // Without appearance genes the loop does not run and mainSlot and mainGenus stay 0, which
    // looks the same as slot 0 of genus 0 unless genes is checked too.
    std::size_t best = 0;
    for (const auto& [key, count] : counts) {
        if (count > best) {
            best = count;
            info.mainSlot = key.first;
            info.mainGenus = key.second;
        }
    }
    return info;
}

bool readFileBytes(const fs::Path& path, Bytes& out) {
    out.clear();
    std::string data;
    std::error_code ec;
    if (!fs::readFile(path, data, ec)) return false;
    out.assign(data.begin(), data.end());
    return true;
}

bool readGenomeBytes(const fs::Path& path, Bytes& out, std::string& error, bool* tooLarge) {
    out.clear();
    error.clear();
    if (tooLarge) *tooLarge = false;
    std::string data;
    std::error_code ec;
    // One byte past the cap is enough to know; the rest of a larger file is never read.
    if (!fs::readFilePrefix(path, static_cast<std::size_t>(MaxGenomeSize) + 1, data, ec)) {
        error = "Failed to read genome file: " + path.string();
        return false;
    }
    if (data.size() > MaxGenomeSize) {
        // data stops one byte past the cap, so the real size comes from the file status. Taking
        // the larger value keeps the reported size above the cap even if the status call gives
        // nothing useful.
        const fs::Status st = fs::status(path, ec);
        error = tooLargeText(path.filename().string(), std::max<std::uint64_t>(st.size, data.size()));
        if (tooLarge) *tooLarge = true;
        return false;
    }
    out.assign(data.begin(), data.end());
    return true;
}

GenomeInfo readGenomeFile(const fs::Path& path) {
    Bytes bytes;
    GenomeInfo info;
    if (!readGenomeBytes(path, bytes, info.error)) return info;
    return parseGenome(bytes);
}

std::int64_t remapAppearanceGenes(Bytes& bytes, const std::vector<GenusSlotMapping>& mappings) {
    GenomeInfo info = parseGenome(bytes);
    if (!info.ok) return 0;
    std::int64_t changed = 0;
    // The genes were all collected before the first write, so each moves at most once. Mappings 3
    // to 5 and 5 to 3 within one genus therefore swap the slots instead of merging them.
    for (const AppearanceGene& gene : info.genes) {
        const GenusSlotMapping* m = mappingMovingGene(mappings, gene.genus, gene.slot, gene.region);
        if (!m) continue;
        bytes[gene.offset] = m->targetSlot;
        bytes[gene.offset + 1] = m->targetGenus;
        ++changed;
    }
    return changed;
}

GenomeRewriteResult rewriteGenomeFile(const fs::Path& path, const std::vector<GenusSlotMapping>& mappings) {
    GenomeRewriteResult result;
    Bytes bytes;
    if (!readGenomeBytes(path, bytes, result.error)) return result;
    // From here, having nothing to change counts as success. That includes bytes parseGenome
    // rejects, for which the remap returns 0 and the file is left alone.
    result.ok = true;
    if (mappings.empty()) return result;
    result.changedGenes = remapAppearanceGenes(bytes, mappings);
    if (result.changedGenes == 0) return result;
    std::error_code ec;
    if (!fs::replaceFile(path, asChars(bytes), ec)) {
        result.ok = false;
        result.error = "Failed to write modified genome file: " + path.string();
        if (ec) result.error += " (" + fs::changeFailureText(path.parent_path(), ec) + ")";
    }
    return result;
}

fs::Path genomeCompanionPath(const fs::Path& genomePath) {
    // On a file system that ignores case the first try matches either spelling, and the returned
    // path then says ".gno" whatever the name on disk.
    for (const char* ext : {".gno", ".GNO"}) {
        fs::Path candidate = genomePath;
        candidate.replace_extension(ext);
        if (fs::exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace qv
