/*
 * Runs installs through InstallWriter into a throwaway game folder and checks how
 * commitOrRollBackInstall ends them: with the install standing and true returned, or with a
 * rollback and false. The writer collects entries and failures as it writes, and the commit works
 * from both and fills in the InstallResult. Later tests inject errors at call after call and
 * compare snapshots of the folder. The writer reports into result.failures, so the result has to
 * be declared before it.
 */
#include "install/install_commit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "../records/rollback_support.h"
#include "records/install_manifest.h"
#include "formats/bytes.h"
#include "base/sha1.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::snapshotTree;
using test::TempDir;
using test::writeBytes;
namespace stdfs = std::filesystem;

// Members are built in the order written, so tmp has to come first: the other paths are made from
// it, and it is destroyed last.
struct CommitFixture {
    TempDir tmp;
    fs::Path game = tmp / "game";
    fs::Path genetics = game / "Genetics";
    fs::Path images = game / "Images";
    fs::Path systemp = tmp / "systemp";
    BackupPolicy policy{tmp / "backups", true};
    // Puts the system's temporary folder under tmp, so that what a writer leaves there can be
    // checked. The constructor body creates the folder itself.
    test::ScopedTempFolder systemTemp{systemp};
    CommitFixture() {
        stdfs::create_directories(genetics);
        stdfs::create_directories(images);
        stdfs::create_directories(systemp);
    }
    // An install of three files: one replacing a file, one new, one rewritten with its own content.
    bool install(InstallResult& result, InstallWriter& writer) {
        // Names are matched without regard to case: after writeExistingFiles, a.gen replaces
        // A.GEN.
        bool ok = writer.writeBytes(genetics, "Genetics", "a.gen", asBytes("new genome"));
        // The call stands before "&& ok", so a failed write does not keep the later ones from
        // being tried.
        ok = writer.writeBytes(images, "Images", "a07a.c16", asBytes("sprite")) && ok;
        ok = writer.writeBytes(images, "Images", "b07a.c16", asBytes("unchanged")) && ok;
        result.filesInstalled = 3;
        return ok;
    }
    // A.GEN gets new content from the install, b07a.c16 the same bytes again, and keep.c16 is not
    // touched. a07a.c16 is absent, so a rollback has to delete it.
    void writeExistingFiles() {
        writeBytes(genetics / "A.GEN", "old genome");
        writeBytes(images / "b07a.c16", "unchanged");
        writeBytes(game / "Images" / "keep.c16", "keep");
    }
};

// Slot 5 goes to 7 and slot 6 to 8, both in genus 0; the second mapping also carries a set of body
// regions.
const std::vector<GenusSlotMapping> Mappings = {{0, 5, 0, 7, std::nullopt}, {0, 6, 0, 8, std::set<BodyRegion>{1}}};

