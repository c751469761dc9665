/*
 * Checks how breed files in a folder become per-slot records of a DirectoryIndex, and how those
 * records are merged and queried. The scanning tests write real files into a temporary game tree,
 * run indexDirectory or indexGameFolders, then compare the record of a genus and slot with the
 * expected one. Table rows get their own index, so one row cannot leave records behind for the
 * next. The last two tests fill the index by hand and touch no files. Injected faults live in an
 * inner block that covers just the indexing call.
 */
#include "scan/directory_index.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/text.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

namespace stdfs = std::filesystem;
using Kind = BreedScanner::DirectoryKind;
using test::GameTree;
using test::TempDir;

// Short form of a BreedFileSet for the tables, with bits listed by number. The constructor
// parameters all have defaults, so a row gives just the leading lists it needs, and
// ExpectedRecord{} means a record that exists but holds no files.
struct ExpectedRecord {
    ExpectedRecord(std::vector<std::size_t> sprites = {}, std::vector<std::size_t> bodyData = {},
                   std::vector<std::string> overlays = {}, std::vector<std::string> otherSprites = {},
                   std::vector<std::string> otherBodyData = {})
        : spriteBits(std::move(sprites)),
          bodyDataBits(std::move(bodyData)),
          overlayNames(std::move(overlays)),
          otherSpriteNames(std::move(otherSprites)),
          otherBodyDataNames(std::move(otherBodyData)) {}
    // Numbers built by spriteBit from part, age, sex and format. b41a.s32 gives spriteBit(1, 1, 1,
    // 2): part b is 1, age is 1, digit 4 makes it a female Norn and .s32 is format 2.
    std::vector<std::size_t> spriteBits;
    // Numbers built by bodyDataBit, which takes part, age and sex but no format: q49a.att gives
    // (16, 9, 1).
    std::vector<std::size_t> bodyDataBits;
    std::vector<std::string> overlayNames;
    // Sprites whose part character is not a lower-case letter, such as A00a.c16 or 500a.c16. They
    // belong to a slot but have no bit, so the name itself is recorded.
    std::vector<std::string> otherSpriteNames;
    std::vector<std::string> otherBodyDataNames;
};

// Starts from an empty set, so comparing the result with a scanned record also catches bits and
// names that the row did not list.
BreedFileSet expectedSet(const ExpectedRecord& e) {
    BreedFileSet set;
    for (std::size_t bit : e.spriteBits) set.sprites.set(bit);
    for (std::size_t bit : e.bodyDataBits) set.bodyData.set(bit);
    set.overlayNames = e.overlayNames;
    set.otherSpriteNames = e.otherSpriteNames;
    set.otherBodyDataNames = e.otherBodyDataNames;
    return set;
}

