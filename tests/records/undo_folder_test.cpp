/*
 * Exercises copying files before they are changed or removed and putting them back afterwards,
 * under injected file-system failures. An UndoFolder makes its folder in the temporary folder at
 * the first keepCopy that has something to copy and maps the file to its numbered copy;
 * restoreChangedFile later reads that map, so keepCopy has to come before the change.
 * backUpFilesInto and putBackBackups share a plain list of paths instead, where the parent
 * folder's name is the key that says where a file belongs. Restores report trouble by adding to a
 * list of FileFailure, while the copying calls return false.
 */
#include "records/undo_folder.h"

#include <gtest/gtest.h>

#include "records/install_manifest.h"
#include "rollback_support.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

// Fixed so that folder names can be compared as whole strings.
const std::string Stamp = "2024-01-02_03-04-05";
// Handed to UndoFolder as its source of the time stamp, so each folder made in these tests
// competes for the same base name.
std::function<std::string()> fixedStamp() {
    return [] { return Stamp; };
}

// The wording of a system error differs between platforms, so the expected text is taken from the
// standard library instead of being spelled out.
std::string ioText() { return std::make_error_code(std::errc::io_error).message(); }

TEST(UndoFolder, KeepsOneCopyPerFileNumberedAcrossFolders) {
    TempDir dir;
    test::ScopedTempFolder temp(dir / "tmp");
    sfs::create_directories(dir / "tmp");
    writeBytes(dir / "ds" / "a.gen", "ds");
    writeBytes(dir / "c3" / "a.gen", "c3");
    std::string error;
    {
        // Lives in an inner block so that its destructor has run by the time the temporary folder
        // is checked for leftovers.
        UndoFolder undo(fixedStamp());
        EXPECT_TRUE(undo.keepCopy(dir / "missing.gen", error));
        EXPECT_TRUE(undo.folder.empty());  // nothing to copy, no folder
        ASSERT_TRUE(undo.keepCopy(dir / "ds" / "a.gen", error)) << error;
        // Rewriting the file between the two calls shows that the second keepCopy leaves the first
        // copy alone: 1-a.gen must still read "ds", not "rewritten".
        writeBytes(dir / "ds" / "a.gen", "rewritten");
        EXPECT_TRUE(undo.keepCopy(dir / "ds" / "." / "a.gen", error));  // same file, lexically different
        ASSERT_TRUE(undo.keepCopy(dir / "c3" / "a.gen", error)) << error;
        EXPECT_EQ(undo.folder, dir / "tmp" / ("Quorvane-undo-" + Stamp));
        EXPECT_EQ(readBytes(undo.folder / "1-a.gen"), "ds");
        // Both files are called a.gen, so only the number in front keeps the second copy from
        // landing on the first.
        EXPECT_EQ(readBytes(undo.folder / "2-a.gen"), "c3");
        EXPECT_EQ(undo.copies.size(), 2u);
        // Numbering starts at 1 and two files were copied. Neither the missing file nor the
        // repeated one used up a number.
        EXPECT_EQ(undo.nextNumber, 3u);
        EXPECT_EQ(test::readableByOthers(undo.folder), std::vector<std::string>{});  // copies of the user's files
    }
    EXPECT_TRUE(sfs::is_empty(dir / "tmp"));  // disposal removed the folder
}

TEST(UndoFolder, FolderNamesCountUpToNineHundredNinetyEight) {
    TempDir dir;
    test::ScopedTempFolder temp(dir.path());
    writeBytes(dir / "a.gen", "x");
    std::string base = "Quorvane-undo-" + Stamp;
    // With the bare name and "-2" both taken, the next candidate is "-3".
    sfs::create_directory(dir / base);
    sfs::create_directory(dir / (base + "-2"));
    std::string error;
    {
        UndoFolder undo(fixedStamp());
        ASSERT_TRUE(undo.keepCopy(dir / "a.gen", error)) << error;
        EXPECT_EQ(undo.folder, dir / (base + "-3"));
    }
    // The "-3" folder made above went away with its UndoFolder, so the loop can create it again.
    // The bare name, "-2" and 3 to 998 make 998 taken names, which is where the search gives up.
    for (int n = 3; n <= 998; ++n) sfs::create_directory(dir / (base + "-" + std::to_string(n)));
    UndoFolder undo(fixedStamp());
    EXPECT_FALSE(undo.keepCopy(dir / "a.gen", error));
    EXPECT_EQ(error, "a folder to hold a copy of it could not be made: every name tried was already in use");
    // "-999" is still free, so its absence shows that the limit stopped the search rather than a
    // lack of names.
    EXPECT_FALSE(sfs::exists(dir / (base + "-999")));
}

