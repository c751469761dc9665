/*
 * Tests the steps of a breed deletion on small temporary folders. Files of a slot are staged,
 * which moves them aside, and are then either committed or rolled back; genomes of the slots are
 * searched for, and the install records of other breeds are corrected afterwards. Many cases put
 * near misses next to the matching files, so a rule that became too wide or too narrow changes the
 * result. Injected file-system faults last only for their own block, so the checks after it see
 * the real disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/fs.h"
#include "reslot/delete_records.h"
#include "reslot/delete_staging.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "records/staged_removals.h"
#include "reslot/delete_fixture.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace sfs = std::filesystem;
using test::TempDir;
using test::writeBytes;

TEST(StageSlotFiles, StagesOnlyTheSlotsOwnFilesOfTheFolder) {
    TempDir dir;
    // Slot 200 is c8 in hexadecimal, the last two characters of a sprite's base name, so a00c8.c16
    // and B40C8.S16 match whatever their case. The .att and .txt files fail on the extension,
    // a00c9.c16 is slot 201, and over_a00a.c16 carries the single letter of slot 0.
    for (const char* name : {"a00c8.c16", "B40C8.S16", "a00c8.att", "a00c9.c16", "a00c8.txt", "kept_a.c16",
                             "a01c8.c16", "over_a00a.c16", "over1_a00c8.c16"})
        writeBytes(dir / name, "x");
    // This name fits slot 200 and a wanted extension, so only the kept set holds it back.
    NameSet kept{"a01c8.c16"};
    NameSet stock;  // no record lists the stock overlay: it is the game's own
    StagedRemovals staged;
    std::vector<FileFailure> failures;
    std::uint64_t n = stageSlotFiles(dir.path(), 0, 200, {".c16", ".s16", ".s32"}, &stock, "DS/Images", &kept, staged,
                                     failures);
    EXPECT_TRUE(failures.empty());
    std::set<std::string> names;
    // Compared as a set because a folder is listed in no fixed order.
    for (const StagedRemoval& s : staged) names.insert(s.path.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"a00c8.c16", "B40C8.S16", "over1_a00c8.c16"}));
    EXPECT_EQ(n, 3u);

    // Stock overlay of slot A: listed only when a record names it.
    NameSet recorded{"over_a00a.c16"};
    // The call appends to the removals already staged, so the new one is at the back and the
    // rollback below covers both calls.
    stageSlotFiles(dir.path(), 0, 0, {".c16"}, &recorded, "DS/Overlay Data", nullptr, staged, failures);
    EXPECT_EQ(staged.back().path.filename(), "over_a00a.c16");
    rollBackStagedRemovals(staged, nullptr);
}

TEST(StageSlotFiles, AFolderThatCannotBeListedStagesNothing) {
    // Not opened, broken off before the first entry, broken off after it.
    struct Case {
        fs::Op op;
        unsigned n;
        const char* text;
    };
    // The folder holds one file, so the second ListEntry call fails after that file has been seen.
    // Even then nothing may be staged: a partial listing counts as no listing, and one failure
    // names the folder.
    for (Case c : {Case{fs::Op::List, 1, "the folder could not be read: "},
                   Case{fs::Op::ListEntry, 1, "Could not read the entire folder: "},
                   Case{fs::Op::ListEntry, 2, "Could not read the entire folder: "}}) {
        TempDir dir;
        writeBytes(dir / "Images" / "a00c8.c16", "x");
        StagedRemovals staged;
        std::vector<FileFailure> failures;
        {
            // The fault must end before the checks below, which touch the file system themselves.
            const auto fault = fs::ScopedFault::failNth(c.op, c.n, std::errc::io_error);
            EXPECT_EQ(stageSlotFiles(dir / "Images", 0, 200, {".c16"}, nullptr, "DS/Images", nullptr, staged, failures),
                      0u);
        }
        EXPECT_TRUE(staged.empty());
        EXPECT_EQ(failures,
                  (std::vector<FileFailure>{
                      {"Images", "DS/Images", c.text + std::make_error_code(std::errc::io_error).message(), true}}));
        EXPECT_TRUE(sfs::exists(dir / "Images" / "a00c8.c16"));
    }
}

// A breed file that is a link is the breed's file: the link goes, staged and rolled back like the
// others, and what it points at stays.
TEST(StageSlotFiles, StagesALinkItselfNeverItsTarget) {
    TempDir dir;
    writeBytes(dir / "elsewhere" / "real.c16", "someone's sprite");
    sfs::create_directories(dir / "Images");
    sfs::create_symlink(dir / "elsewhere" / "real.c16", dir / "Images" / "a00c8.c16");
    // The rollback has to run first: it puts the link back, and the commit round needs that link
    // to stage again.
    for (bool commit : {false, true}) {
        StagedRemovals staged;
        std::vector<FileFailure> failures;
        EXPECT_EQ(stageSlotFiles(dir / "Images", 0, 200, {".c16"}, nullptr, "DS/Images", nullptr, staged, failures),
                  1u);
        EXPECT_TRUE(failures.empty());
        ASSERT_EQ(staged.size(), 1u);
        // The link itself was moved to the staged path. Had it been followed, a regular file would
        // be found here.
        EXPECT_TRUE(sfs::is_symlink(staged[0].stagedPath));
        std::vector<std::string> warnings;
        if (commit)
            commitStagedRemovals(staged, warnings);
        else
            rollBackStagedRemovals(staged, nullptr);
        // symlink_status looks at the link and not at its target, and reports a missing path
        // without throwing, which the commit round relies on.
        EXPECT_EQ(sfs::is_symlink(sfs::symlink_status(dir / "Images" / "a00c8.c16")), !commit);
        EXPECT_EQ(test::readBytes(dir / "elsewhere" / "real.c16"), "someone's sprite");
        // Counting the entries also shows that no staged name stays behind: none after a commit,
        // one after a rollback.
        EXPECT_EQ(std::distance(sfs::directory_iterator(dir / "Images"), sfs::directory_iterator()), commit ? 0 : 1);
    }
}

TEST(GenomesForSlots, FindsOnlyGenomesWhollyOfTheSlotsAndNamedByNoOtherBreed) {
    TempDir dir;
    // Its two genes use slots 200 and 201, and both are in the searched list, so the genome
    // qualifies though neither slot covers it alone.
    writeBytes(dir / "own.gen", test::genomeWithGenes({{0, 200, 0}, {1, 201, 0}}));
    writeBytes(dir / "OWN2.GEN", test::genomeWithGenes({{0, 200, 0}}));
    // One gene outside the searched slots is enough to rule a genome out, since slot 10 would
    // still need it.
    writeBytes(dir / "mixed.gen", test::genomeWithGenes({{0, 200, 0}, {1, 10, 0}}));
    // Without genes there is no slot outside the list either, so "all genes match" alone would
    // wrongly accept this file.
    writeBytes(dir / "nogenes.gen", test::genomeWithGenes({}));
    writeBytes(dir / "claimed.gen", test::genomeWithGenes({{0, 200, 0}}));
    // Just the first four bytes of a genome file. It is left out without filling the error text,
    // so one bad file does not spoil the search.
    writeBytes(dir / "broken.gen", "dna3");
    SlotGrid grid;
    BreedInfo other;
    other.state = BreedState::ThirdParty;
    // The genes of claimed.gen fit slot 200, but the breed in slot 10 names the file as its
    // genome, which protects it.
    other.dsGenome = "claimed.gen";
    grid.set(0, 10, other);
    std::string error;
    std::vector<fs::Path> found = genomesForSlots(dir.path(), {{0, 200}, {0, 201}}, grid, error);
    std::set<std::string> names;
    for (const fs::Path& p : found) names.insert(p.filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"own.gen", "OWN2.GEN"}));
    EXPECT_EQ(error, "");
    // An official slot among them: nothing is searched for.
    EXPECT_TRUE(genomesForSlots(dir.path(), {{0, 200}, {0, 0}}, grid, error).empty());
}

TEST(UnchangedOverwrittenNames, OnlyFilesFoundWithTheSameContentAndNoBackup) {
    InstallManifest record;
    // By default an entry overwrote a file of its own name; replacedName is for an install that
    // replaced a file spelled differently.
    auto entry = [](std::string key, std::string name, std::string sha, std::string previous, std::string backup,
                    std::string replacedName = {}) {
        InstalledFileRecord f;
        f.folderKey = key;
        f.name = name;
        f.sha1 = sha;
        f.replacedExisting = true;
        f.replacedSha1 = previous;
        f.backupPath = backup;
        f.installedName = replacedName;
        return f;
    };
    // Only Same.gen and new.gen qualify: equal hashes mean the install changed nothing, and the
    // empty backup path means no copy was kept. The lower-case folder key of the first entry must
    // still match "Genetics".
    record.files = {entry("genetics", "Same.gen", "aa", "aa", ""), entry("Genetics", "other.gen", "aa", "bb", ""),
                    entry("Genetics", "backed.gen", "aa", "aa", "/b/backed.gen"),
                    entry("Genetics", "new.gen", "aa", "aa", "", "Old.GEN"), entry("Images", "x.c16", "aa", "aa", "")};
    record.files.push_back(test::recordedFile("Genetics", "created.gen", "x"));
    // For new.gen the name of the replaced file is returned, and both names are in lower case.
    EXPECT_EQ(unchangedOverwrittenNames(record, "Genetics"), (NameSet{"old.gen", "same.gen"}));
    // Six entries are recorded and only x.c16 lies in another folder, so five names remain, again
    // whatever the case of the folder key.
    EXPECT_EQ(recordedNames(record, "GENETICS").size(), 5u);
}

// Records of three installs of one file: the deleted one (B), then C, then D overwrote it in turn.
TEST(UpdateInstallRecordsAfterDelete, TheNextInstallInheritsWhatTheDeletedOneReplaced) {
    TempDir dir;
    auto entry = [](const std::string& wrote, const std::string& replaced, bool existed) {
        InstalledFileRecord f = test::recordedFile("Catalogue", "x.catalogue", wrote);
        f.replacedExisting = existed;
        if (existed) f.replacedSha1 = sha1OfBytes(replaced);
        return f;
    };
    // ASSERT_TRUE returns from this lambda only; a failed save is reported, but the test goes on.
    auto save = [&](std::uint8_t slot, const char* installed, InstalledFileRecord file) {
        InstallManifest m;
        m.loaded = true;
        m.installed = installed;
        m.files = {std::move(file)};
        ASSERT_TRUE(writeManifest(m, dir.path(), 0, slot));
    };
    struct Case {
        const char* what;
        bool deletedExisted;
    };
    for (Case c : {Case{"the deleted install replaced the user's file", true},
                   Case{"the deleted install created the file", false}}) {
        // The deleted install wrote B, over A in the first case and over nothing in the second.
        InstalledFileRecord deleted = entry("B", "A", c.deletedExisted);
        // No file is created at this path. The update is expected to carry the path over as text.
        deleted.backupPath = c.deletedExisted ? (dir / "bk" / "x.catalogue").string() : "";
        // Slot 60 replaced B, exactly what the deleted install wrote, so it is the record that
        // inherits. Slot 70 replaced C and must keep that. All three records are written anew in
        // each case, because the update changes them on disk.
        save(60, "2021-01-01_00-00-00", entry("C", "B", true));
        save(70, "2022-01-01_00-00-00", entry("D", "C", true));
        save(40, "2019-01-01_00-00-00", entry("B0", "A0", false));  // older, unrelated content
        std::vector<std::string> failed;
        updateInstallRecordsAfterDelete(dir.path(), 0, 50, {deleted}, "2020-01-01_00-00-00", failed);
        EXPECT_TRUE(failed.empty()) << c.what;
        InstalledFileRecord next = readManifest(dir.path(), 0, 60).files.at(0);
        // Once B's install is gone, C counts as having replaced A, with A's backup, or as having
        // created the file when there was no A.
        EXPECT_EQ(next.replacedExisting, c.deletedExisted) << c.what;
        EXPECT_EQ(next.replacedSha1, c.deletedExisted ? sha1OfBytes("A") : "") << c.what;
        EXPECT_EQ(next.backupPath, deleted.backupPath) << c.what;
        EXPECT_EQ(readManifest(dir.path(), 0, 70).files.at(0).replacedSha1, sha1OfBytes("C")) << c.what;
        EXPECT_FALSE(readManifest(dir.path(), 0, 40).files.at(0).replacedExisting) << c.what;
    }

    // A record that cannot be saved is named; nothing else is undone.
    std::vector<std::string> failed;
    // Saved before the fault is armed, so the first rename that fails is one made by the update.
    save(60, "2021-01-01_00-00-00", entry("C", "B", true));
    {
        const auto fault = fs::ScopedFault::failNth(fs::Op::Rename, 1, std::errc::io_error);
        updateInstallRecordsAfterDelete(dir.path(), 0, 50, {entry("B", "A", false)}, "", failed);
    }
    // Slot 60 is 3C in hexadecimal, and the label shows both forms.
    EXPECT_EQ(failed, std::vector<std::string>{"Norn 3C (60)"});
    EXPECT_TRUE(readManifest(dir.path(), 0, 60).files.at(0).replacedExisting);

    // Lines the reader passes over do not stop the update; the rewrite keeps every "file" line
    // as stored, also one it does not act on.
    const fs::Path record = manifestPath(dir.path(), 0, 60);
    const std::string text = test::readBytes(record);
    const std::string kept = "file\tCatalogue\t../x.catalogue\th\t\t1\tr\t";
    // Adds two lines that are not "file" lines and one "file" line whose name leads out of its
    // folder.
    writeBytes(record, text + "future\tline\nslot\t0\t255\n" + kept + "\n");
    failed.clear();
    updateInstallRecordsAfterDelete(dir.path(), 0, 50, {entry("B", "A", false)}, "", failed);
    EXPECT_EQ(failed, std::vector<std::string>{});
    const InstalledFileRecord updated = entry("C", "B", false);
    // Comparing the whole text shows what the rewrite drops and keeps: the "future" and "slot"
    // lines are gone, the odd "file" line survives byte for byte, and filecount is 2 because it is
    // counted too.
    EXPECT_EQ(test::readBytes(record),
              "Quorvane install manifest 1\nsource\t\ninstalled\t2021-01-01_00-00-00\nfilecount\t2\n"
              "file\tCatalogue\tx.catalogue\t" +
                  updated.sha1 + "\t\t0\t\t\n" + kept + "\n");
}

}  // namespace
}  // namespace qv
