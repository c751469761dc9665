/*
 * Checks how egg slots are worked out from agent archives, in three stages: finding archives that
 * hold eggs, resolving an egg's tags to breed slots, and parsing a whole archive into a task.
 * Archives, tag blocks and genomes are built in memory; the folder and parse tests write them
 * under a temporary directory, while the tag and reference tests pass made-up genome entries
 * directly. The parse tests share a fixture that rebuilds the name index from its entries on each
 * call, so genomes have to be installed before the parse that should see them.
 */
#include "scan/agent_discovery.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text.h"
#include "scan/breed_scanner.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::PrayBuilder;
using test::TagBlockBuilder;
using test::TempDir;

// A SlotKey is a (genus, slot) pair. Slots count from zero and follow the letters at the end of a
// body file name: a is 0, q is 16, z is 25, and the two-character 1a is 26.
constexpr SlotKey N(std::uint8_t slot) { return {genus::Norn, slot}; }
constexpr SlotKey E(std::uint8_t slot) { return {genus::Ettin, slot}; }

std::string eggBlock() { return TagBlockBuilder().string("Genetics File", "x").str(); }

std::string withEggs() { return PrayBuilder().block("EGGS", "Egg", eggBlock()).str(); }

// Takes a copy so the caller's vector keeps its order. Sorting both sides lets a test ignore the
// order in which a folder is listed while still noticing a duplicate, which a set would hide.
std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Every file goes into one folder and is scanned in a single call, so this also shows that a
// broken archive does not stop the others from being listed.
TEST(FindAgentFilesTest, ListsArchivesWithEggsAndReportsBrokenOnes) {
    TempDir tmp;
    const auto dir = tmp / "My Agents";
    const std::string eggs = withEggs();
    struct Case {
        const char* name;
        std::string bytes;
        const char* suffix;  // null: listed or skipped silently
        bool listed;
    };
    // The two declared sizes differ on purpose: 20 bytes of data follow, matching the second
    // number. A reader that moved on by 10 would land among the z bytes and miss the EGGS block
    // behind them.
    PrayBuilder skipBySize;
    skipBySize.header("FILE", "a.txt", 10, 20, 0).raw(std::string(20, 'z')).block("EGGS", "Egg", eggBlock());
    // The EGGS block declares 50 bytes and gets 49, so an archive that is one byte short must be
    // reported as incomplete, not listed on the strength of its block header.
    PrayBuilder cutEggs;
    cutEggs.block("FILE", "a.txt", "abc").header("EGGS", "Egg", 50, 50, 0).raw(std::string(49, 'e'));
    // Close cases are paired. A bare signature is a valid archive without eggs and is skipped
    // silently, but a signature with 100 further bytes is incomplete. Junk after a complete EGGS
    // block causes no warning, because the eggs were already found. A name that consists of the
    // extension alone is not an agent.
    const std::vector<Case> cases = {
        {"EGGS.AGENT", eggs, nullptr, true},
        {"x.Agents", eggs, nullptr, true},
        {"x.agent", eggs, nullptr, true},
        {"x.agentz", eggs, nullptr, false},
        {"x.pray", eggs, nullptr, false},
        {"agent", eggs, nullptr, false},
        {".agent", eggs, nullptr, false},
        {"three.agent", "PRA", " (invalid agent file)", false},
        {"yarp.agent", "YARP" + eggs.substr(4), " (invalid agent file)", false},
        {"bare.agent", "PRAY", nullptr, false},
        {"short.agent", "PRAY" + std::string(100, '\0'), " (incomplete agent file)", false},
        {"sized.agent", skipBySize.str(), nullptr, true},
        {"cuteggs.agent", cutEggs.str(), " (incomplete agent file)", false},
        {"noeggs.agent", PrayBuilder().block("FILE", "a.txt", "abc").str(), nullptr, false},
        {"eggsfirst.agent", eggs + std::string(10, 'x'), nullptr, true},
    };
    // Built from the same table that writes the files, so a new row needs no second edit. A row
    // may expect a listing, a warning or neither.
    std::vector<std::string> wantListed, wantWarnings;
    for (const Case& c : cases) {
        test::writeBytes(dir / c.name, c.bytes);
        if (c.listed) wantListed.push_back((dir / c.name).string());
        if (c.suffix)
            wantWarnings.push_back("Could not read agent " + (dir / c.name).string() + c.suffix +
                                   ". Breeds from this agent may be missing from the scan.");
    }
    std::vector<std::string> warnings;
    std::vector<std::string> listed;
    for (const fs::Path& p : BreedScanner::findAgentFiles(dir, &warnings)) listed.push_back(p.string());
    EXPECT_EQ(sorted(listed), sorted(wantListed));
    EXPECT_EQ(sorted(warnings), sorted(wantWarnings));
}

