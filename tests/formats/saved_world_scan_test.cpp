/*
 * Builds world folders on disk and checks which of them scanWorldGenomes reports as sources and
 * what it reads from each. A world is a direct subfolder of a worlds root and holds its genomes in
 * a folder named like the last part of the configured genetics path. Trouble met before a world is
 * recognised ends in the scan's warnings, while later trouble is recorded on the world's own
 * source. The last test provokes both with injected file system faults.
 */
#include "formats/saved_world_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "formats/machine_config.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::TempDir;
using test::writeBytes;

// The slot is the second number of each triple here but the last one in AppearanceRef, so {0, 40,
// 2} is read back as {0, 2, 40}.
const std::string kGenome = genomeWithGenes({{0, 40, 2}, {5, 41, 2}});

GameDirectories foldersOf(const fs::Path& genetics, const fs::Path& worlds) {
    GameDirectories d;
    d.genetics = genetics;
    d.worlds = worlds;
    return d;
}

std::vector<fs::Path> sourcePaths(const GenomeSourceScan& scan) {
    std::vector<fs::Path> out;
    for (const GenomeSource& s : scan.sources) out.push_back(s.path);
    return out;
}

TEST(SavedWorldScan, ReadsTheGenomesOfEachWorldOfTheGame) {
    TempDir t;
    test::GameTree ds(t.path());
    const fs::Path alpha = ds.worlds() / "Alpha";
    writeBytes(alpha / "Genetics" / "good.gen", kGenome);
    writeBytes(alpha / "Genetics" / "Upper.GEN", kGenome);
    // Has the right extension but holds no genome, so it is counted as unreadable and not listed.
    writeBytes(alpha / "Genetics" / "empty.gen", "");
    writeBytes(alpha / "Genetics" / "notes.txt", kGenome);
    // A directory counts neither as a genome nor as an unreadable one, even when its name ends in
    // .gen, and inner.gen is not picked up.
    writeBytes(alpha / "Genetics" / "nested.gen" / "inner.gen", kGenome);
    writeBytes(ds.worlds() / "No Genetics" / "world.sav", "x");
    writeBytes(ds.worlds() / "Lower" / "genetics" / "a.gen", kGenome);
    writeBytes(ds.worlds() / "loose.gen", kGenome);

    MachineConfig cfg = parseMachineConfig(ds.machineCfg());
    ASSERT_TRUE(cfg.ok) << cfg.error;
    GenomeSourceScan scan = scanWorldGenomes(cfg.directories, std::nullopt, ds.root(), {}, {});

    ASSERT_EQ(sourcePaths(scan), std::vector<fs::Path>{alpha});
    const GenomeSource& world = scan.sources[0];
    EXPECT_TRUE(world.ok);
    EXPECT_EQ(world.name, "Alpha");
    EXPECT_EQ(world.unreadableGenomes, 1u);
    std::vector<std::string> found;
    for (const GenomeAppearance& g : world.genomes) {
        found.push_back(g.moniker + "|" + g.fileName);
        EXPECT_EQ(g.refs, (std::vector<AppearanceRef>{{0, 2, 40}, {5, 2, 41}}));
    }
    // The order of a directory listing is not fixed, hence the sort. Upper-case letters come first
    // in byte order, which puts Upper ahead of good.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Upper|Upper.GEN", "good|good.gen"}));
    EXPECT_EQ(scan.genomeCount, 2u);
    EXPECT_EQ(scan.sourcesScanned, 1u);
    EXPECT_EQ(scan.sourcesFailed, 0u);
    EXPECT_TRUE(scan.warnings.empty());
}

