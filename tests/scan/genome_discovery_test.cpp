/*
 * Checks the way from a genetics folder to the slot a genome stands for. findGenomeFiles picks the
 * files that carry the genome marker, runGenomeParseTask reads one of them into genes, referenced
 * slots and a notes name, and summarizeSlotReferences weighs the custom slots among such genes.
 * The first two are tested on files in a temporary game tree, the summary on gene lists built in
 * memory with score functions made for the test.
 */
#include "scan/genome_discovery.h"

#include <gtest/gtest.h>

#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace stdfs = std::filesystem;
using test::GameTree;
using test::genomeWithGenes;
using test::TempDir;

TEST(GenomeDiscovery, FindsMarkedGenomesAndWarnsAboutTheRest) {
    TempDir tmp;
    GameTree game(tmp.path());
    const stdfs::path upper = game.add("Genetics", "BREED.GEN", genomeWithGenes({{0, 30, 0}}));
    const stdfs::path upperMarker = game.add("Genetics", "shout.gen", "DNA3gend");
    const stdfs::path tooShort = game.add("Genetics", "short.gen", "dna");
    game.add("Genetics", ".gen", "dna3gend");       // no extension by the path rule
    game.add("Genetics", "notes.gno", "dna3gend");  // not a genome extension
    game.add("Genetics", "breed.gen.bak", "dna3gend");
    std::filesystem::create_directory(game.genetics() / "folder.gen");

    std::vector<std::string> warnings;
    EXPECT_EQ(BreedScanner::findGenomeFiles(game.genetics(), &warnings), std::vector<fs::Path>{upper});
    // Warnings follow the directory order, which is not fixed, so they are sorted before
    // comparing; short.gen comes before shout.gen.
    std::sort(warnings.begin(), warnings.end());
    const std::string tail = " could not be read as a genome. Its slot was not included in the scan.";
    EXPECT_EQ(warnings, (std::vector<std::string>{tooShort.string() + tail, upperMarker.string() + tail}));
    EXPECT_EQ(BreedScanner::findGenomeFiles(game.genetics(), nullptr), std::vector<fs::Path>{upper});
}

// A missing folder counts as having no genomes and gives no warning. A path that is not a
// directory gives a warning about the folder, and a genome that cannot be opened gives one about
// that file.
TEST(GenomeDiscovery, UnreadableFolders) {
    TempDir tmp;
    GameTree game(tmp.path());
    const stdfs::path genome = game.add("Genetics", "a.gen", genomeWithGenes({}));
    const stdfs::path file = game.add("Images", "x.txt");
    const std::string tail = "). Some breeds may be missing from the scan.";

    std::vector<std::string> warnings;
    EXPECT_TRUE(BreedScanner::findGenomeFiles(game.root() / "Missing", &warnings).empty());
    EXPECT_TRUE(warnings.empty());
    EXPECT_TRUE(BreedScanner::findGenomeFiles(file, &warnings).empty());
    EXPECT_EQ(warnings, (std::vector<std::string>{file.string() + " could not be fully read (" +
                                                  std::make_error_code(std::errc::not_a_directory).message() + tail}));
    // The list is appended to by each call, so it is emptied before the next case.
    warnings.clear();
    {
        // The only file in the folder is a.gen, so the first open is the one that reads its
        // marker. The warning is the same as for a wrong marker and does not carry the error text.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Open, 1, std::errc::io_error);
        EXPECT_TRUE(BreedScanner::findGenomeFiles(game.genetics(), &warnings).empty());
    }
    EXPECT_EQ(warnings,
              (std::vector<std::string>{genome.string() +
                                        " could not be read as a genome. Its slot was not included in the scan."}));
}