// A folder that does not exist is normal and gives no warning, while a path that exists but cannot
// be listed does. The same warnings vector is passed to both calls, which works because it is
// checked to be empty in between.
TEST(FindAgentFilesTest, MissingFolderIsSilentAndUnlistableFolderIsReported) {
    TempDir tmp;
    std::vector<std::string> warnings;
    EXPECT_TRUE(BreedScanner::findAgentFiles(tmp / "absent", &warnings).empty());
    EXPECT_TRUE(warnings.empty());

    test::writeBytes(tmp / "file", "x");
    EXPECT_TRUE(BreedScanner::findAgentFiles(tmp / "file", &warnings).empty());
    // ASSERT stops the test here if the count is wrong, since the next line indexes the first
    // element.
    ASSERT_EQ(warnings.size(), 1u);
    // The reason is taken from the standard error code instead of being spelled out, because its
    // wording differs between platforms.
    EXPECT_EQ(warnings[0], (tmp / "file").string() + " could not be fully read (" +
                               std::make_error_code(std::errc::not_a_directory).message() +
                               "). Some egg agents may be missing from the scan.");

    // A file that cannot be opened is reported without a suffix.
    warnings.clear();
    // Written before the fault is set up, so that creating the file cannot use up the one open
    // that is meant to fail.
    test::writeBytes(tmp / "agents" / "locked.agents", withEggs());
    {
        // Fails the first open made while this object is in scope. The expected warning names the
        // archive, so that open has to be the archive's own and not part of listing the folder.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Open, 1, std::errc::permission_denied);
        EXPECT_TRUE(BreedScanner::findAgentFiles(tmp / "agents", &warnings).empty());
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{"Could not read agent " + (tmp / "agents" / "locked.agents").string() +
                                                  ". Breeds from this agent may be missing from the scan."}));
}

// The path comes last here so that it can be left out, although GenomeEntry takes it second. Tests
// that resolve names alone never need a file behind the entry.
GenomeEntry entry(std::string name, bool inDS, std::set<SlotKey> slots, std::optional<SlotKey> chosen,
                  fs::Path path = {}) {
    return {std::move(name), std::move(path), inDS, std::move(slots), chosen};
}

