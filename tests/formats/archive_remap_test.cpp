/*
 * Tests how a slot move is carried into PRAY archives, with creature archives handled by
 * remapCreatureArchive and agent archives by remapAgentArchive. Blocks are built in memory,
 * remapped in place and then read back with the parsers. Both functions return the number of
 * changed blocks, so the tests check that count along with the blocks that must stay as they were.
 * For agents a rename table works together with the slot mapping, and names that no longer fit are
 * handed back in a list.
 */
#include "formats/archive_remap.h"

#include <gtest/gtest.h>

#include "formats/genome.h"
#include "formats/pray_tags.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::TagBlockBuilder;

// The move used throughout. Slot 0 is the last letter of a00a, while 27 is written in hex, so a00a
// becomes a001b.
const std::vector<GenusSlotMapping> kNorn0To27{{genus::Norn, 0, genus::Norn, 27, std::nullopt}};

// Fills the name with zero bytes up to the fixed field size. Comparing a block's raw name needs
// this padding, whereas blockName gives the name without it.
std::string padded(std::string name) {
    name.resize(PrayNameSize, '\0');
    return name;
}

PrayBlock block(const char* type, const std::string& name, const std::string& data) {
    return {type, padded(name), Bytes(data.begin(), data.end()), 0};
}

// The marker for a missing tag differs from an empty value, so a lost tag cannot pass for one that
// is present but empty.
std::string stringTag(const PrayBlock& b, const std::string& name) {
    for (const auto& [n, v] : parseTagBlock(b.data).stringTags)
        if (n == name) return v;
    return "<none>";
}

TEST(CreatureArchive, MovesGenomesAndHeadGalleries) {
    const std::string mapped = genomeWithGenes({{0, 0, 0}, {1, 0, 0}});
    const std::string other = genomeWithGenes({{0, 9, 1}});
    const std::string tags =
        TagBlockBuilder().integer("Age", 3).string("Head Gallery", "a00a").string("x", "a00a").str();
    // Two of the five blocks may change: the genome g1 and the DSEX tags. The gene in g2 is at
    // slot 9, b10a has a 1 where the Norn names have 0 or 4, and the last block is cut one byte
    // short.
    std::vector<PrayBlock> blocks{block("GENE", "g1", mapped), block("GENE", "g2", other), block("DSEX", "d", tags),
                                  block("SFAM", "s", TagBlockBuilder().string("Head Gallery", "b10a").str()),
                                  block("EXPC", "e", tags.substr(0, tags.size() - 1))};
    const std::vector<PrayBlock> original = blocks;

    std::vector<PrayBlock> unchanged = blocks;
    EXPECT_EQ(remapCreatureArchive(unchanged, {}), 0);
    EXPECT_EQ(unchanged[0].data, original[0].data);

    EXPECT_EQ(remapCreatureArchive(blocks, kNorn0To27), 2);
    GenomeInfo g = parseGenome(blocks[0].data);
    EXPECT_EQ(g.mainSlot, 27);
    EXPECT_EQ(g.genes.size(), 2u);
    EXPECT_EQ(blocks[1].data, original[1].data);
    EXPECT_EQ(stringTag(blocks[2], "Head Gallery"), "a001b");
    EXPECT_EQ(stringTag(blocks[2], "x"), "a00a");
    // Changing one string rebuilds the block, so the integer tag has to come through as well.
    EXPECT_EQ(parseTagBlock(blocks[2].data).integerTags,
              (std::vector<std::pair<std::string, std::uint32_t>>{{"Age", 3}}));
    EXPECT_EQ(blocks[3].data, original[3].data);
    EXPECT_EQ(blocks[4].data, original[4].data);  // not a readable tag block
}

