/*
 * Scans temporary folders of exported creatures and checks which genomes are found and what is
 * reported. The tests build PRAY files in memory, write them and call scanExportedCreatures on the
 * folder. Trouble has three levels: a file that fails stays in sources with an error, a genome
 * that cannot be used is only counted within its source, and a folder or entry that cannot be
 * examined becomes a warning. The last test repeats the scan under a memory limit.
 */
#include "formats/exported_creature_scan.h"

#include <gtest/gtest.h>

#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::PrayBuilder;
using test::TempDir;
using test::writeBytes;

const std::string kGenome = genomeWithGenes({{0, 7, 1}, {1, 7, 1}, {2, 30, 0}});
// The genome builder takes region, slot, genus, but a ref holds region, genus, slot, so 7 and 1
// swap places.
const std::vector<AppearanceRef> kRefs = {{0, 1, 7}, {1, 1, 7}, {2, 0, 30}};

// The leading DSEX block gives each export a block that is no genome, which the scan must pass
// over.
std::string exportWith(std::initializer_list<std::pair<std::string, std::string>> genes) {
    PrayBuilder b;
    b.block("DSEX", "Alice.export", "tags");
    for (const auto& [name, genome] : genes) b.block("GENE", name, genome, true);
    return b.str();
}

TEST(ExportedCreatureScan, ListsExportsOfEitherExtensionInPathOrder) {
    TempDir t;
    writeBytes(t / "x.creature", exportWith({{"Alice.gen", kGenome}}));
    writeBytes(t / "Y.EXP", exportWith({{"Bob.gen", kGenome}}));
    writeBytes(t / "notes.txt", exportWith({{"Carol.gen", kGenome}}));
    // "inner.creature" is a folder with a matching extension: it is neither read as an export nor
    // searched.
    writeBytes(t / "inner.creature" / "z.creature", exportWith({{"Dave.gen", kGenome}}));

    GenomeSourceScan scan = scanExportedCreatures(t.path());
    ASSERT_EQ(scan.sources.size(), 2u);
    // Upper case sorts before lower case, so "Y.EXP" comes ahead of "x.creature".
    EXPECT_EQ(scan.sources[0].name, "Y.EXP");
    EXPECT_EQ(scan.sources[0].path, t / "Y.EXP");
    EXPECT_EQ(scan.sources[1].name, "x.creature");
    ASSERT_TRUE(scan.sources[1].ok);
    ASSERT_EQ(scan.sources[1].genomes.size(), 1u);
    EXPECT_EQ(scan.sources[1].genomes[0].moniker, "Alice");
    // fileName is the name of the export, while the moniker comes from the block name "Alice.gen".
    EXPECT_EQ(scan.sources[1].genomes[0].fileName, "x.creature");
    EXPECT_EQ(scan.sources[1].genomes[0].refs, kRefs);
    EXPECT_EQ(scan.genomeCount, 2u);
    EXPECT_EQ(scan.sourcesScanned, 2u);
    EXPECT_EQ(scan.sourcesFailed, 0u);
    EXPECT_TRUE(scan.warnings.empty());
}

TEST(ExportedCreatureScan, ReportsBrokenExportsAndUnreadableGenomes) {
    // A genome with a genus gene but no appearance gene has nothing to list, and the scan counts
    // it as unreadable.
    const std::string noAppearance = test::GenomeBuilder().genusGene(0).gene(1, 1, {1, 2, 3}).end().str();
    const std::string oneGood = exportWith({{"Alice.gen", kGenome}});
    // In the cut-off case, substr(4) drops the file header of the second builder so that its block
    // continues the first file. That block announces 50 bytes and only 4 follow, yet Alice, read
    // before it, is kept. In the case of the unreadable GENE block, the FILE block behind it does
    // not add to the count. Block types are matched with their case, so "gene" is ignored.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::string error;
        std::vector<std::string> monikers;
        std::size_t unreadable;
    } cases[] = {
        {"too short", "PRA", false, "Invalid PRAY file: missing header", {}, 0},
        {"empty", "", false, "Invalid PRAY file: missing header", {}, 0},
        {"monikers stop at the first dot",
         exportWith({{"abc.gen", kGenome}, {"abc.1.gen", kGenome}}),
         true,
         "",
         {"abc", "abc"},
         0},
        {"ends inside a block",
         oneGood + PrayBuilder().header("GENE", "Bob.gen", 50, 50, 0).raw("dna3").str().substr(4),
         true,
         "",
         {"Alice"},
         1},
        {"genome without appearance genes",
         exportWith({{"Alice.gen", noAppearance}, {"Bob.gen", kGenome}}),
         true,
         "",
         {"Bob"},
         1},
        {"not a genome", exportWith({{"Alice.gen", "not dna"}}), true, "", {}, 1},
        {"unreadable GENE block",
         PrayBuilder().header("GENE", "Alice.gen", 3, 9, 0).raw("abc").header("FILE", "x.c16", 1, 9, 0).raw("x").str(),
         true,
         "",
         {},
         1},
        {"other block types are not genomes",
         PrayBuilder().block("gene", "a.gen", kGenome).block("GEN", "b.gen", kGenome).str(),
         true,
         "",
         {},
         0},
    };
    for (const Case& c : cases) {
        TempDir t;
        writeBytes(t / "a.creature", c.bytes);
        GenomeSourceScan scan = scanExportedCreatures(t.path());
        ASSERT_EQ(scan.sources.size(), 1u) << c.what;
        const GenomeSource& s = scan.sources[0];
        EXPECT_EQ(s.ok, c.ok) << c.what;
        EXPECT_EQ(s.error, c.error) << c.what;
        std::vector<std::string> monikers;
        for (const GenomeAppearance& g : s.genomes) monikers.push_back(g.moniker);
        EXPECT_EQ(monikers, c.monikers) << c.what;
        EXPECT_EQ(s.unreadableGenomes, c.unreadable) << c.what;
        EXPECT_EQ(scan.sourcesScanned, 1u) << c.what;
        // Unreadable genomes do not make the export itself fail; only a file that cannot be read
        // as PRAY does in these cases.
        EXPECT_EQ(scan.sourcesFailed, c.ok ? 0u : 1u) << c.what;
        EXPECT_EQ(scan.genomeCount, c.ok ? c.monikers.size() : 0u) << c.what;
    }
}

