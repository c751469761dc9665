#include "plan/first_assignment.h"

#include <gtest/gtest.h>

#include "records/install_manifest.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;

SlotInventory inventoryOf(std::initializer_list<const char*> names) {
    SlotInventory inventory;
    for (const char* name : names) addToSlotInventory(inventory, name);
    return inventory;
}

void putBreed(SlotGrid& grid, Genus genus, std::uint8_t slot, BreedState state = BreedState::ThirdParty) {
    BreedInfo info;
    info.genus = genus;
    info.slot = slot;
    info.state = state;
    grid.set(genus, slot, info);
}

std::vector<SlotKey> targetsOf(const ArchiveSlotAssignment& a) {
    std::vector<SlotKey> out;
    for (const GenusSlotMapping& m : a.mappings) out.push_back(m.target());
    return out;
}

// Norn 12 (m) brings a head, Norn 30 (1e) legs; Norn 40 (28) is only named by the genome.
const SlotInventory kPackage = inventoryOf({"a00m.c16", "c001e.c16", "c001e.att"});
const std::vector<PackageSourceSlot> kSlots = {
    {genus::Norn, 40, 6, {region::Arms}},
    {genus::Norn, 12, 3, {region::Head, region::Body}},
    {genus::Norn, 30, 2, {region::Legs}},
};

TEST(FirstSlotAssignment, FileSlotsKeepTheirSlotOrTakeTheLowestFreeOne) {
    SlotGrid grid;
    for (std::uint8_t s = 0; s < 15; ++s) putBreed(grid, genus::Norn, s, BreedState::Official);
    putBreed(grid, genus::Norn, 15);
    grid.referencedSlots = {{genus::Norn, 6}};

    const ArchiveSlotAssignment a = assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, {}, {});
    ASSERT_TRUE(a.ok) << a.message;
    EXPECT_EQ(a.fileSlotCount, 2u);
    EXPECT_EQ(a.sourceSlots, (std::vector<PackageSourceSlot>{kSlots[1], kSlots[2], kSlots[0]}));
    EXPECT_EQ(a.emptyReferencedSlots, (std::set<SlotKey>{{genus::Norn, 40}}));
    // Norn 12 is official, 6 is referenced by another breed and 15 is taken: 16; Norn 30 keeps its slot.
    ASSERT_EQ(targetsOf(a), (std::vector<SlotKey>{{genus::Norn, 16}, {genus::Norn, 30}}));
    EXPECT_EQ(a.mappings[0].regions, (std::set<BodyRegion>{region::Head}));
    EXPECT_EQ(a.mappings[1].regions, (std::set<BodyRegion>{region::Legs}));

    // Dropped onto a slot: the first file slot goes there when it is free or third-party, never
    // onto an official breed.
    putBreed(grid, genus::Grendel, 40);
    const ArchiveSlotAssignment dropped = assignArchiveSlots(kSlots, kPackage, grid, genus::Grendel, 40, {}, {});
    EXPECT_EQ(targetsOf(dropped), (std::vector<SlotKey>{{genus::Grendel, 40}, {genus::Norn, 30}}));
    const ArchiveSlotAssignment ontoOfficial = assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, 3, {}, {});
    EXPECT_EQ(targetsOf(ontoOfficial), (std::vector<SlotKey>{{genus::Norn, 16}, {genus::Norn, 30}}));

    // Referenced free slots are the last resort; with none left the proposal fails.
    for (std::uint8_t s = 16; s < SlotCount; ++s) putBreed(grid, genus::Norn, s);
    grid.clear(genus::Norn, 100);
    const ArchiveSlotAssignment tight = assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, {}, {});
    EXPECT_FALSE(tight.ok);
    EXPECT_EQ(tight.message, "Not enough available slots for all mappings.");
    EXPECT_TRUE(tight.mappings.empty());
    EXPECT_EQ(tight.fileSlotCount, 2u);
    grid.clear(genus::Norn, 6);
    EXPECT_EQ(targetsOf(assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, {}, {})),
              (std::vector<SlotKey>{{genus::Norn, 100}, {genus::Norn, 6}}));
}

