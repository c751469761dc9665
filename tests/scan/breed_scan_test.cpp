/*
 * Runs BreedScanner::scan on small game folders written to a temporary directory and compares the
 * grid, warnings, progress values and settings it leaves behind. Files are added through GameTree,
 * their folders are passed as GameDirectories, and a test may add more files and scan again. The
 * later tests cover the sample games, files over their size caps, memory running out during a
 * read, and the peak memory of a scan.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/exported_creature_scan.h"
#include "formats/pray.h"
#include "formats/saved_world_scan.h"
#include "formats/stock_breeds.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/sample_games.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace stdfs = std::filesystem;
using test::GameTree;
using test::genomeWithGenes;
using test::PrayBuilder;
using test::TagBlockBuilder;
using test::TempDir;

constexpr SlotKey N(std::uint8_t slot) { return {genus::Norn, slot}; }
constexpr SlotKey E(std::uint8_t slot) { return {genus::Ettin, slot}; }

InstalledFileRecord recordedFile(std::string folderKey, std::string name, std::string sha1 = {}) {
    InstalledFileRecord file;
    file.folderKey = std::move(folderKey);
    file.name = std::move(name);
    file.sha1 = std::move(sha1);
    return file;
}

// What one custom cell must hold after the scan.
struct ExpectedCell {
    SlotKey key;
    std::string name;
    std::string dsGenome;
    std::string c3Genome;
    bool presentInDS;
    bool presentInC3;
    bool isPrimarySlot;
    std::vector<AgentFileEntry> agentFiles;
    std::vector<LinkedSlot> linkedSlots;
    std::vector<std::string> overlayNames;
};

// Gives a test two empty games and settings of its own. Members are built in declaration order, so
// tmp must stay above the trees that take its path. The scan writes egg names into settings, and a
// fresh object keeps them out of the next test.
class BreedScanTest : public ::testing::Test {
protected:
    TempDir tmp;
    GameTree ds{tmp.path(), "Docking Station"};
    GameTree c3{tmp.path(), "Creatures 3"};
    AppSettings settings;
};

TEST_F(BreedScanTest, ScansTwoGamesIntoTheGrid) {
    // Stock: a Bruin genome and sprites in both games.
    ds.add("Genetics", "Bruin.gen", genomeWithGenes({{0, 0, 0}, {1, 0, 0}}));
    ds.addBreedFiles({"a00a.c16"});
    c3.addBreedFiles({"b00a.c16"});
    // A classic custom slot Norn Q (16) with an install record that also claims Norn Y (24).
    const std::string lynx = genomeWithGenes({{0, 16, 0}, {1, 16, 0}});
    // A gene triple reads region, slot, genus: {0, 48, 2} below lands in Ettin slot 48. The bytes
    // are kept in a variable because the manifest further down records their hash.
    ds.add("Genetics", "Lynx.gen", lynx);
    // The last letter of the name is the slot, counted from a = 0, so q is 16. The leading letter
    // is the body part; z is not one, and that file must surface in the last warning.
    ds.addBreedFiles({"a04q.c16", "b04q.c16", "a04q.att", "z04q.c16"});
    // An extended Ettin slot 30 (48) in the secondary game only.
    c3.add("Genetics", "ettin.wide.gen", genomeWithGenes({{0, 48, 2}, {1, 48, 2}}));
    // Slots past the letters are written as two hex digits, so a2430 is part a, genus digit 2, age
    // 4 and slot 0x30 = 48.
    c3.addBreedFiles({"a2430.c16", "b2430.att"});
    // A multi-slot breed: head, body and legs in Norn U (20), arms in Norn V (21).
    ds.add("Genetics", "Multi.gen", genomeWithGenes({{0, 20, 0}, {1, 20, 0}, {2, 20, 0}, {3, 21, 0}}));
    // Regions 0 to 2 use slot 20 and region 3 uses 21, so one genome spans two slots; 20 is
    // expected as the primary and 21 as a link named after Multi.gen.
    ds.addBreedFiles({"a04u.c16", "b04u.c16", "c04u.c16", "i04v.c16"});
    // An egg agent carrying its genome and artwork for Norn W (22).
    ds.add("My Agents", "Puma.agents",
           PrayBuilder()
               .block("FILE", "puma.gen", genomeWithGenes({{0, 22, 0}, {1, 22, 0}}, genus::Norn), true)
               .block("FILE", "a04w.c16", "art", true)
               .block("EGGS", "Puma Egg", TagBlockBuilder().string("Genetics File", "puma").str())
               .str());
    // An overlay-only slot Norn X (23).
    ds.add("Overlay Data", "over_a04x.c16");
    // A truncated agent, a broken agent, an unreadable genome and a ".gen" that is not one.
    ds.add("My Agents", "Broken.agents",
           PrayBuilder().block("EGGS", "Broken Egg", TagBlockBuilder().str()).header("FILE", "late.c16", 99, 99, 0).str());
    // These three fail in different ways: yarp.agent is no PRAY archive, bad.gen starts with dna3
    // but ends after six bytes, and junk.gen lacks that start altogether. Each has its own wording
    // in the warnings.
    ds.add("My Agents", "yarp.agent", "YARP");
    ds.add("Genetics", "bad.gen", "dna3xx");
    ds.add("Genetics", "junk.gen", "hello");

    const fs::Path records = tmp / "records";
    InstallManifest manifest;
    manifest.loaded = true;
    manifest.source = "lynx.zip";
    manifest.hasPrimary = true;
    manifest.primaryGenus = genus::Norn;
    manifest.primarySlot = 16;
    // No file exists for slot 24. Its cell comes from this claim alone, which also sets the first
    // flag on the link between 16 and 24.
    manifest.slots = {N(16), N(24)};
    manifest.files = {recordedFile("Genetics", "Lynx.gen", std::string(sha1OfBytes(lynx)))};
    ASSERT_TRUE(writeManifest(manifest, records, genus::Norn, 16));

    const GameDirectories primary = gameDirectoriesOf(ds), secondary = gameDirectoriesOf(c3);
    ScanResult result = BreedScanner::scan(primary, &secondary, {}, records, settings);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.error, "");

    // The order is checked as well: the two files that are not of their kind come first, then the
    // genome that failed to parse, then the truncated agent, and the skipped file names close the
    // list.
    EXPECT_EQ(result.warnings,
              (std::vector<std::string>{
                  (ds.genetics() / "junk.gen").string() +
                      " could not be read as a genome. Its slot was not included in the scan.",
                  "Could not read agent " + (ds.myAgents() / "yarp.agent").string() +
                      " (invalid agent file). Breeds from this agent may be missing from the scan.",
                  "Failed to parse genome: " + (ds.genetics() / "bad.gen").string() +
                      " (File too small to be a valid genome)",
                  "Broken.agents is incomplete (The archive ends before 'late.c16' is complete). Some breed slots may "
                  "be missing from the scan.",
                  "Creatures skips these files because their filenames use invalid body-part names.\n  - z04q.c16",
              }));

    // In a linked slot the first flag means that an install record joins the two slots; without it
    // the link rests on the genome. Slots 21 and 24 have no genome of their own and take the name
    // of the primary's genome file. Slot 21 is expected without presence flags although an arm
    // sprite for it lies on disk.
    const std::vector<ExpectedCell> custom = {
        {N(16), "", "Lynx.gen", "", true, false, true, {}, {{genus::Norn, 24, true, false}}, {}},
        {N(20), "", "Multi.gen", "", true, false, true, {}, {{genus::Norn, 21, false, false}}, {}},
        {N(21), "Multi.gen", "", "", false, false, false, {}, {{genus::Norn, 20, false, false}}, {}},
        {N(22), "Puma Egg", "", "", false, false, false, {{"Puma.agents", "Puma Egg", true, true}}, {}, {}},
        {N(23), "", "", "", true, false, true, {}, {}, {"over_a04x.c16"}},
        {N(24), "Lynx.gen", "", "", false, false, false, {}, {{genus::Norn, 16, true, false}}, {}},
        {E(48), "", "", "ettin.wide.gen", false, true, true, {}, {}, {}},
    };
    // Every slot of every genus is visited, so a cell that should not exist fails the test too.
    // The counter is an int because a std::uint8_t could never reach 256 and the loop would not
    // end.
    for (int g = 0; g < genus::Count; ++g) {
        for (int s = 0; s < 256; ++s) {
            const SlotKey key{static_cast<Genus>(g), static_cast<std::uint8_t>(s)};
            const SlotGrid::Cell& cell = result.grid.at(key.first, key.second);
            SCOPED_TRACE(describeSlotReferences({key}));
            const auto want = std::find_if(custom.begin(), custom.end(), [&](const ExpectedCell& c) { return c.key == key; });
            if (want != custom.end()) {
                // Has to be an ASSERT: the lines below dereference the cell, so an empty one must
                // stop the test first.
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->state, BreedState::ThirdParty);
                EXPECT_EQ(cell->name, want->name);
                EXPECT_EQ(cell->dsGenome, want->dsGenome);
                EXPECT_EQ(cell->c3Genome, want->c3Genome);
                EXPECT_EQ(cell->presentInDS, want->presentInDS);
                EXPECT_EQ(cell->presentInC3, want->presentInC3);
                EXPECT_EQ(cell->isPrimarySlot, want->isPrimarySlot);
                EXPECT_EQ(cell->agentFiles, want->agentFiles);
                EXPECT_EQ(cell->linkedSlots, want->linkedSlots);
                EXPECT_EQ(cell->files.overlayNames, want->overlayNames);
                EXPECT_TRUE(cell->extraGenomes.empty());
            } else if (s != 255 && isStockBreedSlot(key.first, key.second)) {
                ASSERT_TRUE(cell);
                EXPECT_EQ(cell->state, BreedState::Official);
                EXPECT_EQ(cell->name, stockBreedName(key.first, key.second));
            } else {
                // Slot 255 ends up here for each genus, since the branch above excludes it before
                // asking isStockBreedSlot.
                EXPECT_FALSE(cell);
            }
        }
    }

    const BreedInfo& bruin = *result.grid.at(genus::Norn, 0);
    EXPECT_EQ(bruin.dsGenome, "Bruin.gen");
    EXPECT_TRUE(bruin.presentInDS && bruin.presentInC3);
    // One bit comes from a00a.c16 in DS and the other from b00a.c16 in C3: the two games' files
    // are merged into one cell.
    EXPECT_TRUE(bruin.files.sprites.test(spriteBit(0, 0, 0, 0)) && bruin.files.sprites.test(spriteBit(1, 0, 0, 0)));
    const BreedInfo& lynxCell = *result.grid.at(genus::Norn, 16);
    EXPECT_TRUE(lynxCell.files.bodyData.test(bodyDataBit(0, 4, 0)));
    EXPECT_EQ(lynxCell.appearanceGenes.size(), 2u);
    const BreedInfo& puma = *result.grid.at(genus::Norn, 22);
    // The genome sits inside Puma.agents and not in the Genetics folder, yet its genus and both
    // genes still reach the cell.
    EXPECT_TRUE(puma.hasDeclaredGenus);
    EXPECT_EQ(puma.appearanceGenes.size(), 2u);
    EXPECT_EQ(settings.displayName(genus::Norn, 22), "Puma Egg");
    // Holds the slots named by genomes, stock slot 0 included. Slot 23 with its overlay and slot
    // 24 with its install record are absent, since no genome uses them.
    EXPECT_EQ(result.grid.referencedSlots,
              (std::set<SlotKey>{N(0), N(16), N(20), N(21), N(22), E(48)}));
}

TEST_F(BreedScanTest, ProgressReportsAtTheFixedPointsAndPerAgentBatch) {
    const GameDirectories primary = gameDirectoriesOf(ds);
    std::vector<int> values;
    // The callback appends to values without a lock, so it counts on the scan never calling it
    // from two threads at once.
    const ProgressCallback record = [&](const std::string&, int value, int range) {
        EXPECT_EQ(range, 100);
        values.push_back(value);
    };
    BreedScanner::scan(primary, nullptr, record, {}, settings);
    EXPECT_EQ(values, (std::vector<int>{0, 5, 20, 50, 75, 90, 93, 95, 100}));

    for (int i = 0; i < 20; ++i)
        ds.add("My Agents", "egg" + std::to_string(i) + ".agents",
               PrayBuilder()
                   .block("EGGS", "Egg", TagBlockBuilder().string("Dependency 1", "a04" + std::string(1, char('a' + i)) + ".c16").str())
                   .str());
    // The callback holds a reference to this vector, so the first run's values must go before the
    // second scan.
    values.clear();
    const ScanResult result = BreedScanner::scan(primary, nullptr, record, {}, settings);
    // Agents fill the stretch from 50 to 75. Twenty agents in batches of eight give 50 + 25 * 8 /
    // 20 = 60, then 50 + 25 * 16 / 20 = 70, then 75; the second 75 is the fixed point after them.
    EXPECT_EQ(values, (std::vector<int>{0, 5, 20, 50, 60, 70, 75, 75, 90, 93, 95, 100}));
    // Slots 6 and 15-19 are custom; each egg names its own one and is listed there.
    for (int i : {6, 15, 16, 17, 18, 19}) {
        const SlotGrid::Cell& cell = result.grid.at(genus::Norn, static_cast<std::uint8_t>(i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->agentFiles, (std::vector<AgentFileEntry>{{"egg" + std::to_string(i) + ".agents", "Egg", true, true}}));
    }
}

TEST_F(BreedScanTest, AgentResultsKeepFileNameOrderWhateverFinishesFirst) {
    // Eleven eggs for Norn slot 40, over two batches; the first agent by name is by far the slowest.
    const auto eggFor = [](const std::string& extra) {
        PrayBuilder b;
        if (!extra.empty()) b.block("FILE", "slow.gen", extra, true);
        return b.block("EGGS", "Egg", TagBlockBuilder().string("Dependency 1", "a0428.c16").str()).str();
    };
    for (int i = 0; i < 11; ++i) ds.add("My Agents", "egg" + std::to_string(i) + ".agents", eggFor({}));
    std::vector<fs::Path> listed = BreedScanner::findAgentFiles(ds.myAgents(), nullptr);
    ASSERT_EQ(listed.size(), 11u);
    // Sorted by path, so egg10.agents falls between egg1.agents and egg2.agents. This order, not
    // the numbers or the finishing order, is what the grid must show.
    std::sort(listed.begin(), listed.end());
    // The four bytes of dna3 plus the filling make exactly MaxGenomeSize, so the first agent
    // carries as much genome as possible without going over the cap.
    test::writeBytes(listed.front(), eggFor("dna3" + std::string(MaxGenomeSize - 4, '\0')));

    const GameDirectories primary = gameDirectoriesOf(ds);
    const ScanResult result = BreedScanner::scan(primary, nullptr, {}, {}, settings);
    ASSERT_TRUE(result.grid.at(genus::Norn, 40));
    std::vector<AgentFileEntry> want;
    for (const fs::Path& path : listed) want.push_back({path.filename().string(), "Egg", true, true});
    EXPECT_EQ(result.grid.at(genus::Norn, 40)->agentFiles, want);
}

TEST_F(BreedScanTest, SharedAgentFolderIsReadOnceAndSharedGeneticsTwice) {
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}}));
    ds.add("My Agents", "Puma.agents",
           PrayBuilder().block("EGGS", "Puma Egg", TagBlockBuilder().string("Dependency 1", "a04w.c16").str()).str());
    GameDirectories primary = gameDirectoriesOf(ds);
    GameDirectories secondary = gameDirectoriesOf(c3);
    secondary.genetics = primary.genetics;
    // Spelled differently but the same folder as the primary's, so comparing the path text would
    // not be enough to keep Puma.agents from being listed twice.
    secondary.resourceFiles = ds.root() / "Genetics" / ".." / "My Agents";
    const ScanResult result = BreedScanner::scan(primary, &secondary, {}, {}, settings);
    const BreedInfo& lynx = *result.grid.at(genus::Norn, 16);
    // The shared genetics folder counts for both games, so the one file fills both genome fields.
    EXPECT_EQ(lynx.dsGenome, "Lynx.gen");
    EXPECT_EQ(lynx.c3Genome, "Lynx.gen");
    EXPECT_EQ(result.grid.at(genus::Norn, 22)->agentFiles,
              (std::vector<AgentFileEntry>{{"Puma.agents", "Puma Egg", true, true}}));

    // Different folders holding the same agent: one entry per game.
    c3.add("My Agents", "Puma.agents", test::readBytes(ds.myAgents() / "Puma.agents"));
    secondary.resourceFiles = c3.myAgents();
    const ScanResult both = BreedScanner::scan(primary, &secondary, {}, {}, settings);
    EXPECT_EQ(both.grid.at(genus::Norn, 22)->agentFiles,
              (std::vector<AgentFileEntry>{{"Puma.agents", "Puma Egg", true, true},
                                           {"Puma.agents", "Puma Egg", false, true}}));
}

// Eight agents whose sprite inflates past the block cap from a few KB each, beside a healthy egg
// with a large sprite: the scan reads neither sprite into memory, names each bomb in a warning
// and still places the rest.
TEST_F(BreedScanTest, ArchiveBombsCostAWarningEachAndNothingElse) {
    // One byte past the cap, the smallest size that must be refused.
    const std::uint64_t bomb = MaxPrayBlockSize + 1;
    std::vector<std::string> want;
    for (int i = 0; i < 8; ++i) {
        const auto slot = static_cast<std::uint8_t>(40 + i);
        const std::string name = "bomb" + std::to_string(i);
        const fs::Path agent = ds.add("My Agents", name + ".agents",
                                      test::bombAgent(name + ".gen", genomeWithGenes({{0, slot, 0}}), "a04x.c16", bomb));
        // The genome in the archive names slot 40 + i, yet the agent fails as a whole, and the
        // message names the sprite block that was too large.
        want.push_back("Failed to parse agent: " + agent.string() + " (a04x.c16 is too large to read (65 MiB))");
    }
    // Inflates to exactly MaxPrayBlockSize, so it must be accepted. The header states the
    // compressed size, the inflated size and the flag 1 for compressed, and raw then supplies the
    // body.
    const std::string sprite = test::zlibOfZeros(MaxPrayBlockSize);
    ds.add("My Agents", "good.agents",
           PrayBuilder()
               .block("EGGS", "Good Egg", TagBlockBuilder().string("Dependency 1", "a04w.c16").str())
               .header("FILE", "a04w.c16", static_cast<std::uint32_t>(sprite.size()),
                       static_cast<std::uint32_t>(MaxPrayBlockSize), 1)
               .raw(sprite)
               .str());
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}}));
    const ScanResult result = BreedScanner::scan(gameDirectoriesOf(ds), nullptr, {}, {}, settings);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> bombWarnings;
    for (const std::string& w : result.warnings)
        if (w.find("bomb") != std::string::npos) bombWarnings.push_back(w);
    // The order of the warnings is not checked here; sorting makes them line up with want, which
    // was filled from bomb0 to bomb7.
    std::sort(bombWarnings.begin(), bombWarnings.end());
    EXPECT_EQ(bombWarnings, want);
    EXPECT_TRUE(result.grid.at(genus::Norn, 16));
    ASSERT_TRUE(result.grid.at(genus::Norn, 22));
    EXPECT_EQ(result.grid.at(genus::Norn, 22)->agentFiles,
              (std::vector<AgentFileEntry>{{"good.agents", "Good Egg", true, true}}));
}

TEST_F(BreedScanTest, BreedNamesComeFromTheSettingsObjectGiven) {
    // The process-wide settings hold a different name: the scan must not look there.
    setBreedName(appSettings(), genus::Norn, 16, "Wrong");
    // Both settings objects now name the same slot, so the name in the cell tells which of them
    // was consulted.
    setBreedName(settings, genus::Norn, 16, "Lynx");
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}, {1, 16, 0}}));
    const GameDirectories primary = gameDirectoriesOf(ds);
    const ScanResult result = BreedScanner::scan(primary, nullptr, {}, {}, settings);
    ASSERT_TRUE(result.grid.at(genus::Norn, 16));
    EXPECT_EQ(result.grid.at(genus::Norn, 16)->name, "Lynx");
    setBreedName(appSettings(), genus::Norn, 16, "");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Slots used by any genome of a scan of worlds or exported creatures.
std::set<SlotKey> slotsUsedBy(const GenomeSourceScan& scan) {
    std::set<SlotKey> used;
    // Several creatures may use the same breed; the set keeps each slot once, so the result can be
    // compared whole.
    for (const GenomeSource& source : scan.sources)
        for (const GenomeAppearance& genome : source.genomes)
            for (const AppearanceRef& ref : genome.refs) used.insert({ref.genus, ref.slot});
    return used;
}

// The demo opens on these folders: every kind of slot the grid can show must be in them.
TEST(SampleGames, HoldABreedOverTwoSlotsWithCreaturesInAWorldAndMyCreatures) {
    test::TempDir tmp;
    const test::SampleGames sample = test::writeSampleGames(tmp.path());
    // The folders are taken from the sample's own machine.cfg files, so a sample whose
    // configuration points elsewhere fails here too.
    const GameDirectories ds = parseMachineConfig(sample.ds / "machine.cfg").directories;
    const GameDirectories c3 = parseMachineConfig(sample.c3 / "machine.cfg").directories;
    const ScanResult scan = BreedScanner::scan(ds, &c3, {}, sample.records);
    ASSERT_TRUE(scan.ok) << scan.error;
    for (const SlotKey& key : test::SampleCustomSlots) {
        ASSERT_TRUE(scan.grid.at(key.first, key.second)) << static_cast<int>(key.second);
        EXPECT_EQ(scan.grid.at(key.first, key.second)->state, BreedState::ThirdParty) << static_cast<int>(key.second);
    }
    const BreedInfo& tiger = *scan.grid.at(genus::Norn, 70);
    EXPECT_TRUE(tiger.isPrimarySlot);
    EXPECT_EQ(tiger.dsGenome, "Tiger.gen");
    // Linked by the genome alone, not by an install record: shown as "(?)".
    EXPECT_EQ(tiger.linkedSlots, (std::vector<LinkedSlot>{{genus::Norn, 71, false, false}}));
    EXPECT_FALSE(scan.grid.at(genus::Norn, 71)->isPrimarySlot);

    // The worlds and the exported creatures must each use slots 70 and 71 and nothing else; the
    // two scans are compared apart, so one cannot hide a gap in the other.
    const std::set<SlotKey> tigerSlots{{genus::Norn, 70}, {genus::Norn, 71}};
    EXPECT_EQ(slotsUsedBy(scanWorldGenomes(ds, c3, sample.ds, sample.c3, {})), tigerSlots);
    EXPECT_EQ(slotsUsedBy(scanExportedCreatures(ds.exportedCreatures)), tigerSlots);
}

}  // namespace
}  // namespace qv

#include "formats/read_limits.h"
#include "support/memory_bound.h"

namespace qv {
namespace {

class BreedScanBoundsTest : public ::testing::Test {
protected:
    TempDir tmp;
    GameTree ds{tmp.path(), "Docking Station"};
    AppSettings settings;
};

// Files past their caps, made in an order no folder listing sorts by: each is named with its size,
// the warnings follow the folder and then the file name, and the good files are still placed.
TEST_F(BreedScanBoundsTest, FilesPastTheirCapsAreNamedInOrderAndTheRestIsPlaced) {
    // Four bytes over the cap, and beginning with dna3, so the size and not the header is the
    // ground for refusing it.
    const std::string tooLarge = "dna3" + std::string(MaxGenomeSize, '\0');
    for (const char* name : {"zeta.gen", "Alpha.gen", "mid & \xc3\xa9t\xc3\xa9.gen"}) ds.add("Genetics", name, tooLarge);
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}}));
    const std::string eggs = test::nearCapEggBlocks(1);
    const std::string genomes = test::nearCapGenomeBlocks("FILE", "big", 1);
    ds.add("My Agents", "egg-b.agents", PrayBuilder().raw(eggs).str());
    // Written after egg-b.agents yet expected before it. The refused block is the genome; the egg
    // block after it is small.
    ds.add("My Agents", "egg-a.agents",
           PrayBuilder().raw(genomes).block("EGGS", "Egg", TagBlockBuilder().string("Genetics File", "big0").str()).str());
    ds.add("My Agents", "Puma.agents",
           PrayBuilder().block("EGGS", "Puma Egg", TagBlockBuilder().string("Dependency 1", "a04w.c16").str()).str());
    const ScanResult result = BreedScanner::scan(gameDirectoriesOf(ds), nullptr, {}, {}, settings);
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> named;
    for (const std::string& w : result.warnings)
        if (w.find("too large") != std::string::npos) named.push_back(w);
    const auto genome = [&](const std::string& name) {
        return "Failed to parse genome: " + (ds.genetics() / name).string() + " (" + name +
               " is too large to read (5 MiB))";
    };
    const auto agent = [&](const std::string& name, const std::string& block) {
        return "Failed to parse agent: " + (ds.myAgents() / name).string() + " (" + block +
               " is too large to read (64 MiB))";
    };
    // Genomes come before agents, and inside each folder the file names are in order. An agent is
    // named along with the block that was refused: big0.gen in one, Egg 0 in the other.
    EXPECT_EQ(named, (std::vector<std::string>{genome("Alpha.gen"), genome("mid & \xc3\xa9t\xc3\xa9.gen"),
                                               genome("zeta.gen"), agent("egg-a.agents", "big0.gen"),
                                               agent("egg-b.agents", "Egg 0")}));
    EXPECT_TRUE(result.grid.at(genus::Norn, 16));
    ASSERT_TRUE(result.grid.at(genus::Norn, 22));
    EXPECT_EQ(result.grid.at(genus::Norn, 22)->agentFiles,
              (std::vector<AgentFileEntry>{{"Puma.agents", "Puma Egg", true, true}}));
}

// A file whose task runs out of memory is named with that reason in words, not the exception's name.
TEST_F(BreedScanBoundsTest, AFileThatRanOutOfMemoryIsSaidInWords) {
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}}));
    const std::string want = "Failed to parse genome: " + (ds.genetics() / "Lynx.gen").string() +
                             " (there was not enough memory to read the file)";
    bool met = false;
    // Each round makes the nth read throw, so the fault moves through the reads of a scan. With n
    // = 1 the first read fails, with n = 2 the second, until a scan finishes with the fault
    // unused; 50 is an upper stop.
    for (unsigned n = 1; n < 50; ++n) {
        ScanResult result;
        bool fired = false;
        try {
            const auto fault = fs::ScopedFault::throwNth(fs::Op::Read, n);
            result = BreedScanner::scan(gameDirectoriesOf(ds), nullptr, {}, {}, settings);
            // Asked while the ScopedFault is still alive, since it ends with this block.
            fired = fs::FaultInjection::fired();
        } catch (const std::bad_alloc&) {
            continue;  // thrown outside a parse task, where the caller handles it
        }
        for (const std::string& w : result.warnings) {
            EXPECT_EQ(w.find("bad_alloc"), std::string::npos) << w;
            // A fault may hit a read other than the parsing of Lynx.gen, so one round with the
            // exact text is enough.
            met = met || w == want;
        }
        // The scan needed fewer than n reads, so a larger n could not hit anything either.
        if (!fired) break;
    }
    EXPECT_TRUE(met);
}

// Sixteen small agents whose blocks are genomes or egg blocks just under the block cap of old: the
// scan names each and holds next to nothing for them.
TEST_F(BreedScanBoundsTest, AgentsOfBlocksNearTheOldCapsCostNextToNothing) {
    // The archives are built and written before the bounded run, so that work is not part of the
    // measured callback.
    const std::string genomes = PrayBuilder()
                                    .raw(test::nearCapGenomeBlocks("FILE", "g", 4))
                                    .block("EGGS", "Egg", TagBlockBuilder().string("Genetics File", "g0").str())
                                    .str();
    const std::string eggs = PrayBuilder().raw(test::nearCapEggBlocks(4)).str();
    for (int i = 0; i < 8; ++i) {
        ds.add("My Agents", "genomes" + std::to_string(i) + ".agents", genomes);
        ds.add("My Agents", "eggs" + std::to_string(i) + ".agents", eggs);
    }
    ds.add("Genetics", "Lynx.gen", genomeWithGenes({{0, 16, 0}}));
    const GameDirectories dirs = gameDirectoriesOf(ds);
    // The bound is 64 << 20 bytes, or 64 MiB for the whole scan, the same size the warnings give
    // for a single refused block. The callback reports a failure by returning text that says what
    // went wrong.
    const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{64} << 20, [&]() -> std::string {
        const ScanResult result = BreedScanner::scan(dirs, nullptr, {}, {}, settings);
        std::size_t named = 0;
        // The comparison adds 0 or 1, so named counts the matching warnings: 8 genome agents plus
        // 8 egg agents make 16.
        for (const std::string& w : result.warnings) named += w.find("is too large to read (64 MiB)") != std::string::npos;
        if (named != 16) return "named " + std::to_string(named) + " of 16 agents";
        if (!result.grid.at(genus::Norn, 16)) return "Lynx was not placed";
        return {};
    });
    EXPECT_TRUE(run.passed) << run.failure;
    // Shifting by 10 turns bytes into KiB, so a peak at the 64 MiB bound would read 65536.
    RecordProperty("peak_kib", static_cast<int>(run.peakBytes >> 10));
}

}  // namespace
}  // namespace qv
