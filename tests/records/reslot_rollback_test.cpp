/*
 * Puts a temporary game folder into the state a reslot leaves behind, runs rollBackReslot, and
 * compares the tree with what it was. The rollback first moves every file to a temporary name
 * ending in .qvn-moving and then to its old name, which lets swapped names return without
 * overwriting each other. Rewritten files come back from the copies held by UndoFolder. Injected
 * faults make chosen calls fail, and whatever is then left out of place has to be named in the
 * failures list.
 */
#include "records/reslot_rollback.h"

#include <gtest/gtest.h>

#include "rollback_support.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

// Member order matters: the other members are built from dir, and on destruction TMPDIR is set
// back before the folder it points to goes away.
struct Game {
    TempDir dir;
    test::ScopedTempFolder temp{dir / "tmp"};
    GameTree ds{dir.path()};
    GameDirectories dirs = test::gameDirectoriesOf(ds);
    // TMPDIR already names this folder, but it has to exist before anything creates temporary
    // files there.
    Game() { sfs::create_directories(dir / "tmp"); }
    void move(const std::string& folder, const std::string& from, const std::string& to) {
        sfs::rename(ds.folder(folder) / from, ds.folder(folder) / to);
    }
};

TEST(RollBackReslot, SwappedFilesComeBackThroughTemporaryNames) {
    Game g;
    g.ds.addBreedFiles({"a00a.c16", "a00b.c16"});
    writeBytes(g.ds.images() / "a00a.c16", "slot a");
    writeBytes(g.ds.images() / "a00b.c16", "slot b");
    test::TreeSnapshot before = test::snapshotTree(g.ds.root());
    // A swap needs a third name, because renaming a00a.c16 straight to a00b.c16 would overwrite
    // the other file.
    g.move("Images", "a00a.c16", "swap");
    g.move("Images", "a00b.c16", "a00a.c16");
    g.move("Images", "swap", "a00b.c16");
    UndoFolder undo;
    std::vector<FileFailure> failures;
    // Each entry gives the old name, the current name and the folder. "Images" and "DS/Images"
    // must resolve to the same folder; handled as two, the entries could not be swapped back
    // together.
    rollBackReslot(undo, {{"a00a.c16", "a00b.c16", "Images"}, {"a00b.c16", "a00a.c16", "DS/Images"}}, {}, {}, {}, {},
                   g.dirs, nullptr, failures);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(g.ds.root())), std::vector<std::string>{});
}

TEST(RollBackReslot, NamesEveryFileItCannotPutBack) {
    Game g;
    g.ds.addBreedFiles({"a00b.c16", "b00b.c16", "c00b.c16"});
    g.ds.add("Images", "a00a.c16", "the user's");        // the old name taken again
    g.ds.add("Images", "b00b.c16.qvn-moving", "older");  // a temporary name taken
    sfs::remove(g.ds.images() / "c00b.c16");             // the moved file vanished
    UndoFolder undo;
    std::vector<FileFailure> failures;
    // The first file stops at its temporary name because the user's file holds the old one. The
    // second needs another temporary name but gets home as b00a.c16. The third is missing from the
    // start.
    std::vector<MovedFile> moved = {{"a00a.c16", "a00b.c16", "Images"},
                                    {"b00a.c16", "b00b.c16", "Images"},
                                    {"c00a.c16", "c00b.c16", "Images"},
                                    {"a00a.c16", "a00b.c16", "C3_Images"}};  // no C3 set: skipped
    // The two genomes are listed as rewritten, but undo holds no copy of either, so each must be
    // reported.
    rollBackReslot(undo, moved, {g.ds.genetics() / "a.gen"}, {}, {}, {g.ds.worlds() / "W" / "Genetics" / "m.gen"},
                   g.dirs, nullptr, failures);
    // The text comes from the standard library, since its wording differs between platforms.
    const std::string gone = std::make_error_code(std::errc::no_such_file_or_directory).message();
    const std::string noCopy = "could not be changed back: no copy of it was made before it was changed";
    // The missing c00b.c16 comes before a00a.c16 because it already fails in the first phase, and
    // it goes by its current name, while an occupied destination is reported by the old name.
    EXPECT_EQ(failures, (std::vector<FileFailure>{
                            {"c00b.c16", "DS/Images", "could not be moved back: " + gone},
                            {"a00a.c16", "DS/Images",
                             "could not be restored because the destination is occupied. This breed's copy remains as "
                             "a00b.c16.qvn-moving"},
                            {"a.gen", "Genetics", noCopy},
                            {"m.gen", "Worlds/W", noCopy}}));
    EXPECT_EQ(readBytes(g.ds.images() / "a00a.c16"), "the user's");
    EXPECT_TRUE(sfs::exists(g.ds.images() / "b00a.c16"));
    EXPECT_EQ(readBytes(g.ds.images() / "b00b.c16.qvn-moving"), "older");

    failures.clear();
    rollBackReslot(undo, {}, {}, {}, {}, {}, g.dirs, nullptr, failures);
    EXPECT_TRUE(failures.empty());
}

