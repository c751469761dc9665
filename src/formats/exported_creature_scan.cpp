/*
 * Turns a folder of exported creatures into a list of sources, each holding the appearance genes
 * of its genomes. scanExportedCreatures picks and sorts the files, readExport passes their GENE
 * blocks through the genome parser, and addGenomeSource appends each result while keeping the
 * totals in step. A failure is recorded with the file it concerns and the loop moves on.
 */
#include "formats/exported_creature_scan.h"

#include <algorithm>

#include "base/text.h"
#include "formats/pray.h"

namespace qv {

std::string pathWarning(const fs::Path& path, const std::error_code& ec) {
    return path.string() + " (" + ec.message() + ")";
}

std::optional<GenomeAppearance> genomeAppearanceOf(const GenomeInfo& info, std::string moniker, std::string fileName) {
    if (!info.ok || info.genes.empty()) return std::nullopt;
    GenomeAppearance out{std::move(moniker), std::move(fileName), {}};
    for (const AppearanceGene& g : info.genes) out.refs.push_back({g.region, g.genus, g.slot});
    return out;
}

void addGenomeSource(GenomeSourceScan& scan, GenomeSource source) {
    ++scan.sourcesScanned;
    if (source.ok)
        scan.genomeCount += source.genomes.size();
    else
        ++scan.sourcesFailed;
    // The move comes last because ok and genomes are read above. Genomes of a failed source are
    // not added to genomeCount.
    scan.sources.push_back(std::move(source));
}

namespace {

bool isExportExtension(const std::string& name) {
    std::string ext = toLowerAscii(fs::Path(name).extension().string());
    return ext == ".creature" || ext == ".exp";
}

GenomeSource readExport(const fs::Path& path, const std::string& name) {
    GenomeSource source;
    source.path = path;
    source.name = name;
    PrayReadResult archive = readPrayFile(path, [](std::string_view type, std::string_view) { return type == "GENE"; });
    if (!archive.ok) {
        source.error = archive.error.empty() ? "Not an exported creature" : archive.error;
        return source;
    }
    source.ok = true;
    // How many genomes the cut took is not known, so a truncated archive adds one to the count.
    // The source remains ok and its remaining blocks are still used.
    if (archive.truncated) ++source.unreadableGenomes;
    for (const auto& block : archive.unreadableBlocks)
        if (block.first == "GENE") ++source.unreadableGenomes;
    for (const PrayBlock& block : archive.blocks) {
        if (block.type != "GENE") continue;
        std::string moniker = blockName(block);
        // Keeps the text before the first dot: "abc.x" gives "abc". Without a dot, find returns
        // npos and the whole name stays.
        moniker = moniker.substr(0, moniker.find('.'));
        auto genome = genomeAppearanceOf(parseGenome(block.data), std::move(moniker), name);
        // A genome that parses but has no appearance gene also ends up in the unreadable count,
        // since genomeAppearanceOf returns nothing for it.
        if (genome)
            source.genomes.push_back(std::move(*genome));
        else
            ++source.unreadableGenomes;
    }
    return source;
}

}  // namespace

GenomeSourceScan scanExportedCreatures(const fs::Path& folder) {
    GenomeSourceScan scan;
    std::error_code ec;
    fs::Status st = fs::status(folder, ec);
    if (!st.isDirectory()) {
        // A missing folder reads as not_found without an error, and is not worth a word.
        if (ec) scan.warnings.push_back(pathWarning(folder, ec));
        return scan;
    }

    std::vector<std::pair<fs::Path, std::string>> candidates;
    for (const fs::DirEntry& entry : fs::listDirectory(folder, ec)) {
        fs::Path path = folder / entry.name;
        // A separate error code per entry keeps ec free for the listing itself, which is checked
        // after the loop.
        std::error_code sec;
        fs::Status est = fs::status(path, sec);
        if (sec)
            scan.warnings.push_back(pathWarning(path, sec));
        else if (est.isRegular() && isExportExtension(entry.name))
            candidates.emplace_back(std::move(path), entry.name);
    }
    if (ec) scan.warnings.push_back(pathWarning(folder, ec));

    // Sorting by path makes the order of the sources independent of the order in which the folder
    // is listed.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [path, name] : candidates) addGenomeSource(scan, readExport(path, name));
    return scan;
}

}  // namespace qv