TEST(CommitInstall, MergesTheWritesIntoTheRecordOfThePrimarySlot) {
    CommitFixture f;
    f.writeExistingFiles();
    // The copy made by the earlier install. It must stay the backup on record, because what is on
    // disk now is not the content from before that install.
    const std::string kept = (f.policy.folder / "old" / "Genetics" / "A.GEN").string();
    writeBytes(kept, "older genome");
    InstallManifest stored;
    stored.loaded = true;
    stored.source = "/first.agents";
    stored.files.push_back({"Genetics", "A.GEN", "stale", true, kept, "", "older"});
    stored.files.push_back({"Sounds", "x.wav", "s", false, "", "", ""});
    stored.mappings.push_back({0, 5, 0, 6, std::nullopt});
    // Slot 6 is no target of the new mappings, so finding it in the merged record shows that
    // stored slots are kept.
    stored.slots = {{0, 6}};
    ASSERT_TRUE(writeManifest(stored, f.policy.folder, 0, 7));

    InstallResult result;
    result.assignedGenus = 0;
    result.assignedSlot = 7;
    InstallWriter writer(f.tmp / "backups" / "stamp", result.failures);
    ASSERT_TRUE(f.install(result, writer));
    ASSERT_TRUE(commitOrRollBackInstall(result, writer, "second.agents", f.policy, "/second.agents", Mappings));

    const InstallManifest record = readManifest(f.policy.folder, 0, 7);
    EXPECT_EQ(record.source, "/first.agents + /second.agents");
    EXPECT_TRUE(record.hasPrimary);
    EXPECT_EQ(std::make_pair(record.primaryGenus, record.primarySlot), std::make_pair(Genus{0}, std::uint8_t{7}));
    EXPECT_EQ(record.slots, (std::set<SlotKey>{{0, 6}, {0, 7}, {0, 8}}));
    // The stored mapping sent slot 5 to 6. The new one from slot 5 takes its place, so there are
    // two mappings and not three.
    ASSERT_EQ(record.mappings.size(), 2u);
    EXPECT_EQ(record.mappings[0].target(), (SlotKey{0, 7}));
    EXPECT_EQ(record.mappings[1].source(), (SlotKey{0, 6}));
    // Two stored and three written make four, because a.gen is the stored A.GEN.
    ASSERT_EQ(record.files.size(), 4u);
    // The checksum moves on to the new content, while the backup path and the last field stay as
    // the first install left them.
    EXPECT_EQ(record.files[0],
              (InstallFileEntry{"Genetics", "A.GEN", sha1OfBytes("new genome"), true, kept, "", "older"}));
    EXPECT_EQ(record.files[1].name, "x.wav");
    EXPECT_EQ(record.files[2].name, "a07a.c16");
    EXPECT_FALSE(record.files[2].replacedExisting);
    // Rewritten with its own bytes, yet still recorded as a file of this install.
    EXPECT_EQ(record.files[3].name, "b07a.c16");
    EXPECT_TRUE(result.failures.empty());

    // A second install from the one source of a record leaves the source text alone.
    for (int round = 0; round < 2; ++round) {
        InstallResult again;
        again.assignedSlot = 9;
        InstallWriter second(f.tmp / "backups" / "stamp2", again.failures);
        ASSERT_TRUE(second.writeBytes(f.genetics, "Genetics", "a.gen", asBytes("new genome")));
        again.filesInstalled = 1;
        ASSERT_TRUE(commitOrRollBackInstall(again, second, "p.agents", f.policy, "/p.agents", Mappings));
    }
    // Adding the source on each round would give "/p.agents + /p.agents".
    EXPECT_EQ(readManifest(f.policy.folder, 0, 9).source, "/p.agents");
}

TEST(CommitInstall, WithoutABackupFolderNoRecordIsKept) {
    CommitFixture f;
    InstallResult result;
    // The empty path leaves the writer without a backup folder, to match the default policy given
    // to the commit.
    InstallWriter writer({}, result.failures);
    ASSERT_TRUE(f.install(result, writer));
    EXPECT_TRUE(commitOrRollBackInstall(result, writer, "p.agents", BackupPolicy{}, "/p.agents", Mappings));
    EXPECT_FALSE(stdfs::exists(f.tmp / "backups"));
    EXPECT_EQ(readBytes(f.genetics / "a.gen"), "new genome");
}

// The writes succeed and the failures are added by hand, so the commit has to undo a complete
// install. In the second case a07a.c16 no longer holds what the writer put there, so the rollback
// must leave it instead of deleting it.
TEST(CommitInstall, RollbackPutsEveryFileBackButLeavesLaterChangesAlone) {
    struct Case {
        const char* what;
        std::string messageEnd;
        bool changeAfterWrite;
    } cases[] = {
        {"clean", "3 files could not be installed. Nothing was installed.", false},
        {"changed", "3 files could not be installed. Nothing was installed.", true},
    };
    for (const Case& c : cases) {
        CommitFixture f;
        f.writeExistingFiles();
        const auto before = snapshotTree(f.game);
        InstallResult result;
        InstallWriter writer(f.tmp / "backups" / "stamp", result.failures);
        ASSERT_TRUE(f.install(result, writer)) << c.what;
        if (c.changeAfterWrite) writeBytes(f.images / "a07a.c16", "the user's own");
        for (const char* name : {"p.agents", "q.agents", "r.agents"})
            result.failures.push_back({name, "My Agents", "x"});
        result.genomesInstalled = 1;
        result.installedFiles.push_back({"a.gen", "Genetics"});
        EXPECT_FALSE(commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings)) << c.what;

        // The 3 counts the failures in the result; the file that was left alone adds none.
        EXPECT_EQ(result.message, c.messageEnd) << c.what;
        EXPECT_EQ(result.failures.size(), 3u) << c.what;
        EXPECT_EQ(result.filesInstalled + result.genomesInstalled, 0u);
        EXPECT_TRUE(result.installedFiles.empty());
        EXPECT_TRUE(result.backups.empty()) << c.what;
        EXPECT_TRUE(writer.entries().empty());
        EXPECT_FALSE(stdfs::exists(manifestPath(f.policy.folder, 0, 0)));
        auto after = snapshotTree(f.game);
        if (c.changeAfterWrite) {
            EXPECT_EQ(readBytes(f.images / "a07a.c16"), "the user's own");
            // The file was not there before the install, so the user's version is an extra entry
            // and is taken out before the trees are compared.
            after.entries.erase("Images/a07a.c16");
        }
        EXPECT_EQ(after, before) << c.what;
    }
}

