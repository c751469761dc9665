/*
 * Checks how an install source, a ZIP archive or a folder, becomes a folder of plain files.
 * Archives are built in memory, written into a temporary folder and handed to extractZip or
 * prepareInstallSource; the result is read back from disk as a map of paths to contents, so an
 * unexpected extra file fails a comparison as surely as an absent one. Trouble with a single entry
 * goes into the issue list while the call still succeeds, whereas a source that cannot be opened
 * as an archive makes the call itself fail. Several tests inject a file fault inside an inner
 * block, so that the checks after it run undisturbed.
 */
#include "install/install_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "formats/read_limits.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"
#include "zip_builder.h"

namespace qv {
namespace {

using test::buildZip;
using test::readBytes;
using test::snapshotTree;
using test::TempDir;
using test::writeBytes;
using test::ZipEntry;

// Points the system's temporary folder at a folder of the test, so temporary folders can be
// counted and none of them outlives the test.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::filesystem::path& dir) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the variable changes.
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    // Puts the variable back as it was. A variable that was not set is removed again, since an
    // empty TMPDIR is not the same as none. Declare this object before a PreparedSource, so that
    // the record and its folder go first.
    ~ScopedTmpDir() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    // Holds no value when TMPDIR was not set, which the destructor tells apart from a variable set
    // to an empty string.
    std::optional<std::string> old_;
};

// Folds text and flag into one string per issue, so a single comparison covers the wording, the
// required flag, the number of issues and their order.
std::vector<std::string> messages(const std::vector<SourceIssue>& issues) {
    std::vector<std::string> out;
    for (const SourceIssue& i : issues) out.push_back(i.message + (i.required ? " [required]" : ""));
    return out;
}

// Relative paths of the files below root, with their content.
std::map<std::string, std::string> filesBelow(const std::filesystem::path& root) {
    std::map<std::string, std::string> out;
    // The snapshot marks a file as "file:" followed by its content, so dropping five characters
    // leaves the content. Folders and other kinds are skipped, which is why tests that care about
    // an empty folder or a link ask the file system separately.
    for (const auto& [path, kind] : snapshotTree(root).entries)
        if (kind.starts_with("file:")) out[path] = kind.substr(5);
    return out;
}

// Counts direct children only, files and folders alike. The iterator throws when dir does not
// exist, so callers create the folder first.
std::size_t entriesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// The match ignores case and looks only at what follows the last dot of the file name: "c16" has
// no dot and does not count, and in "dir.c16/readme" the extension belongs to the folder. Other
// tests rely on this rule through the [required] mark of an issue.
TEST(IsRequiredBreedFile, LooksAtTheLastExtension) {
    for (const char* name : {"a00a.c16", "A.S16", "x.s32", "b.ATT", "g.gen", "g.GNO", "x.agent", "dir/x.agents"})
        EXPECT_TRUE(isRequiredBreedFile(name)) << name;
    for (const char* name : {"readme.txt", "c16", "", "sound.wav", "dir.c16/readme", "x.zip"})
        EXPECT_FALSE(isRequiredBreedFile(name)) << name;
}

TEST(ExtractZip, NamesBeyondAsciiKeepTheirUtf8Bytes) {
    // Stored without the archive's UTF-8 flag, as many tools write them; read the same whatever
    // locale the environment names (with LANG unset the toolkit's default reads them as Latin-1).
    TempDir t;
    const auto dest = t / "out";
    std::filesystem::create_directories(dest);
    // A hex escape in a C++ literal swallows every hex digit that follows it, so the character
    // after each escaped byte must not be one; here these are "w", "r" and "/".
    writeBytes(t / "in.zip", buildZip({{"L\xC3\xB6we & \xC3\xA6r\xC3\xB8/a04a.c16", "sprite"}}));
    std::vector<SourceIssue> issues;
    ASSERT_TRUE(extractZip(t / "in.zip", dest, issues));
    // The streamed part is evaluated only when the expectation fails, that is when there is at
    // least one issue, so front() is not called on an empty vector.
    EXPECT_TRUE(issues.empty()) << messages(issues).front();
    EXPECT_EQ(filesBelow(dest), (std::map<std::string, std::string>{
                                    {"L\xC3\xB6we & \xC3\xA6r\xC3\xB8/a04a.c16", "sprite"}}));
}

// The file beneath failing at each read in turn: a walk that reports success either extracted
// every entry or says, in a required issue, that the package is not whole.
TEST(ExtractZip, AReadThatFailsPartWaySaysThePackageIsNotWhole) {
    TempDir t;
    writeBytes(t / "in.zip", buildZip({{"a04a.c16", "sprite"}, {"Bl\xC3\xA5 & Co/a04a.att", "att"}, {"g.gen", "dna3"}}));
    unsigned partial = 0;
    // Round n lets the nth read fail. The loop has no fixed end: it stops at the first n that is
    // larger than the number of reads, so the test keeps covering each read when their number
    // changes.
    for (unsigned n = 1;; ++n) {
        // A new folder for each round, so files extracted in an earlier round cannot be counted in
        // this one.
        const fs::Path dest = t / ("out" + std::to_string(n));
        std::filesystem::create_directories(dest);
        std::vector<SourceIssue> issues;
        bool ok = false, fired = false;
        {
            // The fault covers the extraction only. fired() is asked before the block ends, and
            // the count of files below reads the disk after the fault is gone.
            const auto fault = fs::ScopedFault::failNth(fs::Op::Read, n, std::errc::io_error);
            ok = extractZip(t / "in.zip", dest, issues);
            fired = fs::FaultInjection::fired();
        }
        // No read failed, so this round is a plain extraction and has to deliver all three entries
        // before the loop may end.
        if (!fired) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(filesBelow(dest).size(), 3u);
            break;
        }
        const bool whole = filesBelow(dest).size() == 3u;
        const bool said = std::any_of(issues.begin(), issues.end(), [](const SourceIssue& i) { return i.required; });
        // Counts the rounds this test is about: success was reported although at least one entry
        // is not on disk.
        if (ok && !whole) ++partial;
        // A round may end in one of three ways: the call fails, all three files are there, or a
        // required issue is present. Only success with a gap and no required issue is an error.
        EXPECT_TRUE(!ok || whole || said) << "read " << n;
        // Ends the test instead of looping forever should the fault fire in round after round.
        ASSERT_LT(n, 200u);
    }
    // Without at least one partial round, the check on the required issue would never have been
    // put to use and the test would pass without proving anything.
    EXPECT_GT(partial, 0u);
}

TEST(ExtractZip, KeepsEveryEntryInsideTheDestination) {
    const std::string outside = " (the path leads outside the folder it is extracted into)";
    TempDir t;
    const auto dest = t / "out";
    std::filesystem::create_directories(dest);
    // The entries mix both slash styles, drive letters, absolute names, dots and a repeated name.
    // The length 20 is needed for the name with a NUL inside: 7 characters, the NUL, 7 for
    // "/../../" and 5 for "x.c16"; without it the string would end at the NUL. The mode 040755
    // marks "empty/" as a folder.
    writeBytes(t / "in.zip", buildZip({
                                 {"__MACOSX/._a.c16", "mac"},
                                 {"x/.DS_Store", "mac"},
                                 {"../a.gen", "up"},
                                 {"a/../../b.c16", "up"},
                                 {"..\\..\\c.att", "up"},
                                 {"C:\\dir\\a.att", "drive"},
                                 {"C:/dir/b.txt", "drive"},
                                 {"dir\\sub\\readme.txt", "back"},
                                 {"./a/./b.c16", "dots"},
                                 {"/abs/a.c16", "abs"},
                                 {"\\abs\\b.att", "abs"},
                                 {"//abs//c.gen", "abs"},
                                 {"/../d.gen", "up"},
                                 {".../..x", "names"},
                                 {std::string("nul.txt\0/../../x.c16", 20), "nul"},
                                 test::zipLink("link.c16", "/etc/passwd"),
                                 {"empty/", "", false, std::nullopt, 040755},
                                 {"same.c16", "first"},
                                 {"same.c16", "second"},
                             }));
    std::vector<SourceIssue> issues;
    ASSERT_TRUE(extractZip(t / "in.zip", dest, issues));
    // Names are judged by where the whole path leads: in "a/../../b.c16" the first ".." only
    // cancels "a", the second one leaves the folder. Issues come in archive order and quote the
    // name as stored. "C:/dir/b.txt" is not required because of its extension, and the two macOS
    // entries are dropped without an issue.
    EXPECT_EQ(messages(issues), (std::vector<std::string>{
                                    "../a.gen" + outside + " [required]",
                                    "a/../../b.c16" + outside + " [required]",
                                    "..\\..\\c.att" + outside + " [required]",
                                    "C:\\dir\\a.att" + outside + " [required]",
                                    "C:/dir/b.txt" + outside,
                                    "/../d.gen" + outside + " [required]",
                                }));
    // Lists the whole test folder rather than just "out", so a file that climbed one level up
    // would show beside in.zip. The name with the NUL is cut at it, and of two entries with the
    // same name the later one stays, without an issue.
    EXPECT_EQ(filesBelow(t.path()), (std::map<std::string, std::string>{
                                        {"in.zip", readBytes(t / "in.zip")},
                                        {"out/dir/sub/readme.txt", "back"},
                                        {"out/a/b.c16", "dots"},
                                        // An absolute name is the same path inside the folder.
                                        {"out/abs/a.c16", "abs"},
                                        {"out/abs/b.att", "abs"},
                                        {"out/abs/c.gen", "abs"},
                                        {"out/.../..x", "names"},
                                        {"out/nul.txt", "nul"},
                                        {"out/link.c16", "/etc/passwd"},  // a plain file, never a link
                                        {"out/same.c16", "second"},
                                    }));
    // A folder entry alone creates nothing. The map above lists files only, so it could not show
    // this.
    EXPECT_FALSE(std::filesystem::exists(dest / "empty"));
    EXPECT_FALSE(std::filesystem::is_symlink(dest / "link.c16"));
}

