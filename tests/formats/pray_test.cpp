/*
 * Checks reading, listing and writing of PRAY archives, from memory and from files. Most tests
 * build an archive with PrayBuilder, sometimes with headers that do not match their data, and
 * compare the verdict, the error text and the blocks that are left. Size limits are tried at the
 * limit and just past it, mostly with streams that inflate to far more than they store. The file
 * tests add injected faults, directory snapshots and threads, and the last two tests cover the
 * encoding of names and the matching of extensions.
 */
#include "formats/pray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "support/pray_builder.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::PrayBuilder;
using test::TempDir;

PrayReadResult parse(const std::string& s) { return parsePrayArchive(asBytes(s)); }
// Built from the whole range, so zero bytes in the data take part in comparisons.
std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Gives repeatable bytes that are not all alike. i * 7 alone would repeat every 256 bytes; i /
// 1000 shifts the run at each thousand, so byte 1000 is 89 and not 88.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 1000) & 0xFF);
    return s;
}

TEST(PrayArchive, ReportsMissingHeadersAndTruncation) {
    const std::string good = PrayBuilder().block("FILE", "a.c16", "abc").str();
    // ok and truncated are separate: an archive that breaks off is still ok if at least one whole
    // block came before the break. The bare magic is a valid archive with no blocks, while 96
    // bytes after it are too few for a 144-byte header.
    struct Case {
        std::string bytes;
        bool ok, truncated;
        std::size_t blocks;
        std::string error;
    } cases[] = {
        {"", false, false, 0, "Invalid PRAY file: missing header"},
        {"PRA", false, false, 0, "Invalid PRAY file: missing header"},
        {"pray" + std::string(200, '\0'), false, false, 0, "Invalid PRAY file: missing header"},
        {"PRAY", true, false, 0, ""},
        {"PRAY" + std::string(96, 'x'), false, true, 0, "The archive ends in the middle of a block header"},
        {good + std::string(10, 'x'), true, true, 1, "The archive ends in the middle of a block header"},
        {PrayBuilder().block("FILE", "a.c16", "abc").header("FILE", "b.att", 5, 5, 0).raw("1234").str(), true, true, 1,
         "The archive ends before 'b.att' is complete"},
        // Messages show a Latin-1 name as UTF-8.
        {PrayBuilder().header("FILE", "b\xe9.att", 5, 5, 0).raw("1234").str(), false, true, 0,
         "The archive ends before 'b\xc3\xa9.att' is complete"},
        // A stored size near 4 GiB must not wrap the end offset.
        {PrayBuilder().header("FILE", "huge", 0xFFFFFFFFu, 0xFFFFFFFFu, 0).raw("x").str(), false, true, 0,
         "The archive ends before 'huge' is complete"},
    };
    // For 'huge', the data starts at 4 + 144 = 148. Adding 0xFFFFFFFF in 32 bits would give 147,
    // which lies inside the 149 bytes of the archive and would pass for a complete block.
    for (const Case& c : cases) {
        PrayReadResult r = parse(c.bytes);
        EXPECT_EQ(r.ok, c.ok) << c.error;
        EXPECT_EQ(r.truncated, c.truncated) << c.error;
        EXPECT_EQ(r.blocks.size(), c.blocks) << c.error;
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(PrayArchive, ReadsPlainAndCompressedBlocks) {
    const std::string big = pattern(300000);  // several inflate windows
    // The two empty blocks differ: "egg" stores a zlib stream that inflates to nothing, "empty"
    // has the compressed flag but stores no bytes.
    PrayReadResult r = parse(PrayBuilder()
                                 .block("FILE", "a.c16", "plain")
                                 .block("FILE", "b.att", big, true)
                                 .block("EGGS", "egg", "", true)
                                 .header("GENE", "empty", 0, 0, 1)
                                 .str());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.blocks.size(), 4u);
    EXPECT_EQ(r.blocks[0].type, "FILE");
    // The name holds the whole 128-byte field with its padding, here 5 + 123; blockName gives the
    // part before the zeros.
    EXPECT_EQ(r.blocks[0].name, "a.c16" + std::string(123, '\0'));
    EXPECT_EQ(text(r.blocks[0].data), "plain");
    EXPECT_EQ(r.blocks[0].flags, 0u);
    EXPECT_EQ(text(r.blocks[1].data), big);
    EXPECT_EQ(r.blocks[1].flags, 1u);
    EXPECT_TRUE(r.blocks[2].data.empty());
    EXPECT_TRUE(r.blocks[3].data.empty());  // compressed, declared size 0, no stream at all
    EXPECT_EQ(blocksOfType(r, "FILE").size(), 2u);
    // Types are compared whole, so a prefix of "FILE" finds nothing.
    EXPECT_EQ(blocksOfType(r, "FIL").size(), 0u);
}

TEST(PrayArchive, BadCompressedDataFailsTheRead) {
    const std::string z = test::zlibCompress(pattern(5000));
    // The change is made in the middle, so the stream still starts with a valid zlib header and
    // the damage shows up only during or after inflating.
    std::string corrupt = z;
    corrupt[corrupt.size() / 2] ^= 0x55;
    struct Case {
        const char* what;
        std::string stored;
        std::uint32_t size;
    } cases[] = {
        {"ratio above 1032", test::zlibCompress(std::string(2000, 'a')), 0},  // size set below
        {"declared too large", z, 5001},
        {"declared too small", z, 4999},
        {"stream cut short", z.substr(0, z.size() - 6), 5000},
        {"corrupt stream", corrupt, 5000},
        {"not zlib", "plain bytes", 11},
    };
    // Deflate cannot expand data more than about 1032 times, so a size one byte above stored size
    // times 1032 is impossible, whatever the stream holds.
    cases[0].size = static_cast<std::uint32_t>(cases[0].stored.size() * 1032 + 1);
    for (const Case& c : cases) {
        // The bad block stands between two good ones. The one before it is kept, and the one after
        // it is not reached.
        PrayReadResult r = parse(PrayBuilder()
                                     .block("FILE", "ok.c16", "fine")
                                     .header("FILE", "bad.c16", static_cast<std::uint32_t>(c.stored.size()), c.size, 1)
                                     .raw(c.stored)
                                     .block("FILE", "after.c16", "later")
                                     .str());
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, "Failed to decompress block: bad.c16") << c.what;
        EXPECT_EQ(r.blocks.size(), 1u) << c.what;
        // Called directly, inflateBlock reports each of these failures as an empty result, without
        // a message.
        EXPECT_TRUE(inflateBlock(reinterpret_cast<const std::uint8_t*>(c.stored.data()),
                                 static_cast<std::uint32_t>(c.stored.size()), c.size)
                        .empty())
            << c.what;
    }
    // Bytes after the end of the stream are ignored.
    const std::string padded = test::zlibCompress("abc") + "tail";
    // The declared size counts the inflated bytes only, while the stored size includes the four
    // extra ones.
    EXPECT_EQ(text(inflateBlock(reinterpret_cast<const std::uint8_t*>(padded.data()),
                                static_cast<std::uint32_t>(padded.size()), 3)),
              "abc");
}

