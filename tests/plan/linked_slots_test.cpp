/*
 * Tests which slots belong together with a breed, and how the contents of agent files are
 * summarized by slot. The first test combines four sources: the slots linked to the breed, the
 * files the grid knows, the FILE blocks of agents, and install records that say who owns a slot.
 * The second test checks that a record of files already read carries over between calls.
 */
#include "plan/linked_slots.h"

#include <gtest/gtest.h>

#include "records/install_manifest.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;

// One sprite bit is enough to make the grid count the slot as having files. Without it, files can
// come from agents alone.
BreedInfo breedAt(Genus genus, std::uint8_t slot, bool withFiles, BreedState state = BreedState::ThirdParty) {
    BreedInfo info;
    info.genus = genus;
    info.slot = slot;
    info.state = state;
    if (withFiles) info.files.sprites.set(0);
    return info;
}

// Ownership follows from the file names: "a002d.c16" ends in hexadecimal 2d, so the record claims
// Norn 45 whatever slot it is stored under. The return type must stay void, because ASSERT_TRUE
// leaves the function without a value.
void recordFiles(const fs::Path& root, std::uint8_t slot, std::initializer_list<const char*> names) {
    InstallManifest m;
    m.loaded = true;
    m.source = "x.agents";
    for (const char* name : names) m.files.push_back({"Images", name, "", false, "", "", ""});
    ASSERT_TRUE(writeManifest(m, root, genus::Norn, slot));
}

TEST(LinkedSlots, ReferencedSlotsWithFilesThatNoOtherInstallOwns) {
    TempDir tmp;
    GameDirectories ds;
    ds.resourceFiles = tmp / "My Agents";
    ds.images = tmp / "Images";
    test::writeBytes(ds.resourceFiles / "breed.agents", test::PrayBuilder().block("FILE", "a002a.c16", "x").str());
    test::writeBytes(ds.resourceFiles / "other.agents", test::PrayBuilder().block("FILE", "a0030.c16", "x").str());
    const fs::Path records = tmp / "backup";
    recordFiles(records, 40, {"a0029.c16"});               // the breed's own install: Norn 41
    recordFiles(records, 50, {"a002d.c16", "a002e.c16"});  // another install still holds Norn 45 and 46

    SlotGrid grid;
    BreedInfo breed = breedAt(genus::Norn, 40, true);
    // The second agent name leads out of the agent folder and must add nothing to the result.
    breed.agentFiles = {{"breed.agents", "Breed", true, true}, {"../escape.agents", "", true, false}};
    // The order matters, since the lines below address links by index: 44 is number 4 and 46 is
    // number 6. The repeated 41 must still appear once in the result.
    for (std::uint8_t s : {3, 41, 42, 43, 44, 45, 46, 48, 41}) breed.linkSlot(genus::Norn, s, false, false);
    breed.linkedSlots[6].byInstallRecord = true;  // Norn 46: claimed by the breed's own install
    breed.linkedSlots[4].byInstallRecord = true;  // Norn 44: claimed, but empty in the grid
    grid.set(genus::Norn, 40, breed);
    grid.set(genus::Norn, 3, breedAt(genus::Norn, 3, true, BreedState::Official));
    BreedInfo slot41 = breedAt(genus::Norn, 41, true);
    // This agent carries a0030.c16, which is Norn 48. The breed itself does not list it, so 48 is
    // found through the agents of the linked slot 41.
    slot41.agentFiles = {{"other.agents", "", true, false}, {"other.agents", "", false, false}};
    grid.set(genus::Norn, 41, slot41);
    for (std::uint8_t s : {42, 43, 48})
        grid.set(genus::Norn, s, breedAt(genus::Norn, s, false));  // files only in agents
    for (std::uint8_t s : {45, 46}) grid.set(genus::Norn, s, breedAt(genus::Norn, s, true));

    // Norn 3 is official, 43 has files neither in the grid nor in an agent, and 44 is empty in the
    // grid despite its claim. Norn 45 belongs to the install recorded at 50; so does 46, but the
    // breed's own claim keeps it. Norn 42 counts through breed.agents.
    const std::vector<SlotKey> expected = {{0, 40}, {0, 41}, {0, 42}, {0, 46}, {0, 48}};
    EXPECT_EQ(linkedSlotsOfBreed(breed, grid, &ds, nullptr, records, nullptr), expected);
    // Ownership worked out beforehand has to give the same answer as passing no index.
    const SlotOwnership index = recordSlotOwnership(records, ds, nullptr);
    EXPECT_EQ(linkedSlotsOfBreed(breed, grid, &ds, nullptr, records, &index), expected);
    // Without folders, agent files and install records are not consulted.
    EXPECT_EQ(linkedSlotsOfBreed(breed, grid, nullptr, nullptr, records, nullptr),
              (std::vector<SlotKey>{{0, 40}, {0, 41}, {0, 45}, {0, 46}}));

    // A breed with no record of its own is covered by the first install that claims its slot.
    BreedInfo covered = breedAt(genus::Norn, 45, true);
    covered.linkSlot(genus::Norn, 46, false, false);
    // The record at 50 names files of both 45 and 46, so here it counts as this breed's own
    // install, where it kept 45 away from the breed at 40.
    EXPECT_EQ(linkedSlotsOfBreed(covered, grid, &ds, nullptr, records, &index),
              (std::vector<SlotKey>{{0, 45}, {0, 46}}));

    // An official breed whose genome names official slots only moves nothing.
    BreedInfo official = breedAt(genus::Norn, 3, true, BreedState::Official);
    official.linkSlot(genus::Norn, 4, false, false);
    grid.set(genus::Norn, 4, breedAt(genus::Norn, 4, true, BreedState::Official));
    EXPECT_TRUE(linkedSlotsOfBreed(official, grid, &ds, nullptr, records, &index).empty());
}

