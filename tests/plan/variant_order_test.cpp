/*
 * Checks two sides of variant handling: asking a finished choice whether a file in a folder is
 * part of it, and building the groups from a folder on disk. The first test makes its group by
 * hand; the second writes real files and lets the analysis find them.
 */
#include "plan/variant_order.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

TEST(VariantOrder, ContainsNoCaseAnswersForTheChosenFolders) {
    // This variant has two locations, the package root and Big, so both folders must answer true
    // for it.
    const Variant big{{"", "Big"}, {{"a00a.c16", {"a00a.c16", ""}}}, false};
    const Variant small{{"Small"}, {{"a00a.c16", {"Small/a00a.c16", ""}}}, false};
    VariantGroup group{{"a00a.c16"}, {big, small}, 0};
    const VariantSelection chosen = applyVariantChoices({group});
    // Index 7 is past the two variants, which makes the choice invalid.
    group.selected = 7;
    const VariantSelection none = applyVariantChoices({group});
    const struct {
        const VariantSelection* selection;
        const char* name;
        fs::Path folder;
        bool expected;
    } cases[] = {
        {&chosen, "a00a.c16", ".", true},           {&chosen, "a00a.c16", "", true},
        {&chosen, "A00A.C16", "Big", true},         {&chosen, "a00a.c16", "Small", false},
        {&chosen, "a00a.c16", "Big/Deeper", false}, {&chosen, "b00a.c16", "Small", true},  // no group names it
        {&none, "a00a.c16", "Small", true},  // a group without a valid choice governs nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(containsNoCase(*c.selection, c.name, c.folder), c.expected) << c.name << " in " << c.folder;
}

// Versions follow path order, and names with more locations claim their places first.
TEST(VariantOrder, GroupsComeInLocationCountThenNameOrder) {
    TempDir pkg;
    // Each file holds its folder's name, so no two are equal and each location becomes its own
    // variant.
    for (const char* folder : {"Sprites-Alt", "Sprites/Big", "Z"}) writeBytes(pkg / folder / "a00a.c16", folder);
    for (const char* folder : {"A", "B", "C", "D", "E"}) writeBytes(pkg / folder / "m00a.c16", folder);
    for (const char* folder : {"F", "G", "H"}) writeBytes(pkg / folder / "c00a.c16", folder);
    std::vector<VariantGroup> groups = analyzeSourceFolder(pkg.path());
    ASSERT_EQ(groups.size(), 3u);
    // Five locations put m00a first; a00a and c00a tie at three and go by name.
    EXPECT_EQ(groups[0].names, std::vector<std::string>{"m00a.c16"});
    EXPECT_EQ(groups[1].names, std::vector<std::string>{"a00a.c16"});
    EXPECT_EQ(groups[2].names, std::vector<std::string>{"c00a.c16"});
    ASSERT_EQ(groups[1].variants.size(), 3u);
    // Paths compare part by part: Sprites comes before Sprites-Alt, although '-' sorts before '/'
    // in a plain string.
    EXPECT_EQ(groups[1].variants[0].locations.front(), fs::Path("Sprites/Big"));
    EXPECT_EQ(groups[1].variants[1].locations.front(), fs::Path("Sprites-Alt"));
}

}  // namespace
}  // namespace qv
