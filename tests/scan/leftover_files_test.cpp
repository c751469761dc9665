#include "scan/leftover_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "support/game_tree.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::TempDir;

// A file that a change killed part-way left under one of the program's temporary names, and the
// warning that must name it; "also" puts a file under the original name beside it.
struct Leftover {
    const char* folder;  // a game folder, or "records" for the install-record folder
    const char* name;
    bool also;
    const char* expected;  // after the full path of the leftover
};

const Leftover Leftovers[] = {
    {"Genetics", "Bäume & Co.gen.qvn-undo", true,
     " was left by an undo that did not finish. It is the original of Bäume & Co.gen, being put back, and may be the "
     "only copy of it. If it is whole, rename it to Bäume & Co.gen in place of the changed file to put the original "
     "back."},
    {"Body Data", "a002e.att.qvn-undo-2", false,
     " was left by an undo that did not finish. It is the original of a002e.att, being put back, and may be the only "
     "copy of it. If it is whole, rename it to a002e.att to put it back."},
    {"Genetics", "mybreed.gen.qvn-removing", false,
     " was left by a delete that did not finish. It is mybreed.gen, set aside to be removed. To put it back, rename "
     "it to mybreed.gen."},
    {"My Agents", "Bäume & Co.agents.qvn-removing-3", true,
     " was left by a delete that did not finish. It is Bäume & Co.agents, set aside to be removed. A file named "
     "Bäume & Co.agents is there as well: keep the one you want."},
    {"Catalogue", "Creatures.catalogue.qvn-part", false,
     " was left by an install, a reslot or a delete that did not finish. It is a copy of Creatures.catalogue that was being "
     "written, and it may be incomplete. If it is whole, rename it to Creatures.catalogue to put it back."},
    {"Body Data", "a001e.att.qvn-part-2", true,
     " was left by an install, a reslot or a delete that did not finish. It is a copy of a001e.att that was being written, "
     "and it may be incomplete. A file named a001e.att is there as well: keep the one you want."},
    {"Images", "a001e.c16.qvn-moving", false,
     " was left by a reslot that did not finish. It is a breed file that was being moved between slots, named "
     "a001e.c16 before. To put it back, rename it to a001e.c16, then check that all of the breed's files name the "
     "same slot."},
    {"records", "0-40.manifest.qvn-moving", false,
     " was left by a reslot that did not finish. It is an install record that was being moved to 0-40.manifest. To "
     "put it in place, rename it to 0-40.manifest."},
};

// A scan over a game holding every kind of leftover names each one, with what it was and how to
// put it back, and leaves every file where it was; a user's own names that only look alike, and
// the same folder named for both games, give no extra warning.
TEST(LeftoverFiles, TheScanNamesEveryLeftoverAndTouchesNone) {
    TempDir tmp;
    GameTree ds{tmp.path(), "Docking Station"};
    const fs::Path records = tmp / "records";
    GameDirectories dirs = test::gameDirectoriesOf(ds);
    std::vector<std::string> expected;
    for (const Leftover& left : Leftovers) {
        const fs::Path folder = std::string(left.folder) == "records" ? records / "manifests" : ds.folder(left.folder);
        test::writeBytes(folder / left.name, "left over");
        if (left.also) {
            std::string original = left.name;
            original.erase(original.rfind(".qvn-"));
            test::writeBytes(folder / original, "the user's");
        }
        expected.push_back((folder / left.name).string() + left.expected);
    }
    for (const char* name : {"notes.qvn-partial", "a001e.c16.qvn-moving-x", ".qvn-part", "a00b.c16.qvn-moving-"})
        ds.add("Images", name, "the user's own");
    const test::TreeSnapshot before = test::snapshotTree(tmp.path());

    AppSettings settings;
    const ScanResult result = BreedScanner::scan(dirs, &dirs, {}, records, settings);

    for (const std::string& text : expected)
        EXPECT_EQ(std::count(result.warnings.begin(), result.warnings.end(), text), 1) << text;
    for (const std::string& warning : result.warnings) {
        EXPECT_EQ(warning.find("qvn-partial"), std::string::npos) << warning;
        EXPECT_EQ(warning.find("qvn-moving- "), std::string::npos) << warning;
        EXPECT_EQ(warning.find("qvn-moving- "), std::string::npos) << warning;
        EXPECT_EQ(warning.find("/.qvn-part "), std::string::npos) << warning;
    }
    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(tmp.path())), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv
