/*
 * Checks the steps that turn parsed agents and file indexes into grid records: placing agents,
 * adding slots known from body-part files, linking slots through artwork and naming group members.
 * Small helpers build the inputs in memory, a test runs one step on a fresh SlotGrid, and the
 * records are then read back from it. Lists are compared as vectors, so their order is part of
 * what is checked.
 */
#include "scan/agent_placement.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr SlotKey N(std::uint8_t slot) { return {genus::Norn, slot}; }

AgentParseTask agent(const std::string& path, bool inDS = true) {
    AgentParseTask task;
    task.agentFile = path;
    task.inDS = inDS;
    task.ok = true;
    return task;
}

// Takes the path from the task, so agentFile must be set before the references are built. The last
// flag tells a slot of the egg's own from one it merely borrows.
EggSlotRef egg(const AgentParseTask& a, std::string name, SlotKey key, bool own) {
    return {a.agentFile, std::move(name), key.first, key.second, own};
}

AppearanceGene gene(BodyRegion region, SlotKey key, std::uint64_t offset = 0) {
    return {offset, region, key.second, key.first};
}

BreedInfo thirdParty(SlotKey key, std::string name = {}) {
    BreedInfo info;
    info.genus = key.first;
    info.slot = key.second;
    info.state = BreedState::ThirdParty;
    info.name = std::move(name);
    return info;
}

TEST(PlaceAgentsTest, EggsCreateNameAndExtendSlots) {
    AppSettings settings;
    // Set before placing, so that slot 41 shows a stored name winning over the egg's name, while
    // slot 40 takes Lynx Egg.
    settings.setCustomName(genus::Norn, 41, "User name");

    AgentParseTask first = agent("/ds/My Agents/Lynx.agents");
    first.genes = {gene(0, N(40), 1), gene(1, N(40), 2), gene(0, N(41)), gene(2, {genus::Norn, 255})};
    first.hasGenus = true;
    first.genus = genus::Norn;
    first.breedFileSlots = {N(45)};
    first.eggRefs = {egg(first, "Lynx Egg", N(40), true), egg(first, "Lynx Egg", N(41), true),
                     egg(first, "Lynx Egg", N(42), false)};

    // Only the warning may come out of this task: its slot 46 must not reach agentSlots.
    AgentParseTask failed = agent("/ds/My Agents/bad.agents");
    failed.ok = false;
    failed.message = "Invalid PRAY file: missing header";
    failed.breedFileSlots = {N(46)};

    AgentParseTask second = agent("/c3/My Agents/Lynx.agents", false);
    second.truncated = true;
    second.message = "The archive ends in the middle of a block header";
    second.warnings = {"own warning"};
    // Region 0 of slot 40 already has a gene from the first agent, so offset 9 is dropped and only
    // region 3 with offset 10 is added.
    second.genes = {gene(0, N(40), 9), gene(3, N(40), 10)};
    // One egg names slot 40 both as its own and as borrowed; the result is a single entry with the
    // own flag set.
    second.eggRefs = {egg(second, "Other Egg", N(40), true), egg(second, "Other Egg", N(40), false)};

    SlotGrid grid;
    std::vector<std::string> warnings;
    DirectoryIndex primary, secondary;
    primary.records[slotKey(genus::Norn, 40)].sprites.set(spriteBit(0, 4, 0, 0));
    std::set<SlotKey> agentSlots;
    placeAgents({first, failed, second}, grid, warnings, primary, secondary, agentSlots, settings);

    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Failed to parse agent: /ds/My Agents/bad.agents (Invalid PRAY file: missing header)",
                            "Lynx.agents is incomplete (The archive ends in the middle of a block header). Some breed "
                            "slots may be missing from the scan.",
                            "own warning"}));
    EXPECT_EQ(agentSlots, (std::set<SlotKey>{N(45)}));
    EXPECT_EQ(grid.referencedSlots, (std::set<SlotKey>{N(40), N(41)}));

    const BreedInfo& own = *grid.at(genus::Norn, 40);
    EXPECT_EQ(own.name, "Lynx Egg");
    EXPECT_EQ(settings.displayName(genus::Norn, 40), "Lynx Egg");
    EXPECT_EQ(own.agentFiles, (std::vector<AgentFileEntry>{{"Lynx.agents", "Lynx Egg", true, true},
                                                           {"Lynx.agents", "Other Egg", false, true}}));
    EXPECT_EQ(own.appearanceGenes, (std::vector<AppearanceGene>{gene(0, N(40), 1), gene(1, N(40), 2),
                                                                gene(3, N(40), 10)}));
    EXPECT_TRUE(own.hasDeclaredGenus);
    EXPECT_TRUE(own.presentInDS);
    // A C3 agent names this slot, but the secondary index is empty: an agent alone does not make a
    // breed present in a game.
    EXPECT_FALSE(own.presentInC3);
    EXPECT_TRUE(own.files.sprites.test(spriteBit(0, 4, 0, 0)));

    EXPECT_EQ(grid.at(genus::Norn, 41)->name, "User name");
    const BreedInfo& borrowed = *grid.at(genus::Norn, 42);
    EXPECT_EQ(borrowed.name, "");
    EXPECT_FALSE(borrowed.hasDeclaredGenus);
    EXPECT_EQ(borrowed.agentFiles, (std::vector<AgentFileEntry>{{"Lynx.agents", "Lynx Egg", true, false}}));
    EXPECT_EQ(settings.displayName(genus::Norn, 42), "");
}

TEST(SpriteOnlySlotsTest, CustomSlotsWithBodyPartFilesGetARecord) {
    DirectoryIndex primary, secondary;
    // Slot 50 has a sprite in one index and body data in the other, and must end as one record
    // holding both.
    primary.records[slotKey(genus::Norn, 50)].sprites.set(spriteBit(0, 4, 0, 0));
    primary.records[slotKey(genus::Norn, 0)].sprites.set(spriteBit(0, 4, 0, 0));     // stock
    primary.records[slotKey(genus::Norn, 51)].overlayNames = {"over_a0451.c16"};      // overlays only
    primary.records[slotKey(genus::Norn, 52)].sprites.set(spriteBit(17, 4, 0, 0));   // part r
    secondary.records[slotKey(genus::Norn, 50)].bodyData.set(bodyDataBit(1, 4, 1));
    secondary.records[slotKey(genus::Ettin, 53)].bodyData.set(bodyDataBit(2, 4, 0));
    secondary.records[slotKey(genus::Norn, 54)].bodyData.set(bodyDataBit(2, 4, 0));

    SlotGrid grid;
    // Slot 54 is occupied beforehand, so its body data in the secondary index must not be merged
    // into the existing record.
    grid.set(genus::Norn, 54, thirdParty(N(54), "Taken"));
    AppSettings settings;
    settings.setCustomName(genus::Ettin, 53, "Desert Two");
    addSpriteOnlySlots(grid, primary, secondary, settings);

    const BreedInfo& both = *grid.at(genus::Norn, 50);
    EXPECT_TRUE(both.isPrimarySlot);
    EXPECT_TRUE(both.presentInDS && both.presentInC3);
    EXPECT_TRUE(both.files.sprites.test(spriteBit(0, 4, 0, 0)));
    EXPECT_TRUE(both.files.bodyData.test(bodyDataBit(1, 4, 1)));
    const BreedInfo& c3Only = *grid.at(genus::Ettin, 53);
    EXPECT_EQ(c3Only.name, "Desert Two");
    EXPECT_FALSE(c3Only.presentInDS);
    EXPECT_TRUE(c3Only.presentInC3);
    // Slot 0 is stock, 51 has an overlay alone and 52 a sprite of a part that does not count, so
    // these cells stay empty.
    for (std::uint8_t slot : {0, 51, 52}) EXPECT_FALSE(grid.at(genus::Norn, slot)) << int(slot);
    EXPECT_TRUE(grid.at(genus::Norn, 54)->files.bodyData.none());
}

