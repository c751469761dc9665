/*
 * Checks that InstallWriter puts each file into a game folder either whole or not at all, and
 * keeps a record of what it replaced. A write goes to a part file beside the target, the old
 * content is saved to a backup or temporary folder, and a rename brings the new file into place;
 * the writer collects entries, backup copies and targets, and adds failures to a list owned by the
 * test. Some checks run only after the writer is destroyed, because its destructor clears up
 * temporary and empty folders. The last test covers the function that removes install folders by
 * name.
 */
#include "install/install_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../records/rollback_support.h"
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

// Searches for the marker anywhere in the name, so numbered part files such as "x.gen.qvn-part-2"
// are found too, at any depth.
bool hasPartFile(const fs::Path& root) {
    for (const auto& e : stdfs::recursive_directory_iterator(root))
        if (e.path().filename().string().find(".qvn-part") != std::string::npos) return true;
    return false;
}

struct WriterFixture {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // paths below are built from it.
    TempDir tmp;
    fs::Path genetics = tmp / "game" / "Genetics";
    // Only the path is set here. The folder is not created, so tests can see whether the writer
    // makes it.
    fs::Path backup = tmp / "backup" / "2024-01-01_00-00-00";
    std::vector<FileFailure> failures;
    WriterFixture() { stdfs::create_directories(genetics); }
};

TEST(InstallWriter, ReplacesUnderTheExistingSpellingAndKeepsOneBackupPerFile) {
    WriterFixture f;
    writeBytes(f.genetics / "NORN.GEN", "old");
    InstallWriter writer(f.backup, f.failures);

    ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "Norn.gen", asBytes("new")));
    // A second write to the same file under a third spelling. It must update the existing entry:
    // the backup and the replaced hash still belong to "old", not to the "new" of the first write,
    // so the original can be restored.
    ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "norn.GEN", asBytes("newer")));

    EXPECT_TRUE(f.failures.empty());
    EXPECT_FALSE(stdfs::exists(f.genetics / "Norn.gen"));
    EXPECT_EQ(readBytes(f.genetics / "NORN.GEN"), "newer");
    ASSERT_EQ(writer.entries().size(), 1u);
    const InstallFileEntry& e = writer.entries()[0];
    EXPECT_EQ(e.folderKey, "Genetics");
    EXPECT_EQ(e.name, "NORN.GEN");
    EXPECT_EQ(e.sha1, sha1OfBytes("newer"));
    EXPECT_TRUE(e.replacedExisting);
    EXPECT_EQ(e.replacedSha1, sha1OfBytes("old"));
    EXPECT_EQ(e.backupPath, (f.backup / "Genetics" / "NORN.GEN").string());
    EXPECT_EQ(readBytes(f.backup / "Genetics" / "NORN.GEN"), "old");
    EXPECT_EQ(writer.backupCopies(), std::vector<fs::Path>{f.backup / "Genetics" / "NORN.GEN"});
    EXPECT_EQ(writer.targets(), std::vector<fs::Path>{f.genetics / "NORN.GEN"});
    // The key is folder and name in lower case, so any spelling of the file leads to the same
    // entry.
    EXPECT_EQ(writer.entryIndex().count("genetics/norn.gen"), 1u);
    EXPECT_FALSE(hasPartFile(f.tmp.path()));
}

TEST(InstallWriter, UnchangedContentNeedsNoBackup) {
    WriterFixture f;
    writeBytes(f.genetics / "a.gen", "same");
    InstallWriter writer(f.backup, f.failures);
    ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "a.gen", asBytes("same")));
    const InstallFileEntry& e = writer.entries().at(0);
    EXPECT_TRUE(e.replacedExisting);
    // Equal hashes tell that nothing was really replaced. The entry is still recorded, but without
    // a backup, since the file in place already has the old content.
    EXPECT_EQ(e.replacedSha1, e.sha1);
    EXPECT_TRUE(e.backupPath.empty());
    EXPECT_TRUE(writer.backupCopies().empty());
    EXPECT_FALSE(stdfs::exists(f.backup / "Genetics" / "a.gen"));
}

