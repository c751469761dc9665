/*
 * Checks how appearance genes are read from dna3 genomes, moved to another genus and slot, and
 * written back. parseGenome scans the bytes for gene markers and records where the slot byte of
 * each appearance gene lies; remapAppearanceGenes changes slot and genus in place.
 * rewriteGenomeFile joins reading, remapping and writing, and must leave the old file behind when
 * a step of the writing fails. Errors come back as ok and error in the result, not as exceptions.
 */
#include "formats/genome.h"

#include <gtest/gtest.h>

#include "support/genome_builder.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GenomeBuilder;
using test::genomeWithGenes;
using test::TempDir;

GenomeInfo parse(const std::string& s) { return parseGenome(asBytes(s)); }

// Length is checked before the marker: "dna3gen" is one byte short of 8 and is reported as too
// small.
TEST(Genome, RejectsWhatIsNotAGenome) {
    struct Case {
        std::string bytes;
        std::string error;
    } cases[] = {
        {"", "File too small to be a valid genome"},
        {"dna3gen", "File too small to be a valid genome"},
        {"dna2gend", "Invalid genome file: missing dna3 marker"},
        {"DNA3gend", "Invalid genome file: missing dna3 marker"},
    };
    for (const Case& c : cases) {
        GenomeInfo info = parse(c.bytes);
        EXPECT_FALSE(info.ok) << c.bytes;
        EXPECT_EQ(info.error, c.error) << c.bytes;
        EXPECT_TRUE(info.genes.empty());
    }
    // The two markers alone make a valid genome. Its main pair is 0 and 0, so those values do not
    // prove that a gene was found.
    GenomeInfo empty = parse("dna3gend");
    EXPECT_TRUE(empty.ok);
    EXPECT_TRUE(empty.error.empty());
    EXPECT_TRUE(empty.genes.empty());
    EXPECT_EQ(empty.mainSlot, 0);
    EXPECT_EQ(empty.mainGenus, 0);
}

// Genus bytes 0 to 3 are accepted. For 4, declaredGenus stays 0, which is also a real genus, so
// hasDeclaredGenus has to be read first.
TEST(Genome, DeclaredGenusComesOnlyFromAGenusGeneInFirstPlace) {
    for (int g = 0; g <= 4; ++g) {
        GenomeInfo info = parse(GenomeBuilder().genusGene(static_cast<std::uint8_t>(g)).end().str());
        EXPECT_EQ(info.hasDeclaredGenus, g <= 3) << g;
        EXPECT_EQ(info.declaredGenus, g <= 3 ? g : 0) << g;
    }
    GenomeInfo second = parse(GenomeBuilder().appearanceGene(0, 1, 0).genusGene(2).end().str());
    EXPECT_FALSE(second.hasDeclaredGenus);
}

TEST(Genome, ReducesRegionAndSpeciesBytes) {
    // Regions wrap at 6: 7 gives 1 and 11 gives 5. Species 0 to 3 stand as they are, 5 to 8 lose
    // 5, so 6 gives 1, and 4 and 255 fall to 0.
    struct Case {
        std::uint8_t regionByte, speciesByte;
        BodyRegion region;
        Genus genus;
    } cases[] = {{0, 0, 0, 0},  {5, 3, 5, 3}, {7, 4, 1, 0}, {6, 5, 0, 0},
                 {11, 6, 5, 1}, {0, 7, 0, 2}, {0, 8, 0, 3}, {0, 255, 0, 0}};
    for (const Case& c : cases) {
        GenomeBuilder b;
        std::uint64_t start = b.offset();
        GenomeInfo info = parse(b.appearanceGene(c.regionByte, 200, c.speciesByte).end().str());
        ASSERT_EQ(info.genes.size(), 1u);
        // The offset is that of the slot byte: 4 bytes of marker, 8 of header, the region at 12,
        // the slot at 13 and the species at 14.
        EXPECT_EQ(info.genes[0], (AppearanceGene{start + 13, c.region, 200, c.genus}))
            << int(c.regionByte) << " " << int(c.speciesByte);
    }
}

// On a tie the slot is compared before the genus: slots 5 and 3 both occur twice, and 3 wins
// although its genus 1 is larger than 0. The smaller genus decides only within the same slot.
TEST(Genome, MainPairIsTheMostFrequentWithSmallestOnATie) {
    GenomeInfo tie = parse(genomeWithGenes({{0, 5, 0}, {1, 5, 0}, {2, 3, 1}, {3, 3, 1}}));
    EXPECT_EQ(tie.mainSlot, 3);
    EXPECT_EQ(tie.mainGenus, 1);
    GenomeInfo sameSlot = parse(genomeWithGenes({{0, 7, 2}, {1, 7, 1}}));
    EXPECT_EQ(sameSlot.mainGenus, 1);
    GenomeInfo clear = parse(genomeWithGenes({{0, 9, 0}, {1, 2, 3}, {2, 2, 3}}));
    EXPECT_EQ(clear.mainSlot, 2);
    EXPECT_EQ(clear.mainGenus, 3);
}

