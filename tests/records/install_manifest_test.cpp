/*
 * Pins down the text format of install manifests and how they are written, read, listed and
 * removed. A record goes from a structure to tab-separated lines under manifests in the records
 * folder, and back through a reader that skips what it cannot use. File lines that cannot be acted
 * on are kept as text, so reading and writing again does not lose them. Backup paths are judged
 * against the records folder that is passed in, and the result is asked for through
 * usableBackupCopy. Several tests place links or inject failing disk operations to show that old
 * data survives.
 */
#include "records/install_manifest.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

const std::string Hash(40, 'a');

// The tab and line break in the source would split its line if written as they are. The second
// file has the fields of a replacement filled in: a backup path, an installed name that differs
// from its name, and the hash of what was replaced.
InstallManifest sampleManifest(const fs::Path& root) {
    InstallManifest m;
    m.source = "/home/u/pkg\twith tab\nand line";
    m.installed = "2024-01-02_03-04-05";
    m.hasPrimary = true;
    m.primaryGenus = 2;
    m.primarySlot = 200;
    m.slots = {{2, 200}, {0, 5}};
    m.mappings.push_back({0, 3, 2, 200, std::nullopt});
    m.files.push_back({"Genetics", "ettn2c4.gen", Hash, false, "", "", ""});
    m.files.push_back({"C3_Images", "a24c.c16", Hash, true, (root / "backups" / "1" / "a24b.c16").string(), "a24b.c16",
                       std::string(40, 'b')});
    return m;
}

TEST(InstallManifest, PathHasNoLeadingZerosAndNeedsARoot) {
    EXPECT_EQ(manifestPath("/r", 2, 200), fs::Path("/r/manifests/2-200.manifest"));
    EXPECT_EQ(manifestPath("/r", 2, 5), fs::Path("/r/manifests/2-5.manifest"));
    EXPECT_EQ(manifestPath("/r", 0, 46), fs::Path("/r/manifests/0-46.manifest"));
    // An empty root means no records folder: writing and reading fail, listing gives nothing, and
    // removing succeeds because there is nothing to remove.
    EXPECT_TRUE(manifestPath("", 0, 46).empty());
    EXPECT_FALSE(writeManifest(InstallManifest{}, "", 0, 46));
    EXPECT_FALSE(readManifest("", 0, 46).loaded);
    EXPECT_TRUE(listManifests("").empty());
    std::string error;
    EXPECT_TRUE(removeManifest("", 0, 46, error));
}

TEST(InstallManifest, WritesTheLineFormatAndReadsItBack) {
    TempDir dir;
    const InstallManifest m = sampleManifest(dir.path());
    ASSERT_TRUE(writeManifest(m, dir.path(), 2, 200));
    const std::string bytes = readBytes(dir / "manifests" / "2-200.manifest");
    // The columns of a file line are key, name, hash, backup path, replaced flag, replaced hash
    // and installed name, which is not the order of the structure's fields. The slots come out
    // ascending although the sample lists 2-200 first.
    EXPECT_EQ(bytes,
              "Quorvane install manifest 1\n"
              "source\t/home/u/pkg with tab and line\n"
              "installed\t2024-01-02_03-04-05\n"
              "filecount\t2\n"
              "primary\t2\t200\n"
              "slot\t0\t5\n"
              "slot\t2\t200\n"
              "map\t0\t3\t2\t200\n"
              "file\tGenetics\tettn2c4.gen\t" +
                  Hash +
                  "\t\t0\t\t\n"
                  "file\tC3_Images\ta24c.c16\t" +
                  Hash + "\t" + (dir / "backups/1/a24b.c16").string() + "\t1\t" + std::string(40, 'b') +
                  "\ta24b.c16\n");

    InstallManifest back = readManifest(dir.path(), 2, 200);
    EXPECT_TRUE(back.loaded);
    EXPECT_FALSE(back.incomplete);
    // The source is compared with the cleaned text, as the tab and line break became spaces on
    // writing and do not come back.
    EXPECT_EQ(back.source, "/home/u/pkg with tab and line");
    EXPECT_EQ(back.installed, m.installed);
    EXPECT_EQ(back.files, m.files);
    EXPECT_TRUE(back.hasPrimary);
    EXPECT_EQ(back.primaryGenus, 2);
    EXPECT_EQ(back.primarySlot, 200);
    EXPECT_EQ(back.slots, m.slots);
    EXPECT_EQ(back.mappings, m.mappings);

    // An empty record round-trips as loaded and complete.
    ASSERT_TRUE(writeManifest(InstallManifest{}, dir.path(), 0, 0));
    EXPECT_NE(readBytes(dir / "manifests" / "0-0.manifest").find("\nfilecount\t0\n"), std::string::npos);
    InstallManifest empty = readManifest(dir.path(), 0, 0);
    EXPECT_TRUE(empty.loaded);
    EXPECT_FALSE(empty.incomplete);
    EXPECT_FALSE(empty.hasPrimary);
    EXPECT_TRUE(empty.files.empty());
}

