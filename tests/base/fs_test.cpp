/*
 * Exercises the fs layer on real files in temporary folders, checking the returned value together
 * with the error code or the tree left on disk. Failures that a healthy disk would not give are
 * injected: a ScopedFault picks a kind of call, a call number or a path, and it stays armed for
 * the guard's lifetime, which is why many guards sit in a block of their own.
 * FaultInjection::fired() and calls() report on the current fault, so they are read before its
 * guard goes. The last tests turn to the path and text helpers, covering plain names, containment
 * in a folder and ASCII case.
 */
#include "base/fs.h"

#include <gtest/gtest.h>

#include "base/paths.h"
#include "base/text.h"
#include "support/mount_namespace.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

// On Linux a folder can be opened for reading and only the read itself fails, so this case needs
// its own check beside the missing file, which already fails at the open.
TEST(FileSystemLayer, ReadingAFolderIsAFailureNotAnException) {
    TempDir dir;
    std::string out;
    std::error_code ec;
    EXPECT_FALSE(fs::readFile(dir.path(), out, ec));
    EXPECT_EQ(ec, std::errc::is_a_directory);
    EXPECT_FALSE(fs::readFile(dir / "missing", out, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// Absence is an answer, not an error: callers can branch on the type and keep the error code for
// real failures.
TEST(FileSystemLayer, StatusOfMissingPathIsNotFoundWithoutError) {
    TempDir dir;
    std::error_code ec;
    fs::Status s = fs::status(dir / "nothing" / "here", ec);
    EXPECT_FALSE(ec);
    EXPECT_EQ(s.type, fs::FileType::not_found);
    EXPECT_FALSE(fs::exists(dir / "nothing"));
    // A regular file where a folder is expected reads as "not found" too.
    writeBytes(dir / "file", "x");
    // The system reports this case as "not a directory" rather than "no such file", so the layer
    // has to fold both errors into not_found.
    EXPECT_EQ(fs::status(dir / "file" / "sub", ec).type, fs::FileType::not_found);
}

// Whatever holds a temporary name is not the program's: a planted link is neither written
// through nor removed, and the next number is taken.
TEST(FileSystemLayer, ReplacementNeverWritesThroughAPlantedLink) {
    TempDir dir;
    writeBytes(dir / "victim", "precious");
    writeBytes(dir / "target.gen", "old");
    // The link sits on the first temporary name the replacement would try. Opening that name
    // without an exclusive create would follow it and overwrite the victim.
    std::filesystem::create_symlink(dir / "victim", dir / "target.gen.qvn-part");
    std::error_code ec;
    ASSERT_TRUE(fs::replaceFile(dir / "target.gen", "new", ec)) << ec.message();
    EXPECT_EQ(readBytes(dir / "target.gen"), "new");
    EXPECT_EQ(readBytes(dir / "victim"), "precious");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "target.gen.qvn-part"), dir / "victim");
    // The second name was used for the new content and then renamed onto the target.
    // symlink_status looks at the name itself, so even a dangling link left there would be
    // noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "target.gen.qvn-part-2")));
}

// Replacement is all or nothing: whichever step fails, the folder must look exactly as before.
// Each round uses a new folder and moves the fault one mutating call further, until a round
// completes without reaching it.
TEST(FileSystemLayer, FailedReplacementLeavesTargetAndNoTemporary) {
    // Walk one failure over every mutating call the replacement makes. A user's file under the
    // first temporary name is not the replacement's to clear away.
    for (unsigned n = 1;; ++n) {
        TempDir dir;
        writeBytes(dir / "a.gen", "old");
        writeBytes(dir / "a.gen.qvn-part", "the user's own");
        test::TreeSnapshot before = test::snapshotTree(dir.path());
        std::error_code ec;
        // Declared outside the block so that the result can be checked after the guard has gone
        // and the snapshot is taken with no fault armed.
        bool ok;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            ok = fs::replaceFile(dir / "a.gen", "new", ec);
            // An unfired fault means the replacement made fewer than n mutating calls, so every
            // step has had its turn to fail. This is the only way out of the loop on success.
            if (!fs::FaultInjection::fired()) {
                ASSERT_TRUE(ok);
                EXPECT_EQ(readBytes(dir / "a.gen"), "new");
                EXPECT_EQ(readBytes(dir / "a.gen.qvn-part"), "the user's own");
                EXPECT_FALSE(fs::exists(dir / "a.gen.qvn-part-2"));
                EXPECT_GE(n, 3u);  // create, write, rename
                break;
            }
        }
        EXPECT_FALSE(ok) << n;
        EXPECT_EQ(ec, std::errc::io_error);
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{}) << n;
    }
}