// Follows the order in which an egg's tags are consulted: mother and father, then the genetics
// file, then dependencies. Names match without their extension and regardless of case, so OTHER
// finds other.gen. When the genomes found disagree, the result comes from the dependencies instead
// of from one of them.
TEST(EggSlotRefsTest, GeneticsTagsThenDependencyFallback) {
    // mum and dad agree on slots 20 and 21 with 20 chosen, so an egg naming both yields 20 as its
    // own and 21 as not its own. nb1 and NB2 both match nb* but use 40 and 41, which forces the
    // fallback.
    const std::vector<GenomeEntry> entries = {
        entry("mum.gen", true, {N(20), N(21)}, N(20)),
        entry("dad.gen", true, {N(20), N(21)}, N(20)),
        entry("other.gen", true, {N(30)}, N(30)),
        entry("nb1.gen", true, {N(40)}, N(40)),
        entry("NB2.GEN", true, {N(41)}, N(41)),
    };
    struct Case {
        const char* label;
        std::string tags;
        std::vector<std::pair<SlotKey, bool>> want;  // (slot, ownEgg)
    };
    // A single dependency slot counts as the egg's own: a05z.c16 gives slot 25 with true. With two
    // slots, 25 and Ettin 26, neither can be picked and both are false. a00a.c16, the count tag
    // and the category tag would add slots 0, 24 and 23 if they were read.
    const std::vector<Case> cases = {
        {"mother and father agree",
         TagBlockBuilder().string("Mother Genetics File", "mum").string("Father Genetics File", "dad").str(),
         {{N(20), true}, {N(21), false}}},
        {"mother and father disagree: dependencies",
         TagBlockBuilder()
             .string("Mother Genetics File", "mum")
             .string("Father Genetics File", "other")
             .string("Dependency 1", "a05z.c16")
             .str(),
         {{N(25), true}}},
        {"mother wins over genetics file",
         TagBlockBuilder().string("Genetics File", "other").string("Mother Genetics File", "mum").str(),
         {{N(20), true}, {N(21), false}}},
        {"empty mother: genetics file",
         TagBlockBuilder().string("Mother Genetics File", "").string("Genetics File", "OTHER").str(),
         {{N(30), true}}},
        {"last tag of a name counts",
         TagBlockBuilder().string("Genetics File", "mum").string("Genetics File", "other").str(),
         {{N(30), true}}},
        {"wildcard over genomes that disagree",
         TagBlockBuilder().string("Genetics File", "nb*").string("Dependency 1", "a05z.c16").str(),
         {{N(25), true}}},
        {"two dependency slots own nothing; stock, count and category are not read",
         TagBlockBuilder()
             .string("Dependency 1", "a05z.c16")
             .string("Dependency 2", "b251a.att")
             .string("Dependency 3", "a00a.c16")
             .string("Dependency Count", "a05y.c16")
             .string("Dependency Category 1", "a05x.c16")
             .str(),
         {{N(25), false}, {E(26), false}}},
        {"no genome matches and no dependency", TagBlockBuilder().string("Genetics File", "none").str(), {}},
        {"tags that do not parse", TagBlockBuilder().declareStrings(3).str(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto refs = eggSlotRefs("/agents/x.agents", "Egg", asBytes(c.tags), entries, true);
        std::vector<EggSlotRef> want;
        // Splits each expected pair into genus and slot. The comparison below is between vectors,
        // so the order of the references counts too.
        for (const auto& [key, own] : c.want) want.push_back({"/agents/x.agents", "Egg", key.first, key.second, own});
        EXPECT_EQ(refs, want);
    }
}

// The last argument is matched against the entry's inDS flag, which settles a name found in both
// games: true gives slot 16 and false gives slot 17.
TEST(ResolveGeneticsReferenceTest, SameNameInBothGamesPrefersTheAgentsGame) {
    const std::vector<GenomeEntry> entries = {
        entry("Lynx.gen", true, {N(16)}, N(16)),
        entry("lynx.gen", false, {N(17)}, N(17)),
    };
    EXPECT_EQ(resolveGeneticsReference("lynx", entries, true), (GeneticsReference{{N(16)}, N(16)}));
    EXPECT_EQ(resolveGeneticsReference("lynx", entries, false), (GeneticsReference{{N(17)}, N(17)}));
    EXPECT_EQ(resolveGeneticsReference("", entries, true), GeneticsReference{});

    // Here the flag cannot separate the two entries, as both names are equal apart from case and
    // both are in the same game. Their slots differ, so the result is empty instead of the first
    // match.
    const std::vector<GenomeEntry> sameGame = {entry("lynx.gen", true, {N(16)}, N(16)),
                                               entry("LYNX.gen", true, {N(18)}, N(18))};
    EXPECT_EQ(resolveGeneticsReference("lynx", sameGame, true), GeneticsReference{});
}

// An agent archive with the given FILE blocks (names with short fillers), genome blocks and one egg.
struct AgentBlocks {
    std::vector<std::string> artwork;
    std::vector<std::pair<std::string, std::string>> genomes;
    // The finished bytes of a tag block, not a list of tags, so a test can pass any content it
    // likes.
    std::string eggTags;
};

// Artwork blocks all hold the same short text, which is enough because slots are read from the
// file names. Genome blocks need real bytes, since their genes are parsed.
std::string agentBytes(const AgentBlocks& agent) {
    PrayBuilder b;
    for (const std::string& name : agent.artwork) b.block("FILE", name, "art", true);
    for (const auto& [name, bytes] : agent.genomes) b.block("FILE", name, bytes, true);
    b.block("EGGS", "Lynx Egg", agent.eggTags);
    return b.str();
}

// GoogleTest creates a new fixture object for each test, so the folder and the installed genomes
// do not carry over from one test to the next.
class ParseAgentFileTest : public ::testing::Test {
protected:
    AgentParseTask parse(const std::string& fileName, const std::string& bytes) {
        const fs::Path path = tmp / fileName;
        test::writeBytes(path, bytes);
        GenomeEntriesByName byName;
        // Keys are lower-cased and values are positions in entries, so names that differ only in
        // case share one key and a lookup can return several genomes.
        for (std::size_t i = 0; i < entries.size(); ++i) byName[toLowerAscii(entries[i].fileName)].push_back(i);
        return parseAgentFile({path, true}, entries, byName, primary, secondary);
    }
    // Installs a genome file and its entry.
    void install(const std::string& name, const std::string& bytes, std::set<SlotKey> slots, SlotKey chosen) {
        // The entry points at a real file because the parser compares an agent's genome with the
        // installed one, which needs the bytes and not just the slots.
        const fs::Path path = tmp / "Genetics" / name;
        test::writeBytes(path, bytes);
        entries.push_back(entry(name, true, std::move(slots), chosen, path));
    }

    TempDir tmp;
    std::vector<GenomeEntry> entries;
    DirectoryIndex primary, secondary;
};

// The slots come from a00a (0), a04q (16) and B051A (26), so upper case is accepted. Slot 0 counts
// as artwork here, although the same file name is ignored as a dependency. Dependency slots are
// kept in a separate set and decide the egg's slot.
TEST_F(ParseAgentFileTest, ArtworkSlotsComeFromSpriteAndBodyDataFilesOnly) {
    const AgentParseTask task = parse(
        "art.agents", agentBytes({{"a04q.c16", "B051A.ATT", "over_a00q.c16", "readme.txt", "a00a.c16", "a04q.gno"},
                                  {},
                                  TagBlockBuilder().string("Dependency 1", "a04q.c16").str()}));
    ASSERT_TRUE(task.ok) << task.message;
    EXPECT_EQ(task.breedFileSlots, (std::set<SlotKey>{N(0), N(16), N(26)}));
    EXPECT_EQ(task.dependencySlots, (std::set<SlotKey>{N(16)}));
    EXPECT_EQ(task.eggRefs, (std::vector<EggSlotRef>{{tmp / "art.agents", "Lynx Egg", genus::Norn, 16, true}}));
    EXPECT_FALSE(task.truncated);
    EXPECT_TRUE(task.warnings.empty());
}

// The middle number of each gene triple is the slot, so the installed genome uses 17 and the
// agent's copy 16. Which of them the eggs follow depends on the artwork the agent brings.
TEST_F(ParseAgentFileTest, GenomeThatDiffersFromTheInstalledOne) {
    const std::string installed = genomeWithGenes({{0, 17, 0}, {1, 17, 0}});
    const std::string carried = genomeWithGenes({{0, 16, 0}, {1, 16, 0}});
    install("Norn.Lynx.gen", installed, {N(17)}, N(17));
    const std::string eggs = TagBlockBuilder().string("Genetics File", "norn.lynx").str();

    // Artwork for another slot: a warning about artwork; the eggs still use the installed genome.
    const AgentParseTask wrongArt = parse(
        "Lynx.agents", agentBytes({{"a04s.c16", "b04s.c16"}, {{"norn.lynx.gen", carried}}, eggs}));
    // Three slots are in play: 16 in the carried genome, 17 in the installed one and 18 in the
    // artwork. The message uses the agent's spelling of the file name, not the installed one.
    EXPECT_EQ(wrongArt.warnings,
              (std::vector<std::string>{"Lynx.agents includes norn.lynx.gen for Norn Q (16). The installed genome uses "
                                        "Norn R (17), and the agent's artwork is for Norn S (18). Injecting the agent "
                                        "may make the breed use the wrong artwork."}));
    EXPECT_EQ(wrongArt.eggRefs, (std::vector<EggSlotRef>{{tmp / "Lynx.agents", "Lynx Egg", genus::Norn, 17, true}}));

    // No artwork at all: the agent's genome replaces the installed one for the eggs.
    const AgentParseTask noArt = parse("Bare.agents", agentBytes({{}, {{"norn.lynx.gen", carried}}, eggs}));
    EXPECT_EQ(noArt.warnings, (std::vector<std::string>{"Bare.agents includes norn.lynx.gen for Norn Q (16). The "
                                                        "installed genome uses Norn R (17). Injecting the agent will "
                                                        "replace the installed genome."}));
    EXPECT_EQ(noArt.eggRefs, (std::vector<EggSlotRef>{{tmp / "Bare.agents", "Lynx Egg", genus::Norn, 16, true}}));
    // One gene for each triple in the carried genome.
    EXPECT_EQ(noArt.genes.size(), 2u);

    // The same bytes under another letter case: installed already, no warning.
    const AgentParseTask same = parse("Same.agents", agentBytes({{}, {{"NORN.LYNX.GEN", installed}}, eggs}));
    EXPECT_TRUE(same.warnings.empty());
    EXPECT_EQ(same.eggRefs, (std::vector<EggSlotRef>{{tmp / "Same.agents", "Lynx Egg", genus::Norn, 17, true}}));
    // The carried genome's genes are still collected even though it equals the installed one.
    EXPECT_EQ(same.genes.size(), 2u);
}

// The unreadable genome sits between two good ones to show that it is passed over without ending
// the loop or adding genes. The Norn genome comes first and sets the genus; the Ettin one raises
// the conflict flag but does not replace it. No genome is installed, so slot 30 can come only from
// the agent's own a.gen.
TEST_F(ParseAgentFileTest, DeclaredGeneraKeepTheFirstAndFlagAConflict) {
    const AgentParseTask task = parse(
        "g.agents", agentBytes({{},
                                {{"a.gen", genomeWithGenes({{0, 30, 0}}, genus::Norn)},
                                 {"broken.gen", "not a genome"},
                                 {"b.gen", genomeWithGenes({{0, 31, 2}}, genus::Ettin)}},
                                TagBlockBuilder().string("Genetics File", "a").str()}));
    EXPECT_TRUE(task.hasGenus);
    EXPECT_TRUE(task.genusConflict);
    EXPECT_EQ(task.genus, genus::Norn);
    ASSERT_EQ(task.genes.size(), 2u);
    EXPECT_EQ(task.eggRefs, (std::vector<EggSlotRef>{{tmp / "g.agents", "Lynx Egg", genus::Norn, 30, true}}));
}

// Separates an archive that cannot be read at all, where ok is false, from one that is cut off,
// where ok stays true and the blocks before the cut are still used.
TEST_F(ParseAgentFileTest, UnreadableAndTruncatedArchives) {
    const AgentParseTask bad = parse("bad.agent", "YARP");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message, "Invalid PRAY file: missing header");
    EXPECT_TRUE(bad.eggRefs.empty());

    const std::string whole = agentBytes({{"a04q.c16"}, {}, TagBlockBuilder().string("Dependency 1", "a04q.c16").str()});
    // substr(4) drops the builder's own signature so that just the block header is appended. The
    // header promises 99 bytes and none follow, and the message names that block. The egg ahead of
    // it is kept.
    const AgentParseTask cut = parse("cut.agent", whole + PrayBuilder().header("FILE", "late.c16", 99, 99, 0).str().substr(4));
    EXPECT_TRUE(cut.ok);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.message, "The archive ends before 'late.c16' is complete");
    EXPECT_EQ(cut.eggRefs.size(), 1u);
}

}  // namespace
}  // namespace qv