// A task starts with just the path and the inDS flag, and running it fills in the rest. The three
// other genomes cover one without custom slots, one with the reserved slot only, and one that does
// not parse.
TEST(GenomeParseTaskTest, ReadsGenesPairsAndNotes) {
    TempDir tmp;
    GameTree game(tmp.path());
    // Norn 30 twice (custom), Norn 0 (stock), slot 255 (left out), Grendel 3 (custom).
    const stdfs::path path =
        game.add("Genetics", "breed.gen",
                 genomeWithGenes({{0, 30, 0}, {1, 30, 0}, {2, 0, 0}, {3, 255, 0}, {4, 3, 1}}, genus::Ettin));
    game.add("Genetics", "breed.GNO", "notes");
    const stdfs::path stockOnly = game.add("Genetics", "stock.gen", genomeWithGenes({{0, 0, 0}, {1, 1, 1}}));
    const stdfs::path reservedOnly = game.add("Genetics", "ff.gen", genomeWithGenes({{0, 255, 0}}));
    const stdfs::path broken = game.add("Genetics", "broken.gen", "dna3");
    game.add("Genetics", "broken.gno", "notes");

    GenomeParseTask task = runGenomeParseTask({path, false});
    EXPECT_EQ(task.file, path);
    EXPECT_FALSE(task.inDS);
    ASSERT_TRUE(task.ok) << task.error;
    EXPECT_EQ(task.genes.size(), 5u);
    // Norn 30 has two genes and the other slots one each. The main genus comes from those genes,
    // so it is Norn although the genome declares Ettin; the declared genus is kept separately.
    EXPECT_EQ(task.mainSlot, 30);
    EXPECT_EQ(task.mainGenus, genus::Norn);
    EXPECT_TRUE(task.hasDeclaredGenus);
    EXPECT_EQ(task.declaredGenus, genus::Ettin);
    // These pairs put the slot first, the reverse of SlotKey, so they sort by slot. The two Norn
    // 30 genes collapse into one pair and slot 255 is dropped, although its gene still counts
    // among the five above.
    EXPECT_EQ(task.referencedPairs,
              (std::set<SlotGenusPair>{{0, genus::Norn}, {3, genus::Grendel}, {30, genus::Norn}}));
    EXPECT_TRUE(task.referencesCustomSlot);
    // The notes file is matched to breed.gen without regard to the case of its extension, and its
    // name is returned as spelled on disk.
    EXPECT_EQ(task.notesName, "breed.GNO");

    GenomeParseTask stock = runGenomeParseTask({stockOnly, true});
    EXPECT_TRUE(stock.ok);
    EXPECT_FALSE(stock.referencesCustomSlot);
    EXPECT_EQ(stock.notesName, "");

    // A genome that refers to nothing but slot 255 still parses; it just has no slots to report.
    GenomeParseTask reserved = runGenomeParseTask({reservedOnly, true});
    EXPECT_TRUE(reserved.ok);
    EXPECT_TRUE(reserved.referencedPairs.empty());
    EXPECT_FALSE(reserved.referencesCustomSlot);

    GenomeParseTask failed = runGenomeParseTask({broken, true});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "File too small to be a valid genome");
    // The notes name is filled in even when the genome itself cannot be read.
    EXPECT_EQ(failed.notesName, "broken.gno");
    EXPECT_TRUE(failed.referencedPairs.empty());
}

// Tuples give region, slot and genus in that order. The first field of each gene is set to 0, as
// these tests do not depend on it.
std::vector<AppearanceGene> genes(std::initializer_list<std::tuple<BodyRegion, std::uint8_t, Genus>> list) {
    std::vector<AppearanceGene> out;
    for (const auto& [region, slot, genus] : list) out.push_back({0, region, slot, genus});
    return out;
}

