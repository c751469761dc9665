/*
 * Checks how breed file names move to another genus and slot, and how the slot code in them is
 * spelled. Each RemapCase row goes through expectRemaps, which runs two remap functions on one
 * name and expects the same result from both. In a name, the first digit is the genus, plus 4 for
 * a female file, and slots from 26 up are written as two hex digits, so 27 is 1b.
 */
#include "formats/remap_file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Mappings = std::vector<GenusSlotMapping>;

// The casts are needed because a braced initialiser refuses to narrow an int to a byte. The last
// member, regions, stays unset.
GenusSlotMapping map(Genus sg, int ss, Genus tg, int ts) {
    return {sg, static_cast<std::uint8_t>(ss), tg, static_cast<std::uint8_t>(ts), std::nullopt};
}

struct RemapCase {
    std::string name;
    std::string expected;
    bool isBreedFile;
    // False with isBreedFile true when the name has the breed form but no mapping fits:
    // over_c20a.c16 is Ettin, so a Norn mapping leaves it as it is.
    bool mapped;
};

void expectRemaps(const Mappings& mappings, const std::vector<RemapCase>& cases) {
    for (const auto& c : cases) {
        const RemappedFileName r = remapBreedFileName(c.name, mappings);
        EXPECT_EQ(r.name, c.expected) << c.name;
        EXPECT_EQ(r.isBreedFile, c.isBreedFile) << c.name;
        EXPECT_EQ(r.mapped, c.mapped) << c.name;
        EXPECT_EQ(remapBreedFileNameOnly(c.name, mappings), c.expected) << c.name;
    }
}

TEST(RemapBreedFileName, ClassicToExtendedSlot) {
    expectRemaps({map(genus::Norn, 0, genus::Norn, 27)},
                 {
                     {"a00a.c16", "a001b.c16", true, true},
                     {"b40a.att", "b401b.att", true, true},
                     {"over_c20a.c16", "over_c20a.c16", true, false},
                     {"OVER12_c00a.S32", "OVER12_c001b.S32", true, true},
                     {"a00A.C16", "a001b.C16", true, true},
                     {"Z09a.s16", "Z091b.s16", true, true},
                     {"a000g.c16", "a001b.c16", true, true},  // "0g" reads as slot 0
                     {"a00a.gen", "a00a.gen", false, false},
                     {"readme.txt", "readme.txt", false, false},
                     {"a00a", "a00a", false, false},
                     {"a00a.", "a00a.", false, false},
                     {"x/a00a.c16", "x/a00a.c16", false, false},
                 });
}

TEST(RemapBreedFileName, ExtendedSlotKeepsTheCaseOfItsCode) {
    // Slot 30 is 1E in hex. In a401a the 4 stands for genus 0 in a female file, so it becomes 1 +
    // 4 = 5. The code 12 in a0012 is slot 18, which this mapping doesn't cover.
    expectRemaps({map(genus::Norn, 26, genus::Grendel, 30)},
                 {
                     {"a001A.c16", "a101E.c16", true, true},
                     {"a001a.c16", "a101e.c16", true, true},
                     {"a401a.s16", "a501e.s16", true, true},  // female stays female
                     {"a0012.c16", "a0012.c16", true, false},
                 });
    // The first letter of the old code decides, also when it comes second; two digits give lower case.
    expectRemaps({map(genus::Ettin, 0xa0, genus::Ettin, 0xbc)},
                 {{"a20A0.c16", "a20BC.c16", true, true}, {"a20a0.c16", "a20bc.c16", true, true}});
    // Slot 12 is written here as hex 0C instead of a single letter. The C in second place is its
    // first letter and sets upper case.
    expectRemaps({map(genus::Ettin, 0x0c, genus::Ettin, 0xbc)}, {{"a200C.c16", "a20BC.c16", true, true}});
    expectRemaps({map(genus::Ettin, 0x22, genus::Ettin, 0xbc)}, {{"a2022.c16", "a20bc.c16", true, true}});
}

TEST(RemapBreedFileName, IdentityOnlyLowersAnUpperCaseSlotLetter) {
    expectRemaps({map(genus::Norn, 0, genus::Norn, 0)}, {
                                                            {"a00a.c16", "a00a.c16", true, true},
                                                            {"a00A.c16", "a00a.c16", true, true},
                                                            {"a40A.ATT", "a40a.ATT", true, true},
                                                        });
    expectRemaps({map(genus::Norn, 26, genus::Norn, 26)}, {{"a001A.c16", "a001A.c16", true, true}});
}

TEST(RemapBreedFileName, ToClassicSlotAndFirstMatchWins) {
    // FE is 254 in hex. Target 3 is below 26, so the code shrinks to the single letter d.
    expectRemaps({map(genus::Norn, 254, genus::Norn, 3)}, {{"a00FE.c16", "a00d.c16", true, true}});
    // Same source genus and slot but another sex of file: one mapping serves both.
    const Mappings twice = {map(genus::Geat, 5, genus::Ettin, 6), map(genus::Geat, 5, genus::Norn, 7)};
    // Genus 3 becomes 2 in q32f, and 3 + 4 = 7 becomes 6 in q72f. Had the second mapping been
    // taken, the names would be q02h and q42h.
    expectRemaps(twice, {{"q32f.c16", "q22g.c16", true, true}, {"q72f.c16", "q62g.c16", true, true}});
    // Regions never stop a file name from moving.
    Mappings withRegions = {map(genus::Norn, 0, genus::Norn, 1)};
    // An empty set is not the same as an unset one: it names no region at all, and the file still
    // moves.
    withRegions[0].regions = std::set<BodyRegion>{};
    expectRemaps(withRegions, {{"a00a.c16", "a00b.c16", true, true}});
}

TEST(RemapGalleryName, AddsAndDropsTheAssumedExtension) {
    const Mappings m = {map(genus::Norn, 0, genus::Norn, 27)};
    const std::pair<std::string, std::string> cases[] = {
        {"a00a", "a001b"}, {"b10a", "b10a"},          {"a00a.c16", "a001b.c16"}, {"", ""},
        {"A00A", "A001b"}, {"a00A.S16", "a001b.S16"}, {"x00a", "x001b"},         {"readme", "readme"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(remapGalleryName(name, m), expected) << name;
    // An identity mapping still lowers an upper-case slot letter of a bare gallery name.
    EXPECT_EQ(remapGalleryName("a00A", {map(genus::Norn, 0, genus::Norn, 0)}), "a00a");
}

}  // namespace
}  // namespace qv
