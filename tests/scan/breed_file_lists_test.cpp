/*
 * Checks the functions that list the files, agents and egg galleries belonging to a breed, using
 * game folders and install manifests written to a temporary directory. The first two tests put a
 * manifest under the records folder and then ask for a listing by slot, so the slot given to
 * record decides what is found.
 */
#include "scan/breed_file_lists.h"

#include <gtest/gtest.h>

#include "records/install_manifest.h"
#include "../records/rollback_support.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::TempDir;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A failed ASSERT here leaves only this helper, so the calling test runs on and is still reported
// as failed.
void record(const fs::Path& root, SlotKey at, std::vector<InstalledFileRecord> files) {
    InstallManifest m;
    m.files = std::move(files);
    m.hasPrimary = true;
    m.primaryGenus = at.first;
    m.primarySlot = at.second;
    m.slots = {at};
    ASSERT_TRUE(writeManifest(m, root, at.first, at.second));
}

InstalledFileRecord recorded(std::string key, std::string name) {
    InstalledFileRecord f;
    f.folderKey = std::move(key);
    f.name = std::move(name);
    f.sha1 = std::string(40, 'a');
    return f;
}

TEST(ListBreedFiles, ListsFolderByFolderWithLabelsAndOnlyRecordedStockOverlays) {
    TempDir dir;
    GameTree ds(dir.path(), "Docking Station"), c3(dir.path(), "Creatures 3");
    GameDirectories dsDirs = test::gameDirectoriesOf(ds), c3Dirs = test::gameDirectoriesOf(c3);
    ds.addBreedFiles({"a00a.att", "a00a.c16", "a00b.c16"});
    ds.add("Overlay Data", "over_a00a.c16");
    ds.add("Overlay Data", "over_b00a.c16");
    c3.addBreedFiles({"b00a.s16"});
    fs::Path root = dir / "records";
    record(root, {genus::Norn, 0}, {recorded("Overlay Data", "over_a00a.c16")});
    // DS comes before C3, and a game's images before its body data and overlays. a00b.c16 belongs
    // to slot 1 and over_b00a.c16 is in no manifest, so neither is listed.
    EXPECT_EQ(listBreedFiles(dsDirs, &c3Dirs, {{genus::Norn, 0}}, root), (Pairs{{"a00a.c16", "DS/Images"},
                                                                                {"a00a.att", "DS/Body Data"},
                                                                                {"over_a00a.c16", "DS/Overlay Data"},
                                                                                {"b00a.s16", "C3/Images"}}));
    EXPECT_EQ(listBreedFiles(dsDirs, nullptr, {{genus::Norn, 0}}, {}),
              (Pairs{{"a00a.c16", "DS/Images"}, {"a00a.att", "DS/Body Data"}}));
    EXPECT_TRUE(listBreedFiles(dsDirs, &c3Dirs, {}, root).empty());
}

TEST(AgentFilesOfBreed, ListsEachArchiveOncePerGame) {
    TempDir dir;
    fs::Path root = dir / "records";
    BreedInfo breed;
    breed.agentFiles = {{"Egg.agents", "Egg", true, true}};
    SlotGrid grid;
    BreedInfo linked;
    linked.genus = genus::Norn;
    linked.slot = 5;
    // The first archive differs from Egg.agents in letter case alone and is also in DS, so it is a
    // duplicate; the second is kept because it is in the other game.
    linked.agentFiles = {{"egg.AGENTS", "Other", true, false}, {"egg.agents", "C3 egg", false, true}};
    grid.set(genus::Norn, 5, linked);
    // Of these records new.agent and c3.agent survive: EGG.AGENTS is already listed, read.me is no
    // agent and x.agents was recorded in Images. The C3_ prefix of the folder key marks the file
    // as the other game's.
    record(root, {genus::Norn, 6},
           {recorded("My Agents", "EGG.AGENTS"), recorded("My Agents", "new.agent"), recorded("My Agents", "read.me"),
            recorded("Images", "x.agents"), recorded("C3_My Agents", "c3.agent")});
    std::vector<SlotKey> linkedSlots = {{genus::Norn, 5}, {genus::Norn, 6}, {genus::Norn, 7}};
    EXPECT_EQ(agentFilesOfBreed(breed, linkedSlots, grid, root),
              (std::vector<AgentFileEntry>{{"Egg.agents", "Egg", true, true},
                                           {"egg.agents", "C3 egg", false, true},
                                           {"new.agent", "", true, true},
                                           {"c3.agent", "", false, true}}));
    EXPECT_EQ(agentFilesOfBreed(breed, linkedSlots, grid, {}).size(), 2u);
}

TEST(AddEggFileNames, AddsGlyphsAndFourNamesPerGallery) {
    std::set<std::string> names;
    addEggFileNames(EggFiles{{"Glyph.C16"}, {"EggGal"}}, names);
    EXPECT_EQ(names, (std::set<std::string>{"glyph.c16", "egggal", "egggal.c16", "egggal.s16", "egggal.s32"}));
}

}  // namespace
}  // namespace qv