// An agent with exactly one own slot is linked to those dependency slots that have a record, no
// genome and no own egg of another agent. For a.agents with own slot 60 that leaves 61 and 64: 62
// has a genome, 63 belongs to o.agents, 65 has no record, and 60 is not linked to itself.
TEST(ArtworkLinksTest, LinksTheOwnSlotToGenomeLessDependencySlots) {
    SlotGrid grid;
    grid.set(genus::Norn, 60, thirdParty(N(60)));
    grid.set(genus::Norn, 61, thirdParty(N(61)));
    BreedInfo withGenome = thirdParty(N(62));
    withGenome.c3Genome = "x.gen";
    grid.set(genus::Norn, 62, withGenome);
    BreedInfo otherEgg = thirdParty(N(63));
    otherEgg.agentFiles.push_back({"o.agents", "O", true, true});
    grid.set(genus::Norn, 63, otherEgg);
    BreedInfo linked = thirdParty(N(64));
    // Slot 64 starts with a one-way link; the artwork pass must add its own flag without clearing
    // the one set here, and give slot 60 the link back.
    linked.linkSlot(genus::Norn, 60, true, false);
    grid.set(genus::Norn, 64, linked);
    grid.set(genus::Norn, 70, thirdParty(N(70)));
    grid.set(genus::Norn, 71, thirdParty(N(71)));
    grid.set(genus::Norn, 72, thirdParty(N(72)));

    AgentParseTask a = agent("a.agents");
    a.eggRefs = {egg(a, "A", N(60), true), egg(a, "A", N(61), false)};
    a.dependencySlots = {N(60), N(61), N(62), N(63), N(64), N(65)};
    AgentParseTask twoOwn = agent("b.agents");
    // With two own slots there is no single slot to link 72 to, so this agent makes no links.
    twoOwn.eggRefs = {egg(twoOwn, "B", N(70), true), egg(twoOwn, "B", N(71), true)};
    twoOwn.dependencySlots = {N(72)};
    linkSlotsByArtwork(grid, {a, twoOwn});

    EXPECT_EQ(grid.at(genus::Norn, 60)->linkedSlots,
              (std::vector<LinkedSlot>{{genus::Norn, 61, false, true}, {genus::Norn, 64, false, true}}));
    EXPECT_EQ(grid.at(genus::Norn, 61)->linkedSlots, (std::vector<LinkedSlot>{{genus::Norn, 60, false, true}}));
    EXPECT_EQ(grid.at(genus::Norn, 64)->linkedSlots, (std::vector<LinkedSlot>{{genus::Norn, 60, true, true}}));
    for (std::uint8_t slot : {62, 63, 70, 71, 72}) EXPECT_TRUE(grid.at(genus::Norn, slot)->linkedSlots.empty());
}

// A member without a name takes the display name of the group's primary slot, which for slot 80
// falls back to its genome file, lynx.gen. A name already set is kept, as in slot 82, and slot 83,
// which has no record, is passed over.
TEST(GroupNamesTest, UnnamedMembersTakeThePrimarySlotsDisplayName) {
    SlotGrid grid;
    BreedInfo primary = thirdParty(N(80));
    primary.dsGenome = "lynx.gen";
    grid.set(genus::Norn, 80, primary);
    grid.set(genus::Norn, 81, thirdParty(N(81)));
    grid.set(genus::Norn, 82, thirdParty(N(82), "Own"));
    grid.set(genus::Norn, 90, thirdParty(N(90)));
    grid.set(genus::Norn, 91, thirdParty(N(91)));
    nameGroupMembers(grid, {{N(80), {N(81), N(82), N(83)}}, {N(90), {N(91)}}});
    EXPECT_EQ(grid.at(genus::Norn, 81)->name, "lynx.gen");
    EXPECT_EQ(grid.at(genus::Norn, 82)->name, "Own");
    EXPECT_EQ(grid.at(genus::Norn, 91)->name, "");
}

}  // namespace
}  // namespace qv
