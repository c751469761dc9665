/*
 * Checks how text keys pick a directory from one game's set or the other's, which keys belong to
 * breed files, and the list of breed file folders built from both sets. A C3_ prefix selects the
 * second set, which is passed as a pointer and may be null. A last test covers the joining of
 * names into a shortened list.
 */
#include "records/folder_keys.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Every folder of a set named after its game and member, so a wrong member shows in the path.
GameDirectories namedSet(const std::string& game) {
    GameDirectories d;
    d.genetics = "/" + game + "/genetics";
    d.images = "/" + game + "/images";
    d.bodyData = "/" + game + "/bodyData";
    d.resourceFiles = "/" + game + "/resourceFiles";
    d.worlds = "/" + game + "/worlds";
    d.exportedCreatures = "/" + game + "/exportedCreatures";
    d.overlayData = "/" + game + "/overlayData";
    d.sounds = "/" + game + "/sounds";
    d.catalogue = "/" + game + "/catalogue";
    d.backgrounds = "/" + game + "/backgrounds";
    return d;
}

TEST(FolderKeys, KeysNameMembersOfTheirSet) {
    const GameDirectories ds = namedSet("ds"), c3 = namedSet("c3");
    // Two keys differ from the member name in more than spacing and case: My Agents is
    // resourceFiles and My Creatures is exportedCreatures.
    const std::pair<const char*, const char*> members[] = {
        {"Genetics", "genetics"},       {"Images", "images"},
        {"Body Data", "bodyData"},      {"Overlay Data", "overlayData"},
        {"My Agents", "resourceFiles"}, {"My Creatures", "exportedCreatures"},
        {"Sounds", "sounds"},           {"Catalogue", "catalogue"},
        {"Backgrounds", "backgrounds"},
    };
    for (const auto& [key, member] : members) {
        EXPECT_EQ(folderForKey(key, ds, &c3), fs::Path("/ds") / member) << key;
        EXPECT_EQ(folderForKey(std::string("C3_") + key, ds, &c3), fs::Path("/c3") / member) << key;
        // Without a second set a C3_ key gives an empty path; it does not fall back on the first
        // set.
        EXPECT_EQ(folderForKey(std::string("C3_") + key, ds, nullptr), fs::Path()) << key;
    }
    // Keys are matched exactly, case included, and a single C3_ prefix is taken off. Worlds has a
    // directory in the set but no key.
    for (const char* key : {"images", "C3_images", "Worlds", "My Worlds", "", "C3_", "C3_C3_Images", "DS_Images"})
        EXPECT_EQ(folderForKey(key, ds, &c3), fs::Path()) << key;
    // A key names its member even when that folder is not set.
    GameDirectories sparse;
    sparse.genetics = "/g";
    EXPECT_EQ(folderForKey("My Agents", sparse, nullptr), fs::Path());
    EXPECT_EQ(folderForKey("Genetics", sparse, &sparse), fs::Path("/g"));
}

TEST(FolderKeys, BreedFileFolderKeys) {
    for (const char* key : {"Images", "C3_Images", "Body Data", "C3_Body Data", "Overlay Data", "C3_Overlay Data"})
        EXPECT_TRUE(isBreedFileFolderKey(key)) << key;
    // Images and Overlay Data are breed file keys, but images and Overlay data are not: case
    // counts here too.
    for (const char* key : {"Genetics", "C3_Genetics", "My Agents", "images", "Overlay data", ""})
        EXPECT_FALSE(isBreedFileFolderKey(key)) << key;
}

TEST(FolderKeys, BreedFileFoldersInOrder) {
    // Image and overlay folders share the sprite extensions; body data folders go with .att files.
    const std::vector<std::string> sprites{".c16", ".s16", ".s32"}, att{".att"};
    using G = StockOverlays::Game;
    const GameDirectories ds = namedSet("ds"), c3 = namedSet("c3");
    const std::vector<BreedFileFolder> expected{
        {"/ds/images", sprites, "Images", "DS/Images", false, G::DockingStation},
        {"/ds/bodyData", att, "Body Data", "DS/Body Data", false, G::DockingStation},
        {"/ds/overlayData", sprites, "Overlay Data", "DS/Overlay Data", true, G::DockingStation},
        {"/c3/images", sprites, "C3_Images", "C3/Images", false, G::Creatures3},
        {"/c3/bodyData", att, "C3_Body Data", "C3/Body Data", false, G::Creatures3},
        {"/c3/overlayData", sprites, "C3_Overlay Data", "C3/Overlay Data", true, G::Creatures3},
    };
    EXPECT_EQ(breedFileFolders(ds, &c3), expected);
    // The first three entries are the first game's, which is what remains without the second set.
    EXPECT_EQ(breedFileFolders(ds, nullptr), std::vector<BreedFileFolder>(expected.begin(), expected.begin() + 3));

    // A directory that is not set drops its entry without disturbing the order of the rest: two
    // from the first game, then the second game's overlays.
    GameDirectories noOverlays = ds, onlyOverlays;
    noOverlays.overlayData.clear();
    onlyOverlays.overlayData = "/c3/overlayData";
    EXPECT_EQ(breedFileFolders(noOverlays, &onlyOverlays),
              (std::vector<BreedFileFolder>{expected[0], expected[1], expected[5]}));
    EXPECT_TRUE(breedFileFolders({}, nullptr).empty());
}

TEST(FolderKeys, JoinNames) {
    const std::vector<std::string> eight{"a", "b", "c", "d", "e", "f", "g", "h"};
    struct Case {
        std::size_t count;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {1, "a"},
        {2, "a, b"},
        {6, "a, b, c, d, e, f"},
        {7, "a, b, c, d, e, f, and 1 more"},
        {8, "a, b, c, d, e, f, and 2 more"},
    };
    // Up to six names are written out; with 8, six are shown and 2 are counted. The count must not
    // exceed the eight names, as it is added to the begin iterator.
    for (const Case& c : cases)
        EXPECT_EQ(joinNames(std::vector<std::string>(eight.begin(), eight.begin() + c.count)), c.text) << c.count;
}

}  // namespace
}  // namespace qv