TEST(ExtractZip, NeverWritesThroughALinkInTheDestination) {
    TempDir t;
    const auto dest = t / "out", outside = t / "outside";
    std::filesystem::create_directories(dest);
    writeBytes(outside / "victim.c16", "keep");
    // Two kinds of link are in the way: a folder link in the middle of a path and a file link at
    // its end.
    std::filesystem::create_directory_symlink(outside, dest / "sub");
    std::filesystem::create_symlink(outside / "victim.c16", dest / "victim.c16");
    // The entries try a new file below the linked folder, the linked file itself, and an existing
    // file reached through the linked folder. All three have to be refused.
    writeBytes(t / "in.zip", buildZip({{"sub/new.c16", "bad"}, {"victim.c16", "bad"}, {"sub/victim.c16", "bad"}}));
    std::vector<SourceIssue> issues;
    ASSERT_TRUE(extractZip(t / "in.zip", dest, issues));
    EXPECT_EQ(messages(issues),
              (std::vector<std::string>{"sub/new.c16 (the path leads through a link) [required]",
                                        "victim.c16 (the path leads through a link) [required]",
                                        "sub/victim.c16 (the path leads through a link) [required]"}));
    // Compares the complete outside folder: the old content is still there and new.c16 was not
    // added.
    EXPECT_EQ(filesBelow(outside), (std::map<std::string, std::string>{{"victim.c16", "keep"}}));
}