TEST(Genome, ScanFindsMarkersByteWiseAndSkipsCutOffGenes) {
    // The last data byte of the gene is the last byte of the file: still read.
    GenomeBuilder last;
    // No "gend" follows, so the scan has to stop at the end of the bytes.
    last.appearanceGene(1, 9, 2);
    EXPECT_EQ(parse(last.str()).genes.size(), 1u);
    // One byte shorter: cut off, skipped.
    std::string cut = last.str();
    cut.pop_back();
    GenomeInfo cutInfo = parse(cut);
    EXPECT_TRUE(cutInfo.ok);
    EXPECT_TRUE(cutInfo.genes.empty());

    // "gene" inside the data of a gene starts a new gene; "gend" inside data ends the scan.
    GenomeBuilder inner;
    inner.gene(1, 1, {'x'});
    std::uint64_t hidden = inner.offset();
    // Twelve bytes of marker and header, then region 1, slot 4 and genus 2. The zero bytes need a
    // string built with a length, since a plain literal would end at the first one.
    inner.raw(std::string("gene\x02\x02", 6) + std::string(6, '\0') + "\x01\x04\x02");
    // The appearance gene behind this "gend" must not be found, which is why one gene is expected
    // and not two.
    inner.raw("gend").appearanceGene(0, 1, 0).end();
    GenomeInfo info = parse(inner.str());
    ASSERT_EQ(info.genes.size(), 1u);
    EXPECT_EQ(info.genes[0].offset, hidden + 13);
    EXPECT_EQ(info.genes[0].slot, 4);
}

TEST(Genome, RemapMovesOnlyWhatTheFirstMatchingMappingAllows) {
    const std::string src = genomeWithGenes({{region::Head, 5, 0}, {region::Body, 5, 0}, {region::Legs, 6, 0}});
    // The fields are source genus and slot, target genus and slot, and the allowed regions, where
    // nullopt allows every region and an empty set none.
    GenusSlotMapping headOnly{0, 5, 1, 40, std::set<BodyRegion>{region::Head}};
    GenusSlotMapping laterBody{0, 5, 2, 50, std::set<BodyRegion>{region::Body}};
    GenusSlotMapping identity{0, 6, 0, 6, std::nullopt};
    GenusSlotMapping none{0, 6, 3, 9, std::set<BodyRegion>{}};

    Bytes bytes(src.begin(), src.end());
    // The body gene matches headOnly by genus and slot, and that ends its search although the
    // region is not allowed, so laterBody is not tried. The legs gene maps onto itself and is not
    // counted.
    EXPECT_EQ(remapAppearanceGenes(bytes, {headOnly, laterBody, identity}), 1);
    GenomeInfo after = parseGenome(bytes);
    ASSERT_EQ(after.genes.size(), 3u);
    EXPECT_EQ(after.genes[0].slot, 40);
    EXPECT_EQ(after.genes[0].genus, 1);
    EXPECT_EQ(after.genes[1].slot, 5);
    EXPECT_EQ(after.genes[2].slot, 6);
    // Exactly the two bytes of the head gene changed.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) differing += bytes[i] != static_cast<std::uint8_t>(src[i]);
    EXPECT_EQ(differing, 2u);

    Bytes untouched(src.begin(), src.end());
    EXPECT_EQ(remapAppearanceGenes(untouched, {none}), 0);
    Bytes all(src.begin(), src.end());
    EXPECT_EQ(remapAppearanceGenes(all, {{0, 5, 0, 7, std::nullopt}}), 2);
    Bytes notGenome{'x', 'y', 'z', 'w', 'g', 'e', 'n', 'e'};
    EXPECT_EQ(remapAppearanceGenes(notGenome, {{0, 5, 0, 7, std::nullopt}}), 0);
}

TEST(GenomeFile, ReadFailuresAreReportedNotThrown) {
    TempDir dir;
    for (const fs::Path& p : {dir / "missing.gen", dir.path()}) {
        GenomeInfo info = readGenomeFile(p);
        EXPECT_FALSE(info.ok);
        EXPECT_EQ(info.error, "Failed to read genome file: " + p.string());
        GenomeRewriteResult r = rewriteGenomeFile(p, {{0, 1, 0, 2, std::nullopt}});
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, "Failed to read genome file: " + p.string());
    }
    // The buffer starts with one byte to show that reading an empty file clears it and still
    // succeeds.
    Bytes bytes{1};
    test::writeBytes(dir / "empty.gen", "");
    EXPECT_TRUE(readFileBytes(dir / "empty.gen", bytes));
    EXPECT_TRUE(bytes.empty());
}