TEST(SavedWorldScan, TakesTheRootsOfBothGamesAndFurtherFoldersOnce) {
    TempDir t;
    const fs::Path dsWorlds = t / "DS" / "My Worlds", c3Worlds = t / "C3" / "My Worlds", extra = t / "Extra";
    writeBytes(dsWorlds / "Alpha" / "Genetics" / "a.gen", kGenome);
    writeBytes(c3Worlds / "Beta" / "Genes" / "b.gen", kGenome);
    writeBytes(c3Worlds / "Delta" / "Genetics" / "d.gen", kGenome);
    writeBytes(extra / "Gamma" / "Genetics" / "c.gen", kGenome);
    writeBytes(t / "file", "x");
    const GameDirectories ds = foldersOf(t / "DS" / "Genetics", dsWorlds);
    // The trailing slash leaves the path with an empty last component, and the scan must still get
    // Genes as the folder name. So with these folders Beta is a world and Delta, which has a
    // Genetics folder, is not.
    const GameDirectories c3 = foldersOf(t / "C3" / "Genes/", c3Worlds);
    // Without configured folders the scan falls back to My Worlds and Genetics under the game
    // folder, so Delta is found there and Beta is not.
    const GameDirectories none;
    const fs::Path alpha = dsWorlds / "Alpha", beta = c3Worlds / "Beta", delta = c3Worlds / "Delta",
                   gamma = extra / "Gamma";
    struct Case {
        const char* what;
        GameDirectories ds;
        std::optional<GameDirectories> c3;
        fs::Path dsGame, c3Game;
        // Searched after the roots of the games. A root met before is not scanned again, and a
        // missing one gives no warning.
        std::vector<fs::Path> further;
        std::vector<fs::Path> expected;
    } cases[] = {
        {"nothing configured", none, std::nullopt, {}, {}, {}, {}},
        {"worlds folder is a file", foldersOf({}, t / "file"), std::nullopt, {}, {}, {}, {}},
        {"both games", ds, c3, {}, {}, {extra}, {alpha, beta, gamma}},
        {"game folder fallback", none, none, t / "DS", t / "C3", {}, {alpha, delta}},
        {"no C3 folders", ds, std::nullopt, {}, t / "C3", {}, {alpha, delta}},
        {"same root twice", ds, ds, {}, {}, {dsWorlds, t / "missing"}, {alpha}},
        {"further folders only", none, std::nullopt, {}, {}, {c3Worlds, extra}, {delta, gamma}},
    };
    for (const Case& c : cases) {
        GenomeSourceScan scan = scanWorldGenomes(c.ds, c.c3, c.dsGame, c.c3Game, c.further);
        EXPECT_EQ(sourcePaths(scan), c.expected) << c.what;
        // Each expected world holds exactly one readable genome, so both counts agree.
        EXPECT_EQ(scan.genomeCount, c.expected.size()) << c.what;
        EXPECT_TRUE(scan.warnings.empty()) << c.what;
    }
}

TEST(SavedWorldScan, ReportsWhatCouldNotBeChecked) {
    TempDir t;
    const fs::Path worlds = t / "My Worlds", alpha = worlds / "Alpha";
    writeBytes(alpha / "Genetics" / "a.gen", kGenome);
    const GameDirectories ds = foldersOf(t / "Genetics", worlds);
    const std::string denied = " (Permission denied)";
    const fs::Path genetics = alpha / "Genetics";
    struct Case {
        const char* what;
        fs::Op op;
        fs::Path path;
        // Which access to the path fails, counted from 1. If the first status check of Genetics
        // fails, the world isn't recognised and a warning results. If the second fails, the world
        // is already a source and carries the error itself.
        unsigned nthThere;
        std::vector<std::string> warnings;
        // world says whether a source is expected at all, ok whether it could be read. An
        // unreadable genome leaves ok true and raises just the unreadable count.
        bool world, ok;
        std::string error;
        std::size_t genomes, unreadable;
    } cases[] = {
        {"root status", fs::Op::Status, worlds, 1, {worlds.string() + denied}, false, false, "", 0, 0},
        {"root listing", fs::Op::List, worlds, 1, {worlds.string() + denied}, false, false, "", 0, 0},
        {"world status", fs::Op::Status, alpha, 1, {alpha.string() + denied}, false, false, "", 0, 0},
        {"genetics status", fs::Op::Status, genetics, 1, {genetics.string() + denied}, false, false, "", 0, 0},
        {"genetics gone", fs::Op::Status, genetics, 2, {}, true, false, "World has no Genetics directory", 0, 0},
        {"genetics listing",
         fs::Op::List,
         genetics,
         1,
         {},
         true,
         false,
         "Could not read all of the world's Genetics directory: Permission denied",
         0,
         0},
        {"genome unreadable", fs::Op::Open, genetics / "a.gen", 1, {}, true, true, "", 0, 1},
        {"no fault", fs::Op::Count_, {}, 0, {}, true, true, "", 1, 0},
    };
    for (const Case& c : cases) {
        GenomeSourceScan scan;
        {
            // The fault lasts as long as this object, so it needs a name and a block of its own,
            // which ends before the checks run.
            const auto fault = fs::ScopedFault::failNthAt(c.op, c.path, c.nthThere, std::errc::permission_denied);
            scan = scanWorldGenomes(ds, std::nullopt, {}, {}, {});
        }
        EXPECT_EQ(scan.warnings, c.warnings) << c.what;
        ASSERT_EQ(scan.sources.size(), c.world ? 1u : 0u) << c.what;
        if (!c.world) continue;
        const GenomeSource& s = scan.sources[0];
        EXPECT_EQ(s.ok, c.ok) << c.what;
        EXPECT_EQ(s.error, c.error) << c.what;
        EXPECT_EQ(s.genomes.size(), c.genomes) << c.what;
        EXPECT_EQ(s.unreadableGenomes, c.unreadable) << c.what;
        EXPECT_EQ(scan.sourcesFailed, c.ok ? 0u : 1u) << c.what;
        EXPECT_EQ(scan.genomeCount, c.ok ? c.genomes : 0u) << c.what;
    }
}

}  // namespace
}  // namespace qv