TEST(ExtractZip, TrustsNoSizeFromTheArchive) {
    // Long enough to need several blocks when it is inflated, while a run of one letter keeps the
    // archive itself small.
    const std::string big(100000, 'z');
    // Each case is one archive with one entry. In the entry, the third value asks for deflate and
    // the fourth replaces the declared size, so a header can claim 10 bytes for data that has 3.
    // The genome cases sit on both sides of the cap: "dna3" plus cap minus 4 bytes is exactly the
    // cap and is written, while "dna3" plus a full cap is 4 bytes over and is not.
    struct Case {
        const char* what;
        ZipEntry entry;
        // What the package may still write, copied into the budget before the call. The case with
        // 5 cannot hold the 6 bytes of "abcdef", although the entry itself is intact.
        std::uint64_t budget;
        // No value means that no file may appear. An empty string is different: it expects a file
        // of zero bytes, as in the first case.
        std::optional<std::string> written;  // the file's content, when one is written
        std::string issue;
        bool flipDataByte = false;  // one byte of the stored data changed after the CRC was taken
    } cases[] = {
        {"size 0", {"empty.c16", ""}, ExtractionBudget::kTotalBytes, "", ""},
        {"deflated over several blocks", {"big.c16", big, true}, ExtractionBudget::kTotalBytes, big, ""},
        {"data shorter than declared",
         {"short.c16", "abc", false, 10},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "short.c16 (archive entry could not be read) [required]"},
        {"inflated data shorter than declared",
         {"short.att", big, true, 200000},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "short.att (archive entry could not be read) [required]"},
        {"declared beyond the entry bound",
         {"huge.txt", "abc", true, static_cast<std::uint32_t>(ExtractionBudget::kEntryBytes + 1)},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "huge.txt (archive entry is too large to extract)"},
        {"beyond what the package may still write",
         {"last.c16", "abcdef"},
         5,
         std::nullopt,
         "last.c16 (the package is too large to extract) [required]"},
        {"a flipped byte in stored data",
         {"flip.c16", "hello world"},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "flip.c16 (archive entry is damaged) [required]",
         true},
        {"a flipped byte in deflated data",  // the stream itself breaks
         {"flip.att", big, true},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "flip.att (archive entry could not be read) [required]",
         true},
        {"deflated data longer than declared",
         {"long.c16", big, true, 1000},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "long.c16 (archive entry is damaged) [required]"},
        {"stored data longer than declared",
         {"long.gen", "abcdef", false, 3},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "long.gen (archive entry is damaged) [required]"},
        {"declared size 0 with data", {"zero.c16", "abc", true, 0}, ExtractionBudget::kTotalBytes, std::nullopt,
         "zero.c16 (archive entry is damaged) [required]"},
        {"a genome declared past the genome cap",
         {"sub/Big & \xc3\xa9.GEN", "dna3", true, static_cast<std::uint32_t>(MaxGenomeSize + 1)},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "sub/Big & \xc3\xa9.GEN is too large to read (5 MiB) [required]"},
        {"a genome that inflates past the genome cap",
         {"more.gen", "dna3" + std::string(MaxGenomeSize, 'g'), true},
         ExtractionBudget::kTotalBytes,
         std::nullopt,
         "more.gen is too large to read (5 MiB) [required]"},
        {"a genome at the genome cap",
         {"fits.gen", "dna3" + std::string(MaxGenomeSize - 4, 'g'), true},
         ExtractionBudget::kTotalBytes,
         "dna3" + std::string(MaxGenomeSize - 4, 'g'),
         ""},
    };
    for (const Case& c : cases) {
        TempDir t;
        std::string zip = buildZip({c.entry});
        if (c.flipDataByte) {
            // The data follows the local header (30 bytes) and the name.
            const std::size_t at = 30 + c.entry.name.size() + 2;
            zip[at] = static_cast<char>(zip[at] ^ 0x01);
        }
        writeBytes(t / "in.zip", zip);
        std::vector<SourceIssue> issues;
        // Each case gets its own budget, because the call takes what it writes off the remaining
        // amount.
        ExtractionBudget budget;
        budget.remaining = c.budget;
        // The call succeeds in every case, also where the only entry is refused: the archive could
        // be opened, and the entry is reported through the issues.
        ASSERT_TRUE(extractZip(t / "in.zip", t / "out", issues, budget)) << c.what;
        EXPECT_EQ(messages(issues), c.issue.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.issue})
            << c.what;
        if (c.written) {
            EXPECT_EQ(filesBelow(t / "out"), (std::map<std::string, std::string>{{c.entry.name, *c.written}}))
                << c.what;
            // The budget drops by exactly the bytes written, so the empty file leaves it
            // unchanged.
            EXPECT_EQ(budget.remaining, c.budget - c.written->size()) << c.what;
        } else {
            // Either outcome is fine for a refused entry: the destination was never made, or it
            // was made and holds no file.
            EXPECT_TRUE(!std::filesystem::exists(t / "out") || filesBelow(t / "out").empty()) << c.what;
        }
        // Counts files in the whole test folder, in.zip plus the written one, so a partly written
        // temporary file left anywhere would be noticed.
        EXPECT_EQ(filesBelow(t.path()).size(), 1u + (c.written ? 1u : 0u)) << c.what;
    }
}

TEST(ExtractZip, RefusesWhatIsNoArchive) {
    TempDir t;
    const std::string good = buildZip({{"a.c16", "x"}});
    // The third input is a real archive cut short by ten bytes. The record that ends a ZIP takes
    // at least 22 bytes, so it is no longer complete and the list of entries cannot be found
    // through it.
    for (const std::string& bytes :
         {std::string("just some text, not an archive"), std::string(), good.substr(0, good.size() - 10)}) {
        writeBytes(t / "bad.zip", bytes);
        std::vector<SourceIssue> issues;
        EXPECT_FALSE(extractZip(t / "bad.zip", t / "out", issues));
        EXPECT_TRUE(issues.empty());
        // The destination is made only after the archive has been opened, so a refused one leaves
        // nothing to tidy up.
        EXPECT_FALSE(std::filesystem::exists(t / "out"));
    }
    std::vector<SourceIssue> issues;
    EXPECT_FALSE(extractZip(t / "missing.zip", t / "out", issues));
    // An archive without entries is still an archive: it succeeds and reports nothing, unlike the
    // empty file above.
    writeBytes(t / "empty.zip", buildZip({}));
    EXPECT_TRUE(extractZip(t / "empty.zip", t / "out", issues));
    EXPECT_TRUE(issues.empty());
}

