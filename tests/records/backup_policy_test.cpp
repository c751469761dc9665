/*
 * Exercises the two things a backup policy is used for: making a fresh, uniquely named folder for
 * backups, and checking that the records folder can be written. The tests work in temporary
 * directories and compare error texts word for word. Failures that a real disk seldom gives come
 * from a scoped fault that makes the nth operation of one kind fail while the object lives. Names
 * already taken, links included, must be left as they were.
 */
#include "records/backup_policy.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Taken from the standard library, as the wording of system messages differs between platforms.
const std::string kNotADirectory = std::make_error_code(std::errc::not_a_directory).message();

// Builds the expected stamp independently of the code under test, in the local time zone. The
// result has 19 characters, which fits the 32-byte buffer with its terminator.
std::string localStamp(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &tm);
    return text;
}

TEST(BackupPolicy, TimestampIsLocalTimeInWholeSeconds) {
    // The clock may tick to the next second during the call, so the stamp may match the time
    // before or the time after.
    const std::time_t before = std::time(nullptr);
    const std::string stamp = timestampText();
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)"))) << stamp;
    EXPECT_TRUE(stamp == localStamp(before) || stamp == localStamp(after)) << stamp;
}

TEST(BackupPolicy, DisabledBackupsNeedNoFolderAndCreateNothing) {
    TempDir dir;
    std::string error;
    // A non-empty start value shows that the call clears the destination even when there is
    // nothing to create.
    fs::Path destination = "stale";
    EXPECT_TRUE(makeBackupDestination({}, destination, error));
    EXPECT_TRUE(destination.empty());
    EXPECT_TRUE(makeBackupDestination({dir / "b", false}, destination, error));
    EXPECT_TRUE(destination.empty());
    EXPECT_FALSE(fs::exists(dir / "b"));
    EXPECT_EQ(error, "");
}

TEST(BackupPolicy, DestinationsOfOneSecondGetNumberedNames) {
    TempDir dir;
    const BackupPolicy policy{dir / "not" / "yet" / "there", true};
    const std::string ts = "2025-01-31_09-05-07";
    std::string error;
    fs::Path d1, d2, d3, d4;
    ASSERT_TRUE(makeBackupDestination(policy, ts, d1, error)) << error;
    ASSERT_TRUE(makeBackupDestination(policy, ts, d2, error)) << error;
    // Anything already under a candidate name is skipped: a file, or a link that leads nowhere.
    writeBytes(policy.folder / (ts + "-3"), "mine");
    // A check that follows links would report this name as free, since its target does not exist.
    std::filesystem::create_symlink(dir / "nowhere", policy.folder / (ts + "-4"));
    ASSERT_TRUE(makeBackupDestination(policy, ts, d3, error)) << error;
    EXPECT_EQ(d1, policy.folder / ts);
    EXPECT_EQ(d2, policy.folder / (ts + "-2"));
    // The plain name and -2 went to the first two calls, -3 is a file and -4 a link, so the third
    // call gets -5.
    EXPECT_EQ(d3, policy.folder / (ts + "-5"));
    for (const fs::Path& d : {d1, d2, d3}) EXPECT_TRUE(std::filesystem::is_directory(d)) << d;
    EXPECT_EQ(readBytes(policy.folder / (ts + "-3")), "mine");
    // Creating through the link would have made this directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    // The stamp of now is used when none is given.
    ASSERT_TRUE(makeBackupDestination(policy, d4, error));
    EXPECT_EQ(d4.parent_path(), policy.folder);
    // Four year digits, five two-digit fields and five separators make 19, so no number was added.
    EXPECT_EQ(d4.filename().string().size(), 19u);
}