// The choice is made in steps: drop stock and reserved slots, keep those with the highest score,
// then take the one with most genes, and on a tie the smaller slot. In the last row Norn 31 has
// three genes and score 1, Geat 2 has one gene and score 2, so Geat 2 is chosen.
TEST(SlotReferenceSummaryTest, ChoosesTheBestBackedSlotWithMostGenes) {
    using region::Body;
    using region::Head;
    using region::Legs;
    using region::Tail;
    const SlotKey norn30{genus::Norn, 30}, grendel30{genus::Grendel, 30}, norn31{genus::Norn, 31},
        geat2{genus::Geat, 2};
    auto constant = [](int value) {
        return SlotScoreFunction([value](Genus, unsigned char, const std::set<BodyRegion>&) { return value; });
    };
    // Scores one slot 2 and the others 1, so that slot alone remains a candidate. It is captured
    // by value because the function outlives this call.
    auto favour = [](SlotKey best) {
        return SlotScoreFunction([best](Genus g, unsigned char s, const std::set<BodyRegion>&) {
            return SlotKey{g, s} == best ? 2 : 1;
        });
    };
    struct Case {
        const char* what;
        std::vector<AppearanceGene> genes;
        SlotScoreFunction score;
        // Each custom slot once, however many genes name it, ordered by slot and then genus: Geat
        // 2 comes before Norn 31 although Norn is the lower genus.
        std::vector<SlotKey> customSlots;
        // The custom slots that share the highest score. Equal scores, even all 0, or an empty
        // score function keep the whole list.
        std::vector<SlotKey> candidates;
        std::optional<SlotKey> chosen;
    };
    const Case cases[] = {
        {"stock slots only",
         genes({{Head, 0, genus::Norn}, {Body, 1, genus::Grendel}}),
         constant(2),
         {},
         {},
         std::nullopt},
        {"reserved slot only", genes({{Head, 255, genus::Norn}}), {}, {}, {}, std::nullopt},
        {"same slot orders by genus; more genes win",
         genes({{Head, 30, genus::Grendel},
                {Body, 30, genus::Grendel},
                {Legs, 30, genus::Grendel},
                {Tail, 30, genus::Grendel},
                {Legs, 30, genus::Grendel},
                {Head, 30, genus::Norn},
                {Body, 30, genus::Norn},
                {Legs, 30, genus::Norn}}),
         constant(1),
         {norn30, grendel30},
         {norn30, grendel30},
         grendel30},
        {"a tie goes to the smaller slot",
         genes({{Head, 31, genus::Norn}, {Head, 30, genus::Norn}}),
         constant(1),
         {norn30, norn31},
         {norn30, norn31},
         norn30},
        {"all scores 0 keep every custom slot",
         genes({{Head, 31, genus::Norn}, {Body, 31, genus::Norn}, {Head, 30, genus::Norn}}),
         constant(0),
         {norn30, norn31},
         {norn30, norn31},
         norn31},
        {"no score function keeps every custom slot",
         genes({{Head, 2, genus::Geat}, {Head, 31, genus::Norn}}),
         {},
         {geat2, norn31},
         {geat2, norn31},
         geat2},
        {"the best score wins over gene count",
         genes({{Head, 31, genus::Norn}, {Body, 31, genus::Norn}, {Legs, 31, genus::Norn}, {Tail, 2, genus::Geat}}),
         favour(geat2),
         {geat2, norn31},
         {geat2},
         geat2},
    };
    for (const Case& c : cases) {
        const SlotReferenceSummary summary = summarizeSlotReferences(c.genes, c.score);
        EXPECT_EQ(summary.customSlots, c.customSlots) << c.what;
        EXPECT_EQ(summary.candidateSlots, c.candidates) << c.what;
        EXPECT_EQ(summary.chosenSlot, c.chosen) << c.what;
    }
}

// Ettin 40 has three genes but two regions, since Head occurs twice: the count includes repeats
// and the region set does not. The stock gene in Norn 0 is neither counted nor scored.
TEST(SlotReferenceSummaryTest, CountsGenesAndPassesTheirRegionsToTheScore) {
    const auto list = genes({{region::Head, 40, genus::Ettin},
                             {region::Tail, 40, genus::Ettin},
                             {region::Head, 40, genus::Ettin},
                             {region::Arms, 40, genus::Geat},
                             {region::Hair, 0, genus::Norn}});
    std::vector<std::pair<SlotKey, std::set<BodyRegion>>> asked;
    const SlotReferenceSummary summary =
        summarizeSlotReferences(list, [&](Genus g, unsigned char s, const std::set<BodyRegion>& regions) {
            asked.push_back({{g, s}, regions});
            return 0;
        });
    const SlotKey ettin40{genus::Ettin, 40}, geat40{genus::Geat, 40};
    EXPECT_EQ(summary.geneCounts, (std::map<SlotKey, int>{{ettin40, 3}, {geat40, 1}}));
    const std::map<SlotKey, std::set<BodyRegion>> regions{{ettin40, {region::Head, region::Tail}},
                                                          {geat40, {region::Arms}}};
    EXPECT_EQ(summary.regionsBySlot, regions);
    // The score function is asked once per custom slot, with the full region set of that slot, in
    // the order of the map.
    EXPECT_EQ(asked, (std::vector<std::pair<SlotKey, std::set<BodyRegion>>>(regions.begin(), regions.end())));
}

}  // namespace
}  // namespace qv