TEST(InstallWriter, WithBackupsOffTheReplacedFileWaitsInATemporaryFolderOfItsOwn) {
    WriterFixture f;
    stdfs::create_directories(f.tmp / "systemp");
    test::ScopedTempFolder systemTemp(f.tmp / "systemp");
    writeBytes(f.genetics / "a.gen", "old");
    writeBytes(f.tmp / "source.gno", "notes");
    fs::Path tempFolder;
    {
        // An empty backup path is what turns backups off.
        InstallWriter writer({}, f.failures);
        ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "a.gen", asBytes("new")));
        ASSERT_TRUE(writer.copyIn(f.tmp / "source.gno", f.genetics, "Genetics", "a.gno"));
        tempFolder = writer.tempFolder();
        const std::string folderName = tempFolder.filename().string();
        EXPECT_EQ(tempFolder.parent_path(), f.tmp / "systemp");
        // The prefix "qvn_install_" has 12 characters and six digits follow, hence 18; the search
        // below starts at index 12 and accepts only digits.
        ASSERT_EQ(folderName.size(), 18u);
        EXPECT_TRUE(folderName.starts_with("qvn_install_"));
        EXPECT_EQ(folderName.find_first_not_of("0123456789", 12), std::string::npos);
        // This list runs parallel to the entries. The second string is empty because a.gno did not
        // exist before, so there was nothing to keep.
        EXPECT_EQ(writer.tempBackups(), (std::vector<std::string>{(tempFolder / "Genetics" / "a.gen").string(), ""}));
        EXPECT_EQ(readBytes(tempFolder / "Genetics" / "a.gen"), "old");
        // The entry does not mention the temporary copy, which is gone as soon as the writer is.
        EXPECT_TRUE(writer.entries()[0].backupPath.empty());
        EXPECT_EQ(writer.entries()[1].sha1, sha1OfBytes("notes"));
        EXPECT_EQ(readBytes(f.genetics / "a.gno"), "notes");
        EXPECT_EQ(test::readableByOthers(tempFolder), std::vector<std::string>{});
    }
    // Destroying the writer removes the folder together with the copy in it.
    EXPECT_FALSE(stdfs::exists(tempFolder));
}

// An install whose writes kept no copy leaves no empty folder in the backup folder, nor the
// backup folder itself; one that kept a copy leaves just that.
TEST(InstallWriter, LeavesNoEmptyBackupFolders) {
    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed);
        WriterFixture f;
        writeBytes(f.genetics / "a.gen", "old");
        // The folder exists already, so the unchanged round shows that an unused one is removed
        // even though the writer did not create it.
        stdfs::create_directories(f.backup);  // made before the install starts
        {
            InstallWriter writer(f.backup, f.failures);
            ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "a.gen", asBytes(changed ? "new" : "old")));
            // A file that is new to the folder has nothing to back up, so it must not cause a
            // backup folder in either round.
            ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "b.gen", asBytes("new file")));
        }
        EXPECT_EQ(stdfs::exists(f.backup), changed);
        if (changed) {
            EXPECT_EQ(readBytes(f.backup / "Genetics" / "a.gen"), "old");
        }
        // The clean-up stops at the folder of this install; the one that holds all backups stays.
        EXPECT_TRUE(stdfs::exists(f.backup.parent_path()));
    }
}

TEST(InstallWriter, PartFileTakesTheFirstFreeNameAndNeverALink) {
    WriterFixture f;
    writeBytes(f.genetics / "x.gen.qvn-part", "someone's");
    // The link points to nothing. An existence check that follows links would call the name free,
    // and writing there would create "nowhere" outside the folder. Both names are taken, so the
    // third one is used.
    stdfs::create_symlink(f.tmp / "nowhere", f.genetics / "x.gen.qvn-part-2");
    fs::Path used;
    InstallWriter::Writer inner = [&](const fs::Path& part, std::string& error) {
        used = part;
        std::error_code ec;
        if (fs::writeNewFile(part, "data", ec)) return true;
        error = ec.message();
        return false;
    };
    InstallWriter writer(f.backup, f.failures);
    ASSERT_TRUE(writer.writeFile(f.genetics, "Genetics", "x.gen", InstallWriter::atomically(inner)));
    EXPECT_EQ(used, f.genetics / "x.gen.qvn-part-3");
    EXPECT_EQ(readBytes(f.genetics / "x.gen"), "data");
    EXPECT_EQ(readBytes(f.genetics / "x.gen.qvn-part"), "someone's");
    EXPECT_TRUE(stdfs::is_symlink(f.genetics / "x.gen.qvn-part-2"));
    EXPECT_FALSE(stdfs::exists(f.tmp / "nowhere"));
    EXPECT_EQ(writer.entries()[0].sha1, sha1OfBytes("data"));  // read back when no hash is preset
}

