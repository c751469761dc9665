/*
 * Checks sharedFilesToReplace, which takes the file list of a package scan and reports the shared
 * files that already exist in the game folders. The tests cover the lookup in the primary and then
 * the secondary folders, and use fault injection to count how often folders are listed.
 */
#include "install/package_scan.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

using Files = std::vector<std::pair<std::string, std::string>>;

TEST(SharedFilesToReplace, FindsExistingSharedFilesInTheirFolders) {
    TempDir t;
    GameDirectories ds, c3;
    ds.images = t / "ds/Images";
    ds.overlayData = t / "ds/Overlay Data";
    ds.sounds = t / "ds/Sounds";
    ds.catalogue = t / "ds/Catalogue";
    c3.sounds = t / "c3/Sounds";
    c3.backgrounds = t / "c3/Backgrounds";
    // kettle.wav is in both sets of folders, and the primary one must win. Bell.wav and room.blk
    // are only in the secondary set.
    writeBytes(ds.sounds / "kettle.wav", "x");
    writeBytes(c3.sounds / "kettle.wav", "x");
    writeBytes(c3.sounds / "Bell.wav", "x");
    writeBytes(ds.images / "readme.c16", "x");
    writeBytes(ds.images / "a00a.c16", "x");
    writeBytes(ds.overlayData / "over1_sign.c16", "x");
    writeBytes(ds.catalogue / "Breed.catalogue", "x");
    writeBytes(c3.backgrounds / "room.blk", "x");

    // The last field of an expected entry is true when the file was found in the secondary
    // folders. The name is spelled as on disk, but the key is the one the package gave: readme.c16
    // is found in Images and still reported under Overlay Data.
    const struct {
        const char* what;
        Files files;
        std::vector<ReplacedFile> expected;
    } cases[] = {
        {"the spelling on disk", {{"Kettle.WAV", "Sounds"}}, {{"kettle.wav", "Sounds", false}}},
        {"only in the secondary folders", {{"bell.wav", "Sounds"}}, {{"Bell.wav", "Sounds", true}}},
        {"breed files are never shared", {{"a00a.c16", "Images"}}, {}},
        {"the folder follows the name, not the key",
         {{"readme.c16", "Overlay Data"}, {"over1_sign.c16", "Images"}},
         {{"readme.c16", "Overlay Data", false}, {"over1_sign.c16", "Images", false}}},
        {"repeats differing in case",
         {{"Breed.catalogue", "Catalogue"}, {"BREED.CATALOGUE", "Catalogue"}},
         {{"Breed.catalogue", "Catalogue", false}}},
        {"a primary folder that is not set", {{"room.blk", "Backgrounds"}}, {{"room.blk", "Backgrounds", true}}},
        {"other keys and new files",
         {{"kettle.wav", "Genetics"}, {"kettle.wav", "Not installed"}, {"kettle.wav", "sounds"}, {"new.wav", "Sounds"}},
         {}},
    };
    for (const auto& c : cases) {
        PackageScan scan;
        scan.ok = true;
        scan.packageFiles = c.files;
        EXPECT_EQ(sharedFilesToReplace(scan, ds, &c3), c.expected) << c.what;
    }

    PackageScan scan;
    scan.ok = true;
    scan.packageFiles = {{"bell.wav", "Sounds"}, {"room.blk", "Backgrounds"}};
    // Both files exist only in the secondary folders, so without those there is nothing to report.
    EXPECT_TRUE(sharedFilesToReplace(scan, ds, nullptr).empty());
}

TEST(SharedFilesToReplace, AScanThatIsNotOkTouchesNothing) {
    TempDir t;
    GameDirectories ds;
    ds.sounds = t / "Sounds";
    writeBytes(ds.sounds / "kettle.wav", "x");
    PackageScan scan;
    scan.packageFiles = {{"kettle.wav", "Sounds"}};
    // Call number 0 never comes, so nothing fails and the guard serves only to count List calls.
    const auto count = fs::ScopedFault::failNth(fs::Op::List, 0, std::errc::io_error);
    EXPECT_TRUE(sharedFilesToReplace(scan, ds, nullptr).empty());
    // A file that would match is on disk, yet the scan has to be turned down before any folder is
    // read.
    EXPECT_EQ(fs::FaultInjection::calls(fs::Op::List), 0u);
}

TEST(SharedFilesToReplace, ListsEachFolderOnce) {
    TempDir t;
    GameDirectories ds;
    ds.sounds = t / "Sounds";
    writeBytes(ds.sounds / "a.wav", "x");
    writeBytes(ds.sounds / "b.wav", "x");
    PackageScan scan;
    scan.ok = true;
    scan.packageFiles = {{"a.wav", "Sounds"}, {"b.wav", "Sounds"}, {"c.wav", "Sounds"}};
    const auto count = fs::ScopedFault::failNth(fs::Op::List, 0, std::errc::io_error);
    EXPECT_EQ(sharedFilesToReplace(scan, ds, nullptr).size(), 2u);
    // Three names share one folder, and one listing has to answer for them all, including c.wav,
    // which is not there.
    EXPECT_EQ(fs::FaultInjection::calls(fs::Op::List), 1u);
}

}  // namespace
}  // namespace qv