TEST(RollBackReslot, SecondPhaseFailuresNameTheTemporaryFile) {
    const std::string io = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char* what;
        fs::Op op;  // on the old name
        bool userFileAtOldName;
        FileFailure failure;
    };
    const Case cases[] = {
        {"rename to the old name fails", fs::Op::Rename, false,
         {"a00b.c16", "DS/Images",
          "Could not restore the original filename (" + io + "). Rename 'a00b.c16.qvn-moving' manually."}},
        // The old name is taken after the look at it: the user's file is kept.
        {"old name taken unseen", fs::Op::Status, true,
         {"a00a.c16", "DS/Images",
          "could not be restored because the destination is occupied. This breed's copy remains as "
          "a00b.c16.qvn-moving"}},
    };
    for (const Case& c : cases) {
        Game g;
        g.ds.add("Images", "a00b.c16", "moved");
        if (c.userFileAtOldName) g.ds.add("Images", "a00a.c16", "user's");
        UndoFolder undo;
        std::vector<FileFailure> failures;
        {
            // The fault hits only the old name, so the first phase goes through. In the second
            // case the failed look hides the user's file, and the move itself must refuse to
            // overwrite it. The scope ends before the checks below touch the disk.
            const auto fault = fs::ScopedFault::failAt(c.op, g.ds.images() / "a00a.c16", std::errc::io_error);
            rollBackReslot(undo, {{"a00a.c16", "a00b.c16", "Images"}}, {}, {}, {}, {}, g.dirs, nullptr, failures);
            // Guards the case itself: if the rollback stopped making this call, the test would
            // otherwise check nothing.
            EXPECT_TRUE(fs::FaultInjection::fired()) << c.what;
        }
        EXPECT_EQ(failures, std::vector<FileFailure>{c.failure}) << c.what;
        EXPECT_EQ(readBytes(g.ds.images() / "a00b.c16.qvn-moving"), "moved") << c.what;
        if (c.userFileAtOldName) {
            EXPECT_EQ(readBytes(g.ds.images() / "a00a.c16"), "user's") << c.what;
        }
    }

    // Folders are handled in the order of their labels: C3 before DS.
    Game g;
    GameTree c3(g.dir.path(), "Creatures 3");
    GameDirectories c3Dirs = test::gameDirectoriesOf(c3);
    std::vector<FileFailure> failures;
    UndoFolder undo;
    // Neither file exists, so each entry fails and the failures show the order of the folders,
    // which is the reverse of the order given here.
    rollBackReslot(undo, {{"a00a.c16", "a00b.c16", "Images"}, {"a00a.c16", "a00b.c16", "C3_Images"}}, {}, {}, {}, {},
                   g.dirs, &c3Dirs, failures);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].folder, "C3/Images");
    EXPECT_EQ(failures[1].folder, "DS/Images");
}

// A reslot in small: undo copies of the rewritten files, breed files moved (two of them swapped),
// then the rollback with one failure walked over every call it makes.
TEST(RollBackReslot, TheGameComesBackAsItWasOrEveryDifferenceIsNamed) {
    // Each round builds a new game and fails the nth changing call. Once n is larger than the
    // number of such calls nothing fires and the loop ends; with five calls, round 6 would be the
    // last.
    for (unsigned n = 1;; ++n) {
        Game g;
        g.ds.addBreedFiles({"a00a.c16", "a00b.c16", "a00a.att"});
        writeBytes(g.ds.images() / "a00b.c16", "slot b");
        fs::Path genome = g.ds.add("Genetics", "a.gen", "genome");
        fs::Path agent = g.ds.add("My Agents", "egg.agents", "agent");
        fs::Path exported = g.ds.add("My Creatures", "Bob.creature", "creature");
        fs::Path world = g.ds.add("My Worlds", "W/Genetics/m.gen", "world genome");
        test::TreeSnapshot before = test::snapshotTree(g.ds.root());

        UndoFolder undo;
        std::string error;
        for (const fs::Path& p : {genome, agent, exported, world}) {
            // The copy has to be taken before the rewrite, or undo would bring back the rewritten
            // bytes.
            ASSERT_TRUE(undo.keepCopy(p, error)) << error;
            writeBytes(p, "rewritten");
        }
        g.move("Images", "a00a.c16", "swap");
        g.move("Images", "a00b.c16", "a00a.c16");
        g.move("Images", "swap", "a00b.c16");
        g.move("Body Data", "a00a.att", "a00c.att");
        std::vector<MovedFile> moved = {{"a00a.c16", "a00b.c16", "Images"},
                                        {"a00b.c16", "a00a.c16", "Images"},
                                        {"a00a.att", "a00c.att", "Body Data"}};
        std::vector<FileFailure> failures;
        bool fired;
        {
            // Set only now, so that the calls of the setup above are not counted.
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            rollBackReslot(undo, moved, {genome}, {agent}, {exported}, {world}, g.dirs, nullptr, failures);
            fired = fs::FaultInjection::fired();
        }
        // A failure about a moved file speaks for both of its names.
        std::vector<FileFailure> named = failures;
        for (const FileFailure& f : failures)
            for (const MovedFile& m : moved)
                if (f.name == m.oldName || f.name == m.currentName) {
                    named.push_back({m.oldName, "", ""});
                    named.push_back({m.currentName, "", ""});
                }
        EXPECT_EQ(test::unexplainedDifferences(before, test::snapshotTree(g.ds.root()), named),
                  std::vector<std::string>{})
            << n;
        // A round without a fault must restore the tree exactly and report nothing.
        if (!fired) {
            EXPECT_TRUE(failures.empty());
            EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(g.ds.root())), std::vector<std::string>{});
            break;
        }
        // A call that failed may not pass in silence, even if the tree came out right.
        EXPECT_FALSE(failures.empty()) << n;
    }
}

}  // namespace
}  // namespace qv