// A block past the cap, or an archive read that would hold more than its cap, is a damaged
// block whatever the ratio allows; the same verdict comes whether the data is kept or not.
TEST(PrayArchive, CapsWhatABlockAndAnArchiveReadMayHold) {
    // Zeros compress very well, so the archives made from these streams stay small although they
    // declare sizes near or past the caps.
    const std::string overBlock = test::zlibOfZeros(MaxPrayBlockSize + 1);
    const std::string quarter = test::zlibOfZeros(MaxPrayArchiveSize / 4);
    // Adds a compressed FILE block whose declared size is passed apart from its stream. The header
    // fields are 32 bits wide, hence the casts from the 64-bit caps.
    auto compressed = [](PrayBuilder& b, const char* name, const std::string& stored, std::uint64_t size) {
        b.header("FILE", name, static_cast<std::uint32_t>(stored.size()), static_cast<std::uint32_t>(size), 1)
            .raw(stored);
    };
    // A quarter of the archive cap has to fit in one block, or the blocks of the third archive
    // would fail at the block cap and never reach the archive cap.
    ASSERT_LE(MaxPrayArchiveSize / 4, MaxPrayBlockSize);
    PrayBuilder oneBig;
    oneBig.block("FILE", "ok.c16", "fine");
    compressed(oneBig, "big.c16", overBlock, MaxPrayBlockSize + 1);
    PrayBuilder plainBig;  // an uncompressed block is capped by its stored bytes
    plainBig.header("FILE", "flat.c16", static_cast<std::uint32_t>(MaxPrayBlockSize + 1),
                    static_cast<std::uint32_t>(MaxPrayBlockSize + 1), 0)
        .raw(std::string(MaxPrayBlockSize + 1, 'p'));
    PrayBuilder many;  // four blocks fill the archive cap exactly, a fifth byte passes it
    for (const char* name : {"a.c16", "b.c16", "c.c16", "d.c16"}) compressed(many, name, quarter, MaxPrayArchiveSize / 4);
    many.block("FILE", "e.c16", "x");
    // Refuses every block, so the checks below show that the caps hold even when no data would be
    // kept.
    const PrayBlockFilter none = [](std::string_view, std::string_view) { return false; };
    // Sizes in the messages are rounded up to whole MiB, which is why one byte past a cap shows as
    // the next number. The block count is that of the blocks before the one that went too far:
    // one, none and four.
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;
        std::size_t blocks;
    } cases[] = {
        {"one block past the block cap", oneBig.str(), "big.c16 is too large to read (65 MiB)", 1},
        {"an uncompressed block past the block cap", plainBig.str(), "flat.c16 is too large to read (65 MiB)", 0},
        {"blocks past the archive cap", many.str(), "bomb.agent is too large to read (257 MiB)", 4},
    };
    TempDir dir;
    for (const Case& c : cases) {
        test::writeBytes(dir / "bomb.agent", c.bytes);
        const PrayReadResult r = readPrayFile(dir / "bomb.agent", none);
        EXPECT_EQ(r.ok, c.error.empty()) << c.what;
        EXPECT_TRUE(r.tooLarge) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
        // Asked with only the path, prayTooLargeText has to come to the same message as the read.
        EXPECT_EQ(prayTooLargeText(dir / "bomb.agent"), c.error) << c.what;
        EXPECT_EQ(r.blocks.size(), c.blocks) << c.what;
        for (const PrayBlock& b : r.blocks) EXPECT_TRUE(b.data.empty()) << c.what;  // nothing kept
    }
    // The loop left the third archive in the file, and the checks from here on need the first one.
    test::writeBytes(dir / "bomb.agent", oneBig.str());
    // An archive parsed from memory has no file name, so the message speaks of "The archive"
    // instead.
    EXPECT_EQ(parsePrayArchive(asBytes(many.str())).error, "The archive is too large to read (257 MiB)");
    // Without a filter the data of the block before the large one is kept, both from the file and
    // from memory.
    for (const PrayReadResult& r : {readPrayFile(dir / "bomb.agent"), parsePrayArchive(asBytes(oneBig.str()))}) {
        EXPECT_EQ(r.error, "big.c16 is too large to read (65 MiB)");
        ASSERT_EQ(r.blocks.size(), 1u);
        EXPECT_EQ(text(r.blocks[0].data), "fine");
    }
    // inflateBlock applies the block cap itself: the stream is valid and the size is right, yet
    // the result is empty.
    EXPECT_TRUE(inflateBlock(reinterpret_cast<const std::uint8_t*>(overBlock.data()),
                             static_cast<std::uint32_t>(overBlock.size()),
                             static_cast<std::uint32_t>(MaxPrayBlockSize + 1))
                    .empty());
    // Reading blocks of one type skips a block past the cap.
    EXPECT_EQ(readPrayBlocksOfType(dir / "bomb.agent", "FILE").size(), 1u);
}

