/*
 * Builds small packages on disk, with loose files and agent files, and checks which names exist in
 * differing versions, how places with equal content are merged and which version is the default. A
 * package goes through findVariantGroups, and describe turns the groups into one line of text, so
 * a whole result can be compared at once. Links and injected faults show what the walk leaves out.
 * The last test skips the disk and feeds hand-made groups to resolveVariantChoices, which turns
 * the selected indexes into locations and files per name.
 */
#include "formats/package_analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::TempDir;
using test::writeBytes;

using Files = std::vector<std::pair<std::string, std::string>>;  // relative path -> bytes

// Makes the bytes of an agent file with one AGNT block, followed by a FILE block for each pair in
// the given order. That order matters where two blocks have the same name in different case.
std::string agent(const Files& blocks) {
    test::PrayBuilder b;
    b.block("AGNT", "Breed", "tags");
    for (const auto& [name, data] : blocks) b.block("FILE", name, data, true);
    return b.str();
}

void build(const fs::Path& root, const Files& files) {
    // Creates the root even for an empty list, since writeBytes would then never run.
    std::filesystem::create_directories(root);
    for (const auto& [path, bytes] : files) writeBytes(root / path, bytes);
}

// The package root is an empty relative path and would vanish from the text, so it is shown as a
// dot.
std::string where(const fs::Path& p) { return p.empty() ? "." : p.string(); }

// One line per group: names | variants, the selected one starred; a variant lists its locations
// ("@" when one is an agent file) and where each name comes from.
std::string describe(const std::vector<VariantGroup>& groups) {
    std::string out;
    for (const VariantGroup& g : groups) {
        if (!out.empty()) out += " / ";
        for (std::size_t i = 0; i < g.names.size(); ++i) out += (i ? "," : "") + g.names[i];
        for (std::size_t v = 0; v < g.variants.size(); ++v) {
            const Variant& var = g.variants[v];
            // The star is set by comparing indexes, so a selected index out of range shows as a
            // group without one.
            out += std::string(" | ") + (v == g.selected ? "*" : "");
            for (std::size_t i = 0; i < var.locations.size(); ++i) out += (i ? "+" : "") + where(var.locations[i]);
            out += var.inAgent ? "@{" : "{";
            bool first = true;
            for (const auto& [name, file] : var.files) {
                out += (first ? "" : " ") + name + "=" + file.relativePath.string();
                // The block name follows a # in its original spelling, as in
                // a20x.c16=z.agent#A20x.c16, while the name before the equals sign is the
                // lower-case key.
                if (!file.agentBlock.empty()) out += "#" + file.agentBlock;
                first = false;
            }
            out += "}";
        }
    }
    return out;
}

// Ettin slots 23, 24 and 25 have loose sprites in every package that uses these genomes.
const Files kSlotSprites = {{"a20x.c16", "x"}, {"a20y.c16", "y"}, {"a20z.c16", "z"}};
// In a gene the second number is the slot and the third the genus: {0, 23, 2} points at slot 23 of
// genus 2, where a20x.c16 belongs.
const std::string kThreeSlots = genomeWithGenes({{0, 23, 2}, {1, 24, 2}, {2, 25, 2}});
// Covers the same three slots in reverse order, so the bytes differ but the score ties with
// kThreeSlots. The extra gene points at a slot without sprites.
const std::string kOtherThreeSlots = genomeWithGenes({{0, 25, 2}, {1, 24, 2}, {2, 23, 2}, {3, 1, 0}});
// Its only gene is for slot 5 of genus 0, which has no sprites in these packages, so it scores
// nothing.
const std::string kNoSlots = genomeWithGenes({{0, 5, 0}});