TEST(UndoFolder, FailuresToCopyAreReportedAndLeaveNoRecord) {
    struct Case {
        const char* what;
        fs::Op op;
        std::string error;
    };
    // A failure to make the folder gets an explanation in front of the system's text, while a
    // failed copy reports the system's text alone.
    const Case cases[] = {
        {"folder", fs::Op::CreateDir, "a folder to hold a copy of it could not be made: " + ioText()},
        {"copy", fs::Op::Copy, ioText()},
    };
    for (const Case& c : cases) {
        TempDir dir;
        test::ScopedTempFolder temp(dir.path());
        writeBytes(dir / "a.gen", "x");
        UndoFolder undo(fixedStamp());
        std::string error;
        {
            // The fault is confined to this block so that the retry further down runs without it.
            const auto fault = fs::ScopedFault::failNth(c.op, 1, std::errc::io_error);
            EXPECT_FALSE(undo.keepCopy(dir / "a.gen", error)) << c.what;
        }
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(undo.copies.empty()) << c.what;
        // A failed try must not use up a number, otherwise the retry would produce 2-a.gen instead
        // of 1-a.gen.
        EXPECT_EQ(undo.nextNumber, 1u) << c.what;
        ASSERT_TRUE(undo.keepCopy(dir / "a.gen", error)) << c.what;  // a later try still works
        EXPECT_TRUE(sfs::exists(undo.folder / "1-a.gen")) << c.what;
    }

    TempDir dir;
    writeBytes(dir / "not-a-folder", "x");
    writeBytes(dir / "a.gen", "x");
    // The temporary folder is an ordinary file here, so the attempt fails before a folder name is
    // chosen and undo.folder stays empty.
    test::ScopedTempFolder temp(dir / "not-a-folder");
    UndoFolder undo(fixedStamp());
    std::string error;
    EXPECT_FALSE(undo.keepCopy(dir / "a.gen", error));
    EXPECT_EQ(error, "there is nowhere to put a copy of it: " +
                         std::make_error_code(std::errc::not_a_directory).message());
    EXPECT_TRUE(undo.folder.empty());
}

TEST(RestoreChangedFile, PutsTheCopyBackBesideATakenTemporaryName) {
    // Also when the look at the taken name fails, as if it were taken only after the look.
    for (bool unseen : {false, true}) {
        TempDir dir;
        test::ScopedTempFolder temp(dir / "tmp");
        sfs::create_directories(dir / "tmp");
        fs::Path target = dir / "game" / "a.gen";
        writeBytes(target, "original");
        // Occupies the first name the restore would use for its temporary file. The content
        // belongs to the user, so it must be neither overwritten nor removed.
        writeBytes(dir / "game" / "a.gen.qvn-undo", "user's");
        UndoFolder undo(fixedStamp());
        std::string error;
        ASSERT_TRUE(undo.keepCopy(target, error));
        writeBytes(target, "rewritten");
        std::vector<FileFailure> failures;
        {
            std::optional<fs::ScopedFault> fault;
            // The optional lets the fault be armed in the second pass only and still last until
            // the end of the block. It makes the first status query fail, so the restore cannot
            // learn from it that the name is taken.
            if (unseen) fault.emplace(fs::ScopedFault::failNth(fs::Op::Status, 1, std::errc::io_error));
            restoreChangedFile(undo, failures, target, "Genetics");
        }
        EXPECT_TRUE(failures.empty()) << unseen;
        EXPECT_EQ(readBytes(target), "original") << unseen;
        EXPECT_EQ(readBytes(dir / "game" / "a.gen.qvn-undo"), "user's") << unseen;
        // The next candidate name must not be left behind once the original is back.
        EXPECT_FALSE(sfs::exists(dir / "game" / "a.gen.qvn-undo-2")) << unseen;
    }

    TempDir dir;
    test::ScopedTempFolder temp(dir / "tmp");
    sfs::create_directories(dir / "tmp");
    UndoFolder undo(fixedStamp());
    std::vector<FileFailure> failures;

    // b.gen was never given to keepCopy, so there is nothing to restore from and the call has to
    // report that.
    restoreChangedFile(undo, failures, dir / "game" / "b.gen", "Genetics");
    EXPECT_EQ(failures,
              (std::vector<FileFailure>{
                  {"b.gen", "Genetics", "could not be changed back: no copy of it was made before it was changed"}}));
}

TEST(RestoreChangedFile, AFailedRestoreLeavesTheTargetAndNoTemporary) {
    // Each pass makes the nth changing operation of the restore fail, starting with the first. The
    // loop ends when n exceeds the number of such operations: the fault does not fire and the
    // restore must succeed.
    for (unsigned n = 1;; ++n) {
        TempDir dir;
        test::ScopedTempFolder temp(dir / "tmp");
        sfs::create_directories(dir / "tmp");
        fs::Path target = dir / "game" / "a.gen";
        writeBytes(target, "original");
        UndoFolder undo(fixedStamp());
        std::string error;
        ASSERT_TRUE(undo.keepCopy(target, error));
        writeBytes(target, "rewritten");
        // Taken after the rewrite, so a failed restore is expected to leave the rewritten content
        // in place, with no temporary file beside it.
        test::TreeSnapshot before = test::snapshotTree(dir / "game");
        std::vector<FileFailure> failures;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            restoreChangedFile(undo, failures, target, "Genetics");
            if (!fs::FaultInjection::fired()) {
                EXPECT_TRUE(failures.empty());
                EXPECT_EQ(readBytes(target), "original");
                break;
            }
        }
        // The failure says where the original is, and that copy outlives the undo folder's disposal.
        const fs::Path copy = undo.copies.begin()->second;
        EXPECT_EQ(failures, (std::vector<FileFailure>{{"a.gen", "Genetics",
                                                       "could not be changed back: " + ioText() +
                                                           ". The original is kept at " + copy.string()}}))
            << n;
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir / "game")), std::vector<std::string>{}) << n;
        // Disposal normally removes the folder, but after a failed restore the copy is the only
        // place the original content still exists.
        undo.dispose();
        EXPECT_EQ(readBytes(copy), "original") << n;
    }
}

