/*
 * Exercises the helpers that list a package folder, read its files, express paths relative to its
 * root and classify and order file names. Temporary folders with links supply the real file system
 * cases, and scoped faults supply failures that are hard to produce otherwise. Failures come back
 * as a false result, an empty optional or an unchanged path, and the tests fix which of these
 * applies to which helper.
 */
#include "formats/package_files.h"

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

// Takes the expected text from the standard library, so the tests do not depend on one platform's
// wording.
std::string systemMessage(std::errc e) { return std::make_error_code(e).message(); }

TEST(PackageFiles, ListsRegularFilesAndLinksToThem) {
    TempDir dir;
    const fs::Path folder = dir / "pkg";
    writeBytes(folder / "a.gen", "g");
    writeBytes(folder / "sub" / "deeper.gen", "not listed: no recursion");
    writeBytes(dir / "outside.c16", "s");
    std::filesystem::create_symlink(dir / "outside.c16", folder / "to-file.c16");
    std::filesystem::create_symlink(folder / "sub", folder / "to-folder");
    std::filesystem::create_symlink(dir / "gone", folder / "dangling.att");

    std::set<fs::Path> seen;
    // The marker shows that a successful listing does not write to error.
    std::string error = "untouched";
    EXPECT_TRUE(forEachRegularFileName(
        folder, [&](const std::string& name) { seen.insert(folder / name); }, error));
    // A link to a file is passed on under its own name. Links to folders, dangling links and the
    // contents of sub are left out.
    EXPECT_EQ(seen, (std::set<fs::Path>{folder / "a.gen", folder / "to-file.c16"}));
    EXPECT_EQ(error, "untouched");
}

TEST(PackageFiles, ListingFailuresGiveTheSystemMessage) {
    TempDir dir;
    writeBytes(dir / "file", "x");
    std::filesystem::create_directories(dir / "folder");
    writeBytes(dir / "folder" / "a", "x");
    struct Case {
        fs::Path folder;
        std::errc fault;  // injected on the listing; {} for none
        std::errc error;
    };
    const Case cases[] = {
        {dir / "missing", {}, std::errc::no_such_file_or_directory},
        {dir / "file", {}, std::errc::not_a_directory},
        {dir / "folder", std::errc::io_error, std::errc::io_error},
    };
    // The callback must not run when a listing fails, so a caller never has to undo a partial
    // result.
    for (const Case& c : cases) {
        int calls = 0;
        std::string error;
        bool ok;
        {
            // The count 0 injects nothing, and the block ends the fault before the checks below.
            const auto fault = fs::ScopedFault::failNth(fs::Op::List, c.fault == std::errc{} ? 0 : 1, c.fault);
            ok = forEachRegularFileName(
                c.folder, [&](const std::string&) { ++calls; }, error);
        }
        EXPECT_FALSE(ok) << c.folder;
        EXPECT_EQ(error, systemMessage(c.error)) << c.folder;
        EXPECT_EQ(calls, 0) << c.folder;
    }
}

