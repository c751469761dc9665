/*
 * Runs BreedReslotter::deleteBreed on a DeleteGame built fresh on disk and compares the game
 * folders, install records, slot grid and returned result before and after. Most tests follow one
 * path: build the game, bend it, take a snapshot, delete, then diff the snapshots and read the
 * counts, failures and warnings. The fault tests arm an error at the n-th file system call and
 * raise n until a run finishes without reaching it, so each call gets its turn. The rule behind
 * them is that a delete either finishes or rolls back, and that the result names whatever differs
 * from those two states. Faults are armed after the setup and first snapshot and dropped before
 * the next snapshot, so that the count covers the delete alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "base/fs.h"
#include "install/breed_installer.h"
#include "records/install_manifest.h"
#include "reslot/breed_reslotter.h"
#include "reslot/delete_fixture.h"
#include "support/genome_builder.h"
#include "support/mount_namespace.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace sfs = std::filesystem;
using test::DeleteGame;
using test::TempDir;
using test::readBytes;

// Sets just the genus and slot that identify a linked slot; other fields of the struct keep their
// defaults.
UninstallLinkedSlot linkTo(Genus genus, std::uint8_t slot) {
    UninstallLinkedSlot link;
    link.genus = genus;
    link.slot = slot;
    return link;
}

UninstallExtra extraFile(const std::string& key, const std::string& name) {
    UninstallExtra extra;
    extra.folderKey = key;
    extra.fileName = name;
    return extra;
}

// Deletes slot 200 together with its linked slot 201 and one extra file. Slot 77 is passed as well
// to show that a slot which is not linked to the breed does no harm. Without a progress vector the
// callback stays an empty std::function, so the delete also has to cope with having nothing to
// report to.
BreedOperationResult deleteWithLinked(DeleteGame& game, std::vector<std::string>* progress = nullptr) {
    std::vector<UninstallLinkedSlot> linked{linkTo(0, test::LinkedSlotC9), linkTo(0, 77)};  // 77 is not the breed's
    std::vector<UninstallExtra> extras{extraFile("Sounds", "mybreed.wav")};
    ProgressCallback report;
    if (progress) report = [progress](const std::string& text, int step, int total) {
        // Stores text, step and total as one string, for example "Deleting agent files... 3/5", so
        // that a test can compare wording and numbering in a single vector.
        progress->push_back(text + " " + std::to_string(step) + "/" + std::to_string(total));
    };
    return BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup, game.grid, report,
                                       extras, linked);
}

// Puts on disk the sound file that deleteWithLinked names as an extra. Tests that skip this still
// pass the name, and a missing extra must not count as a failure:
// WorksWhereNoReplaceRenamesAreRefused expects an empty failure list without it.
void addExtra(DeleteGame& game) { game.ds.add("Sounds", "mybreed.wav", "sound"); }

// The run with nothing failing. It fixes the exact counts, progress texts, files left and files
// put back, so a change to what the delete removes or how it counts shows up here first.
TEST(DeleteBreed, RemovesTheBreedAndPutsBackWhatItsInstallReplaced) {
    TempDir dir;
    DeleteGame game(dir.path());
    addExtra(game);
    std::vector<std::string> progress;
    BreedOperationResult r = deleteWithLinked(game, &progress);

    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    EXPECT_EQ(r.genomesModified, 1u);
    // Genome, egg agent, egg images and the extra sound have counters or lists of their own and
    // are not part of these six. The notes file mybreed.gno raises no count at all, although it is
    // removed and backed up too.
    EXPECT_EQ(r.filesMoved, 6u);  // a00c8, B40C8, a00c9, a00c8.att, over1_a00c8, C3 a00c8
    EXPECT_EQ(r.agentFilesRemoved, 1u);
    EXPECT_EQ(r.eggImagesRemoved, 2u);
    EXPECT_EQ(r.removedExtraFiles, std::vector<fs::Path>{game.ds.folder("Sounds") / "mybreed.wav"});
    EXPECT_EQ(r.restoredFiles, (std::vector<fs::Path>{game.ds.bodyData() / "a00c8.att",
                                                      game.ds.folder("Catalogue") / "mybreed.catalogue"}));
    // Steps run from 0 to 5 of 5, each reported before its work begins.
    // FailuresNameTheC3FoldersOfC3Files hooks into step 3, so renumbering the steps breaks that
    // test as well.
    EXPECT_EQ(progress, (std::vector<std::string>{"Creating backup... 0/5", "Deleting genome files... 1/5",
                                                  "Deleting breed files... 2/5", "Deleting agent files... 3/5",
                                                  "Updating slot grid... 4/5", "Complete 5/5"}));

    // Folders are entries too, so the delete must leave emptied ones such as DS/Genetics's
    // neighbours in place. No "records/" key is listed, which means the install record has to be
    // gone as well.
    std::vector<std::string> expectedLeft{
        "C3/Body Data",          "C3/Genetics",          "C3/Images",
        "C3/My Agents",          "C3/My Creatures",      "C3/My Worlds",
        "C3/Overlay Data",       "C3/Sounds",            "C3/Catalogue",
        "C3/Backgrounds",        "C3/machine.cfg",       "DS/Backgrounds",
        "DS/Body Data",          "DS/Body Data/a00c8.att", "DS/Catalogue",
        "DS/Catalogue/mybreed.catalogue", "DS/Genetics", "DS/Genetics/other.gen",
        "DS/Images",             "DS/Images/a00aa.c16",  "DS/Images/shared_egg.c16",
        "DS/My Agents",          "DS/My Agents/other.agents", "DS/My Creatures",
        "DS/My Worlds",          "DS/Overlay Data",      "DS/Overlay Data/over_a00a.c16",
        "DS/Sounds",             "DS/machine.cfg"};
    std::vector<std::string> left;
    for (const auto& [path, entry] : game.snapshot().entries) left.push_back(path);
    // The list above is written in reading order, with Sounds before Catalogue, while the snapshot
    // yields its paths in sorted order. Without the sort the vectors would differ even with the
    // same files.
    std::sort(expectedLeft.begin(), expectedLeft.end());
    EXPECT_EQ(left, expectedLeft);
    EXPECT_EQ(readBytes(game.ds.bodyData() / "a00c8.att"), "user's att");
    EXPECT_EQ(readBytes(game.ds.folder("Catalogue") / "mybreed.catalogue"), "user's catalogue");
    // The user's body data the install had replaced is on disk again, and the grid shows it.
    ASSERT_TRUE(game.grid.at(0, test::BreedSlot));
    EXPECT_TRUE(game.grid.at(0, test::BreedSlot)->dsGenome.empty());
    EXPECT_TRUE(game.grid.at(0, test::BreedSlot)->agentFiles.empty());
    EXPECT_TRUE(game.grid.at(0, test::BreedSlot)->files.bodyData.any());
    // Nothing is put back for slot 201, so its cell empties completely, unlike slot 200, which
    // keeps the restored body data. Slot 10 was not part of the request and must stay.
    EXPECT_FALSE(game.grid.at(0, test::LinkedSlotC9));
    EXPECT_TRUE(game.grid.at(0, 10));
    // Every removed file has a copy in the backup folder.
    for (const char* copy : {"Genetics/mybreed.gen", "Genetics/mybreed.gno", "Images/a00c8.c16", "Images/a00c9.c16",
                             "C3_Images/a00c8.c16", "My Agents/mybreed.agents", "Images/mybreed_egg.c16",
                             "Sounds/mybreed.wav"}) {
        bool found = false;
        // Compares the end of each path only, so the test does not depend on the name of the
        // folder this delete made for its copies. generic_string gives forward slashes, as in the
        // expected names.
        for (const fs::Path& p : r.backups) found = found || p.generic_string().ends_with(copy);
        EXPECT_TRUE(found) << copy;
    }
}

// For each kind of fault, n walks through the calls of the delete. If a delete made 40 changing
// calls, n = 1 to 40 would each hit one, and n = 41 would hit none and end the walk. A run that
// still succeeds is measured against a finished delete, a failed one against the untouched game.
TEST(DeleteBreed, AFailureAtAnyCallLeavesTheGameAsItWasOrNamesEveryDifference) {
    TempDir dir;
    const sfs::path base = dir / "t";
    test::TreeSnapshot clean;
    {
        DeleteGame game(base);
        addExtra(game);
        ASSERT_TRUE(deleteWithLinked(game).success);
        // The reference for a finished delete. It is built in the same folder as the later runs,
        // because snapshots compare only between games with the same paths.
        clean = game.snapshot();
    }
    sfs::remove_all(base);

    struct Kind {
        const char* what;
        std::optional<fs::Op> op;  // none: the mutating calls counted together
        bool throws = false;       // std::bad_alloc thrown instead of an error returned
    };
    for (Kind kind : {Kind{"mutation", std::nullopt}, Kind{"status", fs::Op::Status}, Kind{"list", fs::Op::List},
                      Kind{"read throws", fs::Op::Read, true}}) {
        for (unsigned n = 1;; ++n) {
            DeleteGame game(base);
            addExtra(game);
            test::TreeSnapshot before = game.snapshot();
            BreedOperationResult r;
            bool fired;
            {
                // Held in an optional because the factory is chosen at run time. The inner scope
                // ends the fault before the next snapshot is taken, and fired() is read while the
                // fault is still in place.
                std::optional<fs::ScopedFault> fault;
                if (kind.throws)
                    fault.emplace(fs::ScopedFault::throwNth(*kind.op, n));
                else if (kind.op)
                    fault.emplace(fs::ScopedFault::failNth(*kind.op, n, std::errc::io_error));
                else
                    fault.emplace(fs::ScopedFault::failNthMutation(n, std::errc::io_error));
                // Even a std::bad_alloc from inside the delete has to come back as a result. If it
                // escaped, r would keep its default values and there would be no message or list
                // of failures to check.
                EXPECT_NO_THROW(r = deleteWithLinked(game));
                fired = fs::FaultInjection::fired();
            }
            test::TreeSnapshot after = game.snapshot();
            std::string where = std::string(kind.what) + " " + std::to_string(n) + ": " + r.message;
            // The fault was not reached, so n is past the last call of this kind. The run was
            // undisturbed and must match the reference exactly, with no allowance for explained
            // differences.
            if (!fired) {
                EXPECT_TRUE(r.success) << where;
                EXPECT_EQ(test::diffSnapshots(clean, after), std::vector<std::string>{}) << where;
                sfs::remove_all(base);
                break;
            }
            if (r.success) {
                // The delete finished in spite of the fault. It may leave things behind, such as a
                // file it could not clean up, but each difference from the clean result has to be
                // named in r. The cell may survive because of restored body data, yet without
                // genome or agents.
                EXPECT_EQ(test::unexplained(clean, after, r), std::vector<std::string>{}) << where;
                const SlotGrid::Cell& cell = game.grid.at(0, test::BreedSlot);
                EXPECT_TRUE(!cell || (cell->dsGenome.empty() && cell->agentFiles.empty())) << where;
            } else {
                // The delete failed, so the comparison is with the state before it. Both slots
                // must still be in the grid and the counters must be zero, since files that were
                // removed and then put back do not count as removed.
                EXPECT_EQ(test::unexplained(before, after, r), std::vector<std::string>{}) << where;
                EXPECT_TRUE(game.grid.at(0, test::BreedSlot)) << where;
                EXPECT_TRUE(game.grid.at(0, test::LinkedSlotC9)) << where;
                EXPECT_EQ(r.genomesModified + r.filesMoved + r.agentFilesRemoved, 0u) << where;
            }
            sfs::remove_all(base);
            // Ends the walk if a fault fires at every n, for example because the delete keeps
            // retrying; without a bound such a case would loop forever.
            ASSERT_LT(n, 2000u) << kind.what;
        }
    }
}

// Each failure that fails the delete, with each later call of its rollback failing too: the
// delete still fails, every byte that was in the game folders is in them or in a backup copy the
// result names, the records are as they were and the breed is still in the grid.
TEST(DeleteBreed, AFailureInTheRollbackToo) {
    TempDir dir;
    const sfs::path base = dir / "t";
    // Counts the runs in which both faults fired. The check at the end needs it: if no first fault
    // failed the delete, the inner loop would not run and the test would pass without testing
    // anything.
    unsigned walked = 0;
    for (unsigned n = 1;; ++n) {
        bool failsTheDelete = false;
        {
            DeleteGame game(base);
            addExtra(game);
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            // A probe with the first fault alone. Faults that the delete survives are skipped
            // below, because they start no rollback in which a second one could strike.
            failsTheDelete = !deleteWithLinked(game).success;
            if (!fs::FaultInjection::fired()) break;
        }
        sfs::remove_all(base);
        if (!failsTheDelete) continue;
        for (unsigned m = 1;; ++m) {
            DeleteGame game(base);
            addExtra(game);
            const test::TreeSnapshot before = game.snapshot();
            BreedOperationResult r;
            bool second = false;
            {
                // The second count starts after the first fault: n = 7 with m = 2 fails the
                // seventh change and then the second change after it. The m loop ends when the
                // rollback makes fewer than m changes, which secondFired() shows.
                const auto fault = fs::ScopedFault::failNthMutationThen(n, m, std::errc::io_error);
                r = deleteWithLinked(game);
                second = fs::FaultInjection::secondFired();
            }
            const test::TreeSnapshot after = game.snapshot();
            sfs::remove_all(base);
            if (!second) break;
            ++walked;
            std::string where = std::to_string(n) + "/" + std::to_string(m) + ": " + r.message;
            EXPECT_FALSE(r.success) << where;
            EXPECT_EQ(test::lostFiles(before, after, r.backups), std::vector<std::string>{}) << where;
            EXPECT_EQ(test::unexplained(before, after, r), std::vector<std::string>{}) << where;
            for (const auto& [path, entry] : before.entries) {
                if (!path.starts_with("records/")) continue;
                // A record that has disappeared compares as empty text, so it is reported against
                // its old content instead of at() throwing. Records must match byte for byte here;
                // naming a difference in the result is not enough.
                EXPECT_EQ(after.entries.count(path) ? after.entries.at(path) : "", entry) << where << " " << path;
            }
            EXPECT_TRUE(game.grid.at(0, test::BreedSlot)) << where;
            ASSERT_LT(m, 500u);
        }
        ASSERT_LT(n, 2000u);
    }
    EXPECT_GT(walked, 0u);
}

// std::bad_alloc thrown at each read in turn, alone and with the rollback's first or second change
// failing after it: a delete that stopped says what its rollback achieved, and says the breed is
// still installed only when every file is back.
TEST(DeleteBreed, AThrowSaysWhatTheRollbackAchieved) {
    TempDir dir;
    const sfs::path base = dir / "t";
    // Counts the runs whose message admits that not everything is back. The final check wants at
    // least one, or the wording of that case would go untested.
    unsigned notBack = 0;
    for (unsigned n = 1;; ++n) {
        bool fired = false;
        // With m = 0 only the read throws; with 1 or 2 the first or second change after the throw
        // fails too. fired is set by the first of these runs and holds for the other two, because
        // they repeat the same steps up to the n-th read.
        for (unsigned m = 0; m <= 2; ++m) {
            DeleteGame game(base);
            addExtra(game);
            const test::TreeSnapshot before = game.snapshot();
            BreedOperationResult r;
            bool second = false;
            {
                std::optional<fs::ScopedFault> fault;
                if (m == 0)
                    fault.emplace(fs::ScopedFault::throwNth(fs::Op::Read, n));
                else
                    fault.emplace(fs::ScopedFault::throwNthThen(fs::Op::Read, n, m, std::errc::io_error));
                EXPECT_NO_THROW(r = deleteWithLinked(game));
                if (m == 0) fired = fs::FaultInjection::fired();
                second = fs::FaultInjection::secondFired();
            }
            const test::TreeSnapshot after = game.snapshot();
            sfs::remove_all(base);
            // Two reasons to leave the inner loop: the delete has fewer than n reads, or fewer
            // than m changes followed the throw. In the second case a larger m would find nothing
            // either.
            if (!fired || (m > 0 && !second)) break;
            // Only results that report a stopped delete are judged here. Runs that finished, or
            // that handled the exception in another way, are covered by the walk over throwing
            // reads above.
            if (r.success || !r.message.starts_with("The delete stopped (")) continue;
            const std::string where = "read " + std::to_string(n) + ", then change " + std::to_string(m) + ": " +
                                      r.message;
            // The message is a promise to the user. "Still installed" is allowed only if each
            // earlier entry is back unchanged; otherwise the text must go on with "but", and the
            // result must name what differs.
            if (r.message.ends_with(" The delete was rolled back. The breed is still installed.")) {
                // Every file is back as it was; a spare copy left beside one is named in a note.
                for (const auto& [path, entry] : before.entries) {
                    EXPECT_EQ(after.entries.count(path) ? after.entries.at(path) : "", entry) << where << " " << path;
                }
                EXPECT_EQ(test::unexplained(before, after, r), std::vector<std::string>{}) << where;
            } else {
                EXPECT_NE(r.message.find(" The delete was rolled back, but "), std::string::npos) << where;
                EXPECT_EQ(test::unexplained(before, after, r), std::vector<std::string>{}) << where;
                ++notBack;
            }
        }
        if (!fired) break;
        ASSERT_LT(n, 2000u);
    }
    EXPECT_GT(notBack, 0u);
}

// One file that cannot be staged, or one folder that cannot be read (listed, but not counted as a
// file): either rolls the whole delete back.
TEST(DeleteBreed, OneFileThatCannotBeStagedRollsTheWholeDeleteBack) {
    // Takes the error text from the standard library instead of spelling it out, since the wording
    // depends on the platform.
    const std::string refused = std::make_error_code(std::errc::permission_denied).message();
    // One refused call: the operation, where it happens and which call at that place is hit. count
    // is the opening of the expected message, so the first case reads "1 file could not be
    // removed. The delete was rolled back. The breed is still installed."
    struct Case {
        fs::Op op;
        const char* name;  // in DS Images; empty for the folder itself
        unsigned nthThere;
        bool wholeFolder;
        std::string count;
    };
    // The first rename of a00c8.c16 stages it; DS Images is listed twice before the listing that
    // stages its files.
    for (const Case& c : {Case{fs::Op::Rename, "a00c8.c16", 1, false, "1 file could not be removed."},
                          Case{fs::Op::List, "", 3, true, "1 folder could not be read."}}) {
        TempDir dir;
        DeleteGame game(dir.path());
        test::TreeSnapshot before = game.snapshot();
        BreedOperationResult r;
        {
            const auto fault =
                fs::ScopedFault::failNthAt(c.op, game.dsDirs.images / c.name, c.nthThere, std::errc::permission_denied);
            r = deleteWithLinked(game);
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, c.count + " The delete was rolled back. The breed is still installed.");
        ASSERT_EQ(r.failures.size(), 1u) << c.count;
        // wholeFolder separates a folder that could not be listed from a single file that could
        // not be moved. The message counts the two with different words, so the flag and the count
        // text have to agree.
        EXPECT_EQ(r.failures[0].wholeFolder, c.wholeFolder);
        // A file's failure names the folder that refused and says it is not writable.
        EXPECT_EQ(r.failures[0].message, c.wholeFolder ? "the folder could not be read: " + refused
                                                       : game.dsDirs.images.string() + " is not writable: " + refused);
        EXPECT_EQ(test::diffSnapshots(before, game.snapshot()), std::vector<std::string>{});
        EXPECT_FALSE(r.backups.empty());  // copies stay in the backup folder
    }
}

// A game folder mounted read-only (root ignores permission bits, so a read-only bind mount in a
// mount namespace of its own stands for a folder the user cannot write to). The genome is tried
// twice (by name and among the slot's genomes); the report lists and counts each file once and
// its first failure names the folder and says it is not writable.
TEST(DeleteBreed, AReadOnlyGameFolderIsNamedAndEachFileCountedOnce) {
    TempDir dir;
    DeleteGame game(dir.path());
    test::TreeSnapshot before = game.snapshot();
    const std::string genetics = game.dsDirs.genetics.string();
    // The first callback makes the genetics folder read-only, the second runs the delete and
    // returns a code: 1 for a delete that succeeded or listed nothing, 2 for a file listed twice,
    // 3 for a wrong first message, 4 for a wrong count, 0 when all is well. Details go to stderr,
    // because the code alone does not show the message.
    const int status = test::runInOwnMountNamespace([&] { return test::mountReadOnly(genetics); }, [&] {
        const BreedOperationResult r = deleteWithLinked(game);
        // A set of name and folder drops repeats. If the genome were listed for both attempts, the
        // set would be smaller than the failure list and the code would be 2.
        std::set<std::pair<std::string, std::string>> files;
        for (const FileFailure& f : r.failures) files.insert({f.name, f.folder});
        const std::string expectedFirst =
            genetics + " is not writable: " + std::make_error_code(std::errc::read_only_file_system).message();
        // Matched as a prefix and left in the singular, so that "1 file could" and "3 files could"
        // both fit without the test knowing how many files the folder holds.
        const std::string count = std::to_string(r.failures.size()) + " file";
        int code = 0;
        if (r.success || r.failures.empty()) code = 1;
        else if (files.size() != r.failures.size()) code = 2;
        else if (r.failures[0].message != expectedFirst) code = 3;
        else if (r.message.rfind(count, 0) != 0) code = 4;
        if (code != 0) {
            std::fprintf(stderr, "%s\n", r.message.c_str());
            for (const FileFailure& f : r.failures)
                std::fprintf(stderr, "- %s (%s): %s\n", f.name.c_str(), f.folder.c_str(), f.message.c_str());
        }
        return code;
    });
    // A status of -1 fails the test outright, while NoMountNamespace merely skips it: a system
    // that does not offer mount namespaces says nothing about the delete.
    ASSERT_NE(status, -1);
    if (status == test::NoMountNamespace) GTEST_SKIP() << "read-only bind mounts need a mount namespace";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::diffSnapshots(before, game.snapshot()), std::vector<std::string>{});
}

// Some network and FUSE mounts refuse RENAME_NOREPLACE with EINVAL: the delete still works there.
TEST(DeleteBreed, WorksWhereNoReplaceRenamesAreRefused) {
    // Refuses the first, third or sixth rename with invalid_argument, the std::errc name for
    // EINVAL. fired() also proves that the delete makes at least that many renames, so each of the
    // three runs really tests the other way of moving a file.
    for (unsigned n : {1u, 3u, 6u}) {
        SCOPED_TRACE(n);
        TempDir dir;
        DeleteGame game(dir.path());
        BreedOperationResult r;
        {
            const auto refused = fs::ScopedFault::failNth(fs::Op::Rename, n, std::errc::invalid_argument);
            r = deleteWithLinked(game);
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_TRUE(r.success) << r.message;
        EXPECT_TRUE(r.failures.empty());
        EXPECT_FALSE(sfs::exists(game.dsDirs.genetics / "mybreed.gen"));
    }
}

// A C3 agent that cannot be staged, and a C3 sprite whose staged copy cannot go back (no backup
// copy either): both failures name the C3 folders.
TEST(DeleteBreed, FailuresNameTheC3FoldersOfC3Files) {
    TempDir dir;
    DeleteGame game(dir.path());
    // With backups off there is no copy to fall back on, so the staged file is the only way to
    // bring the sprite back.
    game.backup.enabled = false;
    sfs::rename(game.ds.myAgents() / "mybreed.agents", game.c3.myAgents() / "mybreed.agents");
    // The delete goes by the grid to find the agent, so the cell has to follow the file that was
    // just moved to the C3 folder.
    game.grid.at(0, test::BreedSlot)->agentFiles[0].inDS = false;
    // Uses the progress call as a hook into the middle of the delete. At step 3 the breed files
    // already carry the .qvn-removing suffix. Moving the staged sprite away makes its return
    // impossible, and refusing the agent's rename then forces the rollback that runs into it.
    ProgressCallback atAgents = [&](const std::string&, int step, int) {
        if (step != 3) return;
        sfs::rename(game.c3.images() / "a00c8.c16.qvn-removing", dir / "taken away");
        fs::FaultInjection::failAt(fs::Op::Rename, game.c3.myAgents() / "mybreed.agents", std::errc::permission_denied);
    };
    BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup,
                                                         game.grid, atAgents, {}, {});
    // The fault was armed with failAt instead of a ScopedFault, so no destructor removes it. Left
    // in place, it could still be armed in later tests of the same process.
    fs::FaultInjection::clear();
    EXPECT_FALSE(r.success);
    // The order follows the events: first the agent that could not be staged, then the sprite the
    // rollback could not return. The folder is written "C3_My Agents" for the first and
    // "C3/Images" for the second, and both forms are part of what is compared.
    EXPECT_EQ(r.failures,
              (std::vector<FileFailure>{
                  {"mybreed.agents", "C3_My Agents",
                   game.c3.myAgents().string() + " is not writable: " +
                       std::make_error_code(std::errc::permission_denied).message()},
                  {"a00c8.c16", "C3/Images",
                   "Could not restore the original filename. Rename 'a00c8.c16.qvn-removing' manually."}}));
}

TEST(DeleteBreed, AnOverwrittenFileThatCannotBePutBackKeepsTheBreedInstalled) {
    // The second put-back fails, with the record's catalogue entry after its body data entry and
    // before it: the first file put back holds the breed's version again either way.
    struct Case {
        bool catalogueFirst;
        const char* failedName;
        const char* failedKey;
    };
    for (Case c : {Case{false, "mybreed.catalogue", "Catalogue"}, Case{true, "a00c8.att", "Body Data"}}) {
        TempDir dir;
        // Entries 2 and 3 of the record are the body data file and the catalogue. Swapping them
        // turns the order of the put-backs round, so each file is once the first, already restored
        // and needing to be undone, and once the second, which fails.
        auto reorder = [&](DeleteGame& game) {
            if (!c.catalogueFirst) return;
            InstallManifest record = readManifest(game.backup.folder, 0, test::BreedSlot);
            std::swap(record.files[2], record.files[3]);
            game.writeRecord(0, test::BreedSlot, record);
        };
        {
            // With nothing failing, the delete of either order goes through.
            DeleteGame plain(dir / "plain");
            reorder(plain);
            // Shows that the swapped record is valid in itself. Without this run, a failure below
            // could come from the new order and not from the refused copy.
            ASSERT_TRUE(deleteWithLinked(plain).success);
        }
        DeleteGame again(dir / "run");
        reorder(again);
        test::TreeSnapshot before = again.snapshot();
        BreedOperationResult r;
        {
            // The put-back copies the file the install kept.
            const auto fault = fs::ScopedFault::failAt(
                fs::Op::Copy, again.backup.folder / "2020-01-01_00-00-00" / c.failedKey / c.failedName,
                std::errc::io_error);
            r = deleteWithLinked(again);
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, "1 overwritten file could not be restored. The breed remains installed.");
        EXPECT_EQ(r.failures, (std::vector<FileFailure>{{c.failedName, c.failedKey,
                                                         "the file this breed overwrote could not be put back: " +
                                                             std::make_error_code(std::errc::io_error).message()}}));
        EXPECT_EQ(r.warnings, std::vector<std::string>{});
        // The first file had already been put back when the second failed. As that step is undone,
        // the list must be empty again, or the result would claim a restored file that is not
        // there.
        EXPECT_EQ(r.restoredFiles, std::vector<fs::Path>{});
        EXPECT_EQ(test::diffSnapshots(before, again.snapshot()), std::vector<std::string>{}) << c.failedName;
        EXPECT_TRUE(again.grid.at(0, test::BreedSlot));
    }
}

TEST(DeleteBreed, RefusesAnEmptyOrOfficialSlotBeforeTouchingAnything) {
    TempDir dir;
    DeleteGame game(dir.path());
    BreedInfo official;
    official.state = BreedState::Official;
    // Slot 0 becomes an official breed here, while slot 50 is left empty. Both get the same
    // refusal.
    game.grid.set(0, 0, official);
    for (std::uint8_t slot : {std::uint8_t{0}, std::uint8_t{50}}) {
        test::TreeSnapshot before = game.snapshot();
        BreedOperationResult r = BreedReslotter::deleteBreed(0, slot, game.dsDirs, &game.c3Dirs, game.backup,
                                                             game.grid, {}, {}, {});
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, "Slot does not contain a third-party breed");
        EXPECT_EQ(test::diffSnapshots(before, game.snapshot()), std::vector<std::string>{});
        // An iterator that differs from the end iterator means the backup folder is not empty, so
        // the loop below has entries to check. That loop then accepts nothing but the records and
        // the copies of the earlier install: a refused delete must not start a backup folder.
        EXPECT_EQ(sfs::directory_iterator(game.backup.folder) != sfs::directory_iterator(), true);
        for (const auto& e : sfs::directory_iterator(game.backup.folder))
            EXPECT_TRUE(e.path().filename() == "manifests" || e.path().filename() == "2020-01-01_00-00-00")
                << e.path();
    }
}

TEST(DeleteBreed, RefusesWhileARecordOfADeletedSlotCannotBeRead) {
    // Without its record the delete would drop the user's files the install replaced.
    for (std::uint8_t slot : {test::BreedSlot, test::LinkedSlotC9}) {
        TempDir dir;
        DeleteGame game(dir.path());
        test::writeBytes(manifestPath(game.backup.folder, 0, slot), "not a record\n");
        // Taken after the record was overwritten, so that the comparison shows just what the
        // delete did and not the damage made by the test.
        test::TreeSnapshot before = game.snapshot();
        BreedOperationResult r = deleteWithLinked(game);
        EXPECT_FALSE(r.success);
        // The label gives the slot in hexadecimal with the decimal number after it: 200 = 12 * 16
        // + 8 is C8, and 201 is C9. An unreadable record of the linked slot blocks the delete just
        // as the breed's own does.
        std::string label = slot == test::BreedSlot ? "Norn C8 (200)" : "Norn C9 (201)";
        EXPECT_EQ(r.message, "Cannot delete because the install record for " + label +
                                 " could not be read. Nothing was deleted, so the files its install replaced can "
                                 "still be put back. Repair or remove " +
                                 manifestPath(game.backup.folder, 0, slot).string() + " and try again.");
        EXPECT_EQ(test::diffSnapshots(before, game.snapshot()), std::vector<std::string>{});
        EXPECT_TRUE(r.backups.empty());
        EXPECT_TRUE(game.grid.at(0, slot));
    }
}

// The "file" lines of a record file, in order.
std::vector<std::string> fileLines(const fs::Path& record) {
    std::vector<std::string> lines;
    const std::string text = readBytes(record);
    // Walks the text line by line. A last line without a newline ends at the text size, because
    // find then returns npos and min picks the size. For "slot\t0\t200\nfile\tx" the first line
    // ends at 10, the next starts at 11 and ends at 17, and at = 18 stops the loop.
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
        end = std::min(text.find('\n', at), text.size());
        if (text.compare(at, 5, "file\t") == 0) lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// Records with lines the reader passes over, or whose backup folder the user moved: an install
// into the breed's slot and the delete of the breed both go on. The install keeps every file line
// as stored; the delete puts back what it can reach and names what it cannot, with the reason.
TEST(DeleteBreed, RecordsWithPassedOverLinesBlockNeitherAnInstallNorTheDelete) {
    // The first two add a line that the reader skips. The other two change the folder but not the
    // record, which still names its copies by their old paths; they differ in whether the copies
    // moved along.
    enum class Change { UnknownKey, SlotOutOfRange, MovedWithCopies, MovedWithoutCopies };
    struct Case {
        const char* what;
        Change change;
    } cases[] = {
        {"an unknown key", Change::UnknownKey},
        {"a slot out of range", Change::SlotOutOfRange},
        {"the backup folder moved with its copies", Change::MovedWithCopies},
        {"the records moved without the copies", Change::MovedWithoutCopies},
    };
    const std::string package =
        test::PrayBuilder()
            .block("EGGS", "Extra", test::TagBlockBuilder().string("Genetics File", "extra").str())
            .block("FILE", "extra.gen", test::genomeWithGenes({{0, 23, 0}}), true)
            .str();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool install : {true, false}) {
            SCOPED_TRACE(install ? "install" : "delete");
            TempDir dir;
            DeleteGame game(dir.path());
            // Kept apart from policy.folder, which the moving cases change. The record's paths
            // still start with this old folder, and the expected warnings need it.
            const fs::Path oldRoot = game.backup.folder;
            BackupPolicy policy = game.backup;
            const fs::Path record = manifestPath(oldRoot, 0, test::BreedSlot);
            switch (c.change) {
                case Change::UnknownKey:
                    test::writeBytes(record, readBytes(record) + "note\tanything\n");
                    break;
                case Change::SlotOutOfRange:
                    test::writeBytes(record, readBytes(record) + "slot\t0\t255\n");
                    break;
                case Change::MovedWithCopies:
                    policy.folder = dir / "moved & \xC3\xBC" / "Backups";
                    // Only the parent is created, because the whole folder is renamed to the new
                    // name. In the next case the folder itself must exist first, since just the
                    // manifests folder is moved into it. The name has a space, an ampersand and a
                    // non-ASCII letter to test path handling as well.
                    sfs::create_directories(policy.folder.parent_path());
                    sfs::rename(oldRoot, policy.folder);
                    break;
                case Change::MovedWithoutCopies:
                    policy.folder = dir / "moved & \xC3\xBC" / "Backups";
                    sfs::create_directories(policy.folder);
                    sfs::rename(oldRoot / "manifests", policy.folder / "manifests");
                    break;
            }
            const fs::Path current = manifestPath(policy.folder, 0, test::BreedSlot);
            const std::vector<std::string> stored = fileLines(current);
            ASSERT_EQ(stored.size(), 5u);

            if (install) {
                test::writeBytes(dir / "downloads" / "extra.agents", package);
                const InstallResult r = BreedInstaller::installFromPray(
                    dir / "downloads" / "extra.agents", game.dsDirs, &game.c3Dirs, policy, game.grid,
                    {{0, 23, 0, test::BreedSlot, std::nullopt}}, {}, false);
                ASSERT_TRUE(r.success) << r.message;
                // Every line the install read stays as it was stored; its own lines follow them.
                std::vector<std::string> after = fileLines(current);
                ASSERT_GE(after.size(), stored.size());
                // Cuts off what the install added, so that the first five lines can be compared
                // with the five stored ones. The size check above it matters: on a shorter list
                // resize would add empty strings.
                after.resize(stored.size());
                EXPECT_EQ(after, stored);
                const std::string text = readBytes(current);
                // The install writes the record anew from what it understood, so the skipped lines
                // are gone afterwards while the file lines survive unchanged.
                EXPECT_EQ(text.find("note\t"), std::string::npos);
                EXPECT_EQ(text.find("\t255\n"), std::string::npos);
                continue;
            }

            const BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs,
                                                                       policy, game.grid, {}, {}, {});
            ASSERT_TRUE(r.success) << r.message;
            EXPECT_FALSE(sfs::exists(current));
            const SlotGrid::Cell& cell = game.grid.at(0, test::BreedSlot);
            EXPECT_TRUE(!cell || (cell->dsGenome.empty() && cell->agentFiles.empty()));
            const fs::Path att = game.ds.bodyData() / "a00c8.att";
            const fs::Path catalogue = game.ds.folder("Catalogue") / "mybreed.catalogue";
            // When the copies moved along, the delete finds them at the same place in the new
            // folder: <old>/2020-01-01_00-00-00/Body Data/a00c8.att is looked up as
            // <new>/2020-01-01_00-00-00/Body Data/a00c8.att. These runs therefore expect the same
            // result as a folder that was not moved.
            if (c.change != Change::MovedWithoutCopies) {
                EXPECT_EQ(r.warnings, std::vector<std::string>{});
                EXPECT_EQ(r.restoredFiles, (std::vector<fs::Path>{att, catalogue}));
                EXPECT_EQ(readBytes(att), "user's att");
                EXPECT_EQ(readBytes(catalogue), "user's catalogue");
                continue;
            }
            // The copies are still where the record says, outside the records folder: named, not used.
            const fs::Path kept = oldRoot / "2020-01-01_00-00-00";
            auto notPutBack = [&](const std::string& key, const std::string& name) {
                return name + " in DS/" + key + " was not put back: its backup copy " + (kept / key / name).string() +
                       " lies outside the install-record folder " + policy.folder.string() +
                       ", and no copy was found at the same place inside it.";
            };
            EXPECT_EQ(r.warnings, (std::vector<std::string>{notPutBack("Body Data", "a00c8.att"),
                                                            notPutBack("Catalogue", "mybreed.catalogue")}));
            EXPECT_TRUE(r.restoredFiles.empty());
            // The two files end differently without their copies. The breed's a00c8.att is deleted
            // and nothing takes its place, while the catalogue keeps the breed's text, because
            // only a put-back would have overwritten it. The user's copies in the old folder stay
            // untouched.
            EXPECT_FALSE(sfs::exists(att));
            EXPECT_EQ(readBytes(catalogue), "breed's catalogue");
            EXPECT_EQ(readBytes(kept / "Body Data" / "a00c8.att"), "user's att");
            EXPECT_EQ(readBytes(kept / "Catalogue" / "mybreed.catalogue"), "user's catalogue");
        }
    }
}

TEST(DeleteBreed, KeepsALinkedSlotLeftUncheckedAndRecordsItsFilesUnderIt) {
    TempDir dir;
    DeleteGame game(dir.path());
    InstallManifest record = readManifest(game.backup.folder, 0, test::BreedSlot);
    // Adds a sprite of slot 201 to the record of slot 200. Slot 201 is not passed to the delete
    // below, so this entry must outlive the record it is stored in.
    record.files.push_back(test::recordedFile("Images", "a00c9.c16", "linked sprite"));
    game.writeRecord(0, test::BreedSlot, record);

    BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup,
                                                         game.grid, {}, {}, {});
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_TRUE(sfs::exists(game.ds.images() / "a00c9.c16"));
    ASSERT_TRUE(game.grid.at(0, test::LinkedSlotC9));
    // The kept slot loses its link, because the breed it pointed to no longer exists. Its one file
    // moves to a record under slot 201, so that a later delete of that slot can still find it.
    EXPECT_TRUE(game.grid.at(0, test::LinkedSlotC9)->linkedSlots.empty());
    EXPECT_FALSE(readManifest(game.backup.folder, 0, test::BreedSlot).loaded);
    InstallManifest remaining = readManifest(game.backup.folder, 0, test::LinkedSlotC9);
    ASSERT_TRUE(remaining.loaded);
    ASSERT_EQ(remaining.files.size(), 1u);
    EXPECT_EQ(remaining.files[0].name, "a00c9.c16");
}

TEST(DeleteBreed, NeverWritesTheRemainingFilesOverAnUnreadableRecord) {
    TempDir dir;
    DeleteGame game(dir.path());
    InstallManifest record = readManifest(game.backup.folder, 0, test::BreedSlot);
    record.files.push_back(test::recordedFile("Images", "a00c9.c16", "linked sprite"));
    game.writeRecord(0, test::BreedSlot, record);
    fs::Path other = manifestPath(game.backup.folder, 0, test::LinkedSlotC9);
    test::writeBytes(other, "someone else's record\n");

    BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup,
                                                         game.grid, {}, {}, {});
    ASSERT_TRUE(r.success) << r.message;
    // An unreadable record for slot 201 does not stop this delete, unlike in
    // RefusesWhileARecordOfADeletedSlotCannotBeRead, because slot 201 is not being deleted here.
    // The remaining entry is not written, since saving it would replace content nobody could read
    // back.
    EXPECT_EQ(readBytes(other), "someone else's record\n");
}

TEST(DeleteBreed, LooksForAGenomeOnlyInItsOwnGamesFolder) {
    TempDir dir;
    DeleteGame game(dir.path());
    game.c3.add("Genetics", "extra.gen", "c3 user's genome");
    game.grid.at(0, test::BreedSlot)->extraGenomes.push_back({"extra.gen", "", true});
    GameDirectories dsWithoutGenetics = game.dsDirs;
    // The extra genome belongs to DS, but the DS genetics folder is now unset and a file of the
    // same name lies in the C3 folder. The delete must not fall back to that one, which is the
    // user's own.
    dsWithoutGenetics.genetics.clear();

    BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, dsWithoutGenetics, &game.c3Dirs,
                                                         game.backup, game.grid, {}, {}, {});
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(readBytes(game.c3.genetics() / "extra.gen"), "c3 user's genome");
}

TEST(DeleteBreed, LeavesAnEggAgentAnotherBreedAlsoHatchesFrom) {
    TempDir dir;
    DeleteGame game(dir.path());
    // Slot 10 now lists the same agent file, so removing it would take away that breed's egg. The
    // name "Other" appears again in the expected warning.
    game.grid.at(0, 10)->agentFiles.push_back({"mybreed.agents", "Other", true, true});
    BreedInfo artwork;
    artwork.state = BreedState::ThirdParty;
    artwork.name = "Wearer";
    // This breed, in genus 1 and slot 5, takes part of its looks from slot 200. It shares no file
    // with the deleted breed, so it only causes a warning, where slot 5 counted from 0 is shown as
    // F.
    artwork.appearanceGenes.push_back({0, 0, test::BreedSlot, 0});
    game.grid.set(1, 5, artwork);

    BreedOperationResult r = BreedReslotter::deleteBreed(0, test::BreedSlot, game.dsDirs, &game.c3Dirs, game.backup,
                                                         game.grid, {}, {}, {});
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_TRUE(sfs::exists(game.ds.myAgents() / "mybreed.agents"));
    // The egg images stay together with the agent that uses them; removing them alone would leave
    // Other with a broken egg. The delete still succeeds, and both dependencies are reported as
    // warnings, not failures.
    EXPECT_TRUE(sfs::exists(game.ds.images() / "mybreed_egg.c16"));
    EXPECT_EQ(r.agentFilesRemoved, 0u);
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{
                  "mybreed.agents was left in place because Other also uses it. The removed breed's egg may no longer "
                  "hatch correctly; remove Other to remove the shared agent.",
                  "The following breed still uses the removed slot: Wearer (Grendel F (5)). Reslot it or reinstall "
                  "the removed breed."}));
}

}  // namespace
}  // namespace qv
