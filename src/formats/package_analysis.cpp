/*
 * Collects package files from folders and agent archives, numbers the distinct contents of each
 * repeated name and groups the names whose copies conflict. findVariantGroups drives the steps in
 * order: the walk fills a Collection, the archive copies needed are read, versions and genome
 * scores are assigned, names are clustered by location, and formGroup turns each cluster into
 * variants with a default. resolveVariantChoices works on the finished groups, whose selection may
 * have been changed in between.
 */
#include "formats/package_analysis.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>

#include "base/paths.h"
#include "base/text.h"
#include "formats/breed_file_set.h"
#include "formats/bytes.h"
#include "formats/genome.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "formats/package_files.h"

namespace qv {

namespace {

// One copy of a name found in the package.
struct PackageEntry {
    std::string lowerName;
    fs::Path location;       // folder of a loose file, or the agent file; relative to the root
    fs::Path relativePath;   // the loose file, or the agent file
    std::string agentBlock;  // FILE block name; empty for a loose file
    // Index of this copy's content among the distinct contents of its name, in discovery order. It
    // stays -1 when the content cannot be read or the name occurs only once.
    std::int32_t version = -1;
};

struct Collection {
    std::vector<PackageEntry> entries;  // discovery order
    std::set<SlotKey> packageSlots;
};

void noteSlot(Collection& c, const std::string& name) {
    if (auto slot = breedSlotOfFileName(name)) c.packageSlots.insert(*slot);
}

// Within one archive the first block of a name wins, ignoring case, because a location can hold
// only one version of a name. The archive serves as both location and file path.
void collectAgentArchive(Collection& c, const fs::Path& root, const fs::Path& relative) {
    std::set<std::string> seen;
    for (const PrayBlockHeader& block : indexPrayFile(root / relative, nullptr)) {
        if (block.type != "FILE" || !isPackageFileExtension(lowerExtension(block.name))) continue;
        noteSlot(c, block.name);
        std::string lower = toLowerAscii(block.name);
        if (!seen.insert(lower).second) continue;
        c.entries.push_back({lower, relative, relative, block.name, -1});
    }
}

// Pre-order walk in listing order that never enters a linked folder. The first listing error ends
// the whole walk; what was found before it is kept. Returns false once the walk must stop.
bool walkFolder(Collection& c, const fs::Path& root, const fs::Path& relative) {
    std::error_code ec;
    std::vector<fs::DirEntry> entries = fs::listDirectory(relative.empty() ? root : root / relative, ec);
    for (const fs::DirEntry& entry : entries) {
        fs::Path rel = relative / entry.name;
        fs::Path full = root / rel;
        if (entry.type == fs::FileType::directory) {
            if (!walkFolder(c, root, rel)) return false;
            continue;
        }
        std::error_code sec;
        // Links to folders get this far, since their listed type is not directory, and are dropped
        // here because the target is not a regular file.
        if (!fs::status(full, sec).isRegular()) continue;
        // A link may only stand for a file of the package itself, never for one elsewhere on disk.
        if (entry.type != fs::FileType::regular && !resolvesWithinFolder(root, full)) continue;
        std::string ext = lowerExtension(entry.name);
        if (isPackageFileExtension(ext)) {
            noteSlot(c, entry.name);
            c.entries.push_back({toLowerAscii(entry.name), relative, rel, std::string(), -1});
        } else if (isAgentExtension(ext)) {
            collectAgentArchive(c, root, rel);
        }
    }
    return !ec;
}

// Stored scores of distinct genome contents, keyed by (name, version).
using ScoreMap = std::map<std::pair<std::string, std::int32_t>, std::size_t>;

// Counts the distinct slots that the genome's appearance genes use and the package also has files
// for. With Ettin 120 and 121 in the package, a genome naming 120 in three genes and 5 in one
// scores 1.
std::size_t genomeScore(const Bytes& content, const std::set<SlotKey>& packageSlots) {
    if (packageSlots.empty()) return 0;
    GenomeInfo info = parseGenome(content);
    if (!info.ok) return 0;
    std::set<SlotKey> used;
    for (const AppearanceGene& g : info.genes)
        if (packageSlots.count({g.genus, g.slot})) used.insert({g.genus, g.slot});
    return used.size();
}

// The data of the FILE blocks wanted from each agent archive, read once per archive.
std::map<std::pair<fs::Path, std::string>, Bytes> readAgentCopies(
    const fs::Path& root, const std::map<fs::Path, std::set<std::string>>& wanted) {
    // Keyed by archive and exact block name, the pair an entry carries, so the caller can look a
    // copy up directly. An archive that fails to read adds nothing, and its entries keep version
    // -1.
    std::map<std::pair<fs::Path, std::string>, Bytes> data;
    for (const auto& [archive, blocks] : wanted) {
        PrayReadResult read = readPrayFile(root / archive, [&blocks](std::string_view type, std::string_view name) {
            return type == "FILE" && blocks.count(std::string(name)) != 0;
        });
        if (!read.ok) continue;
        for (PrayBlock& block : read.blocks) {
            if (block.type != "FILE") continue;
            std::string name = blockName(block);
            if (!blocks.count(name)) continue;
            data.emplace(std::make_pair(archive, std::move(name)), std::move(block.data));
        }
    }
    return data;
}

// The name that opens a cluster fixes its locations; later names join only when their places all
// lie within them.
struct Cluster {
    std::set<fs::Path> locations;
    std::vector<std::string> names;
};

// Each location gets a signature, its version numbers in name order, and locations with equal
// signatures form one variant. For names a.c16 and b.c16, folders x and y with 0, 0 and folder z
// with 1, -1 give two variants: x with y, and z alone.
VariantGroup formGroup(const Cluster& cluster, const std::map<std::string, std::map<fs::Path, const PackageEntry*>>& at,
                       const ScoreMap& scores) {
    VariantGroup group;
    group.names = cluster.names;
    std::sort(group.names.begin(), group.names.end());

    std::vector<std::vector<std::int32_t>> signatures;
    std::vector<std::size_t> variantScores;
    for (const fs::Path& location : cluster.locations) {
        std::vector<std::int32_t> signature;
        for (const std::string& name : group.names) {
            const auto& places = at.at(name);
            auto it = places.find(location);
            signature.push_back(it == places.end() ? -1 : it->second->version);
        }
        auto found = std::find(signatures.begin(), signatures.end(), signature);
        // When nothing was found this equals the old size, the index of the variant about to be
        // appended. That holds only while signatures, variants and variantScores grow together.
        std::size_t index = static_cast<std::size_t>(found - signatures.begin());
        if (found == signatures.end()) {
            signatures.push_back(signature);
            group.variants.emplace_back();
            std::size_t score = 0;
            for (std::size_t i = 0; i < group.names.size(); ++i) {
                auto s = signature[i] >= 0 ? scores.find({group.names[i], signature[i]}) : scores.end();
                if (s != scores.end()) score += s->second;
            }
            variantScores.push_back(score);
        }
        Variant& variant = group.variants[index];
        variant.locations.push_back(location);
        for (const std::string& name : group.names) {
            const auto& places = at.at(name);
            auto it = places.find(location);
            if (it == places.end()) continue;
            const PackageEntry& entry = *it->second;
            if (!entry.agentBlock.empty()) variant.inAgent = true;
            auto file = variant.files.find(name);
            // A loose copy is preferred over an equal one inside an agent archive.
            if (file == variant.files.end())
                variant.files.emplace(name, VariantFile{entry.relativePath, entry.agentBlock});
            else if (!file->second.agentBlock.empty() && entry.agentBlock.empty())
                file->second = VariantFile{entry.relativePath, std::string()};
        }
    }

    // Indices are sorted rather than the variants, so that each score can follow its variant.
    std::vector<std::size_t> order(group.variants.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    for (Variant& v : group.variants) std::sort(v.locations.begin(), v.locations.end());
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return group.variants[a].locations.front() < group.variants[b].locations.front();
    });
    std::vector<Variant> sorted;
    std::vector<std::size_t> sortedScores;
    for (std::size_t i : order) {
        sorted.push_back(std::move(group.variants[i]));
        sortedScores.push_back(variantScores[i]);
    }
    group.variants = std::move(sorted);