// Counting is per kind of call and the fault is spent once it fires: copy 1 passes, copy 2 fails,
// copy 3 passes. The failed call is counted too, which gives 3 at the end.
TEST(FileSystemLayer, NthCallOfAKindFailsOnce) {
    TempDir dir;
    writeBytes(dir / "a", "1");
    writeBytes(dir / "b", "2");
    const auto fault = fs::ScopedFault::failNth(fs::Op::Copy, 2, std::errc::no_space_on_device);
    std::error_code ec;
    EXPECT_TRUE(fs::copyFile(dir / "a", dir / "a2", false, ec));
    EXPECT_FALSE(fs::copyFile(dir / "b", dir / "b2", false, ec));
    EXPECT_EQ(ec, std::errc::no_space_on_device);
    EXPECT_TRUE(fs::copyFile(dir / "b", dir / "b3", false, ec));
    EXPECT_EQ(fs::FaultInjection::calls(fs::Op::Copy), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir / "b2"));
}

// A fault aimed at a path passes by the calls on other paths, however many come first, and
// fails only the first call of its kind on that path (the N-th, when asked). A rename or copy is
// on both its paths; paths compare lexically normal.
TEST(FileSystemLayer, AFaultAimedAtAPathHitsThatPathOnly) {
    TempDir dir;
    writeBytes(dir / "a", "1");
    writeBytes(dir / "b", "2");
    std::error_code ec;
    {
        // The folder "sub" does not exist yet, so this path can match "b" only by lexical
        // normalising, never by asking the disk.
        const auto fault = fs::ScopedFault::failAt(fs::Op::Copy, dir / "sub" / ".." / "b", std::errc::no_space_on_device);
        EXPECT_TRUE(fs::copyFile(dir / "a", dir / "a2", false, ec));
        EXPECT_FALSE(fs::FaultInjection::fired());
        EXPECT_FALSE(fs::copyFile(dir / "b", dir / "b2", false, ec));
        EXPECT_EQ(ec, std::errc::no_space_on_device);
        EXPECT_TRUE(fs::copyFile(dir / "b", dir / "b3", false, ec));
        // The counter covers copies on any path, so the one from "a" is included although the
        // fault was not aimed at it.
        EXPECT_EQ(fs::FaultInjection::calls(fs::Op::Copy), 3u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "b2"));
    {
        // The aimed path is the destination here, whereas the copy above was hit through its
        // source.
        const auto fault = fs::ScopedFault::failAt(fs::Op::Rename, dir / "moved", std::errc::io_error);
        EXPECT_FALSE(fs::status(dir / "moved", ec).exists());  // another kind of call on the path
        EXPECT_FALSE(fs::rename(dir / "a2", dir / "moved", ec));
        EXPECT_EQ(ec, std::errc::io_error);
    }
    EXPECT_EQ(readBytes(dir / "a2"), "1");
    {
        // Appending an empty component leaves a trailing slash, which must still match the plain
        // folder path. Listing "sub" does not use up one of the two calls, so the first listing of
        // the root passes and the second fails.
        const auto fault = fs::ScopedFault::failNthAt(fs::Op::List, dir.path() / "", 2, std::errc::permission_denied);
        writeBytes(dir / "sub" / "c", "3");
        EXPECT_EQ(fs::listDirectory(dir / "sub", ec).size(), 1u);
        EXPECT_FALSE(ec);
        EXPECT_EQ(fs::listDirectory(dir.path(), ec).size(), 5u);  // a, b, a2, b3, sub
        EXPECT_FALSE(ec);
        fs::listDirectory(dir.path(), ec);
        EXPECT_EQ(ec, std::errc::permission_denied);
    }
    {
        // This fault throws instead of setting an error code, so a test can check how callers cope
        // with an exception. It is also spent after one hit, and the last read succeeds.
        const auto fault = fs::ScopedFault::throwAt(fs::Op::Open, dir / "b");
        std::string out;
        EXPECT_TRUE(fs::readFile(dir / "a", out, ec));
        EXPECT_THROW(fs::readFile(dir / "b", out, ec), std::bad_alloc);
        EXPECT_TRUE(fs::readFile(dir / "b", out, ec));
    }
}

