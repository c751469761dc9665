/*
 * Exercises the steps that move a breed from one slot to another: renaming slot files, finding
 * genomes that name a slot, rewriting exported creatures and saved worlds, and carrying install
 * records to the new slot. A typical test builds a small tree in a temporary folder, runs one
 * step, then compares the return value, the collected failures or warnings and the bytes on disk.
 * Slots are decimal in mappings but hexadecimal in sprite names, so 30, 40 and 50 show up as 1e,
 * 28 and 32. Failure tests hold a scoped fault around the call under test and read its counters
 * before that scope ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "formats/breed_file_name.h"
#include "formats/pray.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "reslot/reslot_exports.h"
#include "reslot/reslot_files.h"
#include "reslot/reslot_genomes.h"
#include "reslot/reslot_records.h"
#include "reslot/reslot_regions.h"
#include "services/settings.h"
#include "reslot_fixture.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

// Both ends are Norn, so the mapping changes the slot and leaves the genus alone: norn(30, 40)
// takes a001e.c16 to a0028.c16. The optional last member stays empty.
GenusSlotMapping norn(std::uint8_t from, std::uint8_t to) {
    return GenusSlotMapping{genus::Norn, from, genus::Norn, to, std::nullopt};
}

// The rows share one body: fill a folder, move the listed names, then compare the whole folder
// with the expected one. Checking every file left behind also catches a stray temporary name or a
// file that should not have been touched.
TEST(MoveSlotFiles, SwapsChainsAndConflicts) {
    struct Case {
        const char* what;
        std::vector<std::string> present;  // name=content
        // The names handed to moveSlotFiles as the breed's own. A file that is present but not
        // listed belongs to someone else, which is what turns b0028.c16 in the third row into a
        // conflict.
        std::vector<std::string> listed;
        std::vector<GenusSlotMapping> mappings;
        // Counts completed moves. It is 0 for the conflict row although a001e.c16 has a free
        // target: one blocked name holds back the whole set, so a breed is not split over two
        // slots.
        std::uint64_t moved;
        // Has to be written in sorted order, because the folder listing is sorted before the two
        // are compared.
        std::vector<std::string> after;  // name=content
        // Empty means no failure may be reported; otherwise exactly one failure with this text is
        // expected. A listed file that has vanished, such as b001e.c16 in the last row, is not a
        // failure.
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"swap",
         {"a001e.c16=A", "a0032.c16=B"},
         {"a001e.c16", "a0032.c16"},
         {norn(30, 50), norn(50, 30)},
         2,
         {"a001e.c16=B", "a0032.c16=A"},
         ""},
        {"leftover temporary name",
         {"a001e.c16=A", "a001e.c16.qvn-moving=old"},
         {"a001e.c16"},
         {norn(30, 40)},
         1,
         {"a001e.c16.qvn-moving=old", "a0028.c16=A"},
         ""},
        {"new name taken by another breed",
         {"a001e.c16=A", "b001e.c16=B", "b0028.c16=theirs"},
         {"a001e.c16", "b001e.c16"},
         {norn(30, 40)},
         0,
         {"a001e.c16=A", "b001e.c16=B", "b0028.c16=theirs"},
         "a file named b0028.c16 is already there and does not belong to this breed"},
        {"vanished and unchanged names",
         {"a001e.c16=A"},
         {"a001e.c16", "b001e.c16"},
         {norn(30, 30)},
         0,
         {"a001e.c16=A"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Splits at the first '=': "a001e.c16=A" becomes a file a001e.c16 holding "A".
        for (const std::string& p : c.present) writeBytes(dir / p.substr(0, p.find('=')), p.substr(p.find('=') + 1));
        BreedOperationResult result;
        FileMoveContext context{c.mappings, result};
        EXPECT_EQ(moveSlotFiles(context, dir.path(), c.listed, "Images"), c.moved);
        std::vector<std::string> after;
        for (const auto& entry : sfs::directory_iterator(dir.path()))
            after.push_back(entry.path().filename().string() + "=" + readBytes(entry.path()));
        // Directory iteration has no defined order, so the comparison would be unstable without
        // the sort.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.after);
        if (c.failure.empty()) {
            EXPECT_TRUE(result.failures.empty());
            EXPECT_EQ(result.movedFiles.size(), c.moved);
        } else {
            // ASSERT rather than EXPECT, since the next line indexes the first failure and must
            // not run on an empty vector.
            ASSERT_EQ(result.failures.size(), 1u);
            EXPECT_EQ(result.failures[0].message, c.failure);
        }
    }
}

TEST(MoveSlotFiles, ARenameFailureRestoresTheFolder) {
    // A swap cannot rename straight onto the other file, so each of the two files goes through a
    // temporary name, which makes four renames. Failing the first to the fourth in turn stops the
    // swap in each of its intermediate states, and the earlier renames have to be undone.
    for (unsigned n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        TempDir dir;
        writeBytes(dir / "a001e.c16", "A");
        writeBytes(dir / "a0032.c16", "B");
        BreedOperationResult result;
        std::vector<GenusSlotMapping> mappings{norn(30, 50), norn(50, 30)};
        // The context refers to the mappings and the result declared above, so both are set up
        // before it and the outcome is read from result afterwards.
        FileMoveContext context{mappings, result};
        {
            // Just the nth rename fails. The renames that restore the folder come later and go
            // through, which is why both files can be expected back with their old content.
            const auto fault = fs::ScopedFault::failNth(fs::Op::Rename, n, std::errc::io_error);
            EXPECT_EQ(moveSlotFiles(context, dir.path(), {"a001e.c16", "a0032.c16"}, "Images"), 0u);
        }
        EXPECT_EQ(readBytes(dir / "a001e.c16"), "A");
        EXPECT_EQ(readBytes(dir / "a0032.c16"), "B");
        // One failure for the whole attempt, not one for each file, and no file is listed as moved
        // because the rollback took back those already done.
        EXPECT_EQ(result.failures.size(), 1u);
        EXPECT_TRUE(result.movedFiles.empty());
    }
}

TEST(GenomesReferencingSlots, SkipsOwnOfficialAndOtherExtensions) {
    TempDir dir;
    // The upper-case extension has to match as well, so the extension test ignores case. The other
    // three files are each left out for a different reason: an excluded name, a further extension
    // after .gen, and a slot that was not asked for.
    writeBytes(dir / "upper.GEN", test::breedGenome(30));
    writeBytes(dir / "mine.gen", test::breedGenome(30));
    writeBytes(dir / "copy.gen.bak", test::breedGenome(30));
    writeBytes(dir / "far.gen", test::breedGenome(60));
    std::string error;
    // The slot pair is given twice on purpose: upper.GEN must still be reported once.
    std::vector<fs::Path> found = genomesReferencingSlots(dir.path(), {{0, 30}, {0, 30}}, {"mine.gen"}, error);
    EXPECT_EQ(found, std::vector<fs::Path>{dir / "upper.GEN"});
    EXPECT_TRUE(error.empty());
    // No name is excluded here, so upper.GEN and mine.gen both match slot 30, yet the result is
    // empty: one official slot in the request stops the search as a whole instead of just being
    // skipped.
    EXPECT_TRUE(genomesReferencingSlots(dir.path(), {{0, 30}, {0, 3}}, {}, error).empty());  // Norn 3 is official
    // A plain file where a folder is expected makes the listing fail. The caller then gets an
    // empty result together with an error text, so an empty result alone does not mean that
    // nothing refers to the slot.
    writeBytes(dir / "blocker", "a file");
    EXPECT_TRUE(genomesReferencingSlots(dir / "blocker", {{0, 30}}, {}, error).empty());
    EXPECT_TRUE(error.starts_with("Could not ")) << error;
}

TEST(UpdateExportedCreatures, RewritesOnlyExportsThatNameAMovedSlot) {
    TempDir dir;
    test::ScopedTempFolder temp(dir.path());
    const fs::Path folder = dir / "My Creatures";
    // An upper-case .EXP file counts as an export alongside .creature files. It is the one file
    // here whose genome names slot 30, so it is the one that gets rewritten.
    writeBytes(folder / "A.EXP", test::PrayBuilder().block("GENE", "a", test::breedGenome(30)).str());
    writeBytes(folder / "far.creature", test::PrayBuilder().block("GENE", "b", test::breedGenome(60)).str());
    // Has an export's extension but cannot be parsed. It has to end in a warning without stopping
    // the other files, while readme.txt is passed over with no warning at all.
    writeBytes(folder / "broken.creature", "nonsense");
    writeBytes(folder / "readme.txt", "text");
    // Taken before the call so that an export naming no moved slot can be shown to stay identical
    // byte for byte, not merely equivalent.
    const std::string far = readBytes(folder / "far.creature");
    UndoFolder undo;
    std::vector<fs::Path> backups, updated;
    std::vector<std::string> warnings;
    std::vector<GenusSlotMapping> mappings{norn(30, 40)};
    EXPECT_EQ(updateExportedCreatures(folder, mappings, {}, "My Creatures", backups, updated, undo, warnings), 1u);
    EXPECT_EQ(updated, std::vector<fs::Path>{folder / "A.EXP"});
    EXPECT_TRUE(backups.empty());       // backups off
    EXPECT_EQ(undo.copies.size(), 1u);  // the undo copy is still made
    EXPECT_EQ(readBytes(folder / "far.creature"), far);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("broken.creature could not be read (")) << warnings[0];
}

// The number of entry reads a listing of the folder takes, the one that finds the end included.
unsigned entryReadsOf(const fs::Path& folder) {
    // With 0 as the position no read fails and the scope serves as a counter. The count is
    // returned while the scope is still alive.
    const auto count = fs::ScopedFault::failNth(fs::Op::ListEntry, 0, std::errc::io_error);
    std::error_code ec;
    fs::listDirectory(folder, ec);
    return fs::FaultInjection::calls(fs::Op::ListEntry);
}

// A listing that breaks off at its very last read: what was read before still counts.
TEST(PartialListings, KeepWhatWasReadBeforeTheError) {
    {
        SCOPED_TRACE("body regions of a breed's files");
        test::ReslotWorld w;
        // Takes the slot's agent files out of play, so the regions checked below depend on what
        // the image folder's listing delivers.
        w.grid.at(genus::Norn, test::BreedSlot)->agentFiles.clear();
        // Measured on the same folder first, so the fault below hits the final read however many
        // files the fixture puts there.
        const unsigned last = entryReadsOf(w.ds.images());
        SlotInventory regions;
        {
            // Tied to the image folder's path, so listings of other folders during the call
            // neither count towards the position nor fail.
            const auto fault = fs::ScopedFault::failNthAt(fs::Op::ListEntry, w.ds.images(), last, std::errc::io_error);
            regions = breedFileRegions(*w.grid.at(genus::Norn, test::BreedSlot), {{genus::Norn, test::BreedSlot}},
                                       w.grid, w.dsDirs, nullptr, w.backup);
            // Without this check the test would also pass if the listing never reached the failing
            // read.
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        const SlotKey key{genus::Norn, test::BreedSlot};
        // Checked before the lookup below, because operator[] on the map would insert an empty
        // entry for a missing key.
        ASSERT_TRUE(regions.count(key));
        EXPECT_EQ(regions[key].spriteRegions.size(), 2u);  // head and body
    }
    {
        SCOPED_TRACE("saved worlds");
        TempDir dir;
        test::ScopedTempFolder temp(dir.path());
        // Worlds holds the single folder Home, so the failing last read is the one that would have
        // found the end. Home has been read by then and its genome must still be updated.
        writeBytes(dir / "Worlds" / "Home" / "Genetics" / "moe.gen", test::breedGenome(30));
        const unsigned last = entryReadsOf(dir / "Worlds");
        UndoFolder undo;
        std::vector<fs::Path> backups, updated;
        std::vector<std::string> warnings;
        std::uint64_t count = 0;
        {
            const auto fault = fs::ScopedFault::failNthAt(fs::Op::ListEntry, dir / "Worlds", last, std::errc::io_error);
            count = updateWorldGenomes(dir / "Worlds", "Genetics", {norn(30, 40)}, {}, "Worlds", backups, updated, undo,
                                       warnings);
            EXPECT_TRUE(fs::FaultInjection::fired());
        }
        EXPECT_EQ(count, 1u);
        // Reads the genome back from disk: the returned count alone would not prove that the new
        // slot was written.
        EXPECT_EQ(readGenomeFile(dir / "Worlds" / "Home" / "Genetics" / "moe.gen").genes.front().slot, 40);
        ASSERT_EQ(warnings.size(), 1u);
        // The partial result is accepted but not in silence, since worlds after the break could
        // have been missed.
        EXPECT_TRUE(warnings[0].ends_with("). Some worlds may not have been updated.")) << warnings[0];
    }
}

// An install record whose breed file had overwritten a file of the same name.
InstallManifest recordReplacing(const std::string& backupPath, const std::string& sha1, const std::string& previous) {
    InstallManifest m;
    m.loaded = true;
    m.installed = "2024-01-01_00-00-00";
    m.hasPrimary = true;
    m.primarySlot = 30;
    // The flag marks the file as having replaced an existing one. sha1 belongs to the installed
    // file and previous to the one it replaced; when the two are equal the installed file can
    // stand in for a missing backup.
    InstalledFileRecord file{"Images", "a001e.c16", sha1, true, backupPath, "", previous};
    m.files.push_back(file);
    // The stored hash "old" is no real SHA-1, so a refresh of this line is easy to tell from a
    // line that was merely copied.
    m.files.push_back({"Genetics", "mybreed.gen", "old", false, "", "", ""});
    return m;
}

TEST(MoveInstallRecords, MovesTheRecordAndPutsBackWhatTheInstallReplaced) {
    test::ReslotWorld w;
    const fs::Path root = w.backup.folder;
    const std::vector<GenusSlotMapping> mappings{norn(30, 40)};
    // The files whose content the reslot rewrote. The path is normalised because entries are
    // matched as paths, where a different spelling of the same file would not compare equal.
    const std::set<fs::Path> changed{(w.ds.genetics() / "mybreed.gen").lexically_normal()};
    std::vector<std::string> warnings;
    // An empty records folder means there is nowhere to keep records: the call returns false and
    // the rest of the arguments do not matter.
    EXPECT_FALSE(moveInstallRecords({}, mappings, {}, w.dsDirs, nullptr, changed, warnings));

    // The backup lies inside the records folder, which is what allows it to be put back. A copy
    // outside that folder is handled differently, as a later test shows.
    writeBytes(root / "kept" / "a001e.c16", "the user's head");
    ASSERT_TRUE(writeManifest(recordReplacing((root / "kept" / "a001e.c16").string(), "s", "p"), root, 0, 30));
    // Records are moved after the files, so the sprite has to be at its new name already. This
    // also frees a001e.c16 for the file the install once replaced.
    sfs::rename(w.ds.images() / "a001e.c16", w.ds.images() / "a0028.c16");  // the reslot moved it
    EXPECT_TRUE(moveInstallRecords(root, mappings, {}, w.dsDirs, nullptr, changed, warnings));
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(readManifest(root, 0, 30).loaded);
    InstallManifest moved = readManifest(root, 0, 40);
    ASSERT_TRUE(moved.loaded);
    EXPECT_EQ(moved.primarySlot, 40);
    EXPECT_EQ(moved.files[0].name, "a0028.c16");
    // Once the user's file is back under its old name, the record no longer has anything to
    // restore. Leaving the flag set would make a later delete try to restore it again.
    EXPECT_FALSE(moved.files[0].replacedExisting);
    EXPECT_EQ(readBytes(w.ds.images() / "a001e.c16"), "the user's head");
    EXPECT_EQ(moved.files[1].sha1, sha1OfFile(w.ds.genetics() / "mybreed.gen"));  // rewritten: hash refreshed

    // Same content replaced, no backup: the file at its new name is copied back; an occupied old
    // name is never overwritten.
    for (bool occupied : {false, true}) {
        SCOPED_TRACE(occupied);
        sfs::remove(w.ds.images() / "a001e.c16");
        sfs::remove(manifestPath(root, 0, 40));  // the earlier run's record; a record there is never written over
        if (occupied) writeBytes(w.ds.images() / "a001e.c16", "someone else's");
        ASSERT_TRUE(writeManifest(recordReplacing("", "same", "same"), root, 0, 30));
        ASSERT_TRUE(moveInstallRecords(root, mappings, {}, w.dsDirs, nullptr, changed, warnings));
        EXPECT_EQ(readBytes(w.ds.images() / "a001e.c16"), occupied ? "someone else's" : "head");
        // When the old name is occupied nothing was put back, so the flag must stay set; when it
        // is free the copy is made and the flag is cleared.
        EXPECT_EQ(readManifest(root, 0, 40).files[0].replacedExisting, occupied);
    }
}

TEST(MoveInstallRecords, SwappedRecordsKeepBothFiles) {
    test::ReslotWorld w;
    const fs::Path root = w.backup.folder;
    // The two records differ in slot and source, and source is what tells them apart after the
    // swap.
    for (std::uint8_t slot : {30, 50}) {
        InstallManifest m = recordReplacing("", "", "");
        m.primarySlot = slot;
        m.files.resize(1);
        // No replaced file is recorded, so nothing has to be put back in the game folders and the
        // test is about the records alone.
        m.files[0].replacedExisting = false;
        m.source = "slot " + std::to_string(slot);
        ASSERT_TRUE(writeManifest(m, root, 0, slot));
    }
    std::vector<std::string> warnings;
    // Both mappings go into one call. Writing record 30 straight to key 50 would destroy the
    // record still waiting there, so the call has to secure both before it overwrites either.
    EXPECT_TRUE(moveInstallRecords(root, {norn(30, 50), norn(50, 30)}, {}, w.dsDirs, nullptr, {}, warnings));
    EXPECT_EQ(readManifest(root, 0, 50).source, "slot 30");
    EXPECT_EQ(readManifest(root, 0, 30).source, "slot 50");
    EXPECT_TRUE(warnings.empty());
}

// A breed without a record of its own gets one at its new slot, but never over a record there.
TEST(MoveInstallRecords, TheNewRecordOfABreedNeverReplacesAnotherOne) {
    test::ReslotWorld w;
    const fs::Path root = w.backup.folder;
    InstallManifest foreign;
    foreign.loaded = true;
    foreign.source = "another breed";
    ASSERT_TRUE(writeManifest(foreign, root, 0, 40));
    const std::string before = readBytes(manifestPath(root, 0, 40));
    std::vector<std::string> warnings;
    // Slot 30 has no record here, so one would be built from the listed genome file. Key 40 is
    // taken by a breed that is not part of the mappings, so the call returns false and leaves
    // those bytes alone.
    EXPECT_FALSE(
        moveInstallRecords(root, {norn(30, 40)}, {{"Genetics", "mybreed.gen"}}, w.dsDirs, nullptr, {}, warnings));
    EXPECT_EQ(readBytes(manifestPath(root, 0, 40)), before);
    // The slot is shown in hexadecimal with the decimal value in brackets, so 40 reads as 28 (40).
    EXPECT_EQ(warnings, std::vector<std::string>{"The install record for Norn 28 (40) was not saved because another "
                                                 "breed's install record is stored there. A later scan may show the "
                                                 "breed under its old slot."});
}

// Lines the reader passes over do not hold a record back: it moves, and its "file" lines keep the
// text they were stored with, a backup copy outside the records folder and a name nothing acts on
// included.
TEST(MoveInstallRecords, ARecordWithPassedOverLinesMovesWithItsFileLines) {
    TempDir dir;
    const fs::Path root = dir / "records";
    for (std::uint8_t slot : {30, 50}) {
        InstallManifest record;
        record.loaded = true;
        record.source = "slot " + std::to_string(slot);
        ASSERT_TRUE(writeManifest(record, root, 0, slot));
    }
    const fs::Path moved = manifestPath(root, 0, 30);
    // The first line has a backup path outside the records folder and an empty last field; the
    // second stops after the hash. Parsing and rebuilding them could add or drop tabs, so the
    // comparison at the end covers their exact text.
    const std::string fileLines = "file\tCatalogue\tx.catalogue\th\t" + (dir / "elsewhere" / "x.catalogue").string() +
                                  "\t1\tr\t\nfile\tCatalogue\tsub/y.catalogue\th\n";
    // The "future" and "slot" lines are the ones passed over. They do not reappear in the moved
    // record, whereas the two "file" lines do.
    writeBytes(moved, "Quorvane install manifest 1\nsource\tslot 30\nfuture\tfield\nslot\t9\t1\n" + fileLines);
    std::vector<std::string> warnings;
    EXPECT_TRUE(moveInstallRecords(root, {norn(30, 50), norn(50, 30)}, {}, {}, nullptr, {}, warnings));
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(readManifest(root, 0, 30).source, "slot 50");
    // The header is written afresh: an empty install time, a file count of 2 and a primary line
    // with the new slot 50. After it come the stored file lines, unchanged.
    EXPECT_EQ(readBytes(manifestPath(root, 0, 50)),
              "Quorvane install manifest 1\nsource\tslot 30\ninstalled\t\nfilecount\t2\nprimary\t0\t50\n" + fileLines);
}

// A replaced sprite whose backup copy lies outside the records folder, and was not moved with it,
// cannot be put back under its old name when the record moves: the reslot says so, with the reason,
// and the line keeps its stored path for a later delete.
TEST(MoveInstallRecords, AReplacedFileWhoseCopyCannotBeUsedIsSaid) {
    TempDir dir;
    const fs::Path root = dir / "records";
    GameDirectories ds;
    // The folder name holds a UTF-8 encoded letter and an ampersand, so path handling is tried on
    // more than plain ASCII.
    ds.images = dir / "Bl\xC3\xA5 & Co" / "Images";
    std::filesystem::create_directories(ds.images);
    // This path is only named in the record and no file is created there or at a matching place
    // inside the records folder, so there is no copy to fall back on.
    const fs::Path outside = dir / "old" / "2020-01-01_00-00-00" / "Images" / "a001e.c16";
    const std::string line = "file\tImages\ta001e.c16\th\t" + outside.string() + "\t1\tr\ta001e.c16\n";
    writeBytes(manifestPath(root, 0, 30), "Quorvane install manifest 1\nsource\tslot 30\n" + line);
    std::vector<std::string> warnings;
    // Returns true despite the warning: failing to put back one replaced file does not stop the
    // record from moving.
    EXPECT_TRUE(moveInstallRecords(root, {norn(30, 50)}, {}, ds, nullptr, {}, warnings));
    EXPECT_EQ(warnings, std::vector<std::string>{"a001e.c16 in DS/Images was not put back: its backup copy " +
                                                 outside.string() + " lies outside the install-record folder " +
                                                 root.string() + ", and no copy was found at the same place inside it."});
    EXPECT_FALSE(std::filesystem::exists(ds.images / "a001e.c16"));
    EXPECT_NE(readBytes(manifestPath(root, 0, 50)).find(outside.string()), std::string::npos);
}

// Swaps, rings and chains of records, with one failure at every change and then a second one at
// every change after it: each record stays readable under a key (or, after two failures, in the
// file a warning names), and a record at a target key that is not moving is never written over.
TEST(MoveInstallRecords, AFailedMoveLeavesEveryRecordReadable) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> recorded;  // slots holding a record "slot N" before
        std::vector<GenusSlotMapping> mappings;
        // Set when a move is refused whatever fails: every record then stays at its own slot and
        // the first warning gives this reason. Otherwise each record reaches its mapping's target.
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"swap", {30, 50}, {norn(30, 50), norn(50, 30)}, ""},
        {"ring of three", {30, 40, 50}, {norn(30, 40), norn(40, 50), norn(50, 30)}, ""},
        {"chain", {30, 40}, {norn(30, 40), norn(40, 50)}, ""},
        {"onto a record that is not moving", {30, 40}, {norn(30, 40)},
         "because another breed's install record is stored there"},
    };
    for (const Case& c : cases) {
        // Tries a first failure at change 1, 2, 3 and so on. There is no fixed upper limit: the
        // loop ends at the first n the move never reaches, so it adapts if the number of changes
        // differs.
        for (unsigned n = 1;; ++n) {
            bool firstFired = false;
            // m is the position of a second failure, counted from the first one; 0 means there is
            // none. For each n the single failure is tried first, then a second at each later
            // change, which includes the steps that undo or clean up after the first.
            for (unsigned m = 0;; ++m) {
                SCOPED_TRACE(std::string(c.what) + ", failure at change " + std::to_string(n) + " then " +
                             std::to_string(m));
                // A fresh folder for each pair of failures, because an earlier run may have left
                // records at mixed keys.
                TempDir dir;
                const fs::Path root = dir / "records";
                for (std::uint8_t slot : c.recorded) {
                    InstallManifest record;
                    record.loaded = true;
                    record.source = "slot " + std::to_string(slot);
                    record.files.push_back({"Genetics", "g" + std::to_string(slot) + ".gen", "", false, "", "", ""});
                    ASSERT_TRUE(writeManifest(record, root, 0, slot));
                }
                std::vector<std::string> warnings;
                bool fired = false, secondFired = false;
                {
                    const auto fault = fs::ScopedFault::failNthMutationThen(n, m, std::errc::io_error);
                    // The return value is ignored on purpose: what counts is where the records are
                    // afterwards and what the warnings say.
                    moveInstallRecords(root, c.mappings, {}, {}, nullptr, {}, warnings);
                    // Both flags are copied out while the fault is alive, and the block then ends
                    // it before the checks below read the records back.
                    fired = fs::FaultInjection::fired();
                    secondFired = fs::FaultInjection::secondFired();
                }
                // Maps a record's source to the keys it was found under. Two keys for one source
                // mean the new copy was written and the old one was not removed, which counts as
                // readable.
                std::map<std::string, std::vector<std::uint8_t>> keysOf;
                for (std::uint8_t slot : {30, 40, 50}) {
                    InstallManifest record = readManifest(root, 0, slot);
                    if (record.loaded) keysOf[record.source].push_back(slot);
                }
                // A record at no key must lie in a file of the record folder that a warning names.
                std::vector<fs::Path> files;
                for (const auto& entry : sfs::directory_iterator(manifestPath(root, 0, 30).parent_path()))
                    files.push_back(entry.path());
                for (std::uint8_t slot : c.recorded) {
                    const std::string source = "slot " + std::to_string(slot);
                    if (!keysOf[source].empty()) continue;
                    bool kept = false;
                    for (const fs::Path& file : files)
                        for (const std::string& warning : warnings)
                            kept = kept || (warning.find("It is kept as " + file.string() + ";") != std::string::npos &&
                                            readBytes(file).find("\nsource\t" + source + "\n") != std::string::npos);
                    // Being at no key is tolerated only after a second failure. With a single
                    // failure each record must still be under one of the keys, whatever the
                    // warnings say.
                    EXPECT_TRUE(kept && secondFired) << source << " is lost";
                }
                if (!c.refusal.empty()) {
                    for (std::uint8_t slot : c.recorded)
                        EXPECT_EQ(keysOf["slot " + std::to_string(slot)], std::vector<std::uint8_t>{slot});
                    ASSERT_FALSE(warnings.empty());
                    EXPECT_NE(warnings[0].find(c.refusal), std::string::npos);
                } else if (!fired) {
                    // Reached when no failure fired, so this is the check of the undisturbed move:
                    // each record at exactly its target key and nowhere else, with no warnings.
                    for (const GenusSlotMapping& map : c.mappings)
                        EXPECT_EQ(keysOf["slot " + std::to_string(map.sourceSlot)],
                                  std::vector<std::uint8_t>{map.targetSlot});
                    EXPECT_TRUE(warnings.empty());
                } else {
                    // Each record not (only) at its new key is named: not moved, kept elsewhere, or
                    // its old copy left behind.
                    for (const GenusSlotMapping& map : c.mappings) {
                        // Compares the whole list of keys, so a record found at both its old and
                        // its new slot is not let through here and has to be named in a warning.
                        if (keysOf["slot " + std::to_string(map.sourceSlot)] ==
                            std::vector<std::uint8_t>{map.targetSlot})
                            continue;
                        const std::string named =
                            "install record for " + genusName(map.sourceGenus) + " " + slotDisplayText(map.sourceSlot);
                        bool said = false;
                        for (const std::string& warning : warnings)
                            said = said || warning.find(named) != std::string::npos;
                        EXPECT_TRUE(said) << named << " is not named";
                    }
                }
                firstFired = fired;
                // With m at 0 and nothing fired, n lies beyond the last change. firstFired is then
                // false and ends the outer loop too.
                if (m == 0 && !fired) break;
                // The second position lies beyond the last change after the first failure, so this
                // n is finished. firstFired is still true and the outer loop goes on.
                if (m > 0 && !secondFired) break;
            }
            if (!firstFired) break;
        }
    }
}


// Every rewrite goes through a temporary file beside its target. A user's own files under the
// names it might take ("<target>.new", a copy another tool made; "<target>.qvn-part") are not
// the program's: each writer leaves them byte for byte and changes nothing but its target.
TEST(RewritesOfGameFiles, LeaveTheUsersFilesUnderTemporaryNames) {
    struct Case {
        const char* what;
        fs::Path target;  // relative to the test folder
        std::string original;
        // Runs one writer on the tree and returns whether it succeeded. The root is passed in
        // because the test folder does not exist yet when the table is built.
        std::function<bool(const fs::Path& root)> rewrite;
    };
    // The block name mixes an ampersand, a space and letters outside ASCII, so a writer that
    // mishandles names would be noticed.
    const std::string pet = test::PrayBuilder().block("GENE", "Pet & Ærø", test::breedGenome(30)).str();
    const std::vector<Case> cases = {
        {"genome", "Genetics/mybreed.gen", test::breedGenome(30),
         [](const fs::Path& root) { return rewriteGenomeFile(root / "Genetics" / "mybreed.gen", {norn(30, 40)}).ok; }},
        {"agent", "My Agents/Spotty & Ærø.agents", pet,
         [](const fs::Path& root) {
             const fs::Path file = root / "My Agents" / "Spotty & Ærø.agents";
             PrayReadResult read = readPrayFile(file);
             if (!read.ok) return false;
             read.blocks[0].name = "renamed";
             return writePrayFile(file, read.blocks);
         }},
        {"exported creature", "My Creatures/Pet.creature", pet,
         [](const fs::Path& root) {
             UndoFolder undo;
             std::vector<fs::Path> backups, updated;
             std::vector<std::string> warnings;
             return updateExportedCreatures(root / "My Creatures", {norn(30, 40)}, {}, "My Creatures", backups,
                                            updated, undo, warnings) == 1;
         }},
        {"saved world genome", "Worlds/Home/Genetics/moe.gen", test::breedGenome(30),
         [](const fs::Path& root) {
             UndoFolder undo;
             std::vector<fs::Path> backups, updated;
             std::vector<std::string> warnings;
             return updateWorldGenomes(root / "Worlds", "Genetics", {norn(30, 40)}, {}, "Worlds", backups, updated,
                                       undo, warnings) == 1;
         }},
        {"install record", "manifests/0-46.manifest", "an older record",
         [](const fs::Path& root) {
             // The old content is no valid record, yet the write has to succeed: it replaces the
             // file without needing to read it. Genus 0 and slot 46 give the file name
             // 0-46.manifest.
             InstallManifest m;
             m.source = "/home/u/Spotty & Ærø";
             m.files.push_back({"Genetics", "mybreed.gen", std::string(40, 'a'), false, "", "", ""});
             return writeManifest(m, root, 0, 46);
         }},
        {"config.ini", "config.ini", "[UI]\nGridCellSize=2\n",
         [](const fs::Path& root) {
             AppSettings settings;
             settings.openConfig(root / "config.ini");
             settings.load();
             // Has to differ from the stored 2, because the test demands that the target's content
             // changes.
             settings.gridCellSize = 0;
             return settings.save();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The temporary folder lies beside the game tree, not inside it, so what is written there
        // does not show up in the comparison of snapshots.
        test::ScopedTempFolder temp(dir / "tmp");
        sfs::create_directories(dir / "tmp");
        const fs::Path root = dir / "game";
        const fs::Path target = root / c.target;
        writeBytes(target, c.original);
        for (const char* suffix : {".new", ".qvn-part"})
            writeBytes(target.string() + suffix, std::string("the user's own ") + suffix);
        // Taken after the user's files are in place, so that changing, removing or replacing one
        // of them shows up as a difference.
        const test::TreeSnapshot before = test::snapshotTree(root);
        ASSERT_TRUE(c.rewrite(root));
        EXPECT_NE(readBytes(target), c.original);
        // Exactly one difference is allowed. A temporary file left behind would add a line of its
        // own, just as damage to a neighbouring file would.
        EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(root)),
                  std::vector<std::string>{"changed " + c.target.string()});
    }
}

}  // namespace
}  // namespace qv