// Takes base by value, so the shared constants passed in stay unchanged.
Files with(Files base, const Files& more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

TEST(PackageAnalysis, FindsNothingToChooseWithoutDifferingCopies) {
    TempDir t;
    writeBytes(t / "plain", "x");
    // A group needs one name with at least two different contents, and .wav and .cos files are not
    // looked at. In the last case the agent holds A20X.c16 and a20x.C16, which are one name. The
    // first block counts, it equals the loose copy, and so nothing differs.
    struct Case {
        const char* what;
        Files files;
    } cases[] = {
        {"unique names", {{"One/a20x.c16", "1"}, {"Two/b20x.c16", "2"}, {"x.agent", agent({{"c20x.c16", "3"}})}}},
        {"identical copies", {{"One/a20x.c16", "1"}, {"Two/a20x.c16", "1"}, {"x.agent", agent({{"a20x.c16", "1"}})}}},
        {"other kinds of file", {{"One/s.wav", "1"}, {"Two/s.wav", "2"}, {"One/x.cos", "1"}, {"Two/x.cos", "2"}}},
        {"a block name repeated in other case",
         {{"a20x.c16", "1"}, {"x.agent", agent({{"A20X.c16", "1"}, {"a20x.C16", "2"}})}}},
    };
    for (const Case& c : cases) {
        TempDir pkg;
        build(pkg.path(), c.files);
        EXPECT_EQ(describe(findVariantGroups(pkg.path())), "") << c.what;
    }
    // A root that is missing or is a plain file gives an empty result, not an error.
    EXPECT_TRUE(findVariantGroups(t / "missing").empty());
    EXPECT_TRUE(findVariantGroups(t / "plain").empty());
}

// Places that hold the same names with the same bytes become one variant, so One and Three print
// as One+Three. A place lacking one of the names stays apart even if the rest is equal. Names are
// compared without case and places are sorted, so the order in which a case lists its files has no
// effect. One place can appear in two groups: One shares a20x.att with X but differs from Two in
// a20x.c16.
TEST(PackageAnalysis, GroupsVersionsAndPicksTheDefault) {
    // The default depends on the content. For sprites alone it is the first version, with loose
    // ones ahead of those found in an agent: A.agent+B sorts first, yet C is taken. For genomes
    // the version using more slots that have sprites in the package wins, so A with three beats B
    // with none. On a tie, and for notes, the last version is taken.
    struct Case {
        const char* what;
        Files files;
        // For the two artwork folders this reads: names a20x.c16 and b20x.c16, then version One
        // with its files, starred as the default, then version Two.
        std::string expected;
    } cases[] = {
        {"two artwork folders",
         {{"One/a20x.c16", "1a"}, {"One/b20x.c16", "1b"}, {"Two/a20x.c16", "2a"}, {"Two/b20x.c16", "2b"}},
         "a20x.c16,b20x.c16 | *One{a20x.c16=One/a20x.c16 b20x.c16=One/b20x.c16}"
         " | Two{a20x.c16=Two/a20x.c16 b20x.c16=Two/b20x.c16}"},
        {"a third folder equal to the first",
         {{"Two/a20x.c16", "2"}, {"Three/a20x.c16", "1"}, {"One/a20x.c16", "1"}},
         "a20x.c16 | *One+Three{a20x.c16=One/a20x.c16} | Two{a20x.c16=Two/a20x.c16}"},
        {"a name missing from one place",
         {{"One/a20x.c16", "1"},
          {"Two/a20x.c16", "2"},
          {"Three/a20x.c16", "1"},
          {"One/b20x.c16", "1"},
          {"Two/b20x.c16", "2"}},
         "a20x.c16,b20x.c16 | *One{a20x.c16=One/a20x.c16 b20x.c16=One/b20x.c16}"
         " | Three{a20x.c16=Three/a20x.c16} | Two{a20x.c16=Two/a20x.c16 b20x.c16=Two/b20x.c16}"},
        {"names that differ in case",
         {{"One/A20X.C16", "1"}, {"Two/a20x.c16", "2"}},
         "a20x.c16 | *One{a20x.c16=One/A20X.C16} | Two{a20x.c16=Two/a20x.c16}"},
        {"the root sorts first",
         {{"Sub/a20x.c16", "2"}, {"a20x.c16", "1"}},
         "a20x.c16 | *.{a20x.c16=a20x.c16} | Sub{a20x.c16=Sub/a20x.c16}"},
        {"places differing in different names form separate groups",
         {{"One/a20x.c16", "1"},
          {"Two/a20x.c16", "2"},
          {"X/a20x.att", "1"},
          {"Y/a20x.att", "2"},
          {"One/a20x.att", "1"}},
         "a20x.att | *One+X{a20x.att=One/a20x.att} | Y{a20x.att=Y/a20x.att}"
         " / a20x.c16 | *One{a20x.c16=One/a20x.c16} | Two{a20x.c16=Two/a20x.c16}"},
        {"genome notes: the last version",
         {{"One/n.gno", "1"}, {"Two/n.gno", "2"}, {"Three/n.gno", "3"}},
         "n.gno | One{n.gno=One/n.gno} | Three{n.gno=Three/n.gno} | *Two{n.gno=Two/n.gno}"},
        {"loose sprites before an agent's",
         {{"a20x.c16", "1"}, {"b20x.c16", "1"}, {"z.agent", agent({{"A20x.c16", "2"}, {"b20x.c16", "2"}})}},
         "a20x.c16,b20x.c16 | *.{a20x.c16=a20x.c16 b20x.c16=b20x.c16}"
         " | z.agent@{a20x.c16=z.agent#A20x.c16 b20x.c16=z.agent#b20x.c16}"},
        {"with a genome the agent wins",
         {{"a20x.c16", "1"},
          {"breed.gen", kNoSlots},
          {"z.agent", agent({{"a20x.c16", "2"}, {"breed.gen", "dna3"}})},
          {"q.agent", agent({{"a20x.c16", "1"}, {"breed.gen", kNoSlots}})}},
         "a20x.c16,breed.gen | .+q.agent@{a20x.c16=a20x.c16 breed.gen=breed.gen}"
         " | *z.agent@{a20x.c16=z.agent#a20x.c16 breed.gen=z.agent#breed.gen}"},
        {"unless the loose genome uses more of the package's slots",
         with(kSlotSprites, {{"breed.gen", kThreeSlots}, {"z.agent", agent({{"breed.gen", kNoSlots}})}}),
         "breed.gen | *.{breed.gen=breed.gen} | z.agent@{breed.gen=z.agent#breed.gen}"},
        {"a genome using the package's slots", with(kSlotSprites, {{"A/b.gen", kThreeSlots}, {"B/b.gen", kNoSlots}}),
         "b.gen | *A{b.gen=A/b.gen} | B{b.gen=B/b.gen}"},
        {"a tie in genome scores", with(kSlotSprites, {{"A/b.gen", kThreeSlots}, {"B/b.gen", kOtherThreeSlots}}),
         "b.gen | A{b.gen=A/b.gen} | *B{b.gen=B/b.gen}"},
        {"no slots in the package",
         {{"A/b.gen", kThreeSlots}, {"B/b.gen", kNoSlots}},
         "b.gen | A{b.gen=A/b.gen} | *B{b.gen=B/b.gen}"},
        {"a loose copy is taken over an equal agent copy",
         {{"A.agent", agent({{"a20x.c16", "1"}})}, {"B/a20x.c16", "1"}, {"C/a20x.c16", "2"}},
         "a20x.c16 | A.agent+B@{a20x.c16=B/a20x.c16} | *C{a20x.c16=C/a20x.c16}"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, because files left from the one before would count as
        // further copies.
        TempDir pkg;
        build(pkg.path(), c.files);
        EXPECT_EQ(describe(findVariantGroups(pkg.path())), c.expected) << c.what;
    }
}

TEST(PackageAnalysis, FollowsLinksOnlyToFilesInsideThePackage) {
    TempDir t;
    const fs::Path outside = t / "outside", pkg = t / "pkg";
    build(outside, {{"a20x.c16", "2"}, {"x.agent", agent({{"a20x.c16", "2"}})}, {"Folder/a20x.c16", "2"}});
    // Elsewhere/real.c16 has a name of its own, so it forms no group until a link presents its
    // bytes as a20x.c16.
    build(pkg, {{"One/a20x.c16", "1"}, {"Elsewhere/real.c16", "2"}});
    // One/a20x.c16 is the only other copy of the name, so an ignored link leaves nothing to
    // compare and the text is empty. The link to a file inside is reported under its own path, not
    // that of its target.
    struct Case {
        const char* what;
        fs::Path link, target;
        std::string expected;
    } cases[] = {
        {"file outside", "Two/a20x.c16", outside / "a20x.c16", ""},
        {"file outside, relative", "Two/a20x.c16", "../../outside/a20x.c16", ""},
        {"agent outside", "Two/x.agent", outside / "x.agent", ""},
        {"folder", "Two", outside / "Folder", ""},
        {"file inside", "Two/a20x.c16", "../Elsewhere/real.c16",
         "a20x.c16 | *One{a20x.c16=One/a20x.c16} | Two{a20x.c16=Two/a20x.c16}"},
    };
    for (const Case& c : cases) {
        // Removes the link itself, not what it points to, so the files outside remain for the next
        // case.
        std::filesystem::remove_all(pkg / "Two");
        std::filesystem::create_directories((pkg / c.link).parent_path());
        std::filesystem::create_symlink(c.target, pkg / c.link);
        EXPECT_EQ(describe(findVariantGroups(pkg)), c.expected) << c.what;
    }
}

TEST(PackageAnalysis, LeavesOutWhatCannotBeRead) {
    const Files files = {{"a20x.c16", "0"}, {"One/a20x.c16", "1"}, {"Two/a20x.c16", "2"}};
    // The undisturbed package has three versions: the root, One and Two. Losing one copy leaves
    // two, which still form a group. A listing that fails midway gives no groups at all, so a
    // partly walked package is never offered as if it were complete.
    struct Case {
        const char* what;
        fs::Op op;
        unsigned nth;
        std::size_t variants;
    } cases[] = {
        {"no fault", fs::Op::Count_, 0, 3},
        {"root listing", fs::Op::List, 1, 0},
        {"a sub-folder listing ends the walk", fs::Op::List, 2, 0},
        {"an unreadable copy", fs::Op::Open, 1, 2},
        {"the root status", fs::Op::Status, 1, 0},
    };
    for (const Case& c : cases) {
        TempDir pkg;
        build(pkg.path(), files);
        // Set only after the package is built, so that writing the files cannot run into the
        // fault.
        const auto fault = fs::ScopedFault::failNth(c.op, c.nth, std::errc::io_error);
        std::vector<VariantGroup> groups = findVariantGroups(pkg.path());
        EXPECT_EQ(groups.empty() ? 0u : groups[0].variants.size(), c.variants) << c.what;
    }
}

TEST(PackageAnalysis, ResolvesChoicesPerName) {
    // The second field is the block name inside an agent file and is empty for a loose file.
    const VariantFile a1{"One/a.c16", ""}, b1{"One/b.c16", ""}, a2{"x.agent", "A.c16"};
    const Variant one{{"One", "Three"}, {{"a.c16", a1}, {"b.c16", b1}}, false};
    const Variant two{{"x.agent"}, {{"a.c16", a2}}, true};
    const VariantGroup group{{"a.c16", "b.c16"}, {one, two}, 0};
    // second selects the version that lacks b.c16, and broken selects index 2 although only 0 and
    // 1 exist.
    VariantGroup second = group, broken = group;
    second.selected = 1;
    broken.selected = 2;
    // Shares a.c16 with the first group, but its selected version Four does not hold that name.
    const VariantGroup other{{"a.c16", "c.gen"}, {two, Variant{{"Four"}, {{"c.gen", {"Four/c.gen", ""}}}, false}}, 1};
    using Locations = std::map<std::string, std::set<fs::Path>>;
    using Chosen = std::map<std::string, VariantFile>;
    // A name that the selected version lacks gets an empty set of locations and no file, which
    // differs from a name that is not listed at all. An index out of range leaves out the whole
    // group. When two groups share a name, the first one's answer stays: a.c16 keeps One and
    // Three, although the second group's choice has no copy of it.
    struct Case {
        const char* what;
        std::vector<VariantGroup> groups;
        Locations locations;
        Chosen files;
    } cases[] = {
        {"the default",
         {group},
         {{"a.c16", {"One", "Three"}}, {"b.c16", {"One", "Three"}}},
         {{"a.c16", a1}, {"b.c16", b1}}},
        {"a version lacking a name", {second}, {{"a.c16", {"x.agent"}}, {"b.c16", {}}}, {{"a.c16", a2}}},
        {"an index out of range", {broken}, {}, {}},
        {"a name in two groups",
         {group, other},
         {{"a.c16", {"One", "Three"}}, {"b.c16", {"One", "Three"}}, {"c.gen", {"Four"}}},
         {{"a.c16", a1}, {"b.c16", b1}, {"c.gen", {"Four/c.gen", ""}}}},
    };
    for (const Case& c : cases) {
        VariantChoice choice = resolveVariantChoices(c.groups);
        EXPECT_EQ(choice.locationsByName, c.locations) << c.what;
        EXPECT_EQ(choice.fileByName, c.files) << c.what;
    }
}

}  // namespace
}  // namespace qv
