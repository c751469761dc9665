/*
 * Checks the small functions that take file names apart, collect them and build new ones, mostly
 * through tables of input and expected output. The breed file tests go from a single name to whole
 * sets: first the part letter, then a BreedFileSet for one slot, then an inventory over many
 * slots. Only the last test touches the disk, where a lookup must return the spelling found in the
 * folder and an empty path for whatever goes wrong.
 */
#include "formats/name_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace qv {
namespace {

using Names = std::vector<std::string>;

// Both functions cut at the last dot: a.b.c has the stem a.b, and .hidden has an empty one. The
// extension keeps its dot and is lower-cased. Slashes get no special treatment, so Dir.old/file
// yields .old/file, and callers should pass bare file names.
TEST(NameHelpers, StemsAndExtensions) {
    const std::pair<std::string, std::string> stems[] = {
        {"MyBreed.GEN", "MyBreed"}, {"a.b.c", "a.b"}, {"noext", "noext"}, {".hidden", ""}, {"", ""}, {"x.", "x"},
    };
    for (const auto& [name, stem] : stems) EXPECT_EQ(fileStem(name), stem) << name;
    const std::pair<std::string, std::string> extensions[] = {
        {"A.GEN", ".gen"}, {"Dir.old/file", ".old/file"}, {"noext", ""}, {"x.", "."}, {"a.b.Agents", ".agents"},
    };
    for (const auto& [name, ext] : extensions) EXPECT_EQ(lowerExtension(name), ext) << name;
    EXPECT_TRUE(isAgentExtension(".agent"));
    EXPECT_TRUE(isAgentExtension(".agents"));
    // The comparison is exact, so an extension has to go through lowerExtension first.
    for (const char* e : {".AGENT", "agent", ".agentsx", ""}) EXPECT_FALSE(isAgentExtension(e)) << e;
}

// The letter keeps the case it has in the name, and an over_ prefix is skipped. A zero character
// means that the name is not a breed file.
TEST(NameHelpers, BreedFilePartLetter) {
    EXPECT_EQ(breedFilePartLetter("A03d.c16"), 'A');
    EXPECT_EQ(breedFilePartLetter("over_q00a.c16"), 'q');
    EXPECT_EQ(breedFilePartLetter("a00ff.c16"), '\0');
    EXPECT_EQ(breedFilePartLetter("readme.txt"), '\0');
}

TEST(NameHelpers, AppendNamesIgnoringCase) {
    Names list = {"A.gen"};
    // New names are compared with each other as well as with the list, so B.GEN is dropped after
    // b.gen and the first spelling stays.
    appendNamesIgnoringCase(list, {"a.GEN", "b.gen", "B.GEN", "c.gen"});
    EXPECT_EQ(list, (Names{"A.gen", "b.gen", "c.gen"}));
    // Repeats already in the destination stay where they are.
    Names repeats = {"x", "X"};
    appendNamesIgnoringCase(repeats, {"x", "y"});
    EXPECT_EQ(repeats, (Names{"x", "X", "y"}));
}

TEST(NameHelpers, HasBodyPartFiles) {
    struct Case {
        Names sprites, overlays, bodyData;
        bool has;
    };
    // Parts a and q count, in either case and from sprites or body data. The second case stays
    // false because its sprites and body data have only the letters r and z, and an overlay for
    // part a is not enough.
    const Case cases[] = {
        {{}, {}, {}, false},          {{"r00a.c16", "z40a.s16"}, {"over_a00a.c16"}, {"r00a.att", "R00a.att"}, false},
        {{"q00a.s16"}, {}, {}, true}, {{}, {}, {"q49a.att"}, true},
        {{"Q05a.c16"}, {}, {}, true}, {{}, {}, {"A00a.att"}, true},
    };
    for (const auto& c : cases) {
        BreedFileSet set;
        // The names used here belong to Norn slot 0, since a file for another slot would not show
        // whether its part letter counts.
        addBreedFiles(set, c.sprites, c.overlays, c.bodyData, genus::Norn, 0);
        EXPECT_EQ(hasBodyPartFiles(set), c.has) << ::testing::PrintToString(c.sprites);
    }
    BreedFileSet stale;
    stale.otherSpriteNames = {"not a breed file"};
    EXPECT_FALSE(hasBodyPartFiles(stale));
}

TEST(NameHelpers, SlotInventory) {
    SlotInventory inv;
    // Norn slot 0 ends at six: a05a.s16, a45a.c16 twice, over_a00a.c16, r00a.c16 and z40a.att. A
    // repeated name is counted again, while the letters and regions are sets and stay the same.
    // The genome, the text file, a00ff.c16 and the name with a folder in it add nothing.
    for (const char* name : {"A03d.c16", "b13D.ATT", "a05a.s16", "a45a.c16", "over_a00a.c16", "r00a.c16", "z40a.att",
                             "a45a.c16", "a00a.gen", "readme.txt", "a00ff.c16", "a00Z.S32", "x/a00a.c16"})
        addToSlotInventory(inv, name);
    const SlotInventory expected = {
        {{genus::Norn, 0}, {{region::Head}, {}, 6, {'a'}, {}, {'a'}}},
        {{genus::Norn, 3}, {{region::Head}, {}, 1, {'a'}, {}}},
        {{genus::Norn, 25}, {{region::Head}, {}, 1, {'a'}, {}}},
        {{genus::Grendel, 3}, {{}, {region::Body}, 1, {}, {'b'}}},
    };
    EXPECT_EQ(inv, expected);

    // Tested alone because a45a.c16 above already supplies the head region. An .s16 file raises
    // the count and records its letter in a set of its own, but adds no region.
    SlotInventory s16;
    addToSlotInventory(s16, "a05a.s16");
    EXPECT_EQ(s16, (SlotInventory{{{genus::Norn, 0}, {{}, {}, 1, {}, {}, {'a'}}}}));
}

TEST(NameHelpers, GenomeNames) {
    EXPECT_EQ(numberedGenomeStem(genus::Ettin, 120, 1), "e120");
    EXPECT_EQ(numberedGenomeStem(genus::Ettin, 120, 2), "e120-2");
    EXPECT_EQ(numberedGenomeStem(genus::Ettin, 120, 3), "e120-3");
    EXPECT_EQ(numberedGenomeStem(genus::Norn, 0, 1), "n0");
    EXPECT_EQ(numberedGenomeStem(genus::Grendel, 254, 64), "g254-64");
    // Grendel and Geat both give g, so a stem does not identify the genus. An unknown genus gives
    // u, and the -N suffix starts at 2.
    EXPECT_EQ(numberedGenomeStem(genus::Geat, 5, 1), "g5");
    EXPECT_EQ(numberedGenomeStem(9, 5, 1), "u5");
    EXPECT_EQ(defaultGenomeName("MyBreed.GEN", genus::Ettin, 120), "MyBreed.ettin120.gen");
    EXPECT_EQ(defaultGenomeName("plain", genus::Geat, 0), "plain.geat0");
    // Names are handled one by one. The stem keeps its case, the extension is lower-cased, and
    // genus and slot go between them.
    EXPECT_EQ(defaultGenomeNames({"a.gen", "A.GNO"}, 7, 3), (Names{"a.unknown3.gen", "A.unknown3.gno"}));
}

TEST(NameHelpers, FindFileAnyCase) {
    test::TempDir dir;
    test::writeBytes(dir / "g" / "Norn.Bengal.GEN", "x");
    test::writeBytes(dir / "outside.gen", "x");
    test::writeBytes(dir / "file", "x");
    const fs::Path g = dir / "g";
    EXPECT_EQ(findFileAnyCase(g, "Norn.Bengal.GEN"), g / "Norn.Bengal.GEN");
    // The result has the spelling on disk, not the one asked for, so it can be opened on a
    // case-sensitive file system.
    EXPECT_EQ(findFileAnyCase(g, "norn.bengal.gen"), g / "Norn.Bengal.GEN");
    EXPECT_EQ(findFileAnyCase(g, "norn.bengal.gno"), fs::Path());
    EXPECT_EQ(findFileAnyCase(dir / "missing", "x.gen"), fs::Path());
    EXPECT_EQ(findFileAnyCase(dir / "file", "x.gen"), fs::Path());
    // A name that leaves the folder is never looked up.
    EXPECT_EQ(findFileAnyCase(g, "../outside.gen"), fs::Path());
    EXPECT_EQ(findFileAnyCase(g, ".."), fs::Path());
    EXPECT_EQ(findFileAnyCase(g, ""), fs::Path());
    // A folder that is not set never means the working directory.
    const fs::Path cwd = std::filesystem::current_path();
    // The working directory is shared by the whole process, so it is put back before the check. It
    // points at a folder that does hold outside.gen, which makes a wrong lookup there visible.
    std::filesystem::current_path(dir.path());
    const fs::Path unset = findFileAnyCase(fs::Path(), "outside.gen");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(unset, fs::Path());
    {
        // The lower-case name has to be found through the listing, so a failed listing gives an
        // empty path.
        const auto fault = fs::ScopedFault::failNth(fs::Op::List, 1, std::errc::io_error);
        EXPECT_EQ(findFileAnyCase(g, "norn.bengal.gen"), fs::Path());
    }
    {
        // An unreadable status does not hide the file: the listing still finds it.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Status, 1, std::errc::io_error);
        EXPECT_EQ(findFileAnyCase(g, "Norn.Bengal.GEN"), g / "Norn.Bengal.GEN");
    }
}

}  // namespace
}  // namespace qv
