/*
 * Checks what a planned breed deletion reports before anything is removed. The test builds a game
 * folder, adds further files to the breed's stored install record, and puts a second breed in the
 * grid that draws on the linked slot. The plan is then compared with all three sources: the record
 * says what was installed, the disk says what is still there and unchanged, and the grid says who
 * else uses the artwork.
 */
#include <gtest/gtest.h>

#include "reslot/breed_reslotter.h"
#include "reslot/delete_fixture.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::DeleteGame;
using test::TempDir;

TEST(PlanDelete, ListsLinkedSlotsArtworkUsersAndTheRecordsFurtherFiles) {
    TempDir dir;
    DeleteGame game(dir.path());
    InstallManifest record = readManifest(game.backup.folder, 0, test::BreedSlot);
    std::string wornGenome = test::genomeWithGenes({{0, 10, 0}});
    game.ds.add("Genetics", "extra.gen", wornGenome);
    game.ds.add("Sounds", "mybreed.wav", "sound");
    game.ds.add("Sounds", "changed.wav", "changed");
    // This differs from the content recorded below, so the linked slot has to come back as changed
    // since the install.
    game.ds.add("Images", "a00c9.c16", "edited since");
    // Each tuple is what the record claims, while the adds above are what the disk holds. Two
    // entries match, changed.wav differs, and gone.wav was never written to disk, so it must not
    // show up among the extras.
    for (auto [key, name, content] : {std::tuple{"Genetics", "extra.gen", wornGenome},
                                      std::tuple{"Sounds", "mybreed.wav", std::string("sound")},
                                      std::tuple{"Sounds", "changed.wav", std::string("as installed")},
                                      std::tuple{"Sounds", "gone.wav", std::string("x")},
                                      std::tuple{"Images", "a00c9.c16", std::string("linked sprite")},
                                      std::tuple{"Images", "mybreed_egg.c16", std::string("egg glyph")}})
        record.files.push_back(test::recordedFile(key, name, content));
    // The plan is given only the backup folder, so the extended record has to be on disk before
    // planDelete runs.
    game.writeRecord(0, test::BreedSlot, record);
    BreedInfo wearer;
    wearer.state = BreedState::ThirdParty;
    wearer.appearanceGenes.push_back({0, 0, test::LinkedSlotC9, 0});
    game.grid.set(2, 7, wearer);

    DeletePlan plan =
        BreedReslotter::planDelete(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup.folder, game.grid);
    EXPECT_TRUE(plan.recordFound);
    ASSERT_EQ(plan.linkedSlots.size(), 1u);
    EXPECT_EQ(plan.linkedSlots[0].slot, test::LinkedSlotC9);
    EXPECT_TRUE(plan.linkedSlots[0].changedSinceInstall);
    EXPECT_FALSE(plan.linkedSlots[0].inferred);
    EXPECT_EQ(plan.artworkUsers,
              (std::vector<ArtworkUser>{{2, 7, "", {{0, test::LinkedSlotC9}}}}));
    // The egg glyph goes with the agent, the overwritten catalogue is not the install's; the genome
    // wearing another slot's art is offered.
    std::vector<std::pair<std::string, bool>> extras;
    for (const UninstallExtra& e : plan.extras) extras.emplace_back(e.fileName, e.changedSinceInstall);
    EXPECT_EQ(extras, (std::vector<std::pair<std::string, bool>>{
                          {"extra.gen", false}, {"mybreed.wav", false},
                          {"changed.wav", true}}));

    // An empty slot gives an empty plan.
    DeletePlan none = BreedReslotter::planDelete(0, 99, game.dsDirs, &game.c3Dirs, game.backup.folder, game.grid);
    EXPECT_FALSE(none.recordFound);
    EXPECT_TRUE(none.extras.empty() && none.linkedSlots.empty() && none.artworkUsers.empty());
}

}  // namespace
}  // namespace qv