// A file first rewritten with its own content and then changed by a later write of the same
// install gets its old content back.
TEST(CommitInstall, RollbackRestoresAFileThatASecondWriteChanged) {
    for (bool backups : {true, false}) {
        CommitFixture f;
        f.writeExistingFiles();
        InstallResult result;
        {
            // The inner block ends the writer before systemp is checked, since the writer's
            // clean-up belongs to its destruction.
            InstallWriter writer(backups ? f.tmp / "backups" / "stamp" : fs::Path{}, result.failures);
            ASSERT_TRUE(writer.writeBytes(f.images, "Images", "b07a.c16", asBytes("unchanged")));
            // The same file under another letter case. A rollback that judged it by the first
            // write, which changed no byte, would leave "changed" behind.
            ASSERT_TRUE(writer.writeBytes(f.images, "Images", "B07A.c16", asBytes("changed")));
            result.filesInstalled = 2;
            result.failures.push_back({"p.agents", "My Agents", "x"});
            EXPECT_FALSE(commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings));
        }
        EXPECT_EQ(readBytes(f.images / "b07a.c16"), "unchanged") << backups;
        EXPECT_EQ(result.message, "1 file could not be installed. Nothing was installed.") << backups;
        EXPECT_TRUE(stdfs::is_empty(f.systemp)) << backups;
    }
}

// With no writes and no failures, the commit itself adds the failure that makes the install fail.
TEST(CommitInstall, NothingPlacedIsAFailure) {
    CommitFixture f;
    InstallResult result;
    InstallWriter writer({}, result.failures);
    EXPECT_FALSE(commitOrRollBackInstall(result, writer, "empty.agents", f.policy, "/empty.agents", Mappings));
    EXPECT_EQ(result.message, "1 file could not be installed. Nothing was installed.");
    EXPECT_EQ(result.failures,
              (std::vector<FileFailure>{{"empty.agents", "", "the package contained no files to install"}}));
}

// A failure injected at every mutating call of a whole install and its commit, with backups on
// and off: the install stands with its record, or the game tree is back to its snapshot, every
// difference is named, and no temporary name or folder is left.
TEST(CommitInstall, AFailureAtAnyCallEndsInTheOldTreeOrAStandingInstall) {
    for (bool backups : {true, false}) {
        // n is the mutating call that fails. It grows until a run ends without the fault firing,
        // so the number of calls need not be known here.
        for (unsigned n = 1;; ++n) {
            CommitFixture f;
            f.policy.enabled = backups;
            f.writeExistingFiles();
            const auto before = snapshotTree(f.game);
            InstallResult result;
            bool committed = false;
            bool fired = false;
            {
                InstallWriter writer(backups ? f.tmp / "backups" / "stamp" : fs::Path{}, result.failures);
                // Declared after the writer and so destroyed before it: the writer's clean-up runs
                // without the fault.
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                // The return value can be dropped, because a failed write is also in
                // result.failures, where the commit finds it.
                f.install(result, writer);
                committed = commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings);
                fired = fs::FaultInjection::fired();
            }
            // A temporary folder stays only to hold a copy the rollback could not put back.
            if (std::none_of(result.backups.begin(), result.backups.end(),
                             [&](const fs::Path& p) { return p.string().starts_with(f.systemp.string()); })) {
                EXPECT_TRUE(stdfs::is_empty(f.systemp)) << n;
            }
            const auto after = snapshotTree(f.game);
            for (const auto& [path, kind] : after.entries) EXPECT_EQ(path.find(".qvn-"), std::string::npos) << path;
            // A fault that fired does not settle the outcome, since the install may stand in spite
            // of it. What the commit returned decides which checks apply.
            if (committed) {
                EXPECT_EQ(readBytes(f.genetics / "A.GEN"), "new genome") << n;
                // The assigned genus and slot are left at their defaults, so the record is looked
                // for at 0/0.
                EXPECT_EQ(readManifest(f.policy.folder, 0, 0).files.size(), 3u) << n;
                for (const fs::Path& copy : result.backups) EXPECT_TRUE(stdfs::exists(copy)) << n;
            } else {
                EXPECT_TRUE(test::unexplainedDifferences(before, after, result.failures).empty()) << n;
                EXPECT_FALSE(readManifest(f.policy.folder, 0, 0).loaded) << n;
                for (const fs::Path& copy : result.backups) EXPECT_TRUE(stdfs::exists(copy)) << n;
            }
            if (!fired) {
                EXPECT_TRUE(committed);
                break;
            }
        }
    }
}

