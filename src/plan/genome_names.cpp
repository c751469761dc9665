/*
 * Answers whether egg agents can select a genome file name, and feeds that answer into the general
 * name check. The first question scans the agent folders and stores the genetics patterns in lower
 * case; later questions only match against them. Agent files or folders that change after that
 * scan are therefore not noticed by the same lookup.
 */
#include "plan/genome_names.h"

#include <algorithm>

#include "base/text.h"
#include "formats/name_helpers.h"
#include "formats/pray.h"
#include "formats/pray_tags.h"
#include "formats/wildcard.h"

namespace qv {

namespace {

// Links and entries whose type the listing left open are asked again by path; directories and
// other special types are turned down without that call.
bool isRegularFileEntry(const fs::Path& path, const fs::DirEntry& entry) {
    if (entry.type == fs::FileType::regular) return true;
    if (entry.type != fs::FileType::symlink && entry.type != fs::FileType::unknown && entry.type != fs::FileType::none)
        return false;
    std::error_code ec;
    return fs::status(path, ec).isRegular() && !ec;
}

// A pattern of wildcards and a single character would select nearly every genome.
bool isSpecificPattern(const std::string& value) {
    // Counts characters other than wildcards: "n*" has one and is dropped, "no*" has two and is
    // kept.
    return std::count_if(value.begin(), value.end(), [](char c) { return c != '?' && c != '*'; }) >= 2;
}

void collectEggPatterns(const fs::Path& agentFile, std::set<std::string>& patterns) {
    for (const PrayBlock& block : readPrayBlocksOfType(agentFile, "EGGS")) {
        TagBlock tags = parseTagBlock(block.data);
        // A block that does not parse is passed over, and the file's other blocks still count.
        if (!tags.ok) continue;
        for (const auto& [name, value] : tags.stringTags) {
            if (!isGeneticsTag(name)) continue;
            std::string text = toUtf8(value);
            if (isSpecificPattern(text)) patterns.insert(toLowerAscii(text));
        }
    }
}

}  // namespace

bool EggGenomeLookup::namesGenome(const std::string& genomeName) {
    if (!scanned) {
        std::set<std::string> found;
        for (const auto& folder : folders) {
            if (folder.empty()) continue;
            std::error_code ec;
            if (!fs::status(folder, ec).isDirectory() || ec) continue;
            std::vector<fs::DirEntry> entries = fs::listDirectory(folder, ec);
            for (const auto& entry : entries) {
                fs::Path path = folder / entry.name;
                if (!isAgentExtension(lowerExtension(entry.name)) || !isRegularFileEntry(path, entry)) continue;
                collectEggPatterns(path, found);
            }
        }
        // Stored only after every folder is done, with the flag set last, so a scan cut short by
        // an exception is repeated by the next question.
        patterns = std::move(found);
        scanned = true;
    }
    if (patterns.empty()) return false;
    std::string lower = toLowerAscii(genomeName);
    // Patterns carry no extension, so "norn*" is matched as "norn*.gen"; a name with another
    // ending never matches.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return wildcardMatch(pattern + ".gen", lower); });
}

bool genomeNamesFreeLoose(const std::vector<std::string>& candidates, const GenomeNameContext& context,
                          EggGenomeLookup& lookup, bool checkEggAgents) {
    EggAgentCheck eggCheck;
    // Left empty, the function makes genomeNamesFree skip the step, and the agent folders are not
    // scanned for it.
    if (checkEggAgents) eggCheck = [&lookup](const std::string& name) { return lookup.namesGenome(name); };
    return genomeNamesFree(candidates, context, eggCheck);
}

EggAwareGenomeNameChecks::EggAwareGenomeNameChecks(std::vector<fs::Path> agentFolders) {
    lookup_.folders = std::move(agentFolders);
}

bool EggAwareGenomeNameChecks::namesFree(const GenomeNameContext& context, const std::vector<std::string>& candidates,
                                         bool checkEggs) {
    return genomeNamesFreeLoose(candidates, context, lookup_, checkEggs);
}

// Uses the same lookup as namesFree, so both kinds of question share one scan.
bool EggAwareGenomeNameChecks::eggSelectsGenome(const std::string& name) { return lookup_.namesGenome(name); }

}  // namespace qv