TEST(ExtractZip, OneFailedEntryDoesNotStopTheOthers) {
    // The text of a system error differs between platforms, so it is asked for here and not
    // written into the expectations.
    const std::string io = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char* what;
        fs::Op op;
        // Entries are first written to a name ending in ".qvn-part" and then renamed, so the open
        // and write faults aim at that name and the rename fault at the final one.
        const char* path;  // in the test's folder: the entry's folders, its temporary file, the entry
        std::string issue;
    } cases[] = {
        {"folder", fs::Op::CreateDir, "out", "d/a.c16 (" + io + ") [required]"},
        {"open", fs::Op::Open, "out/d/a.c16.qvn-part", "d/a.c16 (could not be written) [required]"},
        {"write", fs::Op::Write, "out/d/a.c16.qvn-part", "d/a.c16 (could not be written completely) [required]"},
        {"rename", fs::Op::Rename, "out/d/a.c16", "d/a.c16 (could not be written completely) [required]"},
    };
    for (const Case& c : cases) {
        TempDir t;
        writeBytes(t / "in.zip", buildZip({{"d/a.c16", "a"}, {"d/b.txt", "b"}}));
        std::vector<SourceIssue> issues;
        {
            const auto fault = fs::ScopedFault::failAt(c.op, t / c.path, std::errc::io_error);
            ASSERT_TRUE(extractZip(t / "in.zip", t / "out", issues)) << c.what;
            // Proves that the fault was hit. If the temporary name changed, the fault would match
            // nothing and the case would test a plain extraction.
            EXPECT_TRUE(fs::FaultInjection::fired()) << c.what;
        }
        EXPECT_EQ(messages(issues), std::vector<std::string>{c.issue}) << c.what;
        // The second entry arrives in every case. In the folder case this means that a folder that
        // could not be made for one entry is tried again for the next.
        EXPECT_EQ(filesBelow(t / "out"), (std::map<std::string, std::string>{{"d/b.txt", "b"}})) << c.what;
    }
}

// A damaged entry (its data no longer matches its CRC) costs that entry only, wherever it stands,
// stored or deflated.
TEST(ExtractZip, ADamagedEntryCostsItselfOnlyWhereverItStands) {
    const std::string text(3000, 'r');
    for (bool deflate : {false, true}) {
        // The damaged entry stands first, in the middle and last, since a reader that loses its
        // place after an error would harm only the entries behind it.
        for (std::size_t at : {0u, 1u, 2u}) {
            std::vector<ZipEntry> entries{{"a00x.c16", "sprite data", deflate}, {"mybreed.gen", "genome data", deflate}};
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), ZipEntry{"readme.txt", text, deflate});
            std::string zip = buildZip(entries);
            if (deflate) {
                // The CRC field of the local header and of the central directory entry: a wrong CRC
                // over a stream that still inflates.
                for (std::size_t pos = zip.find("readme.txt"); pos != std::string::npos;
                     pos = zip.find("readme.txt", pos + 1)) {
                    // The name stands twice in the archive, after the 30-byte local header and
                    // after the 46-byte central one. The signature 46 bytes back tells which it
                    // is, and the test on pos comes first because an archive that starts with this
                    // entry has the name at 30, where the subtraction would wrap around.
                    const bool central = pos >= 46 && zip.compare(pos - 46, 4, "PK\x01\x02") == 0;
                    // The CRC is 16 bytes into a central header and 14 into a local one. For a
                    // name at 30 the local field is therefore at 14. Both copies get the same
                    // flipped bit, so they still agree with each other.
                    const std::size_t crc = central ? pos - 46 + 16 : pos - 30 + 14;
                    zip[crc] = static_cast<char>(zip[crc] ^ 0x01);
                }
            } else {
                // Stored data appears in the archive as it is, so the run of 3000 letters can be
                // searched for. Changing one of them leaves the length and the recorded CRC alone.
                const std::size_t data = zip.find(text);
                zip[data + 10] = 'x';
            }
            TempDir t;
            writeBytes(t / "in.zip", zip);
            std::vector<SourceIssue> issues;
            ASSERT_TRUE(extractZip(t / "in.zip", t / "out", issues));
            const std::string where = std::string(deflate ? "deflated, " : "stored, ") + "at " + std::to_string(at);
            EXPECT_EQ(messages(issues), std::vector<std::string>{"readme.txt (archive entry is damaged)"}) << where;
            EXPECT_EQ(filesBelow(t / "out"), (std::map<std::string, std::string>{{"a00x.c16", "sprite data"},
                                                                                 {"mybreed.gen", "genome data"}}))
                << where;
        }
    }
}