// Each failure that fails the install, with each later call of its rollback failing too, with
// backups on and off: the install fails, every byte the game folder held is in it or in a copy
// the result names, and the record an earlier install left is as it was.
TEST(CommitInstall, AFailureInTheRollbackTooLosesNoByteAndNoRecord) {
    InstallManifest earlier;
    earlier.loaded = true;
    earlier.source = "/earlier.agents";
    earlier.files.push_back({"Images", "keep.c16", std::string(40, 'a'), false, "", "", ""});
    // Counts the pairs of faults really tried; if there were none, the loops would pass without
    // having checked anything.
    unsigned walked = 0;
    for (bool backups : {true, false}) {
        for (unsigned n = 1;; ++n) {
            // A first run with one fault learns whether call n fails the install at all. Each run
            // needs a new fixture, because it alters the folders.
            bool failed = false;
            bool fired = false;
            {
                CommitFixture f;
                f.policy.enabled = backups;
                f.writeExistingFiles();
                ASSERT_TRUE(writeManifest(earlier, f.policy.folder, 0, 7));
                InstallResult result;
                InstallWriter writer(backups ? f.tmp / "backups" / "stamp" : fs::Path{}, result.failures);
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                f.install(result, writer);
                failed = !commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings);
                fired = fs::FaultInjection::fired();
            }
            // Without a fault n is past the last call and the loop is done. An install that stood
            // despite the fault is skipped, as it has no rollback to disturb.
            if (!fired) break;
            if (!failed) continue;
            // m places the second fault after the first, and the loop ends when that one no longer
            // fires.
            for (unsigned m = 1;; ++m) {
                CommitFixture f;
                f.policy.enabled = backups;
                f.writeExistingFiles();
                ASSERT_TRUE(writeManifest(earlier, f.policy.folder, 0, 7));
                const auto before = snapshotTree(f.game);
                // Raw bytes are kept, so even a rewrite with the same meaning would show.
                const std::string record = readBytes(manifestPath(f.policy.folder, 0, 7));
                InstallResult result;
                bool committed = true;
                bool second = false;
                {
                    InstallWriter writer(backups ? f.tmp / "backups" / "stamp" : fs::Path{}, result.failures);
                    const auto fault = fs::ScopedFault::failNthMutationThen(n, m, std::errc::io_error);
                    f.install(result, writer);
                    committed = commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings);
                    second = fs::FaultInjection::secondFired();
                }
                if (!second) break;
                ++walked;
                const std::string where = std::to_string(backups) + " " + std::to_string(n) + "/" + std::to_string(m);
                EXPECT_FALSE(committed) << where;
                EXPECT_FALSE(result.success) << where;
                // The backups are passed too, so content that survives just in a listed copy does
                // not count as lost.
                EXPECT_EQ(test::lostFiles(before, snapshotTree(f.game), result.backups), std::vector<std::string>{})
                    << where;
                EXPECT_EQ(readBytes(manifestPath(f.policy.folder, 0, 7)), record) << where;
                // A copy kept only in the system's temporary folder is at risk from a restart: said.
                if (std::any_of(result.backups.begin(), result.backups.end(),
                                [&](const fs::Path& p) { return p.string().starts_with(f.systemp.string()); })) {
                    // With backups on, copies belong in the backup folder and none may be here.
                    EXPECT_FALSE(backups) << where;
                    EXPECT_NE(result.message.find("in the system's temporary folder, which a restart may empty"),
                              std::string::npos)
                        << where << ": " << result.message;
                }
                // Ends the loop if the second fault never stopped firing.
                ASSERT_LT(m, 200u);
            }
            ASSERT_LT(n, 200u);
        }
    }
    EXPECT_GT(walked, 0u);
}

