/*
 * Tests how body regions and genome names are collected from a package, either from the PRAY
 * blocks of one agent or from a folder holding loose files and agents. For folders, a version
 * selection decides which of several files with the same name count. The results are the inventory
 * by slot and a list of genome names without repeats.
 */
#include "plan/package_regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

// Pads the name with NUL characters to the fixed width of a PRAY name field, so the code under
// test has to cut it at the first NUL.
PrayBlock block(std::string type, std::string name) {
    PrayBlock b;
    b.type = std::move(type);
    b.name = std::move(name);
    b.name.resize(PrayNameSize, '\0');
    return b;
}

TEST(PackageRegions, FileBlocksOfAnAgent) {
    const std::vector<PrayBlock> blocks = {block("FILE", "A03d.c16"), block("FILE", "b13D.ATT"),
                                           block("file", "c03d.c16"), block("DSAG", "a03d.s32"),
                                           block("FILE", "Breed.gen")};
    SlotInventory expected;
    // In "A03d.c16" the 0 stands for Norn and the d for slot 3; in "b13D.ATT" the 1 stands for
    // Grendel. Case is ignored in file names but not in the block type, so "file" is left out, as
    // is the DSAG block.
    expected[{genus::Norn, 3}] = {{region::Head}, {}, 1, {'a'}, {}};
    expected[{genus::Grendel, 3}] = {{}, {region::Body}, 1, {}, {'b'}};
    EXPECT_EQ(prayRegionsBySlot(blocks), expected);
}

TEST(PackageRegions, GenomeNamesOncePerNameIgnoringCase) {
    const std::vector<PrayBlock> blocks = {block("FILE", "X.GEN"), block("FILE", "a00a.c16"),
                                           block("FILE", "x.gen"), block("GENE", "y.gen"),
                                           block("FILE", "x.gno"), block("FILE", "x.gen.txt")};
    // The first spelling wins, so "x.gen" is dropped after "X.GEN". The extension is part of the
    // name, which makes "x.gno" a separate entry.
    EXPECT_EQ(prayGenomeNames(blocks), (std::vector<std::string>{"X.GEN", "x.gno"}));

    std::vector<std::string> list = {"Kept.gen"};
    // The set holds lower-cased names and the list the original spellings; the two have to agree
    // on entry, because the set alone decides what is a repeat.
    std::set<std::string> seen = {"kept.gen"};
    for (const char* name : {"KEPT.GEN", "New.gno", "new.GNO"}) addUniqueNoCase(list, seen, name);
    EXPECT_EQ(list, (std::vector<std::string>{"Kept.gen", "New.gno"}));
    EXPECT_EQ(seen, (std::set<std::string>{"kept.gen", "new.gno"}));
}

TEST(PackageRegions, FolderPackageFollowsTheChosenVersions) {
    test::TempDir tmp;
    const fs::Path root = tmp / "package";
    test::writeBytes(root / "a001e.c16", "x");            // Norn 30 head, top folder
    test::writeBytes(root / "Big" / "C001E.c16", "x");    // legs, chosen version
    test::writeBytes(root / "Small" / "c001e.c16", "y");  // legs, other version
    test::writeBytes(root / "Small" / "Breed.GEN", "g");
    test::writeBytes(root / "notes.txt", "n");
    test::writeBytes(root / "Agents" / "breed.agents",
                     test::PrayBuilder()
                         .block("FILE", "b001e.att", "x")
                         .block("FILE", "c001e.c16", "x")  // governed: the agent is not a chosen place
                         .block("FILE", "breed.gen", "x", true)
                         .block("FILE", "Breed.gno", "x")
                         .block("AGNT", "d001e.c16", "x")
                         .str());
    test::writeBytes(root / "broken.agent", "PRAX");
    // A link to a file counts under the link's own name, here adding Arms through part i.
    std::filesystem::create_symlink(root / "a001e.c16", root / "Big" / "i001e.c16");
    std::filesystem::create_symlink(root / "Big", root / "linked");  // links to folders are not entered
    VariantSelection selection;
    selection.locationsByName["c001e.c16"] = {"Big"};

    SlotInventory expected;
    // Four files count: a001e, the copy in Big, the link i001e and b001e.att from the agent. The
    // d001e block is ignored because its type is AGNT.
    expected[{genus::Norn, 30}] = {
        {region::Head, region::Legs, region::Arms}, {region::Body}, 4, {'a', 'c', 'i'}, {'b'}};
    EXPECT_EQ(folderRegionsBySlot(root, selection), expected);
    // With nothing selected, the copy in Small and the one inside the agent count too, raising the
    // number from 4 to 6 without adding a region.
    expected[{genus::Norn, 30}] = {
        {region::Head, region::Legs, region::Arms}, {region::Body}, 6, {'a', 'c', 'i'}, {'b'}};
    EXPECT_EQ(folderRegionsBySlot(root, VariantSelection{}), expected);

    std::vector<std::string> genomes = folderGenomeNames(root, selection);
    std::sort(genomes.begin(), genomes.end());  // walk order is the file system's
    ASSERT_EQ(genomes.size(), 2u);
    EXPECT_TRUE(genomes[0] == "Breed.GEN" || genomes[0] == "breed.gen") << genomes[0];
    EXPECT_EQ(genomes[1], "Breed.gno");

    // Choosing Small rules out the agent's "breed.gen", which settles the spelling. "Breed.gno" is
    // not named in the selection and stays.
    selection.locationsByName["breed.gen"] = {"Small"};
    genomes = folderGenomeNames(root, selection);
    std::sort(genomes.begin(), genomes.end());
    EXPECT_EQ(genomes, (std::vector<std::string>{"Breed.GEN", "Breed.gno"}));

    // A plain file or a missing path gives empty results rather than an error.
    for (const fs::Path& notAFolder : {root / "notes.txt", root / "missing"}) {
        EXPECT_TRUE(folderRegionsBySlot(notAFolder, {}).empty());
        EXPECT_TRUE(folderGenomeNames(notAFolder, {}).empty());
    }
}

}  // namespace
}  // namespace qv