TEST(LinkedSlots, AgentSummaryReadsEachFileOnceAndOnlyInItsGame) {
    TempDir tmp;
    GameDirectories ds, c3;
    ds.resourceFiles = tmp / "DS";
    c3.resourceFiles = tmp / "C3";
    test::writeBytes(ds.resourceFiles / "a.agents",
                     test::PrayBuilder().block("FILE", "a0030.c16", "x").block("FILE", "notes.txt", "x").str());
    test::writeBytes(c3.resourceFiles / "a.agents", test::PrayBuilder().block("FILE", "b0031.att", "x").str());
    test::writeBytes(ds.resourceFiles / "bad.agents", "PRAX");
    // The third field selects the folder: true reads from the first one passed below, false from
    // the second. The last two entries, a malformed and a missing file, must add nothing.
    const std::vector<AgentFileEntry> agents = {{"a.agents", "", true, false},
                                                {"a.agents", "", true, false},
                                                {"a.agents", "", false, false},
                                                {"bad.agents", "", true, false},
                                                {"missing.agents", "", true, false}};

    SlotInventory inventory;
    AgentFilesRead read;
    summarizeAgentFiles(agents, &ds, nullptr, read, inventory);
    // Hexadecimal 30 is slot 48. The file count is 1 although the agent is listed twice, and
    // notes.txt names no slot. The entry for the other game is passed over while its folder is
    // null, but must not be marked as read, or the next call would never add Norn 49.
    EXPECT_EQ(inventory, (SlotInventory{{{0, 48}, {{region::Head}, {}, 1, {'a'}, {}}}}));
    summarizeAgentFiles(agents, &ds, &c3, read, inventory);  // the DS files were read already
    EXPECT_EQ(inventory, (SlotInventory{{{0, 48}, {{region::Head}, {}, 1, {'a'}, {}}},
                                        {{0, 49}, {{}, {region::Body}, 1, {}, {'b'}}}}));
}

}  // namespace
}  // namespace qv