// Genomes and tag blocks have caps of their own, far below the block cap, checked from the header
// before anything is inflated; other blocks of the same size are read.
TEST(PrayArchive, GenomeAndTagBlocksPastTheirCapsAreTooLargeToRead) {
    // The last argument is the full inflated length, with "dna3" counted in. atGenome is declared
    // with exactly MaxGenomeSize and must read back whole, so a length that left out the prefix
    // would fail there.
    const auto over = [](std::uint64_t cap) { return test::zlibOfRepeated("dna3", std::string(1, '\0'), cap + 1); };
    const std::string overGenome = over(MaxGenomeSize);
    const std::string overTags = over(MaxTagBlockSize);
    const std::string atGenome = test::zlibOfRepeated("dna3", std::string(1, '\0'), MaxGenomeSize);
    // The streams are shared through pointers to the strings above, which outlive the table. What
    // decides the cap is the type and, for FILE blocks, the extension in either case. A block
    // named only ".gen" falls under the genome cap, although isFileWithExtension does not count it
    // as a .gen file. The same stream named .c16 is read whole.
    struct Case {
        const char* what;
        const char* type;
        const char* name;
        const std::string* stored;
        std::uint64_t size;
        std::string error;  // empty: read whole
    } cases[] = {
        {"a genome FILE block", "FILE", "Big & \xe9.GEN", &overGenome, MaxGenomeSize + 1,
         "Big & \xc3\xa9.GEN is too large to read (5 MiB)"},
        {"a GENE block", "GENE", "moniker", &overGenome, MaxGenomeSize + 1, "moniker is too large to read (5 MiB)"},
        {"a FILE block named only .gen", "FILE", ".gen", &overGenome, MaxGenomeSize + 1,
         ".gen is too large to read (5 MiB)"},
        {"a genome at its cap", "FILE", "fits.gen", &atGenome, MaxGenomeSize, ""},
        {"a sprite of that size", "FILE", "a00x.c16", &overGenome, MaxGenomeSize + 1, ""},
        {"an EGGS block", "EGGS", "Egg", &overTags, MaxTagBlockSize + 1, "Egg is too large to read (9 MiB)"},
        {"a DSAG block", "DSAG", "Agent", &overTags, MaxTagBlockSize + 1, "Agent is too large to read (9 MiB)"},
        {"an EXPC block", "EXPC", "Export", &overTags, MaxTagBlockSize + 1, "Export is too large to read (9 MiB)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The small sprite in front shows that blocks before the refused one are kept: two blocks
        // when all is read, one when the second is too large.
        const std::string bytes = PrayBuilder()
                                      .block("FILE", "first.c16", "fine")
                                      .header(c.type, c.name, static_cast<std::uint32_t>(c.stored->size()),
                                              static_cast<std::uint32_t>(c.size), 1)
                                      .raw(*c.stored)
                                      .str();
        test::writeBytes(dir / "x.agent", bytes);
        // Both ways of reading must agree, even in the message, since here it names the block and
        // not the archive.
        for (const PrayReadResult& r : {readPrayFile(dir / "x.agent"), parsePrayArchive(asBytes(bytes))}) {
            EXPECT_EQ(r.error, c.error) << c.what;
            EXPECT_EQ(r.tooLarge, !c.error.empty()) << c.what;
            EXPECT_EQ(r.ok, c.error.empty()) << c.what;
            ASSERT_EQ(r.blocks.size(), c.error.empty() ? 2u : 1u) << c.what;
            if (c.error.empty()) {
                EXPECT_EQ(r.blocks[1].data.size(), c.size) << c.what;
            }
        }
        EXPECT_EQ(prayTooLargeText(dir / "x.agent"), c.error) << c.what;
        // Reading blocks of one type passes over a block past its cap.
        EXPECT_EQ(readPrayBlocksOfType(dir / "x.agent", c.type).size(),
                  (std::string(c.type) == "FILE" ? 1u : 0u) + (c.error.empty() ? 1u : 0u))
            << c.what;
    }
}

// Genomes and tag blocks each within their caps still add up: past the sum one file may hold of
// them, the archive is too large to read, whether they are kept or not; sprites do not count.
TEST(PrayArchive, TheGenomesAndTagBlocksOfAnArchiveHaveACapTogether) {
    // One genome stream and one sprite stream serve for all blocks, and both inflate to
    // MaxGenomeSize, so only the kind of block can make a difference to the sum.
    const std::string genome = test::zlibOfRepeated("dna3", std::string(1, '\0'), MaxGenomeSize);
    const std::string sprite = test::zlibOfZeros(MaxGenomeSize);
    // Puts the sprites first, then the genomes. With geneBlocksToo, the genomes with odd numbers
    // become GENE blocks, so two genomes are one FILE and one GENE block, and the sum has to cover
    // both types.
    auto archive = [&](unsigned genomes, unsigned sprites, bool geneBlocksToo = true) {
        PrayBuilder b;
        for (unsigned i = 0; i < sprites; ++i)
            b.header("FILE", "a00" + std::to_string(i) + ".c16", static_cast<std::uint32_t>(sprite.size()),
                     static_cast<std::uint32_t>(MaxGenomeSize), 1)
                .raw(sprite);
        for (unsigned i = 0; i < genomes; ++i)
            b.header(geneBlocksToo && i % 2 ? "GENE" : "FILE", "Bl\xe9 & " + std::to_string(i) + ".gen",
                     static_cast<std::uint32_t>(genome.size()), static_cast<std::uint32_t>(MaxGenomeSize), 1)
                .raw(genome);
        return b.str();
    };
    // The cases depend on this: two genomes fill the sum exactly and a third passes it. With
    // another ratio the numbers given to archive would have to change.
    static_assert(MaxParsedArchiveSize == 2 * MaxGenomeSize);
    const PrayBlockFilter none = [](std::string_view, std::string_view) { return false; };
    struct Case {
        const char* what;
        std::string bytes;
        std::string error;  // empty: read whole
    } cases[] = {
        {"genomes that fill the sum exactly, beside sprites", archive(2, 6), ""},
        {"one genome more", archive(3, 0), "x.agent is too large to read (12 MiB)"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        test::writeBytes(dir / "x.agent", c.bytes);
        // The filter keeps nothing, yet the verdict must be the same as for a full read.
        for (const PrayReadResult& r : {readPrayFile(dir / "x.agent"), readPrayFile(dir / "x.agent", none)}) {
            EXPECT_EQ(r.error, c.error) << c.what;
            EXPECT_EQ(r.tooLarge, !c.error.empty()) << c.what;
            EXPECT_EQ(r.ok, c.error.empty()) << c.what;
        }
        EXPECT_EQ(prayTooLargeText(dir / "x.agent"), c.error) << c.what;
        // The size in the message is that of the three genomes, 3 * 4 MiB = 12 MiB. The first case
        // has six sprites that inflate to 24 MiB more and still passes.
        EXPECT_EQ(parsePrayArchive(asBytes(c.bytes)).error,
                  c.error.empty() ? "" : "The archive is too large to read (12 MiB)")
            << c.what;
    }
    // Reading the blocks of one type stops at the sum too: of three genome FILE blocks, two are read.
    test::writeBytes(dir / "x.agent", archive(3, 0, false));
    // This read gives no error at the cap. It returns what it had by then.
    EXPECT_EQ(readPrayBlocksOfType(dir / "x.agent", "FILE").size(), 2u);
}

// A filter keeps the chosen blocks' data; the others are listed, checked as thoroughly and left empty.
TEST(PrayFile, AFilterKeepsOnlyTheChosenBlocks) {
    TempDir dir;
    const std::string big = pattern(200000);
    const std::string bytes = PrayBuilder()
                                  .block("FILE", "g.gen", "genome", true)
                                  .block("FILE", "s.c16", big, true)
                                  .block("EGGS", "egg", "tags")
                                  .block("FILE", "w.wav", "sound")
                                  .str();
    test::writeBytes(dir / "a.agent", bytes);
    // The filter gets the name without its zero padding, or the comparison with "g.gen" could not
    // match. The EGGS block is chosen by type, the genome by name.
    const PrayBlockFilter keep = [](std::string_view type, std::string_view name) {
        return type == "EGGS" || name == "g.gen";
    };
    // Blocks keep their places in the list, so an index means the same with and without a filter.
    // Name and flags are filled in even where the data is left out.
    for (const PrayReadResult& r : {readPrayFile(dir / "a.agent", keep), parsePrayArchive(asBytes(bytes), keep)}) {
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.blocks.size(), 4u);
        EXPECT_EQ(text(r.blocks[0].data), "genome");
        EXPECT_TRUE(r.blocks[1].data.empty());
        EXPECT_EQ(blockName(r.blocks[1]), "s.c16");
        EXPECT_EQ(r.blocks[1].flags, 1u);
        EXPECT_EQ(text(r.blocks[2].data), "tags");
        EXPECT_TRUE(r.blocks[3].data.empty());
    }
    // A broken block the filter passes over still fails the read.
    std::string broken = bytes;
    // Steps over the magic, the first header, the compressed genome and the second header, then 20
    // bytes into the stream of s.c16. The offset relies on the builder storing just what
    // zlibCompress makes of "genome".
    broken[4 + 144 + test::zlibCompress("genome").size() + 144 + 20] ^= 0x55;
    test::writeBytes(dir / "b.agent", broken);
    const PrayReadResult r = readPrayFile(dir / "b.agent", keep);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Failed to decompress block: s.c16");
}

TEST(PrayArchive, UnreadableBlocksAreSkippedAndDescribed) {
    PrayBuilder b;
    // The first block is uncompressed but declares 12 bytes for the 10 it stores. Its end is still
    // known, so the walk goes on to the next block.
    b.header("FILE", "one.c16", 10, 12, 0).raw(std::string(10, 'x')).block("FILE", "keep.c16", "k");
    PrayReadResult r = parse(b.str());
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(blockName(r.blocks[0]), "keep.c16");
    // A skipped block leaves the read ok and is listed here by type and name, apart from the
    // blocks.
    EXPECT_EQ(r.unreadableBlocks, (std::vector<std::pair<std::string, std::string>>{{"FILE", "one.c16"}}));
    EXPECT_EQ(describeUnreadableBlocks(r), "unreadable data in block 'one.c16'");

    // Filled by hand, as the description needs only the list of unreadable blocks. An empty list
    // gives an empty text.
    PrayReadResult many;
    EXPECT_EQ(describeUnreadableBlocks(many), "");
    for (const char* n : {"one.c16", "two.c16"}) many.unreadableBlocks.emplace_back("FILE", n);
    EXPECT_EQ(describeUnreadableBlocks(many), "unreadable data in blocks 'one.c16', 'two.c16'");
    for (const char* n : {"three.c16", "four.c16", "five.c16"}) many.unreadableBlocks.emplace_back("FILE", n);
    // At most three names are written out and the rest are counted: five blocks give three names
    // and "2 more".
    EXPECT_EQ(describeUnreadableBlocks(many), "unreadable data in blocks 'one.c16', 'two.c16', 'three.c16' and 2 more");

    TempDir dir;
    test::writeBytes(dir / "a.agent", b.str());
    std::vector<PrayBlock> files = readPrayBlocksOfType(dir / "a.agent", "FILE");
    // Reading by type is less strict than the full read: it returns the mismatched block too, with
    // the ten bytes that are stored.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(text(files[0].data), std::string(10, 'x'));
}

TEST(PrayFile, ReadFailuresNameThePath) {
    TempDir dir;
    test::writeBytes(dir / "empty.agent", "");
    // The directory stands for a path that exists but cannot be read as a file, which has its own
    // message. The empty file can be read and fails only at the magic.
    struct Case {
        fs::Path path;
        std::string error;
    } cases[] = {
        {dir / "missing.agent", "Failed to open file: " + (dir / "missing.agent").string()},
        {dir.path(), "Failed to read file: " + dir.path().string()},
        {dir / "empty.agent", "Invalid PRAY file: missing header"},
    };
    for (const Case& c : cases) {
        PrayReadResult r = readPrayFile(c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        // Starts as true, so the check below fails if the index leaves it untouched on an early
        // return.
        bool complete = true;
        EXPECT_TRUE(indexPrayFile(c.path, &complete).empty());
        EXPECT_FALSE(complete);
        EXPECT_TRUE(readPrayBlocksOfType(c.path, "FILE").empty());
    }
}

TEST(PrayFile, IndexListsWholeBlocksFromHeadersOnly) {
    TempDir dir;
    const std::string two = PrayBuilder().block("FILE", "caf\xe9.c16", "abc").block("EGGS", "egg", "zzzz", true).str();
    // Bytes left over after the last whole block make the index incomplete, but do not take away
    // the entries before them. In the last case, substr(4) drops the second builder's magic so
    // that its header follows directly; nine bytes are declared and two are there, so "cut" is not
    // listed.
    struct Case {
        std::string bytes;
        std::size_t entries;
        bool complete;
    } cases[] = {
        {"PRAY", 0, true},
        {"PRAY" + std::string(100, 'x'), 0, false},
        {two, 2, true},
        {two + "tail", 2, false},
        {two + PrayBuilder().header("FILE", "cut", 9, 9, 0).raw("12").str().substr(4), 2, false},
    };
    for (const Case& c : cases) {
        test::writeBytes(dir / "a.agent", c.bytes);
        // Starts as the opposite of the expected value, so the test passes only if the index sets
        // it in either direction.
        bool complete = !c.complete;
        std::vector<PrayBlockHeader> index = indexPrayFile(dir / "a.agent", &complete);
        EXPECT_EQ(index.size(), c.entries);
        EXPECT_EQ(complete, c.complete) << c.bytes.size();
        if (c.entries == 2) {
            EXPECT_EQ(index[0].type, "FILE");
            // Index entries carry the name as UTF-8 and without padding, unlike PrayBlock, which
            // keeps the raw field.
            EXPECT_EQ(index[0].name, "caf\xc3\xa9.c16");
            EXPECT_EQ(index[0].storedSize, 3u);
            EXPECT_EQ(index[1].flags, 1u);
            // size is the length after inflating, here that of "zzzz"; storedSize would be the
            // length of its stream.
            EXPECT_EQ(index[1].size, 4u);
        }
    }
}

TEST(PrayFile, BlocksOfOneTypeAreReadAlone) {
    TempDir dir;
    PrayBuilder b;
    // "broken" claims 50 bytes from three that are no zlib stream. It is left out, and the egg
    // after it is still read. The block of type "EGG" guards against matching by prefix.
    b.block("FILE", "a.c16", "aaa", true)
        .block("EGGS", "egg1", "first", true)
        .header("EGGS", "broken", 3, 50, 1)
        .raw("xyz")
        .block("EGGS", "egg2", "second")
        .block("EGG", "not", "n");
    test::writeBytes(dir / "a.agent", b.str());
    std::vector<PrayBlock> eggs = readPrayBlocksOfType(dir / "a.agent", "EGGS");
    ASSERT_EQ(eggs.size(), 2u);
    EXPECT_EQ(text(eggs[0].data), "first");
    // Blocks read by type keep the padded name field, as those of a full read do.
    EXPECT_EQ(eggs[0].name.size(), 128u);
    EXPECT_EQ(text(eggs[1].data), "second");
    // No data is read for blocks of other types: only headers and the egg data.
    fs::FaultInjection::failNth(fs::Op::Read, 0, std::errc::io_error);
    readPrayBlocksOfType(dir / "a.agent", "NONE");
    // The count has to be taken before clear ends the injection.
    unsigned noneReads = fs::FaultInjection::calls(fs::Op::Read);
    fs::FaultInjection::clear();
    // The archive has five blocks, which by this count need 1 + 2 * 5 = 11 calls, so the bound of
    // 13 leaves two to spare.
    EXPECT_LE(noneReads, 1u + 2 * 6);  // magic, then one header read and one seek per block
}

TEST(PrayFile, WriteRoundTripsBytesAndNames) {
    TempDir dir;
    // Fills the name field to its last byte, so no zero ends the name.
    const std::string longName(128, 'n');
    const std::string original = PrayBuilder()
                                     .block("FILE", longName, "data")
                                     .block("AGNT", "caf\xe9", "tags")
                                     .block("GENE", "g", "", false)
                                     .str();
    PrayReadResult r = parse(original);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.blocks[0].name, longName);
    ASSERT_TRUE(writePrayFile(dir / "out.agent", r.blocks));
    // The bytes can be equal because no block here is compressed; a compressed one could come back
    // with a different stream.
    EXPECT_EQ(test::readBytes(dir / "out.agent"), original);

    // Compressed blocks are compressed again, even empty ones; long types and names are cut.
    std::vector<PrayBlock> blocks(3);
    // Bit 0 asks for compression. The other bit has no part in that and must come back as it was,
    // giving flags of 5.
    blocks[0] = {"FILE", "big.c16", Bytes(200000, 7), 1 | 4};
    blocks[1] = {"EGGS", "e", {}, 1};
    blocks[2] = {"TOOLONG", std::string(140, 'x'), {1, 2}, 0};
    ASSERT_TRUE(writePrayFile(dir / "out.agent", blocks));
    PrayReadResult back = readPrayFile(dir / "out.agent");
    ASSERT_TRUE(back.ok) << back.error;
    std::vector<PrayBlockHeader> index = indexPrayFile(dir / "out.agent");
    ASSERT_EQ(index.size(), 3u);
    // 200000 equal bytes shrink to almost nothing, so a small stored size proves that the data was
    // compressed and not just flagged.
    EXPECT_LT(index[0].storedSize, 2000u);
    EXPECT_EQ(index[0].size, 200000u);
    EXPECT_EQ(index[0].flags, 5u);
    // Even for no data, a zlib stream has a header and a checksum, so something is stored.
    EXPECT_GT(index[1].storedSize, 0u);
    EXPECT_EQ(index[2].type, "TOOL");
    // The 140 characters are cut to the 128 of the field, and the seven of the type to four.
    EXPECT_EQ(index[2].name, std::string(128, 'x'));
    EXPECT_EQ(back.blocks[0].data, blocks[0].data);
    EXPECT_TRUE(back.blocks[1].data.empty());
    // The temporary file must be gone after a successful write.
    EXPECT_FALSE(fs::exists(dir / "out.agent.qvn-part"));
}

TEST(PrayFile, FailedWriteKeepsTheOriginalAndNoTemporary) {
    const std::string original = PrayBuilder().block("FILE", "a.c16", "old").str();
    const std::vector<PrayBlock> blocks{{"FILE", "a.c16", Bytes{'n', 'e', 'w'}, 1}, {"FILE", "b.c16", Bytes{'b'}, 0}};
    // Lets the nth change to the file system fail, for n = 1, 2, 3 and so on, until a write gets
    // through without reaching the fault. This covers each step of the write without the test
    // knowing how many there are.
    for (unsigned n = 1;; ++n) {
        // Each round gets a fresh directory, so what one failure leaves behind cannot hide in the
        // next snapshot.
        TempDir dir;
        const fs::Path path = dir / "a.agent";
        test::writeBytes(path, original);
        test::TreeSnapshot before = test::snapshotTree(dir.path());
        bool ok;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::no_space_on_device);
            ok = writePrayFile(path, blocks);
            // Asked while the fault is still in scope. If it did not fire, n is past the last
            // step: the write must have succeeded, and the loop ends here.
            if (!fs::FaultInjection::fired()) {
                ASSERT_TRUE(ok);
                PrayReadResult r = readPrayFile(path);
                ASSERT_EQ(r.blocks.size(), 2u);
                EXPECT_EQ(text(r.blocks[0].data), "new");
                break;
            }
        }
        EXPECT_FALSE(ok) << n;
        // No difference means both that the old archive is intact and that no temporary file is
        // left.
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{}) << n;
    }
}