TEST(PackageFiles, ReadsWholeFiles) {
    TempDir dir;
    // The length is given because the text starts with a zero byte, which would otherwise end the
    // string at once.
    const std::string bytes("\0\x01\xff tail", 8);
    writeBytes(dir / "f", bytes);
    writeBytes(dir / "empty", "");
    // The old contents check that reading replaces the vector and does not append to it, also for
    // an empty file.
    std::vector<std::uint8_t> out{9, 9};
    ASSERT_TRUE(readWholeFile(dir / "f", out));
    EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
    out = {9};
    EXPECT_TRUE(readWholeFile(dir / "empty", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(readWholeFile(dir / "missing", out));
    EXPECT_FALSE(readWholeFile(dir.path(), out));
    // This fault hits the read, not the opening, so a file that opens but breaks off still returns
    // false.
    const auto fault = fs::ScopedFault::failNth(fs::Op::Read, 1, std::errc::io_error);
    EXPECT_FALSE(readWholeFile(dir / "f", out));
}

TEST(PackageFiles, RelativePathsInsideAPackage) {
    TempDir dir;
    const fs::Path base = std::filesystem::canonical(dir.path());
    const fs::Path root = base / "pkg";
    writeBytes(root / "a" / "b.gen", "g");
    writeBytes(root / "b.gen", "g");
    writeBytes(base / "elsewhere" / "c.gen", "g");
    std::filesystem::create_symlink(base / "elsewhere", root / "linked");
    std::filesystem::create_symlink(root, base / "pkg-link");
    struct Case {
        fs::Path file, root, folder, path;
    };
    // File and root may be reached through different links, and dots in the path are resolved
    // first: a/../b.gen gives an empty folder. A file need not exist, as not-yet/x.gen shows. A
    // file outside the root gets a path starting with .. and is not refused.
    const Case cases[] = {
        {root / "a" / "b.gen", root, "a", "a/b.gen"},
        {root / "b.gen", root, "", "b.gen"},
        {root / "." / "a" / ".." / "b.gen", root, "", "b.gen"},
        {base / "pkg-link" / "a" / "b.gen", root, "a", "a/b.gen"},
        {root / "a" / "b.gen", base / "pkg-link", "a", "a/b.gen"},
        {root / "not-yet" / "x.gen", root, "not-yet", "not-yet/x.gen"},
        // A linked folder leading out of the package keeps its name inside the package.
        {root / "linked" / "c.gen", root, "linked", "linked/c.gen"},
        {base / "elsewhere" / "c.gen", root, "../elsewhere", "../elsewhere/c.gen"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(relativeFolderOf(c.file, c.root), c.folder) << c.file;
        EXPECT_EQ(relativePathOf(c.file, c.root), c.path) << c.file;
    }
    // The root relative to itself is an empty path, not a dot.
    EXPECT_EQ(relativePathOf(root, root), fs::Path());

    const auto fault = fs::ScopedFault::failNth(fs::Op::Resolve, 1, std::errc::permission_denied);
    // When the path cannot be resolved, the full path comes back, so a caller may receive an
    // absolute result.
    EXPECT_EQ(relativeFolderOf(root / "a" / "b.gen", root), root / "a");
    // Set anew so that the first resolve of the second helper fails as well.
    fs::FaultInjection::failNth(fs::Op::Resolve, 1, std::errc::permission_denied);
    EXPECT_EQ(relativePathOf(root / "a" / "b.gen", root), root / "a" / "b.gen");
}

TEST(PackageFiles, PackageFileExtensions) {
    // Sprite and body data extensions are accepted in capitals too, while .gen and .gno match in
    // lower case only.
    for (const char* ext : {".gen", ".gno", ".c16", ".s16", ".s32", ".att", ".C16", ".ATT"})
        EXPECT_TRUE(isPackageFileExtension(ext)) << ext;
    for (const char* ext : {".GEN", ".Gno", ".agent", ".agents", ".txt", "", "."})
        EXPECT_FALSE(isPackageFileExtension(ext)) << ext;
}

TEST(PackageFiles, BreedSlotOfFileName) {
    struct Case {
        const char* name;
        std::optional<SlotKey> slot;
    };
    // The first digit gives the genus: 1 and 5 are Grendel, 7 is Geat. The second digit plays no
    // part in the slot. A single letter counts from a as 0, so c is 2. Two characters are read as
    // hexadecimal, so 10 is 16 and 1B is 27, while ff and -1 give no slot. A genome name has none
    // either, even if it looks like a15c.
    const Case cases[] = {
        {"a15c.c16", SlotKey{genus::Grendel, 2}},
        {"b43a.ATT", SlotKey{genus::Norn, 0}},  // female files give their genus
        {"C7210.S32", SlotKey{genus::Geat, 16}},
        {"over_b511B.s16", SlotKey{genus::Grendel, 27}},
        {"norn.gen", std::nullopt},
        {"a15c.gen", std::nullopt},
        {"a00ff.c16", std::nullopt},
        {"a00-1.c16", std::nullopt},
        {"a15c.txt", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(breedSlotOfFileName(c.name), c.slot) << c.name;
}

TEST(PackageFiles, FrequencyThenNameOrder) {
    std::map<std::string, std::size_t> counts{{"b", 3}, {"a", 1}, {"c", 1}};
    std::vector<std::string> names{"c", "unknown", "a", "b"};
    std::sort(names.begin(), names.end(),
              [&](const std::string& x, const std::string& y) { return byFrequencyThenName(counts, x, y); });
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a", "c", "unknown"}));
    EXPECT_EQ(counts.at("unknown"), 0u);
    // std::sort needs a strict order, in which a name never comes before itself.
    EXPECT_FALSE(byFrequencyThenName(counts, "a", "a"));
}

}  // namespace
}  // namespace qv
