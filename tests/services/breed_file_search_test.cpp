/*
 * Pins down how breedFilesAt picks the files of a slot out of one folder and reports a folder it
 * cannot read, and how folderNameOf takes the last name of a path. Files are matched on slot and
 * extension, with an optional set of owned names deciding about stock overlays. The tests do not
 * rely on the order of the result, so lists are sorted before comparing.
 */
#include "services/breed_file_search.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;
namespace sfs = std::filesystem;

const std::set<SlotKey> NornA = {{genus::Norn, 0}};
const std::vector<std::string> Sprites = {".c16", ".s16", ".s32"};

std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(BreedFilesAt, FindsTheSlotsFilesDirectlyInTheFolder) {
    TempDir dir;
    for (const char* name :
         {"A04A.C16", "a44a.c16", "b00a.s16", "a00b.c16", "a00a.att", "notes.txt", "over_a00a.c16", "over1_a00a.c16"})
        writeBytes(dir / name, "x");
    writeBytes(dir / "sub" / "c00a.c16", "x");
    sfs::create_directory(dir / "d00a.c16");  // a folder, not a file
    // A link to a file counts as a file, unlike the folder d00a.c16 above.
    sfs::create_symlink(dir / "A04A.C16", dir / "e00a.c16");
    std::string error = "untouched";
    EXPECT_EQ(
        sorted(breedFilesAt(dir.path(), NornA, Sprites, nullptr, StockOverlays::Game::DockingStation, &error)),
        (std::vector<std::string>{"A04A.C16", "a44a.c16", "b00a.s16", "e00a.c16", "over1_a00a.c16", "over_a00a.c16"}));
    EXPECT_EQ(error, "untouched");

    const std::set<std::string> none, owned = {"over_a00a.c16"};
    // With a set of names given, over_a00a.c16 is left out unless the set holds it; over1_a00a.c16
    // is returned either way. So the empty set gives four files and the owned one five.
    auto withStock = [&](const std::set<std::string>& names) {
        return sorted(breedFilesAt(dir.path(), NornA, {".c16"}, &names, StockOverlays::Game::Creatures3, nullptr));
    };
    EXPECT_EQ(withStock(none), (std::vector<std::string>{"A04A.C16", "a44a.c16", "e00a.c16", "over1_a00a.c16"}));
    EXPECT_EQ(withStock(owned).size(), 5u);
    // Extensions must be passed in lower case: file names match whatever their case, but .C16 in
    // the list matches nothing.
    EXPECT_TRUE(
        breedFilesAt(dir.path(), NornA, {".C16"}, nullptr, StockOverlays::Game::DockingStation, nullptr).empty());
    EXPECT_TRUE(breedFilesAt(dir.path(), {}, Sprites, nullptr, StockOverlays::Game::DockingStation, nullptr).empty());
    EXPECT_TRUE(breedFilesAt({}, NornA, Sprites, nullptr, StockOverlays::Game::DockingStation, nullptr).empty());
}

TEST(BreedFilesAt, AFolderThatCannotBeReadGivesNothingAndSaysWhy) {
    TempDir dir;
    writeBytes(dir / "Images" / "a00a.c16", "x");
    writeBytes(dir / "file", "x");
    // Taken from the library, so the expected text follows whatever wording it uses.
    const std::string io = std::make_error_code(std::errc::io_error).message();
    struct Case {
        const char* what;
        fs::Path folder;
        std::optional<fs::Op> fault;
        std::string error;
    };
    // A missing folder is an ordinary empty result with no message; the other cases must each give
    // a reason.
    const Case cases[] = {
        {"missing", dir / "gone", std::nullopt, ""},
        {"not a folder", dir / "file", std::nullopt,
         "Could not read the entire folder: " + std::make_error_code(std::errc::not_a_directory).message()},
        {"status", dir / "Images", fs::Op::Status, "Could not access the folder: " + io},
        {"listing", dir / "Images", fs::Op::List, "Could not read the entire folder: " + io},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a fault set for one case is gone before the next. The 1
        // makes the first operation of the given kind fail.
        std::optional<fs::ScopedFault> fault;
        if (c.fault) fault.emplace(fs::ScopedFault::failNth(*c.fault, 1, std::errc::io_error));
        std::string error;
        EXPECT_TRUE(
            breedFilesAt(c.folder, NornA, Sprites, nullptr, StockOverlays::Game::DockingStation, &error).empty())
            << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

TEST(FolderNameOf, GivesTheLastNonEmptyComponent) {
    EXPECT_EQ(folderNameOf("/games/Docking Station/"), "Docking Station");
    EXPECT_EQ(folderNameOf("/games/Docking Station"), "Docking Station");
    EXPECT_EQ(folderNameOf("/"), "");
    EXPECT_EQ(folderNameOf(""), "");
}

}  // namespace
}  // namespace qv