TEST(InstallManifest, ReaderIsTolerantLineByLine) {
    struct Case {
        const char* what;
        std::string body;  // after the header line; "$R" stands for the records root
        std::function<void(const InstallManifest&)> check;
    };
    const std::vector<Case> cases = {
        {"slot ranges and digit counts", "slot\t4\t10\nslot\t1\t255\nslot\t01\t010\nslot\t1\t0010\nslot\t1\n",
         [](const InstallManifest& m) {
             // Genus 4 and slot 255 are out of range, 0010 has four digits and the last line lacks
             // a slot. The line with 01 and 010 is read as decimal, giving slot 10.
             EXPECT_EQ(m.slots, (std::set<SlotKey>{{1, 10}}));
         }},
        {"bad primary ignored, later line wins", "primary\t1\t2\nprimary\t9\t2\nprimary\t3\t254\nprimary\tx\t1\n",
         [](const InstallManifest& m) {
             // 1-2 is accepted first, 9-2 is ignored, 3-254 takes over, and the line with x leaves
             // 3-254 standing.
             EXPECT_TRUE(m.hasPrimary);
             EXPECT_EQ(m.primaryGenus, 3);
             EXPECT_EQ(m.primarySlot, 254);
         }},
        {"map needs four valid numbers", "map\t0\t1\t2\t3\nmap\t0\t1\t4\t3\nmap\t0\t1\t2\nmap\t0\t255\t1\t1\n",
         [](const InstallManifest& m) {
             // The other lines fail on genus 4, on a missing fourth number and on slot 255.
             ASSERT_EQ(m.mappings.size(), 1u);
             EXPECT_EQ(m.mappings[0], (GenusSlotMapping{0, 1, 2, 3, std::nullopt}));
         }},
        {"count of ten digits clears the expected count", "filecount\t0000000005\n",
         [](const InstallManifest& m) { EXPECT_FALSE(m.incomplete); }},
        {"count differing from file lines", "filecount\t2\n\nfile\tGenetics\ta.gen\t\n",
         [](const InstallManifest& m) {
             // Two files were announced and one line follows; the blank line does not count. An
             // empty hash is allowed and does not drop the file.
             EXPECT_TRUE(m.incomplete);
             ASSERT_EQ(m.files.size(), 1u);
             EXPECT_EQ(m.files[0].sha1, "");
             EXPECT_FALSE(m.files[0].replacedExisting);
         }},
        {"a bare filecount clears the count", "filecount\t3\nfilecount\n",
         [](const InstallManifest& m) { EXPECT_FALSE(m.incomplete); }},
        {"unknown and short keys ignored, case matters",
         "Source\tx\nsource\nsource\tfirst\nsource\tsecond\nfile\ta\tb\n",
         [](const InstallManifest& m) {
             // Source with a capital is an unknown key, and the later of the two valid source
             // lines wins. The file line has no hash column, so it gives no entry.
             EXPECT_EQ(m.source, "second");
             EXPECT_TRUE(m.files.empty());
         }},
        {"older file lines derive the installed name",
         "file\tGenetics\tnorn.b.gen\th\t$R/backups/1/norn.a.gen\t1\tr\n"
         "file\tGenetics\tnorn.b.gen\th\t$R/backups/1/NORN.B.GEN\t1\tr\n"
         "file\tGenetics\tnorn.b.gen\th\t$R/backups/1/\t1\n",
         [](const InstallManifest& m) {
             // Lines without the last column take the installed name from the end of the backup
             // path. norn.a.gen differs from the name and is used; NORN.B.GEN differs just in case
             // and gives nothing; a path ending in a slash has no file name to take.
             ASSERT_EQ(m.files.size(), 3u);
             EXPECT_EQ(m.files[0].installedName, "norn.a.gen");
             EXPECT_EQ(m.files[0].replacedSha1, "r");
             EXPECT_TRUE(m.files[0].replacedExisting);
             EXPECT_EQ(m.files[1].installedName, "");
             EXPECT_EQ(m.files[2].installedName, "");
         }},
        {"edited names are kept but not acted on, backup copies stay inside their folder",
         "file\tGenetics\t../../etc/passwd\th\n"
         "file\tGenetics\tsub/a.gen\th\n"
         "file\tGenetics\t\th\n"
         "file\tGenetics\ta.gen\th\t/elsewhere/a.gen\t1\tr\t\n"
         "file\tGenetics\ta.gen\th\t$R/../elsewhere/a.gen\t1\tr\t\n"
         "file\tGenetics\ta.gen\th\t$R/backups/x\t1\tr\t..\n"
         "file\tGenetics\ta.gen\th\t$R/backups/..\t1\tr\n"
         "file\tGenetics\tkept.gen\th\t$R/backups/kept.gen\t1\tr\t\n",
         [](const InstallManifest& m) {
             // Of the eight lines five become kept text: a name with parent folders, one with a
             // slash, an empty one, an installed name of "..", and one where ".." would be derived
             // from the backup path.
             ASSERT_EQ(m.files.size(), 3u);
             EXPECT_EQ(m.keptFileLines.size(), 5u);
             EXPECT_EQ(m.keptFileLines.front(), "file\tGenetics\t../../etc/passwd\th");
             // A copy outside the records folder costs the entry its backup, not its place in the
             // list; backupUnusable then holds the reason.
             for (std::size_t i : {0u, 1u}) {
                 EXPECT_EQ(m.files[i].name, "a.gen");
                 EXPECT_EQ(usableBackupCopy(m.files[i]), fs::Path());
                 EXPECT_NE(m.files[i].backupUnusable, "");
             }
             EXPECT_EQ(m.files[2].name, "kept.gen");
             EXPECT_EQ(usableBackupCopy(m.files[2]), fs::Path(m.files[2].backupPath));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string body = c.body;
        // Each pass replaces one marker, so the loop ends as long as the temporary path holds no
        // "$R" itself.
        for (std::size_t at; (at = body.find("$R")) != std::string::npos;) body.replace(at, 2, dir.path().string());
        writeBytes(dir / "manifests" / "1-1.manifest", "Quorvane install manifest 1\n" + body);
        InstallManifest m = readManifest(dir.path(), 1, 1);
        EXPECT_TRUE(m.loaded);
        c.check(m);
    }
}

// The records folder reached through a link (or moved, with a link left at the old place) is the
// same folder; a link inside it that points elsewhere is not. A copy that is not used keeps its
// entry, and a rewrite keeps its line as stored.
TEST(InstallManifest, BackupCopiesAreJudgedWhereTheyResolve) {
    TempDir dir;
    const fs::Path real = dir / "real";
    const fs::Path link = dir / "link";
    sfs::create_directories(real / "manifests");
    sfs::create_directories(dir / "elsewhere");
    sfs::create_symlink(real, link);
    sfs::create_symlink(dir / "elsewhere", real / "out");
    // The first path names the folder itself and the second goes through the link. Neither copy
    // exists on disk, so for these two it is the place that is judged.
    const std::string lines = "file\tGenetics\ta.gen\th\t" + (real / "1" / "a.gen").string() + "\t1\tr\t\n" +
                              "file\tGenetics\tb.gen\th\t" + (link / "1" / "b.gen").string() + "\t1\tr\t\n";
    // This path starts inside the records folder, but out is a link to elsewhere, so the file
    // resolves outside it.
    const std::string outside = "file\tGenetics\tc.gen\th\t" + (real / "out" / "c.gen").string() + "\t1\tr\t\n";
    for (const fs::Path& root : {real, link}) {
        SCOPED_TRACE(root.string());
        // Written anew for each root, since the rewrite at the end of a round replaces the file.
        writeBytes(real / "manifests" / "1-1.manifest", "Quorvane install manifest 1\n" + lines + outside);
        InstallManifest m = readManifest(root, 1, 1);
        ASSERT_EQ(m.files.size(), 3u);
        EXPECT_EQ(usableBackupCopy(m.files[0]), fs::Path(m.files[0].backupPath));
        EXPECT_EQ(usableBackupCopy(m.files[1]), fs::Path(m.files[1].backupPath));
        EXPECT_EQ(usableBackupCopy(m.files[2]), fs::Path());
        EXPECT_EQ(m.files[2].backupUnusable, "its backup copy " + (real / "out" / "c.gen").string() +
                                                 " lies outside the install-record folder " + root.string() +
                                                 ", and no copy was found at the same place inside it");
        InstallManifest missing;
        std::string reason;
        // An unusable backup copy does not stop the record from counting as whole.
        EXPECT_EQ(readRecordFile(root, 1, 1, missing, reason), RecordFileState::Whole);

        ASSERT_TRUE(writeManifest(m, root, 1, 1));
        const std::string written = readBytes(real / "manifests" / "1-1.manifest");
        // The three lines must reappear unchanged and in order, the one with the unusable copy
        // included, and be counted.
        EXPECT_NE(written.find("filecount\t3\n" + lines + outside), std::string::npos) << written;
    }
}

// The install's backup folder and what follows it, found below the records folder after the
// folder moved, is the copy to use; nothing else outside it is.
TEST(InstallManifest, ARecordsFolderThatMovedKeepsItsCopies) {
    TempDir dir;
    const fs::Path oldRoot = dir / "old" / "Backups", root = dir / "new" / "Backups";
    const std::string stamp = "2026-12-31_10-11-12";
    writeBytes(root / stamp / "Genetics" / "a.gen", "copy");
    writeBytes(root / (stamp + "-2") / "Images" / "a00a.c16", "copy");
    writeBytes(dir / "secret.gen", "not a copy");
    sfs::create_directories(root / "2026-12-31_10-11-13");
    // secret.gen can be reached below root through this link, but it resolves to a file outside
    // root, so it must not be used.
    sfs::create_directory_symlink(dir.path(), root / "2026-12-31_10-11-13" / "Genetics");
    struct Case {
        std::string stored;
        fs::Path used;  // empty: the copy is not used
    } cases[] = {
        {(oldRoot / stamp / "Genetics" / "a.gen").string(), root / stamp / "Genetics" / "a.gen"},
        {(oldRoot / (stamp + "-2") / "Images" / "a00a.c16").string(), root / (stamp + "-2") / "Images" / "a00a.c16"},
        {(oldRoot / stamp / "Genetics" / "gone.gen").string(), {}},                    // moved without it
        {(oldRoot / "Genetics" / "a.gen").string(), {}},                               // no backup folder named
        {(oldRoot / stamp).string(), {}},                                              // nothing after it
        {(oldRoot / "2026-12-31_10-11-13" / "Genetics" / "secret.gen").string(), {}},  // through a link out
        {(oldRoot / "2026-12-31_10-11-1x" / "Genetics" / "a.gen").string(), {}},
        {(oldRoot / (stamp + "-") / "Genetics" / "a.gen").string(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeBytes(root / "manifests" / "0-1.manifest",
                   "Quorvane install manifest 1\nfile\tGenetics\ta.gen\th\t" + c.stored + "\t1\tr\t\n");
        const InstallManifest m = readManifest(root, 0, 1);
        ASSERT_EQ(m.files.size(), 1u);
        EXPECT_EQ(m.files[0].backupPath, c.stored);
        EXPECT_EQ(usableBackupCopy(m.files[0]), c.used);
        // A reason is given exactly when no copy can be used.
        EXPECT_EQ(m.files[0].backupUnusable.empty(), !c.used.empty());
    }
}

// The first line must match the header exactly: a trailing carriage return, another version number
// or a leading blank line makes the file foreign.
TEST(InstallManifest, ForeignOrMissingFilesAreNotLoaded) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"header with CR LF", "Quorvane install manifest 1\r\nsource\tx\n"},
        {"other header", "Quorvane install manifest 2\nsource\tx\n"},
        {"empty file", ""},
        {"empty first line", "\nQuorvane install manifest 1\n"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        TempDir dir;
        writeBytes(dir / "manifests" / "0-1.manifest", content);
        InstallManifest m = readManifest(dir.path(), 0, 1);
        EXPECT_FALSE(m.loaded);
        // The first two cases carry a source line, which must not be taken over once the header is
        // refused.
        EXPECT_TRUE(m.source.empty());
    }
    TempDir dir;
    EXPECT_FALSE(readManifest(dir.path(), 0, 1).loaded);
    sfs::create_directories(dir / "manifests" / "0-1.manifest");
    EXPECT_FALSE(readManifest(dir.path(), 0, 1).loaded);
}

TEST(InstallManifest, ListingKeepsValidNamesAndProbesWhenTheFolderFails) {
    TempDir dir;
    const fs::Path folder = dir / "manifests";
    // Text after the slot number and blanks before a number are accepted, so "1-5 old" gives 1-5
    // and " 2- 7x" gives 2-7. Genus 4, slot 255, a negative genus, another extension, a capital in
    // the extension and an overlong number are refused.
    for (const char* name :
         {"1-5.manifest", "1-5 old.manifest", " 2- 7x.manifest", "4-1.manifest", "1-255.manifest", "-1-3.manifest",
          "abc.manifest", "2-3.txt", "3-3.Manifest", "99999999999999999999-1.manifest"})
        writeBytes(folder / name, "x");
    sfs::create_directories(folder / "0-1.manifest");
    writeBytes(dir / "elsewhere", "x");
    // A link to a file is listed as 3-9; the one whose target is missing is not, nor is the 0-1
    // directory.
    sfs::create_symlink(dir / "elsewhere", folder / "3-9.manifest");
    sfs::create_symlink(dir / "missing", folder / "3-10.manifest");

    std::vector<SlotKey> list = listManifests(dir.path());
    // Compared without regard to order but with duplicates, as two file names yield 1-5.
    std::multiset<SlotKey> got(list.begin(), list.end());
    EXPECT_EQ(got, (std::multiset<SlotKey>{{1, 5}, {1, 5}, {2, 7}, {3, 9}}));

    {
        // A listing that breaks off falls back on asking for every name, in ascending order; the
        // folder entry counts there, being something under a manifest's name.
        const auto fault = fs::ScopedFault::failNth(fs::Op::List, 1, std::errc::io_error);
        // Asking by exact name finds 1-5 once and misses 2-7, whose file name is not the plain
        // form.
        EXPECT_EQ(listManifests(dir.path()), (std::vector<SlotKey>{{0, 1}, {1, 5}, {3, 9}}));
    }
    TempDir empty;
    EXPECT_TRUE(listManifests(empty.path()).empty());
}

TEST(InstallManifest, RemovalReportsTheSystemReason) {
    TempDir dir;
    writeBytes(dir / "manifests" / "0-46.manifest", "x");
    std::string error;
    {
        const auto fault = fs::ScopedFault::failNth(fs::Op::Remove, 1, std::errc::permission_denied);
        EXPECT_FALSE(removeManifest(dir.path(), 0, 46, error));
        EXPECT_EQ(error, std::make_error_code(std::errc::permission_denied).message());
    }
    EXPECT_TRUE(sfs::exists(dir / "manifests" / "0-46.manifest"));
    error.clear();
    EXPECT_TRUE(removeManifest(dir.path(), 0, 46, error));
    EXPECT_FALSE(sfs::exists(dir / "manifests" / "0-46.manifest"));
    // Removing a manifest that is already gone is a success and leaves the error empty.
    EXPECT_TRUE(removeManifest(dir.path(), 0, 46, error));
    EXPECT_TRUE(error.empty());
}

TEST(InstallManifest, AFailedWriteLeavesThePreviousManifestAndNoTemporary) {
    // Each round fails the nth change to the disk, starting from a fresh folder with an old
    // manifest. Once n exceeds the number of changes a write makes, nothing fires, the write must
    // succeed and the loop ends.
    for (unsigned n = 1;; ++n) {
        TempDir dir;
        InstallManifest old;
        old.source = "old";
        ASSERT_TRUE(writeManifest(old, dir.path(), 0, 46));
        // Taken after the old manifest is in place, so a lost manifest or a leftover temporary
        // file would show in the comparison.
        test::TreeSnapshot before = test::snapshotTree(dir.path());
        bool ok;
        bool fired;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            ok = writeManifest(sampleManifest(dir.path()), dir.path(), 0, 46);
            fired = fs::FaultInjection::fired();
        }
        if (!fired) {
            ASSERT_TRUE(ok);
            EXPECT_EQ(readManifest(dir.path(), 0, 46).files.size(), 2u);
            break;
        }
        SCOPED_TRACE(n);
        EXPECT_FALSE(ok);
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(dir.path())), std::vector<std::string>{});
    }
    // No folder can be made where a file stands.
    TempDir dir;
    writeBytes(dir / "manifests", "x");
    EXPECT_FALSE(writeManifest(InstallManifest{}, dir.path(), 0, 46));
}

