/*
 * Checks that backing up a breed copies its genomes, notes, sprites, body data, overlays and
 * agents from both games into one folder, with a subfolder per folder key. breedWithEverything
 * names the files and TwoGames puts most of them on disk, along with some that must be left out.
 * The tests compare the returned list with the expected paths, then fail each changing operation
 * in turn to show that the game folders stay as they were.
 */
#include "reslot/breed_backup.h"

#include <gtest/gtest.h>

#include "../records/rollback_support.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

const std::string Stamp = "2024-01-02_03-04-05";

BreedInfo breedWithEverything() {
    BreedInfo breed;
    breed.genus = genus::Norn;
    breed.slot = 0;
    breed.dsGenome = "a.gen";
    breed.c3Genome = "c.gen";
    breed.extraGenomes = {{"x.gen", "", true}, {"y.gen", "", false}, {"gone.gen", "", true}};
    breed.agentFiles = {
        {"egg.agents", "Egg", true, true}, {"c3egg.agents", "Egg", false, true}, {"missing.agents", "", true, true}};
    return breed;
}

// The order of the members matters: both game trees are built inside dir, and the directories are
// then taken from the trees. Members are destroyed in reverse, so the temporary folder goes last.
struct TwoGames {
    TempDir dir;
    GameTree ds{dir.path(), "Docking Station"};
    GameTree c3{dir.path(), "Creatures 3"};
    GameDirectories dsDirs = test::gameDirectoriesOf(ds);
    GameDirectories c3Dirs = test::gameDirectoriesOf(c3);
    fs::Path backup = dir / "backups" / Stamp;

    TwoGames() {
        ds.add("Genetics", "a.gen", "A");
        // The upper-case extension shows that the notes are found whatever their case and keep
        // their spelling in the backup.
        ds.add("Genetics", "a.GNO", "notes");
        ds.add("Genetics", "x.gen", "X");
        c3.add("Genetics", "c.gen", "C");
        c3.add("Genetics", "y.gen", "Y");
        // The first three belong to slot 0. a00b.c16 belongs to the next slot and must not appear
        // in the backup.
        ds.addBreedFiles({"a00a.c16", "b00a.c16", "a00a.att", "a00b.c16"});
        ds.add("Overlay Data", "over_a00a.c16");  // a stock overlay no record claims
        ds.add("Overlay Data", "over1_a00a.c16");
        c3.addBreedFiles({"A00A.C16"});
        ds.add("My Agents", "egg.agents");
        c3.add("My Agents", "c3egg.agents");
    }
};

TEST(BackUpBreedFiles, CopiesEveryFileOfTheBreedUnderItsFolderKey) {
    TwoGames g;
    std::vector<fs::Path> list;
    BackupPolicy policy{g.dir / "backups", true};
    ASSERT_TRUE(backUpBreedFiles(breedWithEverything(), g.dsDirs, &g.c3Dirs, g.backup, list, policy));
    std::vector<std::string> relative;
    // Paths are made relative to the backup folder so that the expected list does not depend on
    // where the temporary folder lies.
    for (const fs::Path& p : list) relative.push_back(p.lexically_relative(g.backup).string());
    const std::vector<std::string> expected = {
        "Genetics/a.gen",     "Genetics/a.GNO",       "C3_Genetics/c.gen",
        "Genetics/x.gen",     "C3_Genetics/y.gen",    "Images/a00a.c16",
        "Images/b00a.c16",    "Body Data/a00a.att",   "Overlay Data/over1_a00a.c16",
        "C3_Images/A00A.C16", "My Agents/egg.agents", "C3_My Agents/c3egg.agents"};
    std::vector<std::string> sortedActual = relative, sortedExpected = expected;
    // Breed files come in listing order within a folder.
    std::sort(sortedActual.begin(), sortedActual.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedActual, sortedExpected);
    // The genomes do have a fixed order: the DS genome with its notes, the C3 genome, then the
    // extra genomes.
    EXPECT_EQ(std::vector<std::string>(relative.begin(), relative.begin() + 5),
              std::vector<std::string>(expected.begin(), expected.begin() + 5));
    EXPECT_EQ(relative.back(), expected.back());
    EXPECT_EQ(readBytes(g.backup / "Genetics" / "a.GNO"), "notes");

    // Without a C3 set only the DS files are copied.
    std::vector<fs::Path> dsOnly;
    ASSERT_TRUE(backUpBreedFiles(breedWithEverything(), g.dsDirs, nullptr, g.dir / "b2", dsOnly, policy));
    for (const fs::Path& p : dsOnly) EXPECT_FALSE(p.parent_path().filename().string().starts_with("C3_")) << p;
}

TEST(BackUpBreedFiles, EmptyDestinationOrEmptyBreed) {
    TwoGames g;
    std::vector<fs::Path> list;
    BackupPolicy policy{g.dir / "backups", false};
    // An empty destination is a success with nothing copied.
    EXPECT_TRUE(backUpBreedFiles(breedWithEverything(), g.dsDirs, &g.c3Dirs, {}, list, policy));
    EXPECT_TRUE(list.empty());
    BreedInfo empty;
    // Neither game has files for slot 9 and no genome or agent is set, so nothing is listed. The
    // destination folder is made all the same.
    empty.slot = 9;
    EXPECT_TRUE(backUpBreedFiles(empty, g.dsDirs, &g.c3Dirs, g.backup, list, policy));
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(sfs::is_directory(g.backup));
}

TEST(BackUpBreedFiles, AnyFailureIsFalseAndNeverTouchesTheGame) {
    // Fails the first changing operation, then the second, and so on, with fresh game trees each
    // time. Once n exceeds the number of operations the fault does not fire, and the full backup
    // of 12 files must succeed.
    for (unsigned n = 1;; ++n) {
        TwoGames g;
        test::TreeSnapshot dsBefore = test::snapshotTree(g.ds.root()), c3Before = test::snapshotTree(g.c3.root());
        std::vector<fs::Path> list;
        bool ok;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            ok = backUpBreedFiles(breedWithEverything(), g.dsDirs, &g.c3Dirs, g.backup, list,
                                  BackupPolicy{g.dir / "backups", true});
            if (!fs::FaultInjection::fired()) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(list.size(), 12u);
                break;
            }
        }
        EXPECT_FALSE(ok) << n;
        // Even after a failure the list may only name copies that are really there, since a later
        // restore relies on it.
        for (const fs::Path& p : list) EXPECT_TRUE(sfs::exists(p)) << n << " " << p;
        EXPECT_EQ(test::diffSnapshots(dsBefore, test::snapshotTree(g.ds.root())), std::vector<std::string>{}) << n;
        EXPECT_EQ(test::diffSnapshots(c3Before, test::snapshotTree(g.c3.root())), std::vector<std::string>{}) << n;
    }

    // A breed-file folder that cannot be listed fails the backup.
    TwoGames g;
    // An ordinary file in place of the folder makes listing it fail. That must not pass for a
    // folder without breed files, or the backup would be reported complete without them.
    sfs::remove_all(g.ds.bodyData());
    writeBytes(g.ds.bodyData(), "not a folder");
    std::vector<fs::Path> list;
    EXPECT_FALSE(backUpBreedFiles(breedWithEverything(), g.dsDirs, &g.c3Dirs, g.backup, list,
                                  BackupPolicy{g.dir / "backups", true}));
}
}  // namespace
}  // namespace qv