TEST(PrepareInstallSource, UsesAFolderWithoutArchivesInPlace) {
    TempDir t;
    // The temporary folder is the test's own folder, so files copied there by mistake would show
    // up in the last comparison.
    ScopedTmpDir tmp(t.path());
    writeBytes(t / "pkg/Images/a00a.c16", "a");
    {
        PreparedSource prepared = prepareInstallSource(t / "pkg");
        EXPECT_TRUE(prepared.ok);
        EXPECT_FALSE(prepared.temporary);
        EXPECT_EQ(prepared.folder, t / "pkg");
        EXPECT_TRUE(prepared.issues.empty());
    }
    // Checked after the record is gone: a record that is not temporary must leave the user's
    // folder alone.
    EXPECT_EQ(filesBelow(t.path()), (std::map<std::string, std::string>{{"pkg/Images/a00a.c16", "a"}}));
}

TEST(PrepareInstallSource, ExtractsAnArchiveAndOneLevelOfNestedArchives) {
    TempDir t;
    // Only the variable is set here, so the folder may be created on the next line; it has to
    // exist before the source is prepared.
    ScopedTmpDir tmp(t / "tmp");
    std::filesystem::create_directories(t / "tmp");
    const std::string deep = buildZip({{"x.c16", "x"}});
    const std::string inner = buildZip({{"a.c16", "a"}, {"deep.zip", deep}});
    // Covers the three fates of an inner archive: inner.zip is unpacked into a folder named after
    // it and disappears, deep.zip lies one level further down and stays a file, and broken.zip
    // cannot be opened, so it stays and is reported.
    writeBytes(t / "outer.zip", buildZip({{"top.gen", "g"}, {"pkg/inner.zip", inner}, {"pkg/broken.zip", "junk"}}));
    fs::Path folder;
    {
        PreparedSource prepared = prepareInstallSource(t / "outer.zip");
        ASSERT_TRUE(prepared.ok);
        EXPECT_TRUE(prepared.temporary);
        EXPECT_TRUE(prepared.error.empty());
        // Kept outside the block, because the record that knows the path is gone when the removal
        // is checked.
        folder = prepared.folder;
        EXPECT_EQ(folder.parent_path(), t / "tmp");
        EXPECT_TRUE(folder.filename().string().starts_with("qvn_install_"));
        EXPECT_EQ(messages(prepared.issues),
                  std::vector<std::string>{"broken.zip (nested archive could not be opened) [required]"});
        EXPECT_EQ(
            filesBelow(folder),
            (std::map<std::string, std::string>{
                {"top.gen", "g"}, {"pkg/inner/a.c16", "a"}, {"pkg/inner/deep.zip", deep}, {"pkg/broken.zip", "junk"}}));
        EXPECT_EQ(test::readableByOthers(folder), std::vector<std::string>{});
        // Moving hands the folder on; only the last owner removes it.
        PreparedSource moved = std::move(prepared);
        // The record moved from must give up its claim. Both records end with this block, and the
        // folder may be removed only through the one that still owns it.
        EXPECT_FALSE(prepared.temporary);
        EXPECT_TRUE(std::filesystem::exists(folder));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(entriesIn(t / "tmp"), 0u);
}

TEST(PrepareInstallSource, ReportsSourcesThatCannotBePrepared) {
    TempDir t;
    writeBytes(t / "notes.zip", "not an archive");
    writeBytes(t / "file", "x");
    struct Case {
        const char* what;
        // In the last case the temporary root is a plain file, so no folder can be created below
        // it and the call gives up with that error, whatever the archive contains.
        fs::Path source, tmp;
        std::string error;
    } cases[] = {
        {"no archive", t / "notes.zip", t / "tmp", "Could not read notes.zip as a ZIP archive."},
        {"missing", t / "gone.zip", t / "tmp", "Could not read gone.zip as a ZIP archive."},
        {"no temporary folder", t / "notes.zip", t / "file", "Failed to create temporary directory"},
    };
    // Needed before the loop because entriesIn throws on a folder that does not exist, and it is
    // called for all cases, also the one whose TMPDIR points elsewhere.
    std::filesystem::create_directories(t / "tmp");
    for (const Case& c : cases) {
        ScopedTmpDir tmp(c.tmp);
        PreparedSource prepared = prepareInstallSource(c.source);
        EXPECT_FALSE(prepared.ok) << c.what;
        EXPECT_FALSE(prepared.temporary) << c.what;
        EXPECT_TRUE(prepared.folder.empty()) << c.what;
        EXPECT_EQ(prepared.error, c.error) << c.what;
        EXPECT_EQ(entriesIn(t / "tmp"), 0u) << c.what;
    }
}

TEST(PrepareInstallSource, CopiesAFolderWithArchivesAndUnpacksThemInPlace) {
    TempDir t;
    ScopedTmpDir tmp(t / "tmp");
    std::filesystem::create_directories(t / "tmp");
    const auto pkg = t / "pkg";
    writeBytes(pkg / "readme.txt", "r");
    writeBytes(pkg / "Sprites/b00a.c16", "folder");
    // The upper-case extension still counts as an archive, and its target folder "Sprites" already
    // exists in the package, so the unpacked file has to join the one that is there.
    writeBytes(pkg / "Sprites.ZIP", buildZip({{"a00a.c16", "zip"}}));
    writeBytes(pkg / "Deep/broken.zip", "junk");
    std::filesystem::create_directories(pkg / "Empty");
    std::filesystem::create_symlink(pkg / "readme.txt", pkg / "linked.txt");
    // Taken before the call and compared after the record is gone, to show that neither copying,
    // unpacking nor cleaning up touched the original package.
    const auto before = snapshotTree(pkg);
    {
        PreparedSource prepared = prepareInstallSource(pkg);
        ASSERT_TRUE(prepared.ok);
        EXPECT_TRUE(prepared.temporary);
        EXPECT_EQ(messages(prepared.issues),
                  std::vector<std::string>{"Deep/broken.zip (nested archive could not be opened) [required]"});
        // Neither archive shows up in the copy: Sprites.ZIP is replaced by its content, and
        // broken.zip is reported under its path in the package and left out. The link inside the
        // package arrives as a file with the content it points to.
        EXPECT_EQ(filesBelow(prepared.folder), (std::map<std::string, std::string>{{"readme.txt", "r"},
                                                                                   {"linked.txt", "r"},
                                                                                   {"Sprites/a00a.c16", "zip"},
                                                                                   {"Sprites/b00a.c16", "folder"}}));
        // Folders are recreated even when nothing ends up in them, which the map of files cannot
        // show.
        EXPECT_TRUE(std::filesystem::is_directory(prepared.folder / "Empty"));
        EXPECT_TRUE(std::filesystem::is_directory(prepared.folder / "Deep"));
        EXPECT_FALSE(std::filesystem::is_symlink(prepared.folder / "linked.txt"));
        EXPECT_EQ(test::readableByOthers(prepared.folder), std::vector<std::string>{});
    }
    EXPECT_EQ(snapshotTree(pkg), before);
    EXPECT_EQ(entriesIn(t / "tmp"), 0u);
}

// Links are followed only while they stay inside the package, and a package folder that holds
// the temporary folder is never copied into itself.
TEST(PrepareInstallSource, CopiesNothingFromOutsideThePackageNorIntoItself) {
    TempDir t;
    const auto pkg = t / "pkg";
    // Puts the temporary folder inside the package that is being copied, so a walk that entered
    // its own output would copy it again.
    ScopedTmpDir tmp(pkg);
    writeBytes(pkg / "a00a.c16", "inside");
    writeBytes(pkg / "Sprites.zip", buildZip({{"b00a.c16", "zip"}}));
    writeBytes(t / "secret" / "key.gen", "outside");
    writeBytes(t / "secret.zip", buildZip({{"c00a.c16", "outside"}}));
    // One link stays inside the package and three lead out of it: to a file, to an archive and to
    // a folder.
    std::filesystem::create_symlink(pkg / "a00a.c16", pkg / "inner.c16");
    std::filesystem::create_symlink(t / "secret" / "key.gen", pkg / "key.gen");
    std::filesystem::create_symlink(t / "secret.zip", pkg / "Outer.zip");
    std::filesystem::create_symlink(t / "secret", pkg / "Folder");
    const auto before = snapshotTree(t.path());
    {
        PreparedSource prepared = prepareInstallSource(pkg);
        ASSERT_TRUE(prepared.ok);
        // Confirms the arrangement: unless the copy really lies inside the package, the rest would
        // say nothing about copying into itself.
        ASSERT_EQ(prepared.folder.parent_path(), pkg);
        std::vector<std::string> issues = messages(prepared.issues);
        // The order in which a folder is listed is not specified, so the messages are sorted
        // first. Upper-case letters sort before lower-case ones.
        std::sort(issues.begin(), issues.end());
        // A link that leads outside is not marked required, even for key.gen, whose extension
        // would otherwise make it so. The linked folder gives no message at all.
        EXPECT_EQ(issues, (std::vector<std::string>{
                              "Outer.zip (the link leads outside the package and was not copied)",
                              "key.gen (the link leads outside the package and was not copied)",
                          }));
        EXPECT_EQ(filesBelow(prepared.folder), (std::map<std::string, std::string>{{"a00a.c16", "inside"},
                                                                                   {"inner.c16", "inside"},
                                                                                   {"Sprites/b00a.c16", "zip"}}));
        EXPECT_TRUE(std::filesystem::is_directory(prepared.folder / "Folder"));  // a linked folder is never entered
    }
    EXPECT_EQ(snapshotTree(t.path()), before);
}

TEST(PrepareInstallSource, ReportsFilesOfAFolderThatCouldNotBeCopied) {
    const std::string io = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char* file;
        std::string issue;
    } cases[] = {
        {"Images/readme.txt", "Images/readme.txt (" + io + ")"},
        {"Images/a00a.c16", "Images/a00a.c16 (" + io + ") [required]"},
    };
    for (const Case& c : cases) {
        TempDir t;
        ScopedTmpDir tmp(t.path());
        writeBytes(t / "pkg" / c.file, "x");
        // The archive is there to force a copy, because a folder without archives is used in place
        // and no file would be copied.
        writeBytes(t / "pkg/s.zip", buildZip({{"b.c16", "b"}}));
        const auto fault = fs::ScopedFault::failNth(fs::Op::Copy, 1, std::errc::io_error);
        PreparedSource prepared = prepareInstallSource(t / "pkg");
        // A file that could not be copied does not make the whole source unusable, not even a
        // required one; the issue carries that news.
        EXPECT_TRUE(prepared.ok) << c.file;
        EXPECT_EQ(messages(prepared.issues), std::vector<std::string>{c.issue}) << c.file;
    }
}