TEST(PrayFile, ReadsSafelyFromManyThreads) {
    TempDir dir;
    test::writeBytes(dir / "a.agent",
                     PrayBuilder().block("FILE", "a.c16", pattern(100000), true).block("EGGS", "e", "x").str());
    std::vector<std::thread> threads;
    // Each thread writes to its own element, which needs no lock. That holds for a vector of int,
    // but would not for a vector of bool, whose elements share bytes.
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                PrayReadResult r = readPrayFile(dir / "a.agent");
                // Adds one for each round in which both reads are right, so a thread ends at 10.
                // The threads only count, and the check is made after they are joined.
                good[t] += r.ok && r.blocks.size() == 2 && r.blocks[0].data.size() == 100000 &&
                           readPrayBlocksOfType(dir / "a.agent", "EGGS").size() == 1;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(good, std::vector<int>(8, 10));
}

TEST(PrayNames, ConvertsBetweenLatin1AndUtf8) {
    // A name that is valid UTF-8 stays as it is. Otherwise every byte is taken as a Latin-1
    // character: 0xE9 becomes C3 A9. One bad sequence decides for the whole name, so overlong
    // forms, surrogates and cut sequences are converted byte by byte.
    struct Case {
        std::string in, utf8;
    } cases[] = {
        {"plain.c16", "plain.c16"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {"\xe0\x80\xaf", "\xc3\xa0\xc2\x80\xc2\xaf"},              // overlong
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},              // surrogate
        {"\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},  // beyond U+10FFFF
        {"\xc3", "\xc3\x83"},                                      // cut sequence
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(toUtf8(c.in), c.utf8) << c.in;

    // Writes the first text in the encoding of the second. "caf\xe9" is not valid UTF-8 and so
    // counts as Latin-1, which turns C3 A9 into the single byte E9.
    EXPECT_EQ(encodeLike("n\xc3\xa9w", "caf\xe9"), "n\xe9w");
    EXPECT_EQ(encodeLike("n\xc2\xa0w", "caf\xe9"), "n\xa0w");
    EXPECT_EQ(encodeLike("n\xc3\xa9w", "caf\xc3\xa9"), "n\xc3\xa9w");
    // Plain ASCII is valid UTF-8 as well, so it gives no reason to convert.
    EXPECT_EQ(encodeLike("n\xc3\xa9w", "ascii"), "n\xc3\xa9w");
    // The euro sign has no place in Latin-1, so the whole text stays UTF-8, even the letter that
    // could have been converted.
    EXPECT_EQ(encodeLike("\xe2\x82\xac\xc3\xa9", "caf\xe9"), "\xe2\x82\xac\xc3\xa9");

    PrayBlock b{"FILE", std::string("caf\xe9.c16") + std::string(120, '\0'), {}, 0};
    // The name ends at the first zero of the padding and comes out as UTF-8.
    EXPECT_EQ(blockName(b), "caf\xc3\xa9.c16");
}

TEST(PrayNames, FileWithExtension) {
    // The extension is compared without regard to case, must be the last one and needs at least
    // one character before its dot. The type has to be exactly "FILE".
    struct Case {
        const char* type;
        const char* name;
        bool gen;
    } cases[] = {{"FILE", "Norn.GEN", true}, {"FILE", "a.gen", true},   {"FILE", ".gen", false},
                 {"FILE", "gen", false},     {"FILE", "a.cgen", false}, {"FILE", "a.gen.c16", false},
                 {"EGGS", "x.gen", false},   {"FILEX", "x.gen", false}};
    for (const Case& c : cases) {
        // Pads the name with zeros to 128 bytes as in a block read from an archive, so the
        // extension has to be found before the padding and not at the end of the string.
        PrayBlock b{c.type, std::string(c.name) + std::string(128 - std::strlen(c.name), '\0'), {}, 0};
        EXPECT_EQ(b.isFileWithExtension("gen"), c.gen) << c.type << " " << c.name;
    }
}

}  // namespace
}  // namespace qv
