/*
 * Tests the warning texts shown for a package before it is installed: missing sprites, attachments
 * without sprites, sprites without attachments, and files made for official slots. Each function
 * compares the regions that the genes use in a slot with the files the inventory has there. Some
 * cases run several functions on the same input, to show that a region reported by one is not
 * repeated by another.
 */
#include "plan/package_warnings.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Builds the inventory from file names alone, so nothing has to exist on disk.
SlotInventory inventoryOf(std::initializer_list<const char*> names) {
    SlotInventory inventory;
    for (const char* name : names) addToSlotInventory(inventory, name);
    return inventory;
}

using Texts = std::vector<std::string>;

TEST(PackageWarnings, MissingSpritesLeaveOutEarsAndHair) {
    // Norn 30 (1e): head sprite only, legs c-f; Norn 31 (1f): hair region without its sprite.
    const SlotInventory inventory =
        inventoryOf({"a001e.c16", "c001e.c16", "d001e.c16", "e001e.s32", "f001e.c16", "b001f.c16"});
    const std::vector<PackageSourceSlot> slots = {
        {genus::Norn, 30, 5, {region::Head, region::Legs, region::Arms}},
        {genus::Norn, 31, 2, {region::Body, region::Hair}},
    };
    // Legs are parts c to h. Parts c, d, e and f are there, with the .s32 file counting like a
    // .c16, so g and h are reported. Arms have no sprite at all and are left out of this text, and
    // so is the hair region at Norn 31.
    EXPECT_EQ(missingSpriteWarnings(slots, inventory, SlotGrid{}),
              Texts{"Missing sprites at Norn 1E (30): right shin and right foot. Those body parts will use fallback "
                    "artwork."});
    // With c alone, the other five leg parts are listed in part order. Body is complete with its
    // single part b.
    EXPECT_EQ(missingSpriteWarnings({{genus::Norn, 30, 1, {region::Legs, region::Body}}},
                                    inventoryOf({"c001e.c16", "b001e.c16"}), SlotGrid{}),
              Texts{"Missing sprites at Norn 1E (30): left shin, left foot, right thigh, right shin and right foot. "
                    "Those body parts will use fallback artwork."});
}

// ".s16" sprites give a region no new slot, so its genes keep pointing at the package's slot: the
// text says so, and which breed this machine has there.
TEST(PackageWarnings, ARegionDrawnOnlyByS16SpritesKeepsPointingAtItsSlot) {
    const SlotInventory inventory = inventoryOf({"a001e.s16", "b001e.c16", "c001f.s16", "c001f.att", "a0020.s16",
                                                 "o0020.s16", "a0021.s16", "c0021.c16", "d0021.c16"});
    const std::vector<PackageSourceSlot> slots = {
        {genus::Norn, 30, 2, {region::Head, region::Body}},
        {genus::Norn, 31, 1, {region::Legs}},                // with body data the attachment text names the region
        {genus::Norn, 32, 1, {region::Head}},                // no other file at all
        {genus::Norn, 33, 2, {region::Head, region::Legs}},  // also legs with some of their sprites
    };
    SlotGrid grid;
    BreedInfo there;
    there.state = BreedState::ThirdParty;
    // The accented letter and the ampersand have to reach the text unchanged, without escaping.
    there.name = "Zoë & Spots";
    grid.set(genus::Norn, 30, there);
    // An occupied slot without a name must read "another breed", not leave a gap in the sentence.
    // The grid holds its own copy, so Norn 30 keeps its name.
    there.name.clear();
    grid.set(genus::Norn, 33, there);
    // Norn 31 is absent because its body data hands it to the attachment text below. At Norn 32
    // the hair sprite o is not mentioned, since the genes there use Head alone. Norn 33 has both
    // problems and gets one string, with the missing parts first.
    EXPECT_EQ(missingSpriteWarnings(slots, inventory, grid),
              (Texts{"Only .s16 sprites at Norn 1E (30) for: head. Those body parts keep pointing at Norn 1E (30), "
                     "which holds Zoë & Spots on this machine: the creature will use that breed's parts.",
                     "Only .s16 sprites at Norn 20 (32) for: head. Those body parts keep pointing at Norn 20 (32), "
                     "which holds no breed on this machine: they will use fallback artwork.",
                     "Missing sprites at Norn 21 (33): left foot, right thigh, right shin and right foot. Those body "
                     "parts will use fallback artwork. Only .s16 sprites at Norn 21 (33) for: head. Those body parts "
                     "keep pointing at Norn 21 (33), which holds another breed on this machine: the creature will use "
                     "that breed's parts."}));
    // The .s16 file does not count as a sprite here either, so Legs at Norn 31 has attachments
    // only.
    EXPECT_EQ(attachmentsWithoutSpritesWarnings(slots, inventory),
              Texts{"This package has attachments but no sprites for Legs at Norn 1F (31). Those body parts will use "
                    "the breed already in that slot."});
}