TEST(InstallWriter, ALinkAtTheTargetIsReplacedNotWrittenThrough) {
    WriterFixture f;
    writeBytes(f.tmp / "outside.gen", "outside");
    stdfs::create_symlink(f.tmp / "outside.gen", f.genetics / "a.gen");
    InstallWriter writer(f.backup, f.failures);
    ASSERT_TRUE(writer.writeBytes(f.genetics, "Genetics", "a.gen", asBytes("new")));
    EXPECT_EQ(readBytes(f.tmp / "outside.gen"), "outside");
    EXPECT_FALSE(stdfs::is_symlink(f.genetics / "a.gen"));
    EXPECT_EQ(readBytes(f.genetics / "a.gen"), "new");
    // The backup holds the content the link led to and not the link, while the file outside keeps
    // its bytes.
    EXPECT_EQ(readBytes(f.backup / "Genetics" / "a.gen"), "outside");
}

TEST(InstallWriter, RefusalsLeaveTheFolderAsItWasAndNameTheFileAsPassed) {
    WriterFixture f;
    writeBytes(f.genetics / "a.gen", "old");
    // A plain file with the name of a folder, so that creating the destination folder fails in one
    // of the cases.
    writeBytes(f.tmp / "game" / "Images", "a file where a folder belongs");
    // Fails without giving a reason, which has to be reported as "write failed" and not as an
    // empty text.
    const InstallWriter::Writer silentFailure = [](const fs::Path&, std::string&) { return false; };
    const InstallWriter::Writer failureWithText = [](const fs::Path&, std::string& e) {
        e = "disk full";
        return false;
    };
    const InstallWriter::Writer bytesWriter = InstallWriter::atomically([](const fs::Path& p, std::string& e) {
        std::error_code ec;
        bool ok = fs::writeNewFile(p, "x", ec);
        if (!ok) e = ec.message();
        return ok;
    });
    // The names cover separators, the two dot names, an empty name, and tab and line break. The
    // last two cases get as far as the writer callback. "a.GEN" is reported in that spelling
    // although the file on disk is "a.gen".
    struct Case {
        std::string name;
        fs::Path folder;
        const InstallWriter::Writer* writer;
        std::string reason;
    } cases[] = {
        {"../x.gen", f.genetics, &bytesWriter, "invalid filename"},
        {"a/x.gen", f.genetics, &bytesWriter, "invalid filename"},
        {".", f.genetics, &bytesWriter, "invalid filename"},
        {"..", f.genetics, &bytesWriter, "invalid filename"},
        {"", f.genetics, &bytesWriter, "invalid filename"},
        {"a\tb.gen", f.genetics, &bytesWriter, "the filename contains a tab or line break"},
        {"a\nb.gen", f.genetics, &bytesWriter, "the filename contains a tab or line break"},
        {"a.c16", f.tmp / "game" / "Images", &bytesWriter,
         "could not create the destination folder: " + std::make_error_code(std::errc::not_a_directory).message()},
        {"a.gen", {}, &bytesWriter, "could not create the destination folder: no folder is set"},
        {"a.GEN", f.genetics, &silentFailure, "write failed"},
        {"a.gen", f.genetics, &failureWithText, "disk full"},
    };
    // Covers only the game folder, which has to stay untouched in each case; one snapshot can
    // therefore serve them all.
    const test::TreeSnapshot before = snapshotTree(f.tmp / "game");
    for (const Case& c : cases) {
        std::vector<FileFailure> failures;
        InstallWriter writer(f.backup, failures);
        EXPECT_FALSE(writer.writeFile(c.folder, "Genetics", c.name, *c.writer)) << c.name;
        EXPECT_EQ(failures, (std::vector<FileFailure>{{c.name, "Genetics", c.reason}})) << c.name;
        EXPECT_TRUE(writer.entries().empty()) << c.name;
        EXPECT_TRUE(writer.backupCopies().empty()) << c.name;
        EXPECT_EQ(snapshotTree(f.tmp / "game"), before) << c.name;
    }
}