// The slot code is the end of the stem. One letter counts from a as 0; two characters are
// hexadecimal, so 1a is 26, FE is 254 and ff is the reserved 255. The digit after the part letter
// gives the genus, plus 4 for females: 3 is Geat, 4 is a female Norn, and the 8 in a80a.c16 is out
// of range.
TEST(DirectoryIndex, FilesLandInTheRecordOfTheirSlot) {
    struct Case {
        const char* what;
        Kind kind;
        std::vector<std::string> files;
        Genus genus;
        std::uint8_t slot;
        std::optional<ExpectedRecord> expected;  // none: the slot has no record
        // Size of the whole index, so a file put under a wrong slot is noticed too. A name that
        // parses creates its record even if nothing is stored in it, like a00a.att among sprites;
        // a name that does not parse creates none.
        std::size_t recordCount;
    };
    const Case cases[] = {
        {"head sprite", Kind::Sprites, {"a00a.c16"}, genus::Norn, 0, ExpectedRecord{{0}}, 1},
        {"female body s32", Kind::Sprites, {"b41a.s32"}, genus::Norn, 0, ExpectedRecord{{spriteBit(1, 1, 1, 2)}}, 1},
        {"case of slot code and extension is not kept",
         Kind::Sprites,
         {"c25FE.S16"},
         genus::Ettin,
         254,
         ExpectedRecord{{spriteBit(2, 5, 0, 1)}},
         1},
        {"part letter r still has a bit",
         Kind::Sprites,
         {"r301b.c16"},
         genus::Geat,
         27,
         ExpectedRecord{{spriteBit(17, 0, 0, 0)}},
         1},
        {"upper-case part letter",
         Kind::Sprites,
         {"A00a.c16"},
         genus::Norn,
         0,
         ExpectedRecord{{}, {}, {}, {"A00a.c16"}},
         1},
        {"digit part letter", Kind::Sprites, {"500a.c16"}, genus::Norn, 0, ExpectedRecord{{}, {}, {}, {"500a.c16"}}, 1},
        {"overlay",
         Kind::Sprites,
         {"over3_a10c.c16"},
         genus::Grendel,
         2,
         ExpectedRecord{{}, {}, {"over3_a10c.c16"}},
         1},
        {"body data", Kind::BodyData, {"q49a.att"}, genus::Norn, 0, ExpectedRecord{{}, {bodyDataBit(16, 9, 1)}}, 1},
        {"body data with upper-case part",
         Kind::BodyData,
         {"Q49a.att"},
         genus::Norn,
         0,
         ExpectedRecord{{}, {}, {}, {}, {"Q49a.att"}},
         1},
        {"body data in Images: record without files", Kind::Sprites, {"a00a.att"}, genus::Norn, 0, ExpectedRecord{}, 1},
        {"sprite in Body Data: record without files",
         Kind::BodyData,
         {"a00a.c16"},
         genus::Norn,
         0,
         ExpectedRecord{},
         1},
        {"unknown kind indexes nothing", static_cast<Kind>(7), {"a00a.c16"}, genus::Norn, 0, ExpectedRecord{}, 1},
        {"reserved slot does not parse", Kind::Sprites, {"a00ff.c16"}, genus::Norn, 255, std::nullopt, 0},
        {"names outside the scheme",
         Kind::Sprites,
         {"readme.txt", "a00.c16", "a80a.c16"},
         genus::Norn,
         0,
         std::nullopt,
         0},
        {"two ages and sexes of one slot",
         Kind::Sprites,
         {"a001a.c16", "a491a.c16"},
         genus::Norn,
         26,
         ExpectedRecord{{spriteBit(0, 0, 0, 0), spriteBit(0, 9, 1, 0)}},
         1},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        GameTree game(tmp.path());
        // The invalid kind 7 is not BodyData, so its row uses the Images folder.
        const stdfs::path folder = c.kind == Kind::BodyData ? game.bodyData() : game.images();
        for (const std::string& name : c.files) test::writeBytes(folder / name, name);
        DirectoryIndex index;
        std::vector<std::string> warnings;
        BreedScanner::indexDirectory(folder, index, c.kind, &warnings);
        // Ignored files are not a reason to warn: names outside the scheme leave the list empty as
        // well.
        EXPECT_TRUE(warnings.empty()) << c.what;
        EXPECT_TRUE(index.uppercaseNames.empty()) << c.what;
        EXPECT_EQ(index.records.size(), c.recordCount) << c.what;
        const BreedFileSet* record = findIndexRecord(index, c.genus, c.slot);
        // Without an expected record the lookup has to return null, and the row ends here because
        // the checks below dereference both the record and the expected value.
        if (!c.expected) {
            EXPECT_EQ(record, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(*record, expectedSet(*c.expected)) << c.what;
    }
}

// The files form two pairs, one of overlays and one of sprites with an upper-case part letter. On
// a case-sensitive file system each pair is two files, of which the record keeps one name.
TEST(DirectoryIndex, NamesDifferingOnlyInCaseAreListedOnce) {
    TempDir tmp;
    GameTree game(tmp.path());
    game.addBreedFiles({"over_a00a.c16", "OVER_A00a.C16", "Z00a.c16", "Z00a.C16"});
    DirectoryIndex index;
    BreedScanner::indexDirectory(game.images(), index, Kind::Sprites, nullptr);
    const BreedFileSet* record = findIndexRecord(index, genus::Norn, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->overlayNames.size(), 1u);
    // Directory iteration has no fixed order, so either spelling may be met first; comparing
    // without case accepts both.
    EXPECT_TRUE(equalsIgnoringAsciiCase(record->overlayNames[0], "over_a00a.c16"));
    ASSERT_EQ(record->otherSpriteNames.size(), 1u);
    EXPECT_TRUE(equalsIgnoringAsciiCase(record->otherSpriteNames[0], "z00a.c16"));
}

// A second pass finds its bits set and its names listed, so it adds nothing. The five names fall
// into Norn 0, Grendel 1, Ettin 2, Geat 3 and Norn 4, and the overlay and the two upper-case part
// letters put an entry into each of the three name lists, where a repeat would show.
TEST(DirectoryIndex, IndexingAFolderTwiceGivesTheSameRecords) {
    TempDir tmp;
    GameTree game(tmp.path());
    game.addBreedFiles({"a00a.c16", "A10b.s16", "over_c20c.c16", "d30d.att", "E40e.att"});
    DirectoryIndex once;
    BreedScanner::indexDirectory(game.images(), once, Kind::Sprites, nullptr);
    BreedScanner::indexDirectory(game.bodyData(), once, Kind::BodyData, nullptr);
    DirectoryIndex twice = once;
    BreedScanner::indexDirectory(game.images(), twice, Kind::Sprites, nullptr);
    BreedScanner::indexDirectory(game.bodyData(), twice, Kind::BodyData, nullptr);
    EXPECT_EQ(twice.records, once.records);
    EXPECT_EQ(once.records.size(), 5u);
}

// Name -> "file:<bytes>" or "link:<target>" for each entry of one folder.
using Listing = std::map<std::string, std::string>;
// Reads the target of a link instead of following it, so a dangling link can be listed and a link
// stays distinct from a copy of its target. Anything else is read as a file, so the folder must
// not contain subfolders. The map sorts by name, which hides the iteration order.
Listing listingOf(const stdfs::path& folder) {
    Listing listing;
    for (const stdfs::directory_entry& e : stdfs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        listing[name] =
            e.is_symlink() ? "link:" + stdfs::read_symlink(e.path()).string() : "file:" + test::readBytes(e.path());
    }
    return listing;
}

// Indexing can change the disk when a one-letter slot code is upper-case. a00A.c16 is renamed to
// a00a.c16 if that name is free, removed if a regular file there has the same bytes, and otherwise
// left alone. Its record gets bit 0 in all of these cases, so a file that keeps its upper-case
// name is still indexed.
TEST(DirectoryIndex, UppercaseSlotLettersAreFixedOnlyWhereSafe) {
    struct Case {
        const char* what;
        // Runs before a fault is set, so the writes made here do not count towards faultCall.
        std::function<void(const stdfs::path& images)> setUp;
        std::optional<fs::Op> faultOp;  // fails the first call of that kind
        // Which call of that kind fails, counted from 1: with 2 the first call goes through.
        // Unused when faultOp is empty.
        unsigned faultCall;
        // The complete folder content afterwards, so a lost or leftover file fails the row just as
        // wrong bytes do.
        Listing after;
        // Names that should have been changed but had to stay. The .att file in Images keeps its
        // name too but is not listed, because it is not of the scanned kind.
        std::vector<std::string> uppercaseNames;
        ExpectedRecord record;  // of Norn slot 0
    };
    // The helpers return closures that run later, on the folder of the row's own tree. Capturing
    // the pointers by value is enough, since they point to string literals, which live as long as
    // the program.
    auto file = [](const char* name, const char* bytes) {
        return [=](const stdfs::path& images) { test::writeBytes(images / name, bytes); };
    };
    auto both = [](auto first, auto second) {
        return [=](const stdfs::path& images) {
            first(images);
            second(images);
        };
    };
    // The target is stored as given and need not exist. A relative name is resolved from the
    // link's own folder, and gone.c16 makes a dangling link.
    auto link = [](const char* name, const char* target) {
        return [=](const stdfs::path& images) { stdfs::create_symlink(target, images / name); };
    };
    // The two Open rows show the order in which twins are read: call 1 is the upper-case file,
    // call 2 the lower-case one. If either fails, equality is not proven and nothing is removed.
    // In the link rows, reading through the link would find equal bytes, yet removing a00A.c16
    // when a00a.c16 links to it would lose the only copy.
    const Case cases[] = {
        {"no twin: renamed",
         file("a00A.c16", "head"),
         std::nullopt,
         0,
         {{"a00a.c16", "file:head"}},
         {},
         ExpectedRecord{{0}}},
        {"identical twin: the upper-case copy goes",
         both(file("a00A.c16", "head"), file("a00a.c16", "head")),
         std::nullopt,
         0,
         {{"a00a.c16", "file:head"}},
         {},
         ExpectedRecord{{0}}},
        {"different twin: both stay",
         both(file("a00A.c16", "mine"), file("a00a.c16", "theirs")),
         std::nullopt,
         0,
         {{"a00A.c16", "file:mine"}, {"a00a.c16", "file:theirs"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"twin cannot be read",
         both(file("a00A.c16", "head"), file("a00a.c16", "head")),
         fs::Op::Open,
         2,
         {{"a00A.c16", "file:head"}, {"a00a.c16", "file:head"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"upper-case file cannot be read",
         both(file("a00A.c16", "head"), file("a00a.c16", "head")),
         fs::Op::Open,
         1,
         {{"a00A.c16", "file:head"}, {"a00a.c16", "file:head"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"rename fails",
         file("a00A.c16", "head"),
         fs::Op::Rename,
         1,
         {{"a00A.c16", "file:head"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"a link to the lower-case file is never renamed over it",
         both(file("a00a.c16", "head"), link("a00A.c16", "a00a.c16")),
         std::nullopt,
         0,
         {{"a00A.c16", "link:a00a.c16"}, {"a00a.c16", "file:head"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"the file a lower-case link leads to is never removed",
         both(file("a00A.c16", "head"), link("a00a.c16", "a00A.c16")),
         std::nullopt,
         0,
         {{"a00A.c16", "file:head"}, {"a00a.c16", "link:a00A.c16"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"a dangling link under the lower-case name is not replaced",
         both(file("a00A.c16", "head"), link("a00a.c16", "gone.c16")),
         std::nullopt,
         0,
         {{"a00A.c16", "file:head"}, {"a00a.c16", "link:gone.c16"}},
         {"a00A.c16"},
         ExpectedRecord{{0}}},
        {"overlay",
         file("over_b00A.s16", "o"),
         std::nullopt,
         0,
         {{"over_b00a.s16", "file:o"}},
         {},
         ExpectedRecord{{}, {}, {"over_b00a.s16"}}},
        {"upper-case part letter is kept",
         file("A00A.c16", "a"),
         std::nullopt,
         0,
         {{"A00a.c16", "file:a"}},
         {},
         ExpectedRecord{{}, {}, {}, {"A00a.c16"}}},
        {"body data in Images is not touched",
         file("a00A.att", "b"),
         std::nullopt,
         0,
         {{"a00A.att", "file:b"}},
         {},
         ExpectedRecord{}},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        GameTree game(tmp.path());
        c.setUp(game.images());
        DirectoryIndex index;
        std::vector<std::string> warnings;
        {
            // Rows without a fault leave this empty. The block ends the fault before listingOf
            // opens the files again.
            std::optional<fs::ScopedFault> fault;
            if (c.faultOp) fault.emplace(fs::ScopedFault::failNth(*c.faultOp, c.faultCall, std::errc::io_error));
            BreedScanner::indexDirectory(game.images(), index, Kind::Sprites, &warnings);
        }
        EXPECT_EQ(listingOf(game.images()), c.after) << c.what;
        EXPECT_EQ(index.uppercaseNames, c.uppercaseNames) << c.what;
        EXPECT_TRUE(warnings.empty()) << c.what;
        // Both spellings name Norn slot 0, so a pair of twins still makes a single record.
        ASSERT_EQ(index.records.size(), 1u) << c.what;
        const BreedFileSet* record = findIndexRecord(index, genus::Norn, 0);
        ASSERT_NE(record, nullptr) << c.what;
        EXPECT_EQ(*record, expectedSet(c.record)) << c.what;
    }
}

// In a two-character code the letters are hexadecimal digits, so 1A and 1a are both 26 and there
// is nothing to correct. The file keeps its name, is not reported, and sets the head bit as usual.
TEST(DirectoryIndex, TwoCharacterSlotCodesAreNeverChanged) {
    TempDir tmp;
    GameTree game(tmp.path());
    game.addBreedFiles({"a001A.c16"});
    DirectoryIndex index;
    BreedScanner::indexDirectory(game.images(), index, Kind::Sprites, nullptr);
    EXPECT_TRUE(stdfs::exists(game.images() / "a001A.c16"));
    EXPECT_TRUE(index.uppercaseNames.empty());
    const BreedFileSet* record = findIndexRecord(index, genus::Norn, 26);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->sprites.test(0));
}

// A folder that is missing or whose status cannot be read gives an empty index silently. A path
// that exists but cannot be listed gives one warning with the path and the error text.
TEST(DirectoryIndex, UnreadableFoldersWarnAndMissingOnesDoNot) {
    // The wording of these messages depends on the standard library, so the expected texts are
    // built from the same error codes.
    const std::string ioError = std::make_error_code(std::errc::io_error).message();
    const std::string notADirectory = std::make_error_code(std::errc::not_a_directory).message();
    TempDir tmp;
    GameTree game(tmp.path());
    game.addBreedFiles({"a00a.c16"});
    const stdfs::path file = game.add("Images", "notes.txt");

    struct Case {
        const char* what;
        stdfs::path folder;
        std::optional<fs::Op> faultOp;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"missing", game.root() / "Nowhere", std::nullopt, {}},
        {"status cannot be read", game.images(), fs::Op::Status, {}},
        {"a regular file",
         file,
         std::nullopt,
         {file.string() + " could not be fully read (" + notADirectory +
          "). Some breed files may be missing from the scan."}},
        {"listing fails",
         game.images(),
         fs::Op::List,
         {game.images().string() + " could not be fully read (" + ioError +
          "). Some breed files may be missing from the scan."}},
    };
    for (const Case& c : cases) {
        // The warning list is optional, so each row also runs with null and must give the same
        // empty index.
        for (bool withWarnings : {true, false}) {
            DirectoryIndex index;
            std::vector<std::string> warnings;
            {
                std::optional<fs::ScopedFault> fault;
                if (c.faultOp) fault.emplace(fs::ScopedFault::failNth(*c.faultOp, 1, std::errc::io_error));
                BreedScanner::indexDirectory(c.folder, index, Kind::Sprites, withWarnings ? &warnings : nullptr);
            }
            EXPECT_EQ(warnings, withWarnings ? c.warnings : std::vector<std::string>{}) << c.what;
            // Images does hold a00a.c16, so in the fault rows an empty index shows that the scan
            // stopped before reaching it.
            EXPECT_TRUE(index.records.empty()) << c.what;
        }
    }
}

// Both folders feed the same records: a00a.c16 and a00a.att meet in Norn slot 0 as sprite bit 0
// and body data bit 0, while b10c.att alone makes Grendel slot 2.
TEST(DirectoryIndex, GameFoldersShareOneIndex) {
    TempDir tmp;
    GameTree game(tmp.path());
    game.addBreedFiles({"a00a.c16", "a00a.att", "b10c.att"});
    GameDirectories dirs;
    dirs.images = game.images();
    dirs.bodyData = game.bodyData();

    std::vector<std::tuple<std::string, int, int>> reports;
    std::vector<std::string> warnings;
    DirectoryIndex index = indexGameFolders(
        dirs, [&](const std::string& text, int value, int range) { reports.emplace_back(text, value, range); },
        &warnings);
    // One progress report covers the whole scan, not one for each folder.
    EXPECT_EQ(reports, (std::vector<std::tuple<std::string, int, int>>{{"Scanning game folders...", 0, 1}}));
    EXPECT_TRUE(warnings.empty());
    // 1.0 is the default of the standard unordered containers; the finished index has to come back
    // with it.
    EXPECT_EQ(index.records.max_load_factor(), 1.0f);
    ASSERT_EQ(index.records.size(), 2u);
    EXPECT_EQ(*findIndexRecord(index, genus::Norn, 0), expectedSet({{0}, {0}}));
    EXPECT_EQ(*findIndexRecord(index, genus::Grendel, 2), expectedSet({{}, {bodyDataBit(1, 0, 0)}}));

    // Unset folders are skipped; folder warnings come Images first.
    GameDirectories onlyBodyData;
    // The two .att files alone still give two slots. This call also shows that an empty progress
    // function and a null warning list are accepted.
    onlyBodyData.bodyData = game.bodyData();
    EXPECT_EQ(indexGameFolders(onlyBodyData, {}, nullptr).records.size(), 2u);
    GameDirectories broken;
    // Text files are passed as folders; they cannot be listed, so each gives one warning.
    broken.images = game.add("Images", "i.txt");
    broken.bodyData = game.add("Body Data", "b.txt");
    std::vector<std::string> brokenWarnings;
    indexGameFolders(broken, {}, &brokenWarnings);
    ASSERT_EQ(brokenWarnings.size(), 2u);
    // With start position 0, rfind can match just at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(brokenWarnings[0].rfind(broken.images.string() + " could not", 0), 0u);
    EXPECT_EQ(brokenWarnings[1].rfind(broken.bodyData.string() + " could not", 0), 0u);
}

// Merging is a union into the target. Sprite bits 3 and 9 end up together. Names are compared
// without case and the target's spelling wins: z3028.C16 stays, Z3028.c16 is dropped as its
// duplicate and Y3028.c16 is appended.
TEST(DirectoryIndex, MergingAddsBitsAndNamesTheTargetLacks) {
    DirectoryIndex index;
    BreedFileSet& record = index.records[slotKey(genus::Geat, 40)];
    record.sprites.set(3);
    record.bodyData.set(5);
    record.overlayNames = {"over_a3028.c16"};
    record.otherSpriteNames = {"Z3028.c16", "Y3028.c16"};
    record.otherBodyDataNames = {"Z3028.att"};

    BreedFileSet target;
    target.sprites.set(9);
    target.otherSpriteNames = {"z3028.C16"};
    mergeIndexRecord(index, genus::Geat, 40, target);
    BreedFileSet expected;
    expected.sprites.set(3).set(9);
    expected.bodyData.set(5);
    expected.overlayNames = {"over_a3028.c16"};
    expected.otherSpriteNames = {"z3028.C16", "Y3028.c16"};
    expected.otherBodyDataNames = {"Z3028.att"};
    EXPECT_EQ(target, expected);

    BreedFileSet untouched = target;
    // The index has no record for slot 41, so the target must stay as it is.
    mergeIndexRecord(index, genus::Geat, 41, target);
    EXPECT_EQ(target, untouched);
}

// Parts a to q are numbers 0 to 16. One sprite or body data bit of these parts is enough, whatever
// its format; an overlay alone, an empty record or no record is not.
TEST(DirectoryIndex, BodyPartFilesAreAnyFileOfPartsAToQ) {
    DirectoryIndex index;
    index.records[slotKey(genus::Norn, 30)].sprites.set(spriteBit(0, 0, 0, 1));  // an .s16 head counts
    index.records[slotKey(genus::Norn, 31)].bodyData.set(bodyDataBit(16, 0, 0));
    index.records[slotKey(genus::Norn, 32)].sprites.set(spriteBit(17, 0, 0, 0));  // part r does not
    index.records[slotKey(genus::Norn, 33)].overlayNames = {"over_a001h.c16"};
    // operator[] alone creates an empty record, unlike slot 35, which has none.
    index.records[slotKey(genus::Norn, 34)];
    struct Case {
        std::uint8_t slot;
        bool expected;
    };
    for (const Case& c :
         {Case{30, true}, Case{31, true}, Case{32, false}, Case{33, false}, Case{34, false}, Case{35, false}})
        EXPECT_EQ(hasIndexedBodyPartFiles(index, genus::Norn, c.slot), c.expected) << int(c.slot);
    // The same slot number under another genus is a different key.
    EXPECT_FALSE(hasIndexedBodyPartFiles(index, genus::Grendel, 30));
}

}  // namespace
}  // namespace qv