TEST(AgentArchive, RenamesFileBlocksAndCountsEachOnce) {
    const std::string genome = genomeWithGenes({{0, 0, 0}});
    FileRenameTable table;
    table.renames["renamed.gen"] = "n.renamed.gen";
    // The table holds UTF-8 while the block name below is Latin-1, where the same letter is the
    // single byte e9. The name has to be converted for the lookup and converted back when written.
    table.renames[std::string("caf\xc3\xa9.c16")] = "\xc3\xa9t\xc3\xa9.c16";
    table.renames["long.c16"] = std::string(125, 'l') + ".c16";  // 129 bytes
    table.renames["fits.c16"] = std::string(124, 'f') + ".c16";  // 128 bytes
    std::vector<PrayBlock> blocks{block("FILE", "Norn.GEN", genome),        block("FILE", "renamed.gen", genome),
                                  block("FILE", "a00a.c16", "sprite"),      block("FILE", "caf\xe9.c16", "s"),
                                  block("FILE", "long.c16", "s"),           block("FILE", "fits.c16", "s"),
                                  block("FILE", "b10a.c16", "other breed"), block("FILE", "x.gen", "not a genome")};
    std::vector<std::string> tooLong;
    // The five are Norn.GEN, renamed.gen, a00a.c16, the accented name and fits.c16. The second has
    // both its name and its genome changed but counts once; long.c16 keeps its name and does not
    // count.
    EXPECT_EQ(remapAgentArchive(blocks, kNorn0To27, &table, tooLong), 5);
    EXPECT_EQ(blockName(blocks[0]), "Norn.GEN");
    EXPECT_EQ(parseGenome(blocks[0].data).mainSlot, 27);
    EXPECT_EQ(blockName(blocks[1]), "n.renamed.gen");
    EXPECT_EQ(parseGenome(blocks[1].data).mainSlot, 27);
    EXPECT_EQ(blocks[2].name, padded("a001b.c16"));
    EXPECT_EQ(blocks[3].name, padded("\xe9t\xe9.c16"));  // stays Latin-1
    EXPECT_EQ(blocks[4].name, padded("long.c16"));
    // The new name would take 129 bytes and the field has 128. It is not cut: the block keeps the
    // old name, and that old name is reported.
    EXPECT_EQ(tooLong, std::vector<std::string>{"long.c16"});
    // Exactly 128 bytes fill the field with no zero byte at the end, so a name need not be
    // terminated.
    EXPECT_EQ(blocks[5].name, std::string(124, 'f') + ".c16");
    EXPECT_EQ(blockName(blocks[6]), "b10a.c16");

    std::vector<PrayBlock> plain{block("DSGB", "x", "data"), block("FILE", "readme.txt", "t")};
    const std::vector<PrayBlock> before = plain;
    EXPECT_EQ(remapAgentArchive(plain, kNorn0To27, nullptr, tooLong), 0);
    EXPECT_EQ(plain[0].data, before[0].data);
    EXPECT_EQ(plain[1].name, before[1].name);
}

TEST(AgentArchive, RewritesQuotedNamesInScripts) {
    // One line per rule: names match in any letter case, a line starting with an asterisk is a
    // comment, a quote left open does not run into the next line, and an escaped quote does not
    // end a string.
    const std::string script =
        "new: simp \"A00A.c16\" 1\n"
        "* \"a00a.c16\" stays in a comment\n"
        "x \"a00a.c16\n"
        "gall \"a00a\" \"a00a.att\" \"es\\\"c\"\n";
    struct Case {
        const char* what;
        const char* attNewName;  // rename-table target of a00a.att, or none
        std::string expected;
    } cases[] = {
        {"same stem", nullptr,
         "new: simp \"a001b.c16\" 1\n"
         "* \"a00a.c16\" stays in a comment\n"
         "x \"a00a.c16\n"
         "gall \"a001b\" \"a001b.att\" \"es\\\"c\"\n"},
        {"stems differ", "other.att",
         "new: simp \"a001b.c16\" 1\n"
         "* \"a00a.c16\" stays in a comment\n"
         "x \"a00a.c16\n"
         "gall \"a00a\" \"other.att\" \"es\\\"c\"\n"},
    };
    for (const Case& c : cases) {
        FileRenameTable table;
        // The key is the name after the slot move, not the a00a.att in the archive: the mapping is
        // applied first and the table then looks up its result.
        if (c.attNewName) table.renames["a001b.att"] = c.attNewName;
        std::vector<PrayBlock> blocks{
            block("FILE", "a00a.c16", "s"), block("FILE", "a00a.att", "b"),
            block("AGNT", "agent", TagBlockBuilder().string("Script 1", script).string("Other", "\"a00a.c16\"").str()),
            block("DSAG", "ds",
                  TagBlockBuilder().string("Script 12", "\"a00a.c16\"").string("Script 1a", "\"a00a.c16\"").str()),
            block("EGGS", "egg", TagBlockBuilder().string("script", "\"a00a.c16\"").str())};
        std::vector<std::string> tooLong;
        // The four are the two files, the AGNT block and the DSAG block. A script tag is the word
        // Script and a number, so Script 1a, Other and the lowercase script in the egg block keep
        // the old name.
        EXPECT_EQ(remapAgentArchive(blocks, kNorn0To27, &table, tooLong), 4) << c.what;
        EXPECT_EQ(stringTag(blocks[2], "Script 1"), c.expected) << c.what;
        EXPECT_EQ(stringTag(blocks[2], "Other"), "\"a00a.c16\"");
        EXPECT_EQ(stringTag(blocks[3], "Script 12"), "\"a001b.c16\"");
        EXPECT_EQ(stringTag(blocks[3], "Script 1a"), "\"a00a.c16\"");
        EXPECT_EQ(stringTag(blocks[4], "script"), "\"a00a.c16\"");
    }
}