    // The default is settled in stages, each overriding the one before: the last variant, then the
    // last with an archive copy, then the first without one if the check on all names passes, and
    // finally a unique top genome score. A cluster has at least one location, so count - 1 cannot
    // wrap.
    const std::size_t count = group.variants.size();
    group.selected = count - 1;
    for (std::size_t i = count; i-- > 0;)
        if (group.variants[i].inAgent) {
            group.selected = i;
            break;
        }
    bool allBreedFiles = std::all_of(group.names.begin(), group.names.end(),
                                     [](const std::string& n) { return isBreedFileExtension(n); });
    if (allBreedFiles)
        for (std::size_t i = 0; i < count; ++i)
            if (!group.variants[i].inAgent) {
                group.selected = i;
                break;
            }
    // A tie for the best score leaves the earlier choice standing: scores 2, 0, 2 change nothing,
    // while 0, 2, 1 select index 1.
    std::size_t best = *std::max_element(sortedScores.begin(), sortedScores.end());
    if (best > 0 && std::count(sortedScores.begin(), sortedScores.end(), best) == 1)
        group.selected =
            static_cast<std::size_t>(std::find(sortedScores.begin(), sortedScores.end(), best) - sortedScores.begin());
    return group;
}

}  // namespace

std::vector<VariantGroup> findVariantGroups(const fs::Path& root) {
    std::error_code ec;
    if (!fs::status(root, ec).isDirectory()) return {};
    Collection c;
    walkFolder(c, root, fs::Path());

    // These pointers lead into c.entries, which must not grow from here on. The version numbers
    // are written through them below.
    std::map<std::string, std::vector<PackageEntry*>> byName;
    for (PackageEntry& e : c.entries) byName[e.lowerName].push_back(&e);
    std::erase_if(byName, [](const auto& kv) { return kv.second.size() < 2; });
    if (byName.empty()) return {};

    std::map<fs::Path, std::set<std::string>> wanted;
    for (const auto& [name, entries] : byName)
        for (const PackageEntry* e : entries)
            if (!e->agentBlock.empty()) wanted[e->location].insert(e->agentBlock);
    auto agentData = readAgentCopies(root, wanted);

    ScoreMap scores;
    std::map<std::string, std::map<fs::Path, const PackageEntry*>> conflicts;
    for (const auto& [name, entries] : byName) {
        // The position in this list is the version number: contents A, B, A give versions 0, 1, 0.
        std::vector<Bytes> contents;
        const bool genome = lowerExtension(name) == ".gen";
        for (PackageEntry* e : entries) {
            Bytes loose;
            const Bytes* content = nullptr;
            if (!e->agentBlock.empty()) {
                auto it = agentData.find({e->location, e->agentBlock});
                if (it != agentData.end()) content = &it->second;
            } else if (std::string error; genome ? readGenomeBytes(root / e->relativePath, loose, error)
                                                  : readWholeFile(root / e->relativePath, loose)) {
                content = &loose;
            }
            // An unreadable copy keeps version -1 and is left out of places below, so it does not
            // pass for a different version.
            if (!content) continue;
            auto same = std::find(contents.begin(), contents.end(), *content);
            e->version = static_cast<std::int32_t>(same - contents.begin());
            if (same == contents.end()) {
                if (genome) scores[{name, e->version}] = genomeScore(*content, c.packageSlots);
                contents.push_back(*content);
            }
        }
        if (contents.size() < 2) continue;
        auto& places = conflicts[name];
        for (const PackageEntry* e : entries)
            if (e->version >= 0) places.emplace(e->location, e);
    }

    std::map<std::string, std::size_t> counts;
    std::vector<std::string> names;
    for (const auto& [name, places] : conflicts) {
        names.push_back(name);
        counts[name] = places.size();
    }
    // Names with the most places come first, so a wide name opens a cluster before narrower ones
    // look for one to join. With a in x, y, z, b in x, y and c in w, x, the name b joins a, while
    // c opens its own cluster because w is missing from the first.
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return byFrequencyThenName(counts, a, b); });

    std::vector<Cluster> clusters;
    for (const std::string& name : names) {
        const auto& places = conflicts.at(name);
        auto fits = [&](const Cluster& cl) {
            return std::all_of(places.begin(), places.end(),
                               [&](const auto& kv) { return cl.locations.count(kv.first) > 0; });
        };
        auto it = std::find_if(clusters.begin(), clusters.end(), fits);
        if (it == clusters.end()) {
            Cluster fresh;
            for (const auto& kv : places) fresh.locations.insert(kv.first);
            clusters.push_back(std::move(fresh));
            // The iterator was at the end and push_back may have moved the clusters, so it is
            // taken afresh.
            it = std::prev(clusters.end());
        }
        it->names.push_back(name);
    }

    std::vector<VariantGroup> groups;
    for (const Cluster& cluster : clusters) groups.push_back(formGroup(cluster, conflicts, scores));
    return groups;
}

VariantChoice resolveVariantChoices(const std::vector<VariantGroup>& groups) {
    VariantChoice choice;
    for (const VariantGroup& group : groups) {
        if (group.selected >= group.variants.size()) continue;
        const Variant& v = group.variants[group.selected];
        for (const std::string& name : group.names) {
            // Created before the file is looked up, so a grouped name the variant lacks has an
            // empty set, while an ungrouped name has no key at all.
            auto& locations = choice.locationsByName[name];
            auto file = v.files.find(name);
            if (file == v.files.end()) continue;
            choice.fileByName[name] = file->second;
            // The locations of one variant share a signature, so each of them holds this name.
            locations.insert(v.locations.begin(), v.locations.end());
        }
    }
    return choice;
}

}  // namespace qv