// Whatever call fails, the source stays as it was, the outcome is either usable or an error,
// and no temporary folder outlives the record.
TEST(PrepareInstallSource, SurvivesAFailureAtEveryStep) {
    TempDir t;
    const auto tmpRoot = t / "tmp", pkg = t / "pkg";
    std::filesystem::create_directories(tmpRoot);
    ScopedTmpDir tmp(tmpRoot);
    const std::string inner = buildZip({{"a.c16", "a"}});
    writeBytes(pkg / "Sprites/b.c16", "b");
    writeBytes(pkg / "inner.zip", inner);
    writeBytes(t / "outer.zip", buildZip({{"x/inner.zip", inner}, {"x/y.att", "y"}}));
    const auto before = snapshotTree(t.path());
    for (const fs::Path& source : {pkg, t / "outer.zip"}) {
        for (unsigned n = 1;; ++n) {
            bool fired = false;
            // Lives outside the inner block so that the record can be examined and then destroyed
            // at a chosen moment.
            std::optional<PreparedSource> prepared;
            {
                const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
                prepared.emplace(prepareInstallSource(source));
                fired = fs::FaultInjection::fired();
            }
            // Exactly one of the two must hold: the source is usable, or there is an error text.
            // Both together or neither would fail.
            EXPECT_NE(prepared->ok, !prepared->error.empty()) << source << " " << n;
            if (prepared->ok) {
                EXPECT_TRUE(std::filesystem::is_directory(prepared->folder)) << source << " " << n;
            }
            if (!fired) {
                EXPECT_TRUE(prepared->issues.empty()) << source;
            }
            // Destroys the record after the fault has ended, so its cleanup works normally and the
            // comparison that follows can demand that not a single entry is left.
            prepared.reset();
            EXPECT_EQ(snapshotTree(t.path()), before) << source << " " << n;
            // A round without a fault has passed the same checks and ends the loop for this
            // source.
            if (!fired) break;
        }
    }
}

}  // namespace
}  // namespace qv