TEST(ExportedCreatureScan, WarnsAboutUnreadableFoldersButNotMissingOnes) {
    TempDir t;
    writeBytes(t / "file", "x");
    writeBytes(t / "exports" / "a.creature", exportWith({{"Alice.gen", kGenome}}));
    const fs::Path exports = t / "exports";
    const std::string entry = (exports / "a.creature").string();
    struct Case {
        const char* what;
        fs::Path folder;
        // Count_ marks the cases that run without an injected failure.
        fs::Op op;
        fs::Path at;  // the file or folder whose call fails
        std::vector<std::string> warnings;
        std::size_t sources;
    } cases[] = {
        {"missing", t / "none", fs::Op::Count_, {}, {}, 0},
        {"a file on the way", t / "file" / "exports", fs::Op::Count_, {}, {}, 0},
        {"a file", t / "file", fs::Op::Count_, {}, {}, 0},
        {"folder status", exports, fs::Op::Status, exports, {exports.string() + " (Permission denied)"}, 0},
        {"listing", exports, fs::Op::List, exports, {exports.string() + " (Permission denied)"}, 0},
        {"entry status", exports, fs::Op::Status, exports / "a.creature", {entry + " (Permission denied)"}, 0},
        {"readable", exports, fs::Op::Count_, {}, {}, 1},
    };
    for (const Case& c : cases) {
        GenomeSourceScan scan;
        if (c.op == fs::Op::Count_) {
            scan = scanExportedCreatures(c.folder);
        } else {
            // The failure is in force only until the end of this block. The check of fired()
            // proves that the scan really made the call that was to fail, so the result comes from
            // that failure.
            const auto fault = fs::ScopedFault::failAt(c.op, c.at, std::errc::permission_denied);
            scan = scanExportedCreatures(c.folder);
            EXPECT_TRUE(fs::FaultInjection::fired()) << c.what;
        }
        EXPECT_EQ(scan.warnings, c.warnings) << c.what;
        EXPECT_EQ(scan.sources.size(), c.sources) << c.what;
        // An entry whose status fails is left out of both sources and the count, so the warning is
        // the only trace of it.
        EXPECT_EQ(scan.sourcesScanned, c.sources) << c.what;
    }
}

}  // namespace
}  // namespace qv

#include "formats/read_limits.h"
#include "support/memory_bound.h"

namespace qv {
namespace {

// Eight small exports of four GENE blocks just under the block cap of old, beside a real one:
// each is refused by name and size from its headers, and the scan holds next to nothing for them.
TEST(ExportedCreatureScan, ExportsOfGenomesNearTheOldCapsCostNextToNothing) {
    TempDir dir;
    const std::string big = PrayBuilder().raw(test::nearCapGenomeBlocks("GENE", "moniker", 4)).str();
    for (int i = 0; i < 8; ++i) writeBytes(dir / ("big" + std::to_string(i) + ".creature"), big);
    writeBytes(dir / "Ada & Zo\xc3\xab.creature",
               PrayBuilder().block("GENE", "ada", genomeWithGenes({{0, 16, 0}}), true).str());
    const fs::Path folder = dir.path();
    // The limit is 48 MiB, less than the 64 MiB named in the error, so a block of that size could
    // not be held even once. The body returns its findings as text, and an empty text means
    // success.
    const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{48} << 20, [&]() -> std::string {
        const GenomeSourceScan scan = scanExportedCreatures(folder);
        std::string wrong;
        for (const GenomeSource& source : scan.sources) {
            const bool tooLarge = source.name.starts_with("big");
            // One block, moniker0, is enough to refuse the whole export, and its name is the one
            // reported.
            if (tooLarge && (source.ok || source.error != "moniker0 is too large to read (64 MiB)"))
                wrong += source.name + ": " + source.error + "\n";
            if (!tooLarge && (!source.ok || source.genomes.size() != 1)) wrong += source.name + " was not read\n";
        }
        if (scan.sources.size() != 9) wrong += std::to_string(scan.sources.size()) + " sources\n";
        return wrong;
    });
    EXPECT_TRUE(run.passed) << run.failure;
}

}  // namespace
}  // namespace qv
