/*
 * Checks how tag blocks are parsed, written back and searched for file names. Blocks come from
 * TagBlockBuilder, or from raw little-endian counts where the builder's output would be too well
 * formed. The parsing tests look at what is kept as well as at the verdict, the serializing test
 * goes from bytes to tags and back, and the last test wraps tag bytes in a PrayBlock to get the
 * file names of an egg.
 */
#include "formats/pray_tags.h"

#include <gtest/gtest.h>

#include "support/pray_builder.h"

namespace qv {
namespace {

using test::TagBlockBuilder;
using Strings = std::vector<std::pair<std::string, std::string>>;
using Ints = std::vector<std::pair<std::string, std::uint32_t>>;

TagBlock parse(const std::string& s) { return parseTagBlock(asBytes(s)); }

TEST(TagBlock, ParsesWhatFitsAndKeepsItOnFailure) {
    // The largest 32-bit value shows that integers stay unsigned, and the empty value that a
    // length of zero is a whole string.
    const std::string full =
        TagBlockBuilder().integer("Agent Type", 0xFFFFFFFFu).string("Script 1", "x").string("Name", "").str();
    // A block is an integer count, the integer tags, a string count and the string tags; names and
    // string values carry a 4-byte length. The cuts below follow from that: 4 + 4 + 1 + 2 keeps
    // the count, the name length, "n" and two of the four value bytes; 8 + 5 + 4 + 2 keeps both
    // counts, the name "a", the value length and two bytes of "bcd". A tag cut this way is not
    // kept.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        std::size_t ints, strings;
    } cases[] = {
        {"eight zero bytes", std::string(8, '\0'), true, 0, 0},
        {"no string count", std::string(4, '\0'), false, 0, 0},
        {"too short for a count", "abc", false, 0, 0},
        {"full", full, true, 1, 2},
        {"trailing bytes", full + "junk", true, 1, 2},
        {"one string of two", TagBlockBuilder().declareStrings(2).string("a", "b").str(), false, 0, 1},
        {"integer value missing", TagBlockBuilder().integer("n", 1).str().substr(0, 4 + 4 + 1 + 2), false, 0, 0},
        {"integer name overruns", test::u32le(1) + test::u32le(1000) + "ab", false, 0, 0},
        {"huge declared count", test::u32le(0xFFFFFFFFu) + test::u32le(0), false, 0, 0},
        {"string value overruns", TagBlockBuilder().string("a", "bcd").str().substr(0, 8 + 5 + 4 + 2), false, 0, 0},
    };
    for (const Case& c : cases) {
        TagBlock t = parse(c.bytes);
        EXPECT_EQ(t.ok, c.ok) << c.what;
        EXPECT_EQ(t.integerTags.size(), c.ints) << c.what;
        EXPECT_EQ(t.stringTags.size(), c.strings) << c.what;
    }
    TagBlock t = parse(full);
    EXPECT_EQ(t.integerTags, (Ints{{"Agent Type", 0xFFFFFFFFu}}));
    EXPECT_EQ(t.stringTags, (Strings{{"Script 1", "x"}, {"Name", ""}}));
}

// A count past what any game wrote is not believed: the block does not parse, whatever bytes follow.
TEST(TagBlock, CountsPastTheirCapDoNotParse) {
    // An empty string tag, and an integer tag of empty name and value 0, are eight zero bytes.
    const auto zeroTags = [](std::uint32_t n) { return std::string(8 * std::size_t{n}, '\0'); };
    // Each refused block would parse but for its cap. In the last one, a single empty string tag
    // is followed by zeros that would pass as trailing bytes, so its size alone decides.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"string tags at the cap", test::u32le(0) + test::u32le(MaxTagCount) + zeroTags(MaxTagCount), true},
        {"one string tag past the cap", test::u32le(0) + test::u32le(MaxTagCount + 1) + zeroTags(MaxTagCount + 1),
         false},
        {"one integer tag past the cap", test::u32le(MaxTagCount + 1) + zeroTags(MaxTagCount + 1) + test::u32le(0),
         false},
        {"a block past its size cap", test::u32le(0) + test::u32le(1) + std::string(MaxTagBlockSize, '\0'), false},
    };
    for (const Case& c : cases) {
        const TagBlock tags = parseTagBlock(asBytes(c.bytes));
        EXPECT_EQ(tags.ok, c.ok) << c.what;
        // Past a cap nothing is kept, unlike a block that breaks off, which keeps the tags read so
        // far.
        EXPECT_EQ(tags.stringTags.size(), c.ok ? MaxTagCount : 0u) << c.what;
        EXPECT_TRUE(tags.integerTags.empty()) << c.what;
    }
}

