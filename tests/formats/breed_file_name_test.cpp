/*
 * Pins down how breed file names are split, decoded and composed. Splitting cuts a name into an
 * optional overlay prefix, a part letter, two digits, a slot code and an extension, kept as
 * written. Parsing takes the same form but also turns the slot code into a number, so it refuses
 * some names that split well. slotCode and composeBreedFileName go the other way, and a round trip
 * over the slots ties both directions together.
 */
#include "formats/breed_file_name.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace qv {
namespace {

using namespace std::string_literals;

// Only the shape counts: "abc" stands for no slot and still splits. The extension starts after the
// last dot, so "a00a.tar.c16" has the slot code "a.tar".
TEST(BreedFileName, SplitKeepsEveryFieldAsWritten) {
    struct Case {
        std::string name;
        BreedFileName fields;
    };
    const Case cases[] = {
        {"a00a.c16", {"", 'a', 0, 0, "a", "c16"}},
        {"A00A.C16", {"", 'A', 0, 0, "A", "C16"}},
        {"b41a.att", {"", 'b', 4, 1, "a", "att"}},
        {"over_c25fe.s16", {"over_", 'c', 2, 5, "fe", "s16"}},
        {"OVER_a00a.c16", {"OVER_", 'a', 0, 0, "a", "c16"}},
        {"over3_a00a.c16", {"over3_", 'a', 0, 0, "a", "c16"}},
        {"over12_q79z.att", {"over12_", 'q', 7, 9, "z", "att"}},
        {"500a.c16", {"", '5', 0, 0, "a", "c16"}},
        {"a00a.", {"", 'a', 0, 0, "a", ""}},
        {"a00ff.c16", {"", 'a', 0, 0, "ff", "c16"}},
        {"a00abc.c16", {"", 'a', 0, 0, "abc", "c16"}},
        {"a00a.tar.c16", {"", 'a', 0, 0, "a.tar", "c16"}},
    };
    for (const auto& c : cases) {
        const auto split = splitBreedFileName(c.name);
        ASSERT_TRUE(split) << c.name;
        EXPECT_EQ(*split, c.fields) << c.name;
    }
}

TEST(BreedFileName, NamesThatAreNotBreedFileNames) {
    // The s suffix on the name with the NUL keeps the text behind it; a plain literal would arrive
    // here as "a001".
    const std::string names[] = {
        "",
        "a80a.c16",
        "a90a.c16",
        "a0xa.c16",
        "-00a.c16",
        "a00.c16",
        "a00a",
        "overa00a.c16",
        "over12a00a.c16",
        "over_",
        "over_a00",
        ".c16",
        "a0.a.c16",
        "_00a.c16",
        // Not plain file names: a folder part or NUL must never turn into a slot code.
        ".",
        "..",
        "a001/.c16",
        "a001\\.c16",
        "a001\0.c16"s,
        "x/a00a.c16",
        "a00a.c16/",
        "over_/a00a.c16",
    };
    for (const auto& name : names) {
        EXPECT_FALSE(splitBreedFileName(name)) << name;
        EXPECT_FALSE(parseBreedFileName(name)) << name;
        EXPECT_FALSE(isReservedSlotFile(name)) << name;
    }
}

// The prefix is found without judging what follows: "over_" alone has one although it is no breed
// file name.
TEST(BreedFileName, OverlayPrefix) {
    const std::pair<std::string, std::string> cases[] = {
        {"over_a00a.c16", "over_"},
        {"OvEr_a00a.c16", "OvEr_"},
        {"over12_a00a.c16", "over12_"},
        {"overa00a.c16", ""},
        {"over12a00a.c16", ""},
        {"over", ""},
        {"over_", "over_"},
        {"over12", ""},
        {"xover_a00a.c16", ""},
    };
    for (const auto& [name, prefix] : cases) EXPECT_EQ(overlayPrefix(name), prefix) << name;
}

// A single letter counts from a = 0 to z = 25. Two characters are read as hex, so "1a" is 26 and
// "19" is 25, the same slot as "z". A second character that is no hex digit ends the number, which
// makes "1g" slot 1 and "0x" slot 0, while a bad first character refuses the name. A lone digit,
// "ff" and longer codes give no slot.
TEST(BreedFileName, SlotCodeDecoding) {
    struct Case {
        std::string name;
        std::optional<int> slot;
    };
    const Case cases[] = {
        {"a00a.c16", 0},
        {"A00A.C16", 0},
        {"a00z.c16", 25},
        {"a00Z.c16", 25},
        {"a001a.c16", 26},
        {"a001A.c16", 26},
        {"a00FE.s16", 254},
        {"a00fe.s16", 254},
        {"a0019.c16", 25},
        {"a0000.c16", 0},
        {"a000g.c16", 0},
        {"a001g.c16", 1},
        {"a00f .c16", 15},
        {"a00ff.c16", {}},
        {"a00FF.c16", {}},
        {"a00abc.c16", {}},
        {"a00a.tar.c16", {}},
        {"a000.c16", {}},
        {"a00-.c16", {}},
        {"a00g0.c16", {}},
        // A white-space, sign or "0x" lead is not read the way scanf would take it.
        {"a00 1.c16", {}},
        {"a00+1.c16", {}},
        {"a00-1.c16", {}},
        {"a00-0.c16", {}},
        {"a00  .c16", {}},
        {"a000x.c16", 0},
    };
    for (const auto& c : cases) {
        const auto parsed = parseBreedFileName(c.name);
        ASSERT_EQ(parsed.has_value(), c.slot.has_value()) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->slotNumber, *c.slot) << c.name;
        }
    }
    // The code argument is written only on success, and then in the case of the file name: "1B"
    // stays as it is and means 0x1B = 27.
    std::string code = "untouched";
    EXPECT_FALSE(parseBreedFileName("a00ff.c16", code));
    EXPECT_EQ(code, "untouched");
    const auto parsed = parseBreedFileName("over_b511B.ATT", code);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(code, "1B");
    EXPECT_EQ(parsed->slotNumber, 27);
    EXPECT_EQ(parsed->overlayPrefix, "over_");
    EXPECT_EQ(parsed->partLetter, 'b');
}