// One failure at every file-system call in turn: a write either lands whole or leaves the game
// folder exactly as it was, with no part file, and reports the failure.
TEST(InstallWriter, AFailureAtAnyCallLeavesTheTargetAsItWas) {
    for (bool backups : {true, false}) {
        for (unsigned n = 1;; ++n) {
            WriterFixture f;
            stdfs::create_directories(f.tmp / "systemp");
            test::ScopedTempFolder systemTemp(f.tmp / "systemp");
            writeBytes(f.genetics / "a.gen", "old");
            writeBytes(f.tmp / "src.gno", "notes");
            const test::TreeSnapshot before = snapshotTree(f.tmp / "game");
            bool fired = false;
            bool ok = false;
            {
                InstallWriter writer(backups ? f.backup : fs::Path{}, f.failures);
                // Set after the writer is built, so the count starts with the first write. It is
                // also destroyed before the writer, whose clean-up therefore runs without the
                // fault.
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                // The copy is attempted only if the first write succeeded, so a round can report
                // one failure at most.
                ok = writer.writeBytes(f.genetics, "Genetics", "a.gen", asBytes("new")) &&
                     writer.copyIn(f.tmp / "src.gno", f.genetics, "Genetics", "a.gno");
                fired = fs::FaultInjection::fired();
                // A copy the writer lists must really exist, since a restore would depend on it,
                // whatever step failed.
                for (const fs::Path& copy : writer.backupCopies()) EXPECT_TRUE(stdfs::exists(copy)) << n;
            }
            EXPECT_FALSE(hasPartFile(f.tmp / "game")) << n;
            EXPECT_TRUE(stdfs::is_empty(f.tmp / "systemp")) << n;
            if (!fired) {
                EXPECT_TRUE(ok);
                EXPECT_EQ(readBytes(f.genetics / "a.gen"), "new");
                break;
            }
            // The fault may hit a step that the writes can do without. The files have then landed,
            // and the next call is tried.
            if (ok) continue;
            ASSERT_EQ(f.failures.size(), 1u) << n;
            const auto after = snapshotTree(f.tmp / "game");
            // The name in the failure tells how far the round got. If a.gen failed, nothing may
            // have changed; otherwise its new content stays, because a later failure does not undo
            // a finished write, and a.gno must not be there.
            if (f.failures[0].name == "a.gen") {
                EXPECT_EQ(after, before) << n;
            } else {
                EXPECT_EQ(readBytes(f.genetics / "a.gen"), "new") << n;
                EXPECT_FALSE(stdfs::exists(f.genetics / "a.gno")) << n;
            }
        }
    }
}

// A game folder the user cannot write to is named in the failure, whichever step it refuses.
TEST(InstallWriter, AFolderThatRefusesWritesIsNamedAsNotWritable) {
    for (fs::Op op : {fs::Op::Open, fs::Op::Copy, fs::Op::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        WriterFixture f;
        writeBytes(f.tmp / "source.gen", "bytes");
        InstallWriter writer(f.backup, f.failures);
        {
            const auto refused = fs::ScopedFault::failNth(op, 1, std::errc::permission_denied);
            // Only copyIn is used for the copy step, as it starts from a file on disk; writeBytes
            // gets its data from memory and covers the open and rename steps.
            if (op == fs::Op::Copy)
                EXPECT_FALSE(writer.copyIn(f.tmp / "source.gen", f.genetics, "Genetics", "norn.gen"));
            else
                EXPECT_FALSE(writer.writeBytes(f.genetics, "Genetics", "norn.gen", asBytes("new")));
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        ASSERT_EQ(f.failures.size(), 1u);
        // The message names the folder and not the file, so the user learns which place lacks the
        // permission.
        EXPECT_EQ(f.failures[0].message, f.genetics.string() + " is not writable: " +
                                             std::make_error_code(std::errc::permission_denied).message());
        EXPECT_FALSE(stdfs::exists(f.genetics / "norn.gen"));
    }
}

TEST(InstallTempFolder, RemovesOnlyItsOwnFolders) {
    TempDir tmp;
    writeBytes(tmp / "qvn_install_123456" / "x", "x");
    writeBytes(tmp / "other" / "x", "x");
    // The name decides: without the install prefix a folder is left alone. An empty path and a
    // folder that does not exist are accepted without an error.
    removeInstallTempFolder(tmp / "other");
    removeInstallTempFolder({});
    removeInstallTempFolder(tmp / "qvn_install_missing");
    EXPECT_TRUE(stdfs::exists(tmp / "other" / "x"));
    // The folder still holds a file, so it has to be removed with its content.
    removeInstallTempFolder(tmp / "qvn_install_123456");
    EXPECT_FALSE(stdfs::exists(tmp / "qvn_install_123456"));
}

}  // namespace
}  // namespace qv