TEST(BackupPolicy, DestinationFailuresAreSentencesForTheUser) {
    TempDir dir;
    writeBytes(dir / "file", "x");
    struct Case {
        const char* what;
        BackupPolicy policy;
        std::string error;
    };
    const std::string tail = ". Choose a writable folder or disable backups in Settings.";
    const Case cases[] = {
        {"no folder", {{}, true}, "The backup folder could not be created (no backup folder is set)" + tail},
        {"under a file",
         {dir / "file" / "b", true},
         "The backup folder could not be created (" + kNotADirectory + ")" + tail},
    };
    for (const Case& c : cases) {
        std::string error;
        fs::Path destination = "stale";
        EXPECT_FALSE(makeBackupDestination(c.policy, destination, error)) << c.what;
        EXPECT_TRUE(destination.empty()) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
    std::string error;
    fs::Path destination;
    // The fault hits the first directory creation, that of b, so the folder named in the error is
    // its parent, the temporary directory.
    const auto fault = fs::ScopedFault::failNth(fs::Op::CreateDir, 1, std::errc::read_only_file_system);
    EXPECT_FALSE(makeBackupDestination({dir / "b", true}, destination, error));
    // The folder that refused is named, so the user knows which one to mend.
    EXPECT_EQ(error, "The backup folder could not be created (" + dir.path().string() + " is not writable: " +
                         std::make_error_code(std::errc::read_only_file_system).message() + ")" + tail);
}

TEST(BackupPolicy, RecordsFolderCheckCreatesTheFolderAndLeavesNoProbe) {
    TempDir dir;
    std::string error;
    // With no folder set there is nothing to check, and the call succeeds.
    EXPECT_TRUE(checkRecordsFolderWritable({}, error));

    // Backups are disabled here, yet the manifests folder is still made: the check does not depend
    // on that flag.
    const BackupPolicy policy{dir / "backups", false};
    ASSERT_TRUE(checkRecordsFolderWritable(policy, error)) << error;
    EXPECT_TRUE(std::filesystem::is_directory(policy.folder / "manifests"));
    EXPECT_TRUE(std::filesystem::is_empty(policy.folder / "manifests"));

    // Whatever already holds the probe's name (a link leading out of the folder, a file) is left as it
    // is and never written through; the probe takes the next free name and removes only itself.
    writeBytes(dir / "outside", "keep");
    std::filesystem::create_symlink(dir / "outside", policy.folder / "manifests" / ".write-test");
    writeBytes(policy.folder / "manifests" / ".write-test-2", "mine");
    ASSERT_TRUE(checkRecordsFolderWritable(policy, error)) << error;
    EXPECT_EQ(readBytes(dir / "outside"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(policy.folder / "manifests" / ".write-test"));
    EXPECT_EQ(readBytes(policy.folder / "manifests" / ".write-test-2"), "mine");
    // Just the link and the file from above remain, so the probe, which had to go past both names,
    // is gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(policy.folder / "manifests"),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(BackupPolicy, RecordsFolderCheckFailures) {
    TempDir dir;
    writeBytes(dir / "b" / "manifests", "a file");
    std::string error;
    // A file stands where the manifests folder belongs, so the folder cannot be made; the error is
    // the bare system reason.
    EXPECT_FALSE(checkRecordsFolderWritable({dir / "b", true}, error));
    EXPECT_EQ(error, kNotADirectory);
    {
        // A records folder that cannot be created names the existing folder above it that refused.
        TempDir fresh;
        const fs::Path game = fresh / "Jeux & Ærø";
        std::filesystem::create_directories(game);
        const auto fault = fs::ScopedFault::failNth(fs::Op::CreateDir, 1, std::errc::read_only_file_system);
        EXPECT_FALSE(checkRecordsFolderWritable({game / "Backups", true}, error));
        EXPECT_EQ(error, game.string() + " is not writable: " +
                             std::make_error_code(std::errc::read_only_file_system).message());
        EXPECT_FALSE(std::filesystem::exists(game / "Backups"));
    }

    // The refusal names the folder and the system's reason, so a user can tell what to mend.
    for (fs::Op op : {fs::Op::Open, fs::Op::Write}) {
        TempDir fresh;
        const fs::Path folder = fresh / "Jeux & Ærø" / "Backups";
        // With the folder already in place the check gets as far as opening and writing its probe,
        // where the fault waits.
        std::filesystem::create_directories(folder / "manifests");
        const auto before = test::snapshotTree(fresh.path());
        error.clear();
        {
            const auto fault = fs::ScopedFault::failNth(op, 1, std::errc::read_only_file_system);
            EXPECT_FALSE(checkRecordsFolderWritable({folder, true}, error));
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_EQ(error, "the folder cannot be written to: " + (folder / "manifests").string() + ": " +
                             std::make_error_code(std::errc::read_only_file_system).message());
        // When the write fails the probe has already been opened, so an empty difference also
        // shows that it was cleaned up.
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(fresh.path())), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace qv