TEST(TagBlock, SerializeReproducesTheBytes) {
    const std::string bytes = TagBlockBuilder()
                                  .integer("b", 2)
                                  .integer("a", 1)
                                  .string("z", std::string("caf\xe9", 4))
                                  .string("z", "again")
                                  .str();
    // Tags keep their order, "b" before "a", and both tags named "z" survive.
    EXPECT_EQ(serializeTagBlock(parse(bytes)), Bytes(bytes.begin(), bytes.end()));
    // Trailing bytes are not part of the parsed tags, so they are gone from the output.
    EXPECT_EQ(serializeTagBlock(parse(bytes + "trailing")), Bytes(bytes.begin(), bytes.end()));
    Bytes out{9};
    appendLengthPrefixed(out, "ab");
    EXPECT_EQ(out, (Bytes{9, 2, 0, 0, 0, 'a', 'b'}));
}

TEST(TagBlock, GeneticsTagNamesAreExact) {
    for (const char* n : {"Genetics File", "Mother Genetics File", "Father Genetics File", "Mother Genetic File",
                          "Father Genetic File"})
        EXPECT_TRUE(isGeneticsTag(n)) << n;
    // Names match whole and by case. "Genetic File" is refused although the same words pass after
    // "Mother" or "Father".
    for (const char* n : {"genetics file", "Genetics File 2", "Genetic File", ""}) EXPECT_FALSE(isGeneticsTag(n)) << n;
}

PrayBlock blockOf(const char* type, const std::string& data) { return {type, "b", Bytes(data.begin(), data.end()), 0}; }

TEST(TagBlock, EggFileNames) {
    const std::string tags = TagBlockBuilder()
                                 .string("Egg Glyph File", "glyph.c16")
                                 .string("Egg Glyph File 2", "glyph.c16")
                                 .string("Egg Gallery male", "first")
                                 .string("Egg Gallery male", std::string("m\xe9le", 4))
                                 .string("Egg Gallery female", "   ")
                                 .string("egg glyph file", "ignored.c16")
                                 .str();
    // Two glyph tags with the same file give one entry. Of the two male gallery values the later
    // one comes out, as UTF-8; the blank female value adds nothing.
    EggFiles eggs = eggFileNames(blockOf("EGGS", tags));
    EXPECT_EQ(eggs.glyphFiles, std::vector<std::string>{"glyph.c16"});
    EXPECT_EQ(eggs.galleryFiles, std::vector<std::string>{"m\xc3\xa9le"});

    // The right tags under another type give no names, and neither does an EGGS block whose last
    // value is cut by three bytes, though its earlier tags are whole.
    for (const PrayBlock& b : {blockOf("AGNT", tags), blockOf("EGGS", tags.substr(0, tags.size() - 3))}) {
        EggFiles none = eggFileNames(b);
        EXPECT_TRUE(none.glyphFiles.empty() && none.galleryFiles.empty()) << b.type;
    }

    // A value is not trimmed; tabs alone count as blank.
    TagBlock t = parse(TagBlockBuilder().string("x", " a.c16 ").string("y", "\t \t").str());
    std::vector<std::string> list;
    collectFileTag(t, "x", list);
    collectFileTag(t, "y", list);
    collectFileTag(t, "missing", list);
    EXPECT_EQ(list, std::vector<std::string>{" a.c16 "});
}

}  // namespace
}  // namespace qv
