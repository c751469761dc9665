/*
 * Tests which genome file names count as claimed by egg agents, PRAY files whose EGGS blocks
 * select genomes by wildcard. Agent files are built in memory and written to a temporary folder; a
 * lookup then reads them and answers name by name. The second test sends such a pattern through
 * the rename planner, where a claimed name has to lead to a different new name.
 */
#include "plan/genome_names.h"

#include <gtest/gtest.h>

#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::PrayBuilder;
using test::TagBlockBuilder;
using test::TempDir;
using test::writeBytes;

// The AGNT block carries a genetics tag of its own, "agnt*", so a lookup that also read tags
// outside EGGS blocks would be caught by the results. The compressed flag applies to the EGGS
// block alone.
std::string eggAgent(std::initializer_list<std::pair<const char*, const char*>> tags, bool compressed = false) {
    TagBlockBuilder block;
    for (const auto& [name, value] : tags) block.string(name, value);
    return PrayBuilder()
        .block("AGNT", "agent", TagBlockBuilder().string("Genetics File", "agnt*").str())
        .block("EGGS", "egg", block.str(), compressed)
        .str();
}

TEST(EggGenomeLookup, MatchesGenomeNamesAgainstTheGeneticsTagsOfEggBlocks) {
    TempDir tmp;
    const fs::Path agents = tmp / "My Agents";
    // Stored compressed, so the lookup has to unpack the block before it can see this tag.
    writeBytes(agents / "bengal.agents", eggAgent({{"Genetics File", "norn.bengal*"}}, true));
    writeBytes(agents / "loose.AGENT", eggAgent({{"Mother Genetics File", "*"},
                                                 {"Father Genetic File", "a*"},
                                                 {"genetics file", "lower*"},
                                                 {"Father Genetics File", "AB*"}}));
    writeBytes(agents / "other.txt", eggAgent({{"Genetics File", "txt*"}}));
    writeBytes(agents / "broken.agent", "PRAY");
    EggGenomeLookup lookup;
    // A missing folder and an empty path surround the real one: neither may stop the scan.
    lookup.folders = {tmp / "missing", agents, ""};

    struct Case {
        const char* name;
        bool selected;
    } cases[] = {
        {"NORN.Bengal46.gen", true}, {"norn.bengal46.gno", false},
        {"norn.bengal.txt", false},  {"abc.gen", true},  // "AB*", lower-cased
        {"anything.gen", false},                         // "*" and "a*" are too loose to count
        {"lowercase.gen", false},                        // a tag name in the wrong case is not read
        {"txt1.gen", false},                             // not an agent file
        {"agnt1.gen", false},                            // genetics tags outside EGGS blocks do not count
    };
    for (const auto& c : cases) EXPECT_EQ(lookup.namesGenome(c.name), c.selected) << c.name;
    EXPECT_TRUE(lookup.scanned);
    EXPECT_EQ(lookup.patterns, (std::set<std::string>{"ab*", "norn.bengal*"}));

    // The folders are read once per lookup.
    writeBytes(agents / "late.agent", eggAgent({{"Genetics File", "late*"}}));
    EXPECT_FALSE(lookup.namesGenome("late1.gen"));
    EggGenomeLookup fresh;
    fresh.folders = {agents};
    EXPECT_TRUE(fresh.namesGenome("late1.gen"));
}

TEST(EggAwareGenomeNameChecks, RenamePlanAvoidsNamesAnEggAgentSelects) {
    TempDir tmp;
    const fs::Path genetics = tmp / "Genetics";
    const fs::Path agents = tmp / "My Agents";
    writeBytes(genetics / "MyBreed.gen", test::genomeWithGenes({{0, 7, 1}}));
    writeBytes(agents / "egg.agent", eggAgent({{"Genetics File", "mybreed.ettin*"}}));

    EggAwareGenomeNameChecks checks({agents});
    // The egg pattern "mybreed.ettin*" matches this name once case is ignored. The two calls
    // differ in the last argument alone, which decides whether egg agents have a say.
    EXPECT_FALSE(checks.namesFree({}, {"MyBreed.ettin120.gen"}, true));
    EXPECT_TRUE(checks.namesFree({}, {"MyBreed.ettin120.gen"}, false));

    FileRenameTable table;
    std::string error;
    ASSERT_TRUE(planGenomeRenames({"MyBreed.gen"}, {genetics}, {{0, 26, 2, 120, std::nullopt}}, tmp / "records", checks,
                                  table, error));
    // MyBreed.ettin120.gen is claimed by the egg, so the plan puts the target in front instead:
    // "e120" for genus 2, slot 120. The key is the old name in lower case, while the new name
    // keeps its spelling.
    EXPECT_EQ(table.renames, (std::map<std::string, std::string>{{"mybreed.gen", "e120.MyBreed.gen"}}));
    EXPECT_EQ(table.genomePrefix, "e120");
    EXPECT_TRUE(table.warnings.empty());
}

}  // namespace
}  // namespace qv
