/*
 * Checks the two lookups that turn a file name or a folder key into a game folder, using made-up
 * paths that need not exist on disk.
 */
#include "install/package_destinations.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Each path differs, so a wrong choice cannot pass by accident.
GameDirectories sampleFolders() {
    GameDirectories d;
    d.images = "/g/Images";
    d.bodyData = "/g/Body Data";
    d.overlayData = "/g/Overlay Data";
    d.sounds = "/g/Sounds";
    d.catalogue = "/g/Catalogue";
    d.backgrounds = "/g/Backgrounds";
    return d;
}

TEST(BreedFileFolder, ChoosesByName) {
    const GameDirectories d = sampleFolders();
    // The overlay prefix may hold a digit before the underscore, as in over1_, but not a letter:
    // overa_x.c16 goes to Images. Case is ignored in prefix and extension.
    const struct {
        const char* name;
        fs::Path expected;
    } cases[] = {
        {"a00a.c16", d.images},
        {"a00a.ATT", d.bodyData},
        {"x.att", d.bodyData},
        {".att", d.images},  // only four characters: no body-data name
        {"over1_x.c16", d.overlayData},
        {"OVER_a00a.s16", d.overlayData},
        {"over12_b.att", d.bodyData},  // the extension wins over the prefix
        {"overa_x.c16", d.images},
        {"readme.c16", d.images},
    };
    for (const auto& c : cases) EXPECT_EQ(breedFileFolder(c.name, d), c.expected) << c.name;
}

TEST(BreedFileFolder, GivesTheEmptyPathOfAMissingFolder) {
    GameDirectories d = sampleFolders();
    d.overlayData.clear();
    EXPECT_TRUE(breedFileFolder("over_a00a.c16", d).empty());
}

TEST(ExtraFileFolder, KeysCompareExactly) {
    const GameDirectories d = sampleFolders();
    EXPECT_EQ(extraFileFolder("Sounds", d), d.sounds);
    EXPECT_EQ(extraFileFolder("Catalogue", d), d.catalogue);
    EXPECT_EQ(extraFileFolder("Backgrounds", d), d.backgrounds);
    // Images is set in the sample but is no key for this lookup, so it gives the empty path just
    // as an unknown key does.
    for (const char* key : {"sounds", "Images", "Genetics", ""}) EXPECT_TRUE(extraFileFolder(key, d).empty()) << key;
}

}  // namespace
}  // namespace qv
