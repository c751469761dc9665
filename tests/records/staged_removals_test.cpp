/*
 * Follows the removal of files in two steps that can still be undone. stageRemoval renames a file
 * aside in its own folder and adds it to a StagedRemovals list; after that either
 * commitStagedRemovals deletes the staged files or rollBackStagedRemovals renames them back. Both
 * endings empty the list, so what stayed behind is known only from the warnings or from the list
 * of failed entries, which reportUnrestoredRemovals turns into messages. The last test joins
 * staging and rollback with the breed backups and fails one changing call after another.
 */
#include "records/staged_removals.h"

#include <gtest/gtest.h>

#include "records/operation_result.h"
#include "records/undo_folder.h"
#include "reslot/breed_backup.h"
#include "rollback_support.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

// The library's own text for the injected error, since the wording differs between platforms.
std::string ioText() { return std::make_error_code(std::errc::io_error).message(); }

TEST(StageRemoval, MovesAsideBesideTakenNamesAndReportsAbsence) {
    TempDir dir;
    writeBytes(dir / "Images" / "a00a.c16", "a");
    // The plain staged name is taken, so the removal has to move on to the suffix -2 and leave
    // this file alone.
    writeBytes(dir / "Images" / "a00a.c16.qvn-removing", "older");
    StagedRemovals list;
    std::string error;
    // A file that is already gone is an outcome of its own, not a failure, and adds nothing to the
    // list.
    EXPECT_EQ(stageRemoval(list, dir / "Images" / "gone.c16", "Images", error), StageOutcome::Absent);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(stageRemoval(list, dir / "Images" / "a00a.c16", "Images", error), StageOutcome::Staged);
    EXPECT_EQ(list,
              (StagedRemovals{{dir / "Images" / "a00a.c16", dir / "Images" / "a00a.c16.qvn-removing-2", "Images"}}));
    EXPECT_EQ(readBytes(dir / "Images" / "a00a.c16.qvn-removing"), "older");
    EXPECT_EQ(readBytes(dir / "Images" / "a00a.c16.qvn-removing-2"), "a");

    // The staged name is taken between the look and the rename: the next number is used instead.
    writeBytes(dir / "Images" / "c00a.c16", "c");
    writeBytes(dir / "Images" / "c00a.c16.qvn-removing", "user's");
    {
        // The failed look makes the taken name seem free, so the rename has to refuse to overwrite
        // and the search goes on with -2.
        const auto unseen =  // the look at the staged name
            fs::ScopedFault::failAt(fs::Op::Status, dir / "Images" / "c00a.c16.qvn-removing", std::errc::io_error);
        ASSERT_EQ(stageRemoval(list, dir / "Images" / "c00a.c16", "Images", error), StageOutcome::Staged);
        EXPECT_TRUE(fs::FaultInjection::fired());
    }
    EXPECT_EQ(list.back().stagedPath, dir / "Images" / "c00a.c16.qvn-removing-2");
    EXPECT_EQ(readBytes(dir / "Images" / "c00a.c16.qvn-removing"), "user's");
    // Leaves only the a00a.c16 entry, which the size check at the end counts on.
    list.pop_back();

    writeBytes(dir / "Images" / "b00a.c16", "b");
    // Whether the first look or the first rename fails, the file must keep its name and the list
    // must not grow, or a later commit or rollback would act on a file that was never moved.
    for (fs::Op op : {fs::Op::Status, fs::Op::Rename}) {
        const auto fault = fs::ScopedFault::failNth(op, 1, std::errc::io_error);
        EXPECT_EQ(stageRemoval(list, dir / "Images" / "b00a.c16", "Images", error), StageOutcome::Failed);
        EXPECT_EQ(error, ioText());
    }
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(readBytes(dir / "Images" / "b00a.c16"), "b");
}