TEST(InstallManifest, WritingNeverFollowsAPlantedLink) {
    TempDir dir;
    writeBytes(dir / "victim", "precious");
    writeBytes(dir / "victim2", "precious");
    sfs::create_directories(dir / "manifests");
    sfs::create_symlink(dir / "victim", dir / "manifests" / "0-46.manifest");
    sfs::create_symlink(dir / "victim2", dir / "manifests" / "0-46.manifest.qvn-part");
    ASSERT_TRUE(writeManifest(sampleManifest(dir.path()), dir.path(), 0, 46));
    EXPECT_EQ(readBytes(dir / "victim"), "precious");
    EXPECT_EQ(readBytes(dir / "victim2"), "precious");
    // symlink_status does not follow links, so this shows that the link was replaced by a real
    // file instead of being written through.
    EXPECT_TRUE(sfs::is_regular_file(sfs::symlink_status(dir / "manifests" / "0-46.manifest")));
    // The other link is still there, so the write neither used nor removed what stood under that
    // name.
    EXPECT_TRUE(sfs::is_symlink(sfs::symlink_status(dir / "manifests" / "0-46.manifest.qvn-part")));
}

TEST(InstallManifest, SmallHelpers) {
    // Tab, line feed and carriage return each become one space, so a field cannot end its column
    // or line early.
    EXPECT_EQ(sanitizeManifestField("a\tb\nc\rd"), "a b c d");
    // One to three digits are accepted, leading zeros included, and read as decimal; the other
    // texts give -1. 999 passes, so a genus or slot range has to be checked separately.
    const std::vector<std::pair<std::string, int>> numbers = {{"0", 0},     {"7", 7},  {"010", 10},  {"254", 254},
                                                              {"999", 999}, {"", -1},  {"1000", -1}, {"-1", -1},
                                                              {"1 ", -1},   {"+1", -1}};
    for (const auto& [text, value] : numbers) EXPECT_EQ(parseSmallDecimal(text), value) << text;
}

// A "file" line too short to act on is still kept, as it stands, when the record is written again.
TEST(InstallManifest, AShortFileLineIsKeptThroughARewrite) {
    TempDir dir;
    const fs::Path root = dir / "records";
    // The file line stops after the name, without a hash, so it yields no entry in files.
    writeBytes(manifestPath(root, 0, 30), "Quorvane install manifest 1\nsource\tBl\xC3\xA5 & Co\nfile\tCatalogue\tx.catalogue\n");
    const InstallManifest record = readManifest(root, 0, 30);
    ASSERT_TRUE(record.loaded);
    EXPECT_TRUE(record.files.empty());
    ASSERT_TRUE(writeManifest(record, root, 0, 30));
    EXPECT_NE(readBytes(manifestPath(root, 0, 30)).find("\nfile\tCatalogue\tx.catalogue\n"), std::string::npos);
}

}  // namespace
}  // namespace qv
