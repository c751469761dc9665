/*
 * Feeds hand-built package blocks to checkEggDependencies and compares the warning text it
 * returns, then runs sanitizeFileName over a few awkward names. The tags come from dependencyTags,
 * are wrapped by block and are looked up against small game folders in a temporary directory. An
 * empty return means there is nothing to report.
 */
#include "install/egg_dependencies.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TagBlockBuilder;
using test::TempDir;
using test::writeBytes;

// Pads the name with zero bytes to PrayNameSize. A longer name would make the unsigned subtraction
// wrap, so keep names short.
PrayBlock block(const std::string& type, const std::string& name, const std::string& data = {}) {
    PrayBlock b;
    b.type = type;
    b.name = name + std::string(PrayNameSize - name.size(), '\0');
    b.data.assign(data.begin(), data.end());
    return b;
}

// Dependency i + 1 is deps[i]: a name and a category (-1 for no category tag).
std::string dependencyTags(const std::vector<std::pair<std::string, int>>& deps, int count = -1) {
    TagBlockBuilder t;
    // A caller can state a count that disagrees with the list, such as 0 over one entry; a
    // negative count means the size of the list.
    t.integer("Dependency Count", static_cast<std::uint32_t>(count < 0 ? deps.size() : count));
    for (std::size_t i = 0; i < deps.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        if (deps[i].first.empty()) continue;  // a gap in the numbering
        t.string("Dependency " + n, deps[i].first);
        if (deps[i].second >= 0) t.integer("Dependency Category " + n, static_cast<std::uint32_t>(deps[i].second));
    }
    return t.str();
}

// The plural follows the total t, not m: 1 of 1 reads "required file", 1 of 7 "required files".
std::string missing(const std::string& list, int m, int t) {
    return "Creatures won't show the egg for x.agents. Missing " + std::to_string(m) + " of " + std::to_string(t) +
           (t == 1 ? " required file" : " required files") + " (" + list +
           "). Reinstall from a complete copy of the package.";
}

TEST(EggDependencies, ReportsWhatIsNeitherInTheFoldersNorCarried) {
    TempDir t;
    GameDirectories ds, c3;
    ds.images = t / "ds/Images";
    ds.sounds = t / "ds/Sounds";
    ds.bodyData = t / "ds/Body Data";
    c3.sounds = t / "c3/Sounds";
    writeBytes(ds.images / "norn.C16", "x");
    writeBytes(ds.sounds / "a_b_c.wav", "x");
    // Sits in the Creatures 3 folder alone, so it is found or missed by whether c3 is passed in.
    writeBytes(c3.sounds / "only_c3.wav", "x");
    writeBytes(ds.bodyData / "B00A.ATT", "x");

    // The total in a message is the number of dependencies read, not the number checked: seven
    // listed with one in category 2 give 1 of 7. Reading stops at a gap, so a.c16, a gap and c.c16
    // give 1 of 1 although the count tag says 3.
    const struct {
        const char* what;
        std::vector<PrayBlock> blocks;
        std::string expected;
    } cases[] = {
        {"no tag blocks", {block("FILE", "a.c16"), block("GENE", "g")}, ""},
        {"a count of 0", {block("EGGS", "e", dependencyTags({{"a.c16", 2}}, 0))}, ""},
        {"tags that do not parse", {block("EGGS", "e", dependencyTags({{"a.c16", 2}}).substr(0, 30))}, ""},
        {"all present", {block("AGNT", "a", dependencyTags({{"b00a.att", 4}, {"a/b:c.wav", 1}, {"only_c3.wav", 1}}))},
         ""},
        {"a sprite present in another format", {block("EGGS", "e", dependencyTags({{"Norn.S16", 2}}))}, ""},
        {"a sprite carried in another format",
         {block("EGGS", "e", dependencyTags({{"Kit.S16", 2}})), block("FILE", "KIT.s32")}, ""},
        {"other formats are tried only for images",
         {block("EGGS", "e", dependencyTags({{"norn.s16", 1}}))}, missing("norn.s16", 1, 1)},
        {"sanitized for the lookup, reported as given",
         {block("EGGS", "e", dependencyTags({{"x/y:z.wav", 1}}))}, missing("x/y:z.wav", 1, 1)},
        {"a gap ends the list",
         {block("EGGS", "e", dependencyTags({{"a.c16", 2}, {"", 0}, {"c.c16", 2}}))}, missing("a.c16", 1, 1)},
        {"unchecked categories still count",
         {block("EGGS", "e",
                dependencyTags({{"m", 0}, {"n", 8}, {"o", 9}, {"p", -1}, {"q", 42}, {"cat.catalogue", 7}, {"q.c16", 2}}))},
         missing("q.c16", 1, 7)},
        {"two tag blocks count twice",
         {block("AGNT", "a", dependencyTags({{"x.att", 4}})), block("DSAG", "d", dependencyTags({{"x.att", 4}}))},
         missing("x.att, x.att", 2, 2)},
        {"more than three missing",
         {block("EGGS", "e", dependencyTags({{"a", 2}, {"b", 2}, {"c", 2}, {"d", 2}, {"e", 2}}))},
         missing("a, b, c and 2 more", 5, 5)},
        {"a Latin-1 name", {block("EGGS", "e", dependencyTags({{"caf\xe9.wav", 1}}))}, missing("caf\xc3\xa9.wav", 1, 1)},
    };
    for (const auto& c : cases) EXPECT_EQ(checkEggDependencies("x.agents", c.blocks, ds, &c3), c.expected) << c.what;

    // Without the Creatures 3 folders, their files do not count.
    EXPECT_EQ(checkEggDependencies("x.agents", {block("EGGS", "e", dependencyTags({{"only_c3.wav", 1}}))}, ds, nullptr),
              missing("only_c3.wav", 1, 1));
}

// Later tags overwrite earlier ones: the count ends as 2, the category as 2 and the name as
// second.c16. If the first count of 1 won, the second dependency would not be read and nothing
// would be reported.
TEST(EggDependencies, TheLastTagOfANameCounts) {
    TempDir t;
    GameDirectories ds;
    ds.images = t / "Images";
    const std::string tags = TagBlockBuilder()
                                 .integer("Dependency Count", 1)
                                 .integer("Dependency Count", 2)
                                 .integer("Dependency Category 2", 4)
                                 .integer("Dependency Category 2", 2)
                                 .string("Dependency 1", "first.c16")
                                 .string("Dependency 2", "old.c16")
                                 .string("Dependency 2", "second.c16")
                                 .str();
    EXPECT_EQ(checkEggDependencies("x.agents", {block("EGGS", "e", tags)}, ds, nullptr),
              missing("second.c16", 1, 2));  // the first has no category and is not checked
}

// Each reserved character becomes one underscore, while spaces and dots go from both ends, in
// mixed runs too. A name made of nothing else ends up empty, which a caller has to allow for.
// Inner spaces, control bytes and high bytes stay.
TEST(SanitizeFileName, ReplacesReservedCharactersAndTrims) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\"b*c/d:e<f>g?h\\i|j", "a_b_c_d_e_f_g_h_i_j"},
        {" .name. ", "name"},
        {"..", ""},
        {"  ", ""},
        {"in side.wav", "in side.wav"},
        {"\x01\xff.c16", "\x01\xff.c16"},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitizeFileName(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace qv