TEST(PackageWarnings, AttachmentsAndSpritesOfEachRegion) {
    // Norn 30: body data for legs and arms, sprites for arms (i, j) only.
    const SlotInventory inventory =
        inventoryOf({"c001e.att", "i001e.att", "i001e.c16", "j001e.c16", "a001f.c16", "b001g.c16", "b001g.att"});
    const std::vector<PackageSourceSlot> slots = {
        {genus::Norn, 30, 4, {region::Legs, region::Arms, region::Tail}},
        {genus::Norn, 31, 2, {region::Head}},  // sprites without any body data: no attachment text
        {genus::Norn, 32, 0, {}},              // known from files only: never warned about
        {genus::Norn, 33, 3, {region::Legs}},  // no files at all
    };
    // Legs have body data but no sprite. Arms have both, and Tail has neither, so those two are
    // not named.
    EXPECT_EQ(attachmentsWithoutSpritesWarnings(slots, inventory),
              Texts{"This package has attachments but no sprites for Legs at Norn 1E (30). Those body parts will use "
                    "the breed already in that slot."});
    // Arms are parts i to l: i and j are present, which leaves k and l. Legs, having no sprites at
    // all, are covered by the text above.
    EXPECT_EQ(missingSpriteWarnings(slots, inventory, SlotGrid{}),
              Texts{"Missing sprites at Norn 1E (30): right humerus and right radius. Those body parts will use "
                    "fallback artwork."});
    // Part j has a sprite but no body data. Parts k and l have no sprite to place, so they are not
    // listed.
    EXPECT_EQ(missingAttachmentWarnings(slots, inventory),
              Texts{"Missing attachment points for left radius at Norn 1E (30). Placement may be incorrect."});
    // None of these slots is official, so their files give no text.
    EXPECT_EQ(officialSlotFileWarnings(slots, inventory), Texts{});

    // Two regions have body data alone and share one sentence. Arms drop out through the sprite
    // i001e.c16.
    const SlotInventory twoRegions = inventoryOf({"c001e.att", "i001e.att", "a001e.att", "i001e.c16"});
    EXPECT_EQ(attachmentsWithoutSpritesWarnings({{genus::Norn, 30, 3, {region::Head, region::Legs, region::Arms}}},
                                                twoRegions),
              Texts{"This package has attachments but no sprites for Head and Legs at Norn 1E (30). Those body parts "
                    "will use the breed already in that slot."});
}

TEST(PackageWarnings, OfficialSlots) {
    const SlotInventory inventory = inventoryOf({"a00a.c16", "a00b.c16", "b00b.att", "over_c00b.c16", "a10a.s16"});
    const std::vector<PackageSourceSlot> slots = {
        {genus::Norn, 1, 2, {region::Head}},
        {genus::Norn, 0, 1, {region::Head}},
        {genus::Norn, 2, 1, {region::Body}},
        {genus::Grendel, 0, 0, {}},
    };
    // Norn 1 has three files: a00b, b00b.att and over_c00b, whose prefix does not keep it from
    // being counted. Norn 2 has no files and gets no text. The texts follow the order of the slot
    // list, not the slot numbers, so Norn 1 comes before Norn 0.
    EXPECT_EQ(officialSlotFileWarnings(slots, inventory),
              (Texts{"Norn B (1) is an official breed slot. These 3 files will be installed to a free slot instead "
                     "and may not display correctly.",
                     "Norn A (0) is an official breed slot. These 1 file will be installed to a free slot instead and "
                     "may not display correctly."}));
}

}  // namespace
}  // namespace qv