// The rollback itself meets a failure at each of its calls (mutations, status and reads), with
// backups on and off: what it cannot put back is named, its old content stays in a copy listed in
// the backups, and everything else is back.
TEST(CommitInstall, AFailingRollbackNamesWhatItCouldNotPutBack) {
    for (bool backups : {true, false}) {
        for (fs::Op op : {fs::Op::Copy, fs::Op::Remove, fs::Op::Status, fs::Op::Read, fs::Op::Open}) {
            // n counts calls of one kind and starts again at 1 for the next.
            for (unsigned n = 1;; ++n) {
                CommitFixture f;
                f.writeExistingFiles();
                const auto before = snapshotTree(f.game);
                InstallResult result;
                bool fired = false;
                {
                    InstallWriter writer(backups ? f.tmp / "backups" / "stamp" : fs::Path{}, result.failures);
                    ASSERT_TRUE(f.install(result, writer));
                    // The slash makes the writer refuse the name, which adds the one failure that
                    // forces the rollback. It comes before the fault is set, so n counts calls of
                    // the rollback and not of the install.
                    ASSERT_FALSE(writer.writeBytes(f.genetics, "Genetics", "bad/name.gen", asBytes("x")));
                    const auto fault = fs::ScopedFault::failNth(op, n, std::errc::io_error);
                    EXPECT_FALSE(commitOrRollBackInstall(result, writer, "p.agents", f.policy, "/p.agents", Mappings));
                    fired = fs::FaultInjection::fired();
                }
                const std::string where = std::to_string(backups) + " " + std::to_string(static_cast<int>(op)) +
                                          " " + std::to_string(n);
                // Leaves out the failure for the refused name: three failures give k = 2 and a
                // message about 2 files.
                const std::size_t k = result.failures.size() - 1;
                if (k == 0) {
                    EXPECT_EQ(result.message, "1 file could not be installed. Nothing was installed.");
                } else {
                    std::string expected = "1 file could not be installed. The install was rolled back, but " +
                                           std::to_string(k) +
                                           (k == 1 ? " file could not be removed." : " files could not be removed.");
                    // With backups off a copy kept in the system's temporary folder is said to be at risk.
                    for (const fs::Path& copy : result.backups) {
                        if (!copy.string().starts_with(f.systemp.string())) continue;
                        // A copy lies at folder/Genetics/A.GEN, so two steps up is the folder that
                        // the message names.
                        const std::string kept = copy.parent_path().parent_path().string();
                        expected += " Backups are off: the only copies of the originals are in " + kept +
                                    ", in the system's temporary folder, which a restart may empty. Copy that folder "
                                    "somewhere safe first.";
                        // The message names the folder once, however many copies it holds.
                        break;
                    }
                    EXPECT_EQ(result.message, expected) << where;
                }
                EXPECT_TRUE(test::unexplainedDifferences(before, snapshotTree(f.game), result.failures).empty())
                    << where;
                // Looked at once the writer is gone, which removes what it no longer needs.
                std::map<std::string, std::string> copies;
                for (const fs::Path& copy : result.backups) copies[copy.filename().string()] = readBytes(copy);
                for (const FileFailure& failure : result.failures)
                    if (failure.message == "could not put the original file back") {
                        // A.GEN is the one existing file whose content the install changed. A
                        // missing copy fails here too, since operator[] then gives an empty
                        // string.
                        EXPECT_EQ(copies[failure.name], "old genome") << where;
                    }
                if (!fired) {
                    EXPECT_EQ(k, 0u);
                    break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace qv