// The refusal has to come from the rename itself. A plain rename would silently replace the target
// and lose the user's file.
TEST(FileSystemLayer, RenameNoReplaceKeepsAnExistingTarget) {
    TempDir dir;
    writeBytes(dir / "from", "new");
    writeBytes(dir / "to", "user's");
    std::error_code ec;
    EXPECT_FALSE(fs::renameNoReplace(dir / "from", dir / "to", ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_EQ(readBytes(dir / "to"), "user's");
    EXPECT_TRUE(fs::renameNoReplace(dir / "from", dir / "free", ec));
    EXPECT_EQ(readBytes(dir / "free"), "new");
}

// A file system that refuses RENAME_NOREPLACE answers EINVAL; the rename must still happen and
// still never replace anything, for files and for folders.
TEST(FileSystemLayer, RenameNoReplaceWorksWhereTheFlagIsRefused) {
    TempDir dir;
    writeBytes(dir / "file", "new");
    writeBytes(dir / "taken", "user's");
    writeBytes(dir / "folder" / "inside", "kept");
    std::error_code ec;
    {
        // Only the first rename call is refused, so the fallback's own calls go through. The
        // fallback must then find the taken name by itself and report file_exists, not the
        // injected invalid_argument.
        const auto refused = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::invalid_argument);
        EXPECT_FALSE(fs::renameNoReplace(dir / "file", dir / "taken", ec));
        EXPECT_EQ(ec, std::errc::file_exists);
    }
    EXPECT_EQ(readBytes(dir / "taken"), "user's");
    EXPECT_EQ(readBytes(dir / "file"), "new");
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"file", "moved"}, Case{"folder", "moved-folder"}}) {
        SCOPED_TRACE(c.from);
        // A new guard for each round refuses that round's first rename. Files and folders are both
        // tried because a fallback built on hard links, for example, would not work for folders.
        const auto refused = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::invalid_argument);
        EXPECT_TRUE(fs::renameNoReplace(dir / c.from, dir / c.to, ec)) << ec.message();
        // Without this check the test could pass through the ordinary flagged rename and prove
        // nothing about the fallback.
        EXPECT_TRUE(fs::FaultInjection::fired());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / c.from)));
    }
    EXPECT_EQ(readBytes(dir / "moved"), "new");
    EXPECT_EQ(readBytes(dir / "moved-folder" / "inside"), "kept");
    {
        const auto refused = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::invalid_argument);
        EXPECT_FALSE(fs::renameNoReplace(dir / "moved-folder", dir / "taken", ec));
        EXPECT_EQ(ec, std::errc::file_exists);
    }
    EXPECT_EQ(readBytes(dir / "taken"), "user's");
    // Other injected errors still fail as they are.
    const auto broken = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::io_error);
    // Only a refused flag leads to the fallback. An I/O error is passed on unchanged and the
    // source stays where it was.
    EXPECT_FALSE(fs::renameNoReplace(dir / "moved", dir / "free", ec));
    EXPECT_EQ(ec, std::errc::io_error);
    EXPECT_TRUE(std::filesystem::exists(dir / "moved"));
}

// The same folder reached through a bind mount has another path but the same device and inode.
// The mount is made in a child of its own mount namespace, so nothing is left behind.
TEST(FileSystemLayer, SameObjectFollowsIdentityNotPath) {
    TempDir dir;
    writeBytes(dir / "real" / "a.agents", "x");
    std::filesystem::create_directories(dir / "other");
    std::filesystem::create_directories(dir / "mounted");
    std::filesystem::create_symlink(dir / "real", dir / "link");
    EXPECT_TRUE(fs::sameObject(dir / "real", dir / "link"));
    EXPECT_FALSE(fs::sameObject(dir / "real", dir / "other"));
    EXPECT_FALSE(fs::sameObject(dir / "real", dir / "missing"));
    // Two missing paths have no device and inode to compare, so even identical paths do not count
    // as the same object.
    EXPECT_FALSE(fs::sameObject(dir / "missing", dir / "missing"));

    // Runs where the mount is visible and hands its verdict back as an exit code, 0 for success.
    // Canonical paths resolve links but not bind mounts, so they must differ here while the
    // identity matches; otherwise the test would not tell identity from path.
    const auto sameThroughTheMount = [&] {
        std::error_code ec;
        const bool differentPaths = fs::canonical(dir / "mounted", ec) != fs::canonical(dir / "real", ec);
        return differentPaths && fs::sameObject(dir / "real", dir / "mounted") ? 0 : 1;
    };
    const int code = test::runInOwnMountNamespace([&] { return test::bindMount(dir / "real", dir / "mounted"); },
                                                  sameThroughTheMount);
    ASSERT_NE(code, -1);
    // Some systems do not let the test create a mount namespace. That says nothing about
    // sameObject, so the test is skipped rather than failed.
    if (code == test::NoMountNamespace) GTEST_SKIP() << "bind mounts need a mount namespace";
    EXPECT_EQ(code, 0);
}