TEST(GenomeFile, RewriteLeavesUntouchedGenomesAlone) {
    TempDir dir;
    const fs::Path path = dir / "x.gen";
    test::writeBytes(path, genomeWithGenes({{0, 5, 0}}));
    std::error_code ec;
    // Writing the same bytes again would leave the content equal, so the modification time is
    // compared as well.
    const std::int64_t mtime = fs::status(path, ec).mtimeNs;
    test::TreeSnapshot before = test::snapshotTree(dir.path());
    // The second mapping fits the slot of the gene but not its genus.
    for (const auto& mappings : {std::vector<GenusSlotMapping>{}, std::vector<GenusSlotMapping>{{1, 5, 1, 6, {}}}}) {
        GenomeRewriteResult r = rewriteGenomeFile(path, mappings);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.changedGenes, 0);
    }
    EXPECT_EQ(test::snapshotTree(dir.path()), before);
    EXPECT_EQ(fs::status(path, ec).mtimeNs, mtime);
}

TEST(GenomeFile, FailedRewriteKeepsTheOriginalAndNoTemporary) {
    const std::string original = genomeWithGenes({{0, 5, 0}, {1, 5, 0}});
    const std::vector<GenusSlotMapping> mappings{{0, 5, 2, 9, std::nullopt}};
    // Each round starts with a new folder and fails a later file change, n = 1, 2 and so on, until
    // a rewrite finishes before the fault is reached. That run must succeed, and it ends the loop.
    for (unsigned n = 1;; ++n) {
        TempDir dir;
        const fs::Path path = dir / "x.gen";
        test::writeBytes(path, original);
        test::TreeSnapshot before = test::snapshotTree(dir.path());
        GenomeRewriteResult r;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::no_space_on_device);
            r = rewriteGenomeFile(path, mappings);
            if (!fs::FaultInjection::fired()) {
                ASSERT_TRUE(r.ok) << r.error;
                EXPECT_EQ(r.changedGenes, 2);
                GenomeInfo info = readGenomeFile(path);
                EXPECT_EQ(info.mainSlot, 9);
                EXPECT_EQ(info.mainGenus, 2);
                EXPECT_FALSE(fs::exists(dir / "x.gen.qvn-part"));
                break;
            }
        }
        EXPECT_FALSE(r.ok) << n;
        EXPECT_EQ(r.error, "Failed to write modified genome file: " + path.string() + " (" +
                               std::make_error_code(std::errc::no_space_on_device).message() + ")");
        // The count is of genes changed in memory and stays 2 after a failed write, so only ok
        // tells whether the file was replaced.
        EXPECT_EQ(r.changedGenes, 2);
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{}) << n;
    }
}

// A genome past its size cap, or with more genes than any genome holds, is refused with a clear
// reason; a file past the cap is not read beyond it, and a rewrite leaves it as it is.
TEST(GenomeFile, GenomesPastTheirCapsAreRefused) {
    // 65536 bare markers take about 256 KiB, so the gene limit is met long before the size limit.
    std::string manyGenes = "dna3";
    for (std::uint64_t i = 0; i < MaxGenomeGenes; ++i) manyGenes += "gene";
    const std::string atCap = "dna3" + std::string(MaxGenomeSize - 4, '\0');
    struct Case {
        const char* what;
        std::string bytes;
        std::string parseError;
    } cases[] = {
        {"at the size cap", atCap, ""},
        {"one byte past the size cap", atCap + "x", "The genome is too large to read (5 MiB)"},
        {"as many genes as the cap", manyGenes, ""},
        {"one gene more", manyGenes + "gene", "Invalid genome file: more than 65536 genes"},
    };
    TempDir dir;
    const fs::Path file = dir / "Big & \xc3\xa9.gen";
    for (const Case& c : cases) {
        const GenomeInfo parsed = parseGenome(asBytes(c.bytes));
        EXPECT_EQ(parsed.error, c.parseError) << c.what;
        EXPECT_EQ(parsed.ok, c.parseError.empty()) << c.what;
        test::writeBytes(file, c.bytes);
        const bool pastSize = c.bytes.size() > MaxGenomeSize;
        const GenomeInfo read = readGenomeFile(file);
        EXPECT_EQ(read.error, pastSize ? "Big & \xc3\xa9.gen is too large to read (5 MiB)" : c.parseError) << c.what;
        const GenomeRewriteResult rewrite = rewriteGenomeFile(file, {{0, 40, 0, 41, std::nullopt}});
        // Only the size limit makes the rewrite fail. With one gene too many it still reports
        // success, and the bytes stay the same.
        EXPECT_EQ(rewrite.ok, !pastSize) << c.what;
        if (pastSize) {
            EXPECT_EQ(rewrite.error, read.error) << c.what;
        }
        EXPECT_EQ(test::readBytes(file), c.bytes) << c.what;
    }
}

// An empty path means that there is no companion. The upper-case file is used only while no
// lower-case one exists.
TEST(GenomeFile, CompanionPrefersLowerCaseExtension) {
    TempDir dir;
    EXPECT_EQ(genomeCompanionPath(dir / "a.gen"), fs::Path());
    test::writeBytes(dir / "a.GNO", "n");
    EXPECT_EQ(genomeCompanionPath(dir / "a.gen"), dir / "a.GNO");
    test::writeBytes(dir / "a.gno", "n");
    EXPECT_EQ(genomeCompanionPath(dir / "a.gen"), dir / "a.gno");
}

}  // namespace
}  // namespace qv
