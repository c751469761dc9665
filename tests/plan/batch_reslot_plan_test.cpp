#include "plan/batch_reslot_plan.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// A third-party breed with files of its own, whose genome uses the given slots.
void putBreed(SlotGrid& grid, Genus genus, std::uint8_t slot, std::vector<SlotKey> uses = {},
              BreedState state = BreedState::ThirdParty) {
    BreedInfo info;
    info.genus = genus;
    info.slot = slot;
    info.state = state;
    info.files.sprites.set(0);
    for (const auto& [g, s] : uses) info.linkSlot(g, s, false, false);
    grid.set(genus, slot, info);
}

// Leaves only the given slots of the genus free.
void fillAllBut(SlotGrid& grid, Genus genus, std::set<std::uint8_t> free) {
    for (int s = 0; s < SlotCount; ++s)
        if (!free.contains(static_cast<std::uint8_t>(s)) && !grid.at(genus, static_cast<std::uint8_t>(s)))
            putBreed(grid, genus, static_cast<std::uint8_t>(s));
}

GenusSlotMapping to(SlotKey from, Genus genus, std::uint8_t slot) { return {from.first, from.second, genus, slot, {}}; }

TEST(BatchReslotPlan, Refusals) {
    SlotGrid grid;
    putBreed(grid, genus::Norn, 1, {{genus::Norn, 2}}, BreedState::Official);
    putBreed(grid, genus::Norn, 2, {}, BreedState::Official);
    putBreed(grid, genus::Norn, 40, {{genus::Norn, 41}, {genus::Norn, 42}});
    putBreed(grid, genus::Norn, 41);
    putBreed(grid, genus::Norn, 42);
    fillAllBut(grid, genus::Grendel, {7, 8});

    struct Case {
        std::vector<std::uint8_t> selected;
        std::string message;
    } cases[] = {
        {{}, "No slots to reslot."},
        {{30, 31}, "No slots to reslot."},  // empty slots
        {{1, 2}, "No slots to reslot."},    // official breeds that use no custom slot
        {{40}, "Not enough available slots: 3 needed, 2 free."},
    };
    for (const Case& c : cases) {
        const BatchReslotPlan plan =
            planBatchReslot(grid, genus::Norn, c.selected, genus::Grendel, nullptr, nullptr, {});
        EXPECT_FALSE(plan.ok);
        EXPECT_EQ(plan.message, c.message);
        EXPECT_TRUE(plan.entries.empty());
    }
}

TEST(BatchReslotPlan, UnreferencedFreeSlotsFirstAndEverySlotOnce) {
    SlotGrid grid;
    // Norn 40 uses Ettin 30 and Norn 41; Norn 50 uses Norn 41 too and Norn 52.
    putBreed(grid, genus::Norn, 40, {{genus::Ettin, 30}, {genus::Norn, 41}});
    putBreed(grid, genus::Ettin, 30);
    putBreed(grid, genus::Norn, 41);
    putBreed(grid, genus::Norn, 50, {{genus::Norn, 41}, {genus::Norn, 52}});
    putBreed(grid, genus::Norn, 52);
    fillAllBut(grid, genus::Geat, {5, 9, 12, 20, 30});
    grid.referencedSlots = {{genus::Geat, 9}, {genus::Norn, 12}};

    // Norn 41 is moved with Norn 40, not as a breed of its own.
    const BatchReslotPlan plan =
        planBatchReslot(grid, genus::Norn, {40, 41, 50, 60}, genus::Geat, nullptr, nullptr, {});
    ASSERT_TRUE(plan.ok) << plan.message;
    EXPECT_EQ(plan.message, "");
    // Slots to move in (genus, slot) order: Norn 40, 41, 50, 52, Ettin 30 get 5, 12, 20, 30, 9.
    const std::vector<BatchReslotEntry> expected = {
        {40, {to({0, 40}, 3, 5), to({2, 30}, 3, 9), to({0, 41}, 3, 12)}},
        // Norn 41 already moves with Norn 40; Norn 50's reslot leaves it alone.
        {50, {to({0, 50}, 3, 20), to({0, 52}, 3, 30)}},
    };
    EXPECT_EQ(plan.entries, expected);
    EXPECT_EQ(plan.referencedTargets, (std::set<SlotKey>{{genus::Geat, 9}}));
}

}  // namespace
}  // namespace qv