TEST(CommitStagedRemovals, DeletesAndWarnsOnlyAboutFilesThatRemain) {
    TempDir dir;
    for (const char* n : {"a00a.c16", "b00a.c16", "c00a.c16"}) writeBytes(dir / "Images" / n, n);
    StagedRemovals list;
    std::string error;
    for (const char* n : {"a00a.c16", "b00a.c16", "c00a.c16"}) stageRemoval(list, dir / "Images" / n, "Images", error);
    sfs::remove(dir / "Images" / "c00a.c16.qvn-removing");  // vanished on its own: nothing to warn about
    std::vector<std::string> warnings;
    {
        // Only the delete of b00a.c16 fails; the files around it must still be dealt with.
        const auto fault =
            fs::ScopedFault::failAt(fs::Op::Remove, dir / "Images" / "b00a.c16.qvn-removing", std::errc::io_error);
        commitStagedRemovals(list, warnings);
    }
    // The entry that could not be deleted is dropped too, so the warning is the only trace of it.
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(warnings, std::vector<std::string>{"b00a.c16 could not be deleted (" + ioText() +
                                                 "). It remains at Images as b00a.c16.qvn-removing."});
    EXPECT_FALSE(sfs::exists(dir / "Images" / "a00a.c16.qvn-removing"));
    EXPECT_TRUE(sfs::exists(dir / "Images" / "b00a.c16.qvn-removing"));

    // Committing the emptied list again does nothing, and the one earlier warning is not repeated.
    commitStagedRemovals(list, warnings);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(RollBackStagedRemovals, MovesBackLastFirstAndNeverOverAReappearedFile) {
    TempDir dir;
    writeBytes(dir / "a.c16", "A");
    writeBytes(dir / "b.c16", "B");
    writeBytes(dir / "c.c16", "C");
    StagedRemovals list, failed;
    std::string error;
    // Staged in the order a, b, c, so the rollback works through c, b, a.
    for (const char* n : {"a.c16", "b.c16", "c.c16"}) stageRemoval(list, dir / n, "C3_Images", error);
    writeBytes(dir / "c.c16", "user's");  // something new under the old name
    {
        // b.c16 is the target of the move back, so the fault leaves the file under its staged
        // name.
        const auto fault = fs::ScopedFault::failAt(fs::Op::Rename, dir / "b.c16", std::errc::io_error);
        rollBackStagedRemovals(list, &failed);
        EXPECT_EQ(fs::FaultInjection::firedAtMutation(), 2u);  // b is the second moved back
    }
    EXPECT_TRUE(list.empty());
    // The failed entries stand in rollback order, c before b. The failure at b does not stop a.c16
    // from being restored.
    EXPECT_EQ(failed, (StagedRemovals{{dir / "c.c16", dir / "c.c16.qvn-removing", "C3_Images"},
                                      {dir / "b.c16", dir / "b.c16.qvn-removing", "C3_Images"}}));
    EXPECT_EQ(readBytes(dir / "a.c16"), "A");
    EXPECT_EQ(readBytes(dir / "c.c16"), "user's");

    std::vector<FileFailure> failures;
    std::vector<std::string> notes;
    // What now stands at the original path decides the kind of message. c.c16 exists there, so its
    // staged copy is only an extra and gives a note; b.c16 is missing, so it gives a failure.
    reportUnrestoredRemovals(failed, failures, notes);
    EXPECT_EQ(notes, std::vector<std::string>{"c.c16 was restored, but an extra copy remains at " +
                                              dir.path().filename().string() + " as c.c16.qvn-removing."});
    EXPECT_EQ(failures, (std::vector<FileFailure>{{"b.c16", "C3_Images",
                                                   "Could not restore the original filename. Rename "
                                                   "'b.c16.qvn-removing' manually."}}));
}

// A delete in small: back up, stage, then roll back as the delete does, with one failure walked
// over every call. The game must come back as it was, or name every difference.
TEST(StagedRemovalRollback, ADeleteRolledBackLeavesTheGameAsItWasOrSaysWhy) {
    // Without backups the backup path is empty and the staged files are all the rollback has to
    // work with.
    for (bool backups : {true, false}) {
        for (unsigned n = 1;; ++n) {
            TempDir dir;
            GameTree ds(dir.path());
            GameDirectories dirs = test::gameDirectoriesOf(ds);
            ds.add("Genetics", "a.gen", "genome");
            ds.add("Genetics", "a.gno", "notes");
            ds.addBreedFiles({"a00a.c16", "b00a.c16", "a00a.att"});
            // Takes the staged name of a00a.c16, so that file is staged as -2, and the user's file
            // must come through each round unchanged.
            ds.add("Images", "a00a.c16.qvn-removing", "user's");
            ds.add("My Agents", "egg.agents", "egg");
            BreedInfo breed;
            breed.dsGenome = "a.gen";
            breed.agentFiles = {{"egg.agents", "", true, true}};
            test::TreeSnapshot before = test::snapshotTree(ds.root());

            DeleteResult result;
            bool fired;
            {
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                fs::Path backup = backups ? dir / "backups" / "now" : fs::Path{};
                // If the backup fails, nothing is staged and no failure is recorded, so the check
                // below requires the game tree to be untouched. The round counts as fired and the
                // loop goes on.
                if (!backUpBreedFiles(breed, dirs, nullptr, backup, result.backups, {dir / "backups", backups})) {
                    fired = true;
                } else {
                    StagedRemovals list;
                    for (const fs::Path& p :
                         {ds.genetics() / "a.gen", ds.genetics() / "a.gno", ds.images() / "a00a.c16",
                          ds.images() / "b00a.c16", ds.bodyData() / "a00a.att", ds.myAgents() / "egg.agents"}) {
                        std::string error;
                        // A file that cannot be staged does not stop the others, so the rollback
                        // also meets a list with gaps.
                        if (stageRemoval(list, p, "", error) == StageOutcome::Failed)
                            result.failures.push_back({p.filename().string(), "", error});
                    }
                    result.failures.clear();  // the delete's own failures; only the rollback's are counted here
                    StagedRemovals failed;
                    // The order matters: staged files go back first, then backups fill in what is
                    // still missing, and only then is the report made, because it depends on which
                    // originals exist by that time.
                    rollBackStagedRemovals(list, &failed);
                    putBackBackups(result.backups, dirs, nullptr, result.failures);
                    reportUnrestoredRemovals(failed, result.failures, result.warnings);
                    EXPECT_TRUE(list.empty());
                    fired = fs::FaultInjection::fired();
                }
            }
            std::vector<std::string> unexplained =
                test::unexplainedDifferences(before, test::snapshotTree(ds.root()), result.failures, result.warnings);
            EXPECT_EQ(unexplained, std::vector<std::string>{}) << "n=" << n << " backups=" << backups;
            // No call failed in this round, so every changing call has had its turn. The tree must
            // match exactly, with no failure and no warning.
            if (!fired) {
                EXPECT_TRUE(result.failures.empty());
                EXPECT_TRUE(result.warnings.empty());
                EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(ds.root())), std::vector<std::string>{});
                break;
            }
        }
    }
}

}  // namespace
}  // namespace qv
