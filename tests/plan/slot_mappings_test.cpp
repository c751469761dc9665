/*
 * Tests the checks a list of slot mappings goes through before an install, and the labels their
 * messages use. Each check returns an empty string when it has no objection and otherwise the
 * sentence to show. Two of the tests also need an inventory of the package's files, because the
 * regions of a mapping and the refusal of official slots depend on what the source slot contains.
 */
#include "plan/slot_mappings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The regions stay empty; the tests that use this helper either do not look at them or have them
// filled in later.
GenusSlotMapping nornMap(std::uint8_t from, std::uint8_t to) { return {genus::Norn, from, genus::Norn, to, {}}; }

TEST(SlotMappings, Labels) {
    // Slots 0 to 25 are shown as letters and higher ones as two hexadecimal digits, so 25 is Z, 26
    // is 1A and 254 is FE. The decimal number always follows. A genus outside the known ones still
    // gets a label.
    EXPECT_EQ(genusSlotLabel(genus::Norn, 0), "Norn A (0)");
    EXPECT_EQ(genusSlotLabel(genus::Grendel, 26), "Grendel 1A (26)");
    EXPECT_EQ(genusSlotLabel({genus::Ettin, 254}), "Ettin FE (254)");
    EXPECT_EQ(genusSlotLabel(7, 25), "Unknown Z (25)");
}

TEST(SlotMappings, ReservedSlot) {
    const std::string refusal = "This package uses reserved slot FF and cannot be installed.";
    // Slot 254 is the highest one accepted. Slot 255 is refused as a source in the next line and
    // as a target in the one after.
    EXPECT_EQ(checkReservedSlotFF({nornMap(0, 1), nornMap(254, 2)}), "");
    EXPECT_EQ(checkReservedSlotFF({nornMap(0, 1), nornMap(255, 2)}), refusal);
    EXPECT_EQ(checkReservedSlotFF({{9, 3, 9, 255, {}}}), refusal);  // the genus is not examined
}

TEST(SlotMappings, Conflicts) {
    // Expected for both list orders below: the slot that moves is named first, wherever it stands
    // in the list.
    const std::string staysThere =
        "Cannot move Norn A (0) to Norn B (1) while Norn B (1) stays there. Their files would conflict.";
    // An exact repeat is no conflict, and a target is free once its own slot moves away, as in a
    // swap or chain. When two sources share a target, the message names them in list order. Slots
    // are compared together with their genus: Grendel 4 moving to Norn 30 does not clash with Norn
    // 4 staying put.
    struct Case {
        std::vector<GenusSlotMapping> mappings;
        std::string expected;
    } cases[] = {
        {{nornMap(0, 1), nornMap(0, 1)}, ""},
        {{nornMap(0, 1), nornMap(1, 0)}, ""},  // swap
        {{nornMap(0, 1), nornMap(1, 3)}, ""},  // chain
        {{nornMap(0, 1), nornMap(0, 3)}, "Cannot send Norn A (0) to two slots at once (Norn B (1) and Norn D (3))."},
        {{nornMap(0, 3), nornMap(1, 3)},
         "Cannot send Norn A (0) and Norn B (1) both to Norn D (3): one slot's files would be written over by the "
         "other's."},
        {{nornMap(1, 3), nornMap(0, 3)},
         "Cannot send Norn B (1) and Norn A (0) both to Norn D (3): one slot's files would be written over by the "
         "other's."},
        {{nornMap(0, 1), nornMap(1, 1)}, staysThere},
        {{nornMap(1, 1), nornMap(0, 1)}, staysThere},
        // One target in another genus is still one target.
        {{{genus::Grendel, 4, genus::Norn, 30, {}}, nornMap(30, 30)},
         "Cannot move Grendel E (4) to Norn 1E (30) while Norn 1E (30) stays there. Their files would conflict."},
        {{{genus::Grendel, 4, genus::Norn, 30, {}}, nornMap(4, 4)}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(checkMappingConflicts(c.mappings), c.expected) << c.expected;
}

TEST(SlotMappings, RegionsComeFromTheSpritesOfTheSourceSlot) {
    SlotInventory inventory;
    // Hexadecimal 1e, 1f and 20 are slots 30, 31 and 32; slot 33 gets no file.
    for (const char* name : {"a001e.c16", "c001e.att", "b001f.att", "d0020.s16"}) addToSlotInventory(inventory, name);
    std::vector<GenusSlotMapping> mappings = {nornMap(30, 40),
                                              nornMap(31, 41),
                                              nornMap(32, 42),
                                              nornMap(33, 43),
                                              {genus::Norn, 30, genus::Norn, 50, std::set<BodyRegion>{region::Tail}}};
    // The inventory is looked up by source slot, so the two mappings from Norn 30 get the same
    // regions although their targets differ.
    assignMappingRegions(mappings, inventory);
    const std::set<BodyRegion> head = {region::Head}, none;
    EXPECT_EQ(mappings[0].regions, head);  // body data alone gives no region
    EXPECT_EQ(mappings[1].regions, none);
    EXPECT_EQ(mappings[2].regions, none);  // ".s16" sprites give none
    EXPECT_EQ(mappings[3].regions, none);  // no files at all
    EXPECT_EQ(mappings[4].regions, head);  // regions already set are replaced
}

TEST(SlotMappings, OfficialSlotOverwrite) {
    // A mapping is refused when its source slot has files and its target is official. Body data is
    // enough for that: Norn 10 has a single .att file, and 10 to 1 is still refused.
    SlotInventory inventory;
    addToSlotInventory(inventory, "a01a.c16");  // Norn 0, official
    addToSlotInventory(inventory, "a01k.att");  // Norn 10, official
    addToSlotInventory(inventory, "a30f.c16");  // Geat 5
    const auto refusal = [](const char* from, const char* to) {
        return std::string("Cannot install ") + from + " at " + to +
               " because it would overwrite an official breed slot.";
    };
    struct Case {
        std::vector<GenusSlotMapping> mappings;
        std::string expected;
    } cases[] = {
        {{nornMap(0, 0)}, refusal("Norn A (0)", "Norn A (0)")},  // keeping an official slot is refused too
        {{nornMap(0, 30), nornMap(10, 10)}, refusal("Norn K (10)", "Norn K (10)")},
        {{nornMap(10, 1)}, refusal("Norn K (10)", "Norn B (1)")},
        {{nornMap(0, 30), nornMap(10, 31)}, ""},
        {{nornMap(2, 2)}, ""},                         // only a genome for the slot
        {{{genus::Geat, 5, genus::Geat, 0, {}}}, ""},  // no Geat slot is official
        {{{genus::Geat, 5, genus::Grendel, 1, {}}}, refusal("Geat F (5)", "Grendel B (1)")},
    };
    // In the second case 0 to 30 is acceptable, so the message has to name the later mapping, 10
    // to 10, and not simply the first in the list.
    for (const Case& c : cases) EXPECT_EQ(checkOfficialSlotOverwrite(c.mappings, inventory), c.expected);
}

}  // namespace
}  // namespace qv