TEST(BackUpFilesInto, CopiesWithCompanionsAndGoesOnAfterAFailure) {
    TempDir dir;
    writeBytes(dir / "g" / "a.gen", "A");
    writeBytes(dir / "g" / "a.gno", "notes");
    writeBytes(dir / "g" / "b.gen", "B");
    std::vector<fs::Path> list;
    // An empty destination means no backup is wanted: the call succeeds and lists nothing.
    EXPECT_TRUE(backUpFilesInto({dir / "g" / "a.gen", dir / "g" / "gone.gen"}, {}, "Genetics", list));
    EXPECT_TRUE(list.empty());
    {
        // The first copy attempted is a.gen. Its failure makes the result false, yet b.gen is
        // still copied. gone.gen does not exist and is passed over, and a.gno is not listed
        // without its genome.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Copy, 1, std::errc::io_error);
        EXPECT_FALSE(backUpFilesInto({dir / "g" / "a.gen", dir / "g" / "gone.gen", dir / "g" / "b.gen"}, dir / "bk",
                                     "Genetics", list));
    }
    EXPECT_EQ(list, std::vector<fs::Path>{dir / "bk" / "Genetics" / "b.gen"});
    list.clear();
    // The key becomes the subfolder name, and a.gno comes along although only a.gen was asked for.
    EXPECT_TRUE(backUpFilesInto({dir / "g" / "a.gen"}, dir / "bk", "C3_Genetics", list));
    EXPECT_EQ(list,
              (std::vector<fs::Path>{dir / "bk" / "C3_Genetics" / "a.gen", dir / "bk" / "C3_Genetics" / "a.gno"}));
}

TEST(PutBackBackups, RestoresOnlyMissingFilesToTheFolderOfTheirKey) {
    TempDir dir;
    GameTree ds(dir.path());
    GameDirectories dsDirs = test::gameDirectoriesOf(ds);
    fs::Path bk = dir / "bk";
    writeBytes(bk / "Images" / "a00a.c16", "backup");
    writeBytes(bk / "Images" / "b00a.c16", "backup");
    writeBytes(bk / "C3_Images" / "c00a.c16", "c3");
    writeBytes(bk / "Oddities" / "d00a.c16", "?");
    ds.add("Images", "b00a.c16", "current");
    // Only the first entry is put back. b00a.c16 already exists in the game and gone.c16 has no
    // backup, and neither counts as a failure. The last two have no known folder: there is no C3
    // set in this call, and Oddities is not a known key.
    std::vector<fs::Path> list = {bk / "Images" / "a00a.c16", bk / "Images" / "b00a.c16", bk / "Images" / "gone.c16",
                                  bk / "C3_Images" / "c00a.c16", bk / "Oddities" / "d00a.c16"};
    std::vector<FileFailure> failures;
    putBackBackups(list, dsDirs, nullptr, failures);
    EXPECT_EQ(readBytes(ds.images() / "a00a.c16"), "backup");
    EXPECT_EQ(readBytes(ds.images() / "b00a.c16"), "current");
    const std::string unknown = "cannot be restored because its original folder is unknown";
    EXPECT_EQ(failures,
              (std::vector<FileFailure>{{"c00a.c16", "C3_Images", unknown}, {"d00a.c16", "Oddities", unknown}}));

    // A folder that refuses the copy is named.
    sfs::remove(ds.images() / "a00a.c16");
    const std::string refused =
        ds.images().string() + " is not writable: " + std::make_error_code(std::errc::permission_denied).message();
    // A refused permission is reported with the folder's path, since that is what the user has to
    // change; another error gives just its own text.
    for (auto [error, reason] :
         {std::pair{std::errc::io_error, ioText()}, std::pair{std::errc::permission_denied, refused}}) {
        failures.clear();
        {
            const auto fault = fs::ScopedFault::failNth(fs::Op::Copy, 1, error);
            putBackBackups({bk / "Images" / "a00a.c16"}, dsDirs, nullptr, failures);
        }
        EXPECT_EQ(failures, (std::vector<FileFailure>{{"a00a.c16", "Images", "could not be put back: " + reason}}));
        EXPECT_FALSE(sfs::exists(ds.images() / "a00a.c16"));
    }
}

}  // namespace
}  // namespace qv
