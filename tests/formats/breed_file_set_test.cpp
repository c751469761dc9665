/*
 * Checks how the files of one genus and slot are gathered into a BreedFileSet and read back from
 * it. addBreedFiles filters the names by genus and slot, sets a bit for a file with a lower-case
 * part letter, and lists names that a bit cannot stand for. invalidBodyPartNames and
 * regionHasSprites then answer from those bits and lists alone.
 */
#include "formats/breed_file_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

using Names = std::vector<std::string>;

// One leading dot is optional and case is ignored. spriteFormatIndex gives 0 for "att" and "" as
// well as for .c16, so a 0 alone does not prove a .c16 file.
TEST(BreedFileExtensions, Recognition) {
    for (const char* e : {"c16", ".C16", "S32", ".s16"}) EXPECT_TRUE(isSpriteExtension(e)) << e;
    for (const char* e : {"", ".", "c16.", ".c16x", "x.c16", "att", "..c16"}) EXPECT_FALSE(isSpriteExtension(e)) << e;
    for (const char* e : {"att", ".ATT", "aTt"}) EXPECT_TRUE(isBodyDataExtension(e)) << e;
    for (const char* e : {"", ".", ".att.", "c16"}) EXPECT_FALSE(isBodyDataExtension(e)) << e;
    EXPECT_EQ(spriteFormatIndex(".c16"), 0);
    EXPECT_EQ(spriteFormatIndex("S16"), 1);
    EXPECT_EQ(spriteFormatIndex("s32"), 2);
    EXPECT_EQ(spriteFormatIndex("att"), 0);
    EXPECT_EQ(spriteFormatIndex(""), 0);
    for (const char* n : {"a00a.C16", "b41a.ATT", "x.s32", ".s16"}) EXPECT_TRUE(isBreedFileExtension(n)) << n;
    for (const char* n : {"a00a", "readme.txt", "a00a.c16.bak", "a00a."}) EXPECT_FALSE(isBreedFileExtension(n)) << n;
}

TEST(BreedFileSet, AddsOnlyTheFilesOfTheSlot) {
    BreedFileSet set;
    // Digit 2 belongs to another genus and "1a" is slot 26, so those names drop out, as do names
    // of another form. "A00a.c16" has a part letter without a bit and goes to a list. The second
    // overlay differs from the first only in case and is dropped.
    addBreedFiles(set, {"a00a.c16", "b41a.s32", "A00a.c16", "a20a.c16", "a001a.c16", "a00A.S16", "readme.c16"},
                  {"over_a00a.c16", "OVER_A00A.C16", "over_a20a.c16"}, {"q49a.att", "Q49a.att", "5 00a.att"},
                  genus::Norn, 0);
    BreedFileSet expected;
    expected.sprites.set(0);                      // a00a.c16
    // Part b, second digit 1, female, .s32 is 1*60 + 1*6 + 1*3 + 2 = 71: three formats per sex,
    // two sexes per digit, ten digits per part.
    expected.sprites.set(spriteBit(1, 1, 1, 2));  // b41a.s32
    expected.sprites.set(1);                      // a00A.S16: slot code and extension case are not kept
    // Body data has no format to tell apart, so a part takes 20 bits: 16*20 + 9*2 + 1 = 339.
    expected.bodyData.set(339);                   // q49a.att
    expected.overlayNames = {"over_a00a.c16"};
    expected.otherSpriteNames = {"A00a.c16"};
    expected.otherBodyDataNames = {"Q49a.att"};
    EXPECT_EQ(spriteBit(1, 1, 1, 2), 71u);
    EXPECT_EQ(set, expected);

    // The lists keep one spelling of a name, the first.
    addBreedFiles(set, {"A00a.c16", "A00A.c16", "500a.c16"}, {}, {}, genus::Norn, 0);
    EXPECT_EQ(set.otherSpriteNames, (Names{"A00a.c16", "500a.c16"}));
}

TEST(BreedFileSet, SlotCodeCaseAndSexSelectBits) {
    BreedFileSet set;
    addBreedFiles(set, {"c711B.s16", "c311b.c16"}, {}, {"c711b.ATT"}, genus::Geat, 27);
    EXPECT_TRUE(set.sprites.test(spriteBit(2, 1, 1, 1)));
    EXPECT_TRUE(set.sprites.test(spriteBit(2, 1, 0, 0)));
    EXPECT_EQ(set.sprites.count(), 2u);
    EXPECT_TRUE(set.bodyData.test(bodyDataBit(2, 1, 1)));
    EXPECT_EQ(set.bodyData.count(), 1u);
}

TEST(BreedFileSet, InvalidBodyPartNames) {
    BreedFileSet set;
    set.sprites.set(spriteBit(0, 0, 0, 0));          // a: a body part
    set.sprites.set(spriteBit('r' - 'a', 0, 1, 1));  // r, female, .s16
    set.sprites.set(spriteBit('z' - 'a', 9, 0, 2));
    set.bodyData.set(bodyDataBit('q' - 'a', 0, 0));  // q: a body part
    set.bodyData.set(bodyDataBit('s' - 'a', 3, 1));
    set.otherSpriteNames = {"Z00a.c16", "A10b.c16", "gone"};
    set.otherBodyDataNames = {"R10b.att"};
    set.overlayNames = {"over_a10b.c16", "over_x10b.c16"};
    // The bits hold neither genus nor slot, so both are passed in to rebuild the names: r, 1 + 4
    // for a female Grendel, 0 and 27 = 0x1b give "r501b.s16". Names from bits come first, then the
    // lists. "gone" is reported because it is no breed file name at all.
    EXPECT_EQ(invalidBodyPartNames(set, genus::Grendel, 27),
              (Names{"r501b.s16", "z191b.s32", "s531b.att", "Z00a.c16", "gone", "R10b.att", "over_x10b.c16"}));

    BreedFileSet valid;
    addBreedFiles(valid, {"a00a.c16", "q79a.s32", "P00a.c16"}, {"over_a00a.c16"}, {"b00a.att"}, genus::Norn, 0);
    EXPECT_TRUE(invalidBodyPartNames(valid, genus::Norn, 0).empty());
}

TEST(BreedFileSet, RegionHasSprites) {
    struct Case {
        Names sprites;
        BodyRegion region;
        bool has;
    };
    // For the tail a .s16 file does not count, unlike .c16 and .s32. In the hair case r and R are
    // no body part and q00a is a Norn file, so nothing is left.
    const Case cases[] = {
        {{"m30a.c16"}, region::Tail, true},
        {{"m30a.s16"}, region::Tail, false},
        {{"N30a.S32"}, region::Tail, true},
        {{"N30a.s16"}, region::Tail, false},
        {{"n77a.s32"}, region::Tail, true},
        {{"m30a.c16"}, region::Head, false},
        {{"p30a.c16"}, region::Head, true},
        {{"q30a.c16"}, region::Hair, true},
        {{"r30a.c16", "R30a.c16", "q00a.c16"}, region::Hair, false},
        {{}, region::Body, false},
    };
    for (const auto& c : cases) {
        BreedFileSet set;
        addBreedFiles(set, c.sprites, {}, {}, genus::Geat, 0);
        EXPECT_EQ(regionHasSprites(set, c.region), c.has) << ::testing::PrintToString(c.sprites);
    }
    BreedFileSet bodyDataOnly;
    addBreedFiles(bodyDataOnly, {}, {"over_m30a.c16"}, {"m30a.att"}, genus::Geat, 0);
    EXPECT_FALSE(regionHasSprites(bodyDataOnly, region::Tail));
}

}  // namespace
}  // namespace qv