// A refusal to write is told as the folder that refused; any other error as it is.
TEST(FileSystemLayer, ChangeFailuresNameAFolderThatIsNotWritable) {
    const fs::Path folder = "/games/Docking Station & Co/Genetics";
    for (std::errc refused : {std::errc::permission_denied, std::errc::operation_not_permitted,
                              std::errc::read_only_file_system}) {
        const std::error_code ec = std::make_error_code(refused);
        EXPECT_EQ(fs::changeFailureText(folder, ec), folder.native() + " is not writable: " + ec.message());
    }
    const std::error_code full = std::make_error_code(std::errc::no_space_on_device);
    EXPECT_EQ(fs::changeFailureText(folder, full), full.message());
    // With no folder to name, the text falls back to the bare system message, even for a refusal.
    EXPECT_EQ(fs::changeFailureText({}, std::make_error_code(std::errc::permission_denied)),
              std::make_error_code(std::errc::permission_denied).message());
    // Creating missing folders fails at the nearest one that exists, not at the parent of the last.
    TempDir dir;
    // None of the three nested folders exists, so the search climbs past all of them to the
    // temporary folder, where the first one would have to be created.
    EXPECT_EQ(fs::refusingAncestor(dir / "Zoë & Co" / "Backups" / "2026"), dir.path());
    EXPECT_EQ(fs::refusingAncestor(dir.path()), dir.path());
}

TEST(FileSystemLayer, CopyRefusesOrReplacesALinkButNeverWritesThroughIt) {
    TempDir dir;
    writeBytes(dir / "src", "data");
    writeBytes(dir / "victim", "precious");
    std::filesystem::create_symlink(dir / "victim", dir / "dst");
    std::error_code ec;
    // Without permission to overwrite, a link at the destination counts as taken. With it, the
    // link itself is replaced by a regular file and the victim keeps its content.
    EXPECT_FALSE(fs::copyFile(dir / "src", dir / "dst", false, ec));
    EXPECT_TRUE(fs::copyFile(dir / "src", dir / "dst", true, ec));
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "dst"));
    EXPECT_EQ(readBytes(dir / "dst"), "data");
    EXPECT_EQ(readBytes(dir / "victim"), "precious");
}

TEST(FileSystemLayer, ListingAndWalking) {
    TempDir dir;
    writeBytes(dir / "a" / "b" / "c.txt", "x");
    writeBytes(dir / "top.txt", "x");
    std::filesystem::create_symlink(dir / "a", dir / "link");
    std::error_code ec;
    auto walked = fs::walkRecursive(dir.path(), ec);
    ASSERT_FALSE(ec);
    // Directory order is not defined, so the entries are gathered in a set before comparing.
    std::set<std::string> rels;
    for (const auto& e : walked) rels.insert(e.relative.string());
    // The link is listed but not descended into.
    EXPECT_EQ(rels, (std::set<std::string>{"a", "a/b", "a/b/c.txt", "top.txt", "link"}));
    fs::listDirectory(dir / "top.txt", ec);
    EXPECT_EQ(ec, std::errc::not_a_directory);
    // The first listing of a walk is that of its root, so the failure reaches the caller through
    // the error code.
    const auto fault = fs::ScopedFault::failNth(fs::Op::List, 1, std::errc::permission_denied);
    fs::walkRecursive(dir.path(), ec);
    EXPECT_EQ(ec, std::errc::permission_denied);
}

