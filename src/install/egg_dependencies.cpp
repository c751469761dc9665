/*
 * Compares the dependency lists in an agent's blocks with what the agent carries and what lies in
 * the game folders, and words one warning for what is missing. checkEggDependencies first walks
 * the blocks, collecting dependencies and carried file names, and only then looks each one up.
 * Names go through sanitizeFileName on both sides, so listed and carried files are compared in the
 * same form.
 */
#include "install/egg_dependencies.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>

#include "base/text.h"
#include "formats/name_helpers.h"
#include "formats/pray_tags.h"

namespace qv {

namespace {

// A category of -1 matches no folder, so a dependency without a category tag is counted but not
// looked up.
struct Dependency {
    std::string name;  // UTF-8, as the agent gives it
    int category = -1;
};

// The folder member a dependency category names; null for categories that are not checked.
fs::Path GameDirectories::*categoryFolder(int category) {
    // Returning a member pointer instead of a path lets the caller apply one answer to both the
    // primary and the secondary game directories.
    switch (category) {
        case 1: return &GameDirectories::sounds;
        case 2: return &GameDirectories::images;
        case 3: return &GameDirectories::genetics;
        case 4: return &GameDirectories::bodyData;
        case 5: return &GameDirectories::overlayData;
        case 6: return &GameDirectories::backgrounds;
        case 7: return &GameDirectories::catalogue;
        case 10: return &GameDirectories::exportedCreatures;
        case 11: return &GameDirectories::resourceFiles;
        default: return nullptr;
    }
}

void gatherDependencies(const PrayBlock& block, std::vector<Dependency>& out) {
    TagBlock tags = parseTagBlock(block.data);
    // A block whose tags do not parse adds no dependencies; the other blocks still count.
    if (!tags.ok) return;
    // Later tags of one name win; maps also keep the lookups cheap for long tag lists.
    std::map<std::string, std::int32_t> integers;
    std::map<std::string, std::string> texts;
    for (const auto& [name, value] : tags.integerTags) integers[name] = static_cast<std::int32_t>(value);
    for (const auto& [name, value] : tags.stringTags) texts[name] = value;
    auto count = integers.find("Dependency Count");
    if (count == integers.end() || count->second <= 0) return;
    // The counter is 64 bits wide, so a count at the 32-bit maximum cannot overflow it. The loop
    // also ends at the first missing name: with a count of 5 and no "Dependency 3", only 1 and 2
    // are taken, and a huge count costs little.
    for (std::int64_t i = 1; i <= count->second; ++i) {
        auto name = texts.find("Dependency " + std::to_string(i));
        if (name == texts.end()) break;
        auto category = integers.find("Dependency Category " + std::to_string(i));
        out.push_back({toUtf8(name->second), category == integers.end() ? -1 : category->second});
    }
}

// Images may be present in another sprite format, so category 2 accepts the same base name with
// c16 or s32: "hat.s16" gives hat.s16, hat.c16 and hat.s32. Other categories, and names without a
// dot, are tried only as written.
std::vector<std::string> candidateNames(const std::string& name, int category) {
    std::vector<std::string> names{name};
    const auto dot = name.rfind('.');
    if (category != 2 || dot == std::string::npos) return names;
    const std::string base = name.substr(0, dot + 1);
    for (const char* ext : {"c16", "s32"})
        if (std::find(names.begin(), names.end(), base + ext) == names.end()) names.push_back(base + ext);
    return names;
}

bool isPresent(const std::string& name, int category, const std::set<std::string>& carried,
               const std::vector<fs::Path>& folders) {
    for (const std::string& candidate : candidateNames(name, category)) {
        // The carried set holds lowercase names, so the candidate must be lowered too. This test
        // comes first and spares the folder search.
        if (carried.count(toLowerAscii(candidate))) return true;
        for (const fs::Path& folder : folders)
            if (!findFileAnyCase(folder, candidate).empty()) return true;
    }
    return false;
}

}  // namespace

// Replacement comes before trimming: " a:b. " becomes "a_b", and "..." becomes empty.
std::string sanitizeFileName(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos) c = '_';
    const auto last = out.find_last_not_of(" .");
    if (last == std::string::npos) return {};
    out.erase(last + 1);
    out.erase(0, out.find_first_not_of(" ."));
    return out;
}

std::string checkEggDependencies(std::string_view agentName, const std::vector<PrayBlock>& blocks,
                                 const GameDirectories& primary, const GameDirectories* secondary) {
    std::vector<Dependency> dependencies;
    std::set<std::string> carried;
    // This pass must finish before the lookups, since a FILE block may come after the block that
    // depends on it.
    for (const PrayBlock& block : blocks) {
        if (block.type == "EGGS" || block.type == "AGNT" || block.type == "DSAG") gatherDependencies(block, dependencies);
        if (block.type == "FILE") carried.insert(toLowerAscii(sanitizeFileName(blockName(block))));
    }
    if (dependencies.empty()) return {};

    std::vector<std::string> missing;
    for (const Dependency& dep : dependencies) {
        const std::string name = sanitizeFileName(dep.name);
        fs::Path GameDirectories::*member = categoryFolder(dep.category);
        // Names with nothing left after cleaning and categories without a folder are passed over,
        // yet stay in the total shown to the user.
        if (name.empty() || !member) continue;
        std::vector<fs::Path> folders;
        if (!(primary.*member).empty()) folders.push_back(primary.*member);
        if (secondary && !(secondary->*member).empty()) folders.push_back(secondary->*member);
        // With neither installation giving a folder for this category, there is nowhere to look,
        // so the file is not called missing.
        if (folders.empty()) continue;
        // The message gets the name as the agent gives it, not the cleaned one. A file listed
        // twice counts twice, in the missing number and in the total alike.
        if (!isPresent(name, dep.category, carried, folders)) missing.push_back(dep.name);
    }
    if (missing.empty()) return {};

    std::string list;
    // At most three names are spelled out: five missing files read as "a, b, c and 2 more".
    for (std::size_t i = 0; i < missing.size() && i < 3; ++i) list += (i ? ", " : "") + missing[i];
    if (missing.size() > 3) list += " and " + std::to_string(missing.size() - 3) + " more";
    const std::size_t total = dependencies.size();
    return "Creatures won't show the egg for " + std::string(agentName) + ". Missing " +
           std::to_string(missing.size()) + " of " + std::to_string(total) +
           (total == 1 ? " required file" : " required files") + " (" + list +
           "). Reinstall from a complete copy of the package.";
}

}  // namespace qv