TEST(FirstSlotAssignment, GenomeOnlyPackagesAndEmptyLists) {
    SlotGrid grid;
    putBreed(grid, genus::Norn, 41);
    // Norn 41 has files, but only for a region its genes do not use.
    const std::vector<PackageSourceSlot> slots = {{genus::Norn, 40, 2, {region::Head}},
                                                  {genus::Norn, 41, 1, {region::Tail}}};
    const ArchiveSlotAssignment a =
        assignArchiveSlots(slots, inventoryOf({"a0029.c16"}), grid, genus::Norn, -1, {}, {});
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(a.fileSlotCount, 0u);
    EXPECT_EQ(a.emptyReferencedSlots, (std::set<SlotKey>{{genus::Norn, 40}}));
    ASSERT_EQ(a.mappings.size(), 1u);
    EXPECT_EQ(a.mappings[0], (GenusSlotMapping{genus::Norn, 40, genus::Norn, 40, std::set<BodyRegion>{}}));

    const ArchiveSlotAssignment none = assignArchiveSlots({}, {}, grid, genus::Norn, -1, {}, {});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.message, "No breed slots detected in this archive.");
}

TEST(FirstSlotAssignment, ReusesTheTargetsOfAnEarlierInstallOfTheSameFile) {
    TempDir tmp;
    const auto record = [&](Genus g, std::uint8_t s, std::string source, std::vector<GenusSlotMapping> mappings) {
        InstallManifest m;
        m.loaded = true;
        m.source = std::move(source);
        m.mappings = std::move(mappings);
        ASSERT_TRUE(writeManifest(m, tmp.path(), g, s));
    };
    record(genus::Norn, 60, "/old/other.zip + /Downloads/Breed.AGENTS",
           {{genus::Norn, 12, genus::Norn, 60, {}}, {genus::Norn, 30, genus::Norn, 1, {}}});
    record(genus::Norn, 62, "/x/breed.agents.bak",
           {{genus::Norn, 12, genus::Norn, 70, {}}, {genus::Norn, 30, genus::Norn, 71, {}}});
    SlotGrid grid;
    putBreed(grid, genus::Norn, 60);

    // Norn 1 is official and is not taken over: Norn 30 keeps its own slot.
    const ArchiveSlotAssignment a =
        assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, tmp / "new" / "breed.agents", tmp.path());
    ASSERT_TRUE(a.ok);
    EXPECT_EQ(targetsOf(a), (std::vector<SlotKey>{{genus::Norn, 60}, {genus::Norn, 30}}));
    EXPECT_EQ(a.reusedOccupiedTargets, (std::set<SlotKey>{{genus::Norn, 60}}));
    // Where the package stands installed: every target its records name, taken over or not.
    EXPECT_EQ(a.existingInstallSlots, (std::set<SlotKey>{{genus::Norn, 1}, {genus::Norn, 60}}));

    // A target already given to an earlier source slot is not taken twice.
    record(genus::Norn, 60, "breed.agents",
           {{genus::Norn, 12, genus::Norn, 61, {}}, {genus::Norn, 30, genus::Norn, 61, {}}});
    const ArchiveSlotAssignment b =
        assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, tmp / "breed.agents", tmp.path());
    EXPECT_EQ(targetsOf(b), (std::vector<SlotKey>{{genus::Norn, 61}, {genus::Norn, 30}}));
    EXPECT_TRUE(b.reusedOccupiedTargets.empty());
    EXPECT_EQ(b.existingInstallSlots, (std::set<SlotKey>{{genus::Norn, 61}}));

    // Without a record root or a package file name nothing is reused.
    EXPECT_EQ(targetsOf(assignArchiveSlots(kSlots, kPackage, grid, genus::Norn, -1, tmp / "breed.agents", {})),
              (std::vector<SlotKey>{{genus::Norn, 12}, {genus::Norn, 30}}));
}

}  // namespace
}  // namespace qv