TEST(FileSystemLayer, RemoveAllDoesNotFollowLinks) {
    TempDir dir;
    writeBytes(dir / "outside" / "keep.txt", "x");
    writeBytes(dir / "tree" / "f.txt", "x");
    std::filesystem::create_symlink(dir / "outside", dir / "tree" / "link");
    std::error_code ec;
    // The three are f.txt, the link and the tree folder itself. Following the link would raise the
    // count and delete keep.txt.
    EXPECT_EQ(fs::removeAll(dir / "tree", ec), 3u);
    EXPECT_FALSE(ec);
    EXPECT_TRUE(std::filesystem::exists(dir / "outside" / "keep.txt"));
}

TEST(FileSystemLayer, RemoveForGoodSaysWhyAFileIsLeft) {
    TempDir dir;
    std::string reason;
    writeBytes(dir / "a.c16", "x");
    EXPECT_TRUE(fs::removeForGood(dir / "a.c16", reason));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.c16"));
    EXPECT_TRUE(fs::removeForGood(dir / "a.c16", reason)) << "nothing there is gone too";

    writeBytes(dir / "b.c16", "x");
    {
        const auto fault = fs::ScopedFault::failNth(fs::Op::Remove, 1, std::errc::permission_denied);
        EXPECT_FALSE(fs::removeForGood(dir / "b.c16", reason));
    }
    EXPECT_EQ(reason, std::make_error_code(std::errc::permission_denied).message());
    // Nothing removed and the look afterwards fails: its error is the reason, not "still there".
    {
        // a.c16 was removed above, so the removal finds nothing and success hangs on the status
        // check. When that check fails, absence is not proven and the answer must be false.
        const auto fault = fs::ScopedFault::failNth(fs::Op::Status, 1, std::errc::io_error);
        EXPECT_FALSE(fs::removeForGood(dir / "a.c16", reason));
    }
    EXPECT_EQ(reason, std::make_error_code(std::errc::io_error).message());
}

TEST(PlainNames, OnlyOneComponentPasses) {
    struct Case { std::string name; bool plain; };
    // The name with a NUL is built with an explicit length, since a plain literal would stop at
    // the NUL and test just "a". Backslashes are refused although Linux allows them in names,
    // while leading dots are fine unless the whole name is "." or "..".
    for (const Case& c : std::vector<Case>{{"a00a.c16", true}, {"", false}, {".", false}, {"..", false},
                                           {"a/b", false}, {"a\\b", false}, {std::string("a\0b", 3), false},
                                           {"..a", true}, {".hidden", true}})
        EXPECT_EQ(isPlainFileName(c.name), c.plain) << c.name;
}

// The first group is purely lexical: "/r/../s" normalises to "/s" and is outside, and "/rs/a"
// shares characters with "/r" but not a whole component. The folder itself counts only when the
// third argument is true.
TEST(PlainNames, WithinFolder) {
    EXPECT_TRUE(isWithinFolder("/r", "/r/a/b"));
    EXPECT_TRUE(isWithinFolder("/r/", "/r/a"));
    EXPECT_FALSE(isWithinFolder("/r", "/r"));
    EXPECT_TRUE(isWithinFolder("/r", "/r/", true));
    EXPECT_FALSE(isWithinFolder("/r", "/r/../s"));
    EXPECT_FALSE(isWithinFolder("/r", "/rs/a"));
    EXPECT_FALSE(isWithinFolder("/r", "relative/a"));
    EXPECT_TRUE(isWithinFolder("/r", "/r/a/../b"));

    TempDir dir;
    writeBytes(dir / "root" / "f", "x");
    std::filesystem::create_symlink("/etc", dir / "root" / "out");
    EXPECT_TRUE(resolvesWithinFolder(dir / "root", dir / "root" / "f"));
    // By its text this path lies inside root, but the link leads to /etc. Only the resolving
    // variant can notice that.
    EXPECT_FALSE(resolvesWithinFolder(dir / "root", dir / "root" / "out" / "passwd"));
}

// Bytes outside ASCII pass through untouched, so the UTF-8 forms of É and é stay different names
// whatever locale is set.
TEST(AsciiCase, NeverUsesALocale) {
    EXPECT_EQ(toLowerAscii("A00A.C16\xC3\x89"), "a00a.c16\xC3\x89");
    EXPECT_TRUE(equalsIgnoringAsciiCase("Norn.GEN", "norn.gen"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("\xC3\x89", "\xC3\xA9"));
}

}  // namespace
}  // namespace qv
