#include "plan/package_regions.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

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
    expected[{genus::Norn, 3}] = {{region::Head}, {}, 1, {'a'}, {}};
    expected[{genus::Grendel, 3}] = {{}, {region::Body}, 1, {}, {'b'}};
    EXPECT_EQ(prayRegionsBySlot(blocks), expected);
}

TEST(PackageRegions, GenomeNamesOncePerNameIgnoringCase) {
    const std::vector<PrayBlock> blocks = {block("FILE", "X.GEN"), block("FILE", "a00a.c16"),
                                           block("FILE", "x.gen"), block("GENE", "y.gen"),
                                           block("FILE", "x.gno"), block("FILE", "x.gen.txt")};
    EXPECT_EQ(prayGenomeNames(blocks), (std::vector<std::string>{"X.GEN", "x.gno"}));

    std::vector<std::string> list = {"Kept.gen"};
    std::set<std::string> seen = {"kept.gen"};
    for (const char* name : {"KEPT.GEN", "New.gno", "new.GNO"}) addUniqueNoCase(list, seen, name);
    EXPECT_EQ(list, (std::vector<std::string>{"Kept.gen", "New.gno"}));
    EXPECT_EQ(seen, (std::set<std::string>{"kept.gen", "new.gno"}));
}

}  // namespace
}  // namespace qv
