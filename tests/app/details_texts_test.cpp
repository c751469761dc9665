/*
 * Builds small slot grids by hand and checks the strings, flags and slot keys that detailsTexts,
 * thirdPartySlots, reslotButtonLabel and nameKeySlot derive from them. The tests start from an
 * empty SlotGrid, fill the slots they need with breed() and grid.set(), then call the function and
 * compare. No window is created and no grid is shared, so the tests can run in any order.
 */
#include "app/mainwindow/details_texts.h"

#include <gtest/gtest.h>

#include "formats/breed_file_set.h"

namespace qv {
namespace {

// Fields other than state and name keep BreedInfo's defaults, so a test spells out just what its
// expectations depend on.
BreedInfo breed(BreedState state, const std::string& name = {}) {
    BreedInfo info;
    info.state = state;
    info.name = name;
    return info;
}

TEST(DetailsTexts, EmptySlotAndSelectionCount) {
    SlotGrid grid;
    // The count of 3 includes slot 26 itself, which leaves "+2 more". The label counts in rounds
    // of 26 letters: 26 = 1 * 26 + 0 gives "1A", 27 gives "1B", and 0 gives a bare "A".
    const DetailsTexts t = detailsTexts(grid, genus::Ettin, 26, 3);
    EXPECT_EQ(t.slot, "1A (26) (+2 more)");
    EXPECT_EQ(t.genus, "Ettin");
    EXPECT_EQ(t.type, "Available");
    EXPECT_EQ(t.status, "-");
    EXPECT_EQ(t.name, "");
    EXPECT_FALSE(t.nameEnabled);
    EXPECT_EQ(t.genome, "-");
    EXPECT_EQ(t.sprites, "-");
    EXPECT_EQ(t.agents, "-");
}

TEST(DetailsTexts, ThirdPartyBreedWithLinksFilesAndGenomes) {
    SlotGrid grid;
    // The hex escape ends at the "t" because that is no hex digit; a letter from a to f there
    // would be read as part of the escape. The lone "&" must come out undoubled.
    BreedInfo info = breed(BreedState::ThirdParty, "Sp\xC3\xA4tzle & Co");
    info.dsGenome = "norn.spot.gen";
    info.c3Genome = "norn.spot.gen";  // the same name in both games is listed once
    info.extraGenomes = {{"norn.spot.gen", "", true}, {"norn.spot2.gen", "", false}};
    // The expected slot text starts with the breed's own slot, without its genus, and continues
    // with these links in this order, each with its genus name.
    info.linkedSlots = {{genus::Norn, 27, true, false}, {genus::Grendel, 0, false, true}};
    // Two sprite bits and one entry in otherSpriteNames add up to the "3 files" expected below.
    info.files.sprites.set(spriteBit(0, 0, 0, 0));
    info.files.sprites.set(spriteBit(1, 2, 1, 2));
    info.files.otherSpriteNames = {"zz.c16"};
    info.files.bodyData.set(bodyDataBit(0, 0, 0));
    info.files.overlayNames = {"x.c16", "y.c16"};
    info.agentFiles = {{"spot.agents", "Spot Egg", true, true}};
    // The declared genus differs from the slot's Norn, which brings in the "genetically" suffix
    // and the tooltip.
    info.hasDeclaredGenus = true;
    info.declaredGenus = genus::Grendel;
    grid.set(genus::Norn, 26, info);

    const DetailsTexts t = detailsTexts(grid, genus::Norn, 26, 1);
    EXPECT_EQ(t.slot, "1A (26), Norn 1B (27), Grendel A (0)");
    EXPECT_EQ(t.genus, "Norn (genetically Grendel)");
    EXPECT_EQ(t.genusTooltip,
              "This breed uses artwork from Norn slots. Its genus in Creatures is Grendel, even after reslotting.");
    EXPECT_EQ(t.type, "Third-Party");
    EXPECT_EQ(t.status, "Agent and Breed Files");
    EXPECT_EQ(t.statusTooltip, "The agent and breed files are installed.");
    EXPECT_EQ(t.name, wxString::FromUTF8("Sp\xC3\xA4tzle & Co"));
    EXPECT_TRUE(t.nameEnabled);
    EXPECT_EQ(t.genome, "norn.spot.gen, norn.spot2.gen");
    EXPECT_EQ(t.genomeFull, "norn.spot.gen\nnorn.spot2.gen");
    EXPECT_EQ(t.sprites, "3 files");
    EXPECT_EQ(t.attachments, "1 file");
    EXPECT_EQ(t.overlays, "2 files");
    EXPECT_EQ(t.agents, "1 file");
}

TEST(DetailsTexts, InstallStatusAndOfficialName) {
    SlotGrid grid;
    // No name and no breed files, just an agent: this gives "Agent Only", and the genome falls
    // back to "-".
    BreedInfo agentOnly = breed(BreedState::ThirdParty);
    agentOnly.agentFiles = {{"egg.agents", "Egg Breed", true, true}};
    grid.set(genus::Geat, 1, agentOnly);
    // The mirror case has a name but no agent. It has no sprites either, so "Breed Files Only"
    // goes together with "0 files".
    grid.set(genus::Geat, 2, breed(BreedState::ThirdParty, "Bare"));
    BreedInfo official = breed(BreedState::Official, "Bruin");
    official.dsGenome = "norn.bruin.gen";
    grid.set(genus::Geat, 0, official);

    DetailsTexts t = detailsTexts(grid, genus::Geat, 1, 1);
    EXPECT_EQ(t.status, "Agent Only");
    EXPECT_EQ(t.statusTooltip, "Creatures will extract the breed files when you first use the egg.");
    EXPECT_EQ(t.name, "Egg Breed");  // the agent's name stands in for a missing one
    EXPECT_EQ(t.genome, "-");

    t = detailsTexts(grid, genus::Geat, 2, 1);
    EXPECT_EQ(t.status, "Breed Files Only");
    EXPECT_EQ(t.statusTooltip, "Breed files are installed without an agent.");
    EXPECT_EQ(t.sprites, "0 files");

    t = detailsTexts(grid, genus::Geat, 0, 1);
    EXPECT_EQ(t.type, "Official");
    EXPECT_EQ(t.status, "-");
    EXPECT_EQ(t.name, "Bruin");
    EXPECT_FALSE(t.nameEnabled);
    EXPECT_EQ(t.genus, "Geat");
    EXPECT_EQ(t.genusTooltip, "");
}

TEST(DetailsTexts, ReslotTargetsAndNameOwner) {
    SlotGrid grid;
    grid.set(genus::Norn, 30, breed(BreedState::ThirdParty));
    grid.set(genus::Norn, 31, breed(BreedState::Official));
    grid.set(genus::Norn, 33, breed(BreedState::ThirdParty));
    // The input is out of order on purpose: 31 is official and 32 is empty, so both drop out, and
    // the rest comes back ascending.
    EXPECT_EQ(thirdPartySlots(grid, genus::Norn, {33, 30, 31, 32}), (std::vector<int>{30, 33}));
    EXPECT_EQ(thirdPartySlots(grid, genus::Grendel, {30, 33}), std::vector<int>{});
    EXPECT_EQ(reslotButtonLabel(1), "Reslot...");
    EXPECT_EQ(reslotButtonLabel(2), "Reslot 2 Breeds...");

    // The name lives with the slot that carries the breed's agent.
    BreedInfo part = breed(BreedState::ThirdParty);
    // The owner is the second link, so taking the first link would give Norn 41 and fail.
    part.linkedSlots = {{genus::Norn, 41, false, false}, {genus::Grendel, 40, false, false}};
    grid.set(genus::Norn, 40, part);
    BreedInfo plain = breed(BreedState::ThirdParty);
    grid.set(genus::Norn, 41, plain);
    BreedInfo primary = breed(BreedState::ThirdParty);
    primary.isPrimarySlot = true;
    grid.set(genus::Grendel, 40, primary);
    EXPECT_EQ(nameKeySlot(grid, genus::Norn, 40), (SlotKey{genus::Grendel, 40}));
    EXPECT_EQ(nameKeySlot(grid, genus::Grendel, 40), (SlotKey{genus::Grendel, 40}));
    EXPECT_EQ(nameKeySlot(grid, genus::Norn, 41), (SlotKey{genus::Norn, 41}));  // no links
    // Changes the entry inside the grid, so the next lookup finds links but no primary slot and
    // falls back to the slot asked about.
    grid.at(genus::Grendel, 40)->isPrimarySlot = false;
    EXPECT_EQ(nameKeySlot(grid, genus::Norn, 40), (SlotKey{genus::Norn, 40}));  // no owner among them
}

}  // namespace
}  // namespace qv