TEST(AgentArchive, RewritesFileTagsByKind) {
    // Nearly the same value sits under many tag names, so the name alone decides. Dependency
    // counts with a number after it, not with Count or Category 1, and an agent's animation tag
    // means nothing in an egg block.
    const std::string eggTags = TagBlockBuilder()
                                    .integer("Dependency Count", 2)
                                    .string("Dependency 1", "a00a.c16")
                                    .string("Dependency Count", "a00a.c16")
                                    .string("Dependency Category 1", "a00a.c16")
                                    .string("Egg Gallery female", "a40a")
                                    .string("Egg Glyph File", "glyph.c16")
                                    .string("Agent Animation File", "a00a.c16")
                                    .str();
    FileRenameTable table;
    table.renames["glyph.c16"] = "glyph2.c16";
    std::vector<PrayBlock> blocks{
        block("EGGS", "egg", eggTags),
        block("AGNT", "agent", TagBlockBuilder().string("Agent Animation Gallery", "a00a").str())};
    std::vector<std::string> tooLong;
    EXPECT_EQ(remapAgentArchive(blocks, kNorn0To27, &table, tooLong), 2);
    EXPECT_EQ(stringTag(blocks[0], "Dependency 1"), "a001b.c16");
    EXPECT_EQ(stringTag(blocks[0], "Dependency Count"), "a00a.c16");
    EXPECT_EQ(stringTag(blocks[0], "Dependency Category 1"), "a00a.c16");
    EXPECT_EQ(stringTag(blocks[0], "Egg Gallery female"), "a401b");
    EXPECT_EQ(stringTag(blocks[0], "Egg Glyph File"), "glyph2.c16");
    EXPECT_EQ(stringTag(blocks[0], "Agent Animation File"), "a00a.c16");  // not an egg tag
    EXPECT_EQ(stringTag(blocks[1], "Agent Animation Gallery"), "a001b");
}

// Genome tags give a name without its extension and may end in a wildcard. The second tag,
// Genetics, has the same value in each case and must stay, since it is not a genome tag.
TEST(AgentArchive, ResolvesGenomeTagsThroughTheRenameTable) {
    FileRenameTable two;
    two.renames["mybreed.gen"] = "e120.mybreed.gen";
    two.renames["mybreed2.gen"] = "e120.mybreed2.gen";
    two.renames["mybreed.gno"] = "e120.mybreed.gno";
    FileRenameTable sameStem;
    sameStem.renames["a.gen"] = "z.gen";
    sameStem.renames["b.gen"] = "z.gen";
    struct Case {
        const FileRenameTable* table;
        std::string prefix;
        // With table two, mybreed* covers files that get different names, so the pattern itself
        // receives the prefix, or stays if there is none. With sameStem, * covers a.gen and b.gen,
        // which both become z, so that one name replaces the pattern and the prefix p is not used.
        // MyBreed2 matches despite its capitals and takes the table's spelling.
        std::string value, expected;
    } cases[] = {
        {&two, "e120", "mybreed*", "e120.mybreed*"},
        {&two, "", "mybreed*", "mybreed*"},
        {&two, "e120", "MyBreed2", "e120.mybreed2"},
        {&two, "e120", "mybreed", "e120.mybreed"},
        {&two, "e120", "other", "other"},
        {&two, "e120", "", ""},
        {&sameStem, "p", "*", "z"},
        {nullptr, "", "mybreed", "mybreed"},
    };
    for (const Case& c : cases) {
        FileRenameTable table;
        if (c.table) {
            table = *c.table;
            table.genomePrefix = c.prefix;
        }
        std::vector<PrayBlock> blocks{block(
            "EGGS", "egg", TagBlockBuilder().string("Mother Genetic File", c.value).string("Genetics", c.value).str())};
        std::vector<std::string> tooLong;
        // The case without a table passes a null pointer rather than an empty table, so the tag
        // code has to work with no table at all.
        remapAgentArchive(blocks, kNorn0To27, c.table ? &table : nullptr, tooLong);
        EXPECT_EQ(stringTag(blocks[0], "Mother Genetic File"), c.expected) << c.value << " " << c.prefix;
        EXPECT_EQ(stringTag(blocks[0], "Genetics"), c.value);
    }
}

}  // namespace
}  // namespace qv