// The code must be exactly "ff", in any mix of case. This tells a reserved name from the others
// that parsing refuses.
TEST(BreedFileName, ReservedSlotFiles) {
    EXPECT_TRUE(isReservedSlotFile("a00ff.c16"));
    EXPECT_TRUE(isReservedSlotFile("a00FF.c16"));
    EXPECT_TRUE(isReservedSlotFile("a00fF.att"));
    EXPECT_TRUE(isReservedSlotFile("over_a00ff.s16"));
    EXPECT_FALSE(isReservedSlotFile("a00fe.c16"));
    EXPECT_FALSE(isReservedSlotFile("a00fff.c16"));
    EXPECT_FALSE(isReservedSlotFile("a00f.c16"));
}

// The digit is the genus number 0 to 3, plus 4 for a female: 5 is 1 + 4, a female Grendel.
TEST(BreedFileName, GenusSexDigit) {
    EXPECT_EQ(decodeGenusSexDigit(0), (GenusAndSex{genus::Norn, false}));
    EXPECT_EQ(decodeGenusSexDigit(3), (GenusAndSex{genus::Geat, false}));
    EXPECT_EQ(decodeGenusSexDigit(4), (GenusAndSex{genus::Norn, true}));
    EXPECT_EQ(decodeGenusSexDigit(5), (GenusAndSex{genus::Grendel, true}));
    EXPECT_EQ(decodeGenusSexDigit(7), (GenusAndSex{genus::Geat, true}));
    try {
        decodeGenusSexDigit(8);
        FAIL() << "no exception for 8";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid genus+sex digit");
    }
}

// Slots from 26 up are written as two hex digits. The upper-case flag acts on those alone; a
// single letter stays lower case, while the display text shows it as a capital.
TEST(BreedFileName, SlotCodesAndDisplayTexts) {
    EXPECT_EQ(slotCode(0), "a");
    EXPECT_EQ(slotCode(0, true), "a");
    EXPECT_EQ(slotCode(25, true), "z");
    EXPECT_EQ(slotCode(26), "1a");
    EXPECT_EQ(slotCode(26, true), "1A");
    EXPECT_EQ(slotCode(254, true), "FE");
    EXPECT_EQ(slotCode(255), "ff");
    EXPECT_EQ(slotDisplayText(0), "A (0)");
    EXPECT_EQ(slotDisplayText(25), "Z (25)");
    EXPECT_EQ(slotDisplayText(26), "1A (26)");
    EXPECT_EQ(slotDisplayText(254), "FE (254)");
    // Every slot round-trips through its code.
    for (int slot = 0; slot < 255; ++slot)
        for (bool upper : {false, true}) {
            // Slot 255 is left out of the loop because slotCode writes it as "ff", which does not
            // parse.
            const auto parsed = parseBreedFileName("a00" + slotCode(static_cast<std::uint8_t>(slot), upper) + ".c16");
            ASSERT_TRUE(parsed) << slot;
            EXPECT_EQ(parsed->slotNumber, slot);
        }
}

// The first digit passed in already combines genus and sex. Slot 30 is 0x1e, hence "a42" + "1e".
TEST(BreedFileName, Compose) {
    EXPECT_EQ(composeBreedFileName('a', 4, 2, 30, "c16"), "a421e.c16");
    EXPECT_EQ(composeBreedFileName('b', 1, 0, 3, "att", "over_"), "over_b10d.att");
    EXPECT_EQ(composeBreedFileName('Q', 7, 9, 254, "S32"), "Q79fe.S32");
}

TEST(BreedFileName, RegionsAndDisplayNames) {
    const std::pair<std::string, BodyRegion> regions[] = {
        {"aopAOP", region::Head}, {"bB", region::Body},   {"cdefghCH", region::Legs},
        {"ijklIL", region::Arms}, {"mnMN", region::Tail}, {"qQ", region::Hair},
    };
    for (const auto& [letters, r] : regions)
        for (char c : letters) EXPECT_EQ(bodyRegionOfPart(c), r) << c;
    // Looping over a string literal includes its closing NUL, so '\0' is checked as a part letter
    // too.
    for (char c : "rszRZ0_") EXPECT_FALSE(bodyRegionOfPart(c)) << c;
    EXPECT_EQ(genusName(genus::Norn), "Norn");
    EXPECT_EQ(genusName(genus::Grendel), "Grendel");
    EXPECT_EQ(genusName(genus::Ettin), "Ettin");
    EXPECT_EQ(genusName(genus::Geat), "Geat");
    EXPECT_EQ(genusName(4), "Unknown");
    EXPECT_EQ(bodyRegionName(region::Head), "Head");
    EXPECT_EQ(bodyRegionName(region::Hair), "Hair");
    EXPECT_EQ(bodyRegionName(6), "Unknown");
}

}  // namespace
}  // namespace qv
