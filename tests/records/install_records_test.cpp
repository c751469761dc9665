/*
 * Checks how saved install records answer questions about slots and files, and how the genome
 * rename plan picks names that clash with nothing on disk. The record tests build manifests in
 * memory with file() and manifest(), save them with store() under a temporary root, and query that
 * root. The rename tests share RenameFixture, which gives the planner a game tree, a records
 * folder, slot mappings and a fake egg check. Steps inside a test build on each other: files added
 * and records stored earlier stay in place, so their order matters.
 */
#include "records/install_records.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "formats/name_helpers.h"
#include "plan/genome_names_free.h"
#include "base/sha1.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::genomeWithGenes;
using test::TempDir;
using test::writeBytes;

// Forty hex digits, the length of a SHA-1 in hex, so a record can carry a well-formed hash without
// a file behind it.
const std::string HashA(40, 'a');
const std::string HashB(40, 'b');

// Leaves the backup path and the replaced hash at their defaults; the content matching test fills
// those in itself.
InstalledFileRecord file(std::string key, std::string name, std::string sha1 = HashA, bool replaced = false) {
    InstalledFileRecord f;
    f.folderKey = std::move(key);
    f.name = std::move(name);
    f.sha1 = std::move(sha1);
    f.replacedExisting = replaced;
    return f;
}

// The slots are the record's explicit slot lines, kept apart from the slots that follow from its
// file names.
InstallManifest manifest(std::vector<InstalledFileRecord> files, std::set<SlotKey> slots = {}) {
    InstallManifest m;
    m.files = std::move(files);
    m.slots = std::move(slots);
    return m;
}

// Sets the primary slot on a copy, so the record names the same slot it is stored under and the
// caller's manifest stays as it was. A failed write is reported, but the assertion returns only
// from this helper and the test runs on.
void store(const fs::Path& root, SlotKey at, const InstallManifest& m) {
    InstallManifest copy = m;
    copy.hasPrimary = true;
    copy.primaryGenus = at.first;
    copy.primarySlot = at.second;
    ASSERT_TRUE(writeManifest(copy, root, at.first, at.second));
}

TEST(InstallRecordClaims, FilesClaimUnlessTheyReplacedOrAreStockAndSlotLinesAddNonStockSlots) {
    // Norn 26 through a file; Norn 27 only through a replacing file; Norn 3 is stock.
    InstallManifest m = manifest({file("Images", "a001a.c16"), file("Images", "a001b.c16", HashA, true),
                                  file("Images", "a00d.c16"), file("Genetics", "lynx.gen")},
                                 {{0, 3}, {0, 28}, {1, 1}});
    // The end of the file name gives the slot: d alone is 3, 1a follows the 26 single letters as
    // 26, and 1b is 27. The genome lynx.gen adds no slot.
    EXPECT_EQ(slotsClaimedByFiles(m), (SlotSet{{0, 26}}));
    // Of the three slot lines only {0, 28} is added; {0, 3} and {1, 1} are stock and stay out even
    // when listed explicitly.
    EXPECT_EQ(claimedSlots(m), (SlotSet{{0, 26}, {0, 28}}));
    InstalledFileRecord genome = file("Genetics", "norn.NewBreed.gen");
    // Folder and name are both lowercased, so records that spell a file differently still share
    // one key.
    EXPECT_EQ(recordKey(genome), "genetics/norn.newbreed.gen");
}

TEST(InstallRecordQueries, CoveringRecordPrefersOwnThenSmallestClaimingSlot) {
    TempDir tmp;
    const fs::Path root = tmp.path();
    // This record covers {0, 26} through its file, the next one through a slot line. Slots compare
    // by genus first, so {0, 60} is smaller than {1, 50} and wins, although it has the higher
    // genus-free number and was stored later.
    store(root, {1, 50}, manifest({file("Images", "a001a.c16")}));
    store(root, {0, 60}, manifest({}, {{0, 26}}));
    SlotKey at;
    EXPECT_TRUE(findCoveringRecord(root, 0, 26, at).loaded);
    EXPECT_EQ(at, SlotKey(0, 60));

    // The slot's own record wins even though it is empty and claims nothing.
    store(root, {0, 26}, manifest({}));
    EXPECT_TRUE(findCoveringRecord(root, 0, 26, at).loaded);
    EXPECT_EQ(at, SlotKey(0, 26));

    // With no covering record the output slot is set to the slot asked for, so the {0, 26} left
    // from the call before does not linger.
    EXPECT_FALSE(findCoveringRecord(root, 2, 99, at).loaded);
    EXPECT_EQ(at, SlotKey(2, 99));
    EXPECT_FALSE(findCoveringRecord("", 0, 26, at).loaded);
}

TEST(InstallRecordQueries, OverlayNamesComeFromTheDockingStationOverlayFolderOnly) {
    TempDir tmp;
    // Only the first file counts, even though it replaced an existing one. The second has the C3
    // folder key, the third names another slot, and the last is no overlay.
    store(tmp.path(), {0, 26},
          manifest({file("Overlay Data", "over1_A001a.c16", HashA, true), file("C3_Overlay Data", "over2_a001a.c16"),
                    file("Overlay Data", "over1_a002a.c16"), file("Images", "a001a.c16")}));
    EXPECT_EQ(overlayNamesForSlots(tmp.path(), {{0, 26}}), (std::set<std::string>{"over1_a001a.c16"}));
    EXPECT_TRUE(overlayNamesForSlots(tmp.path(), {}).empty());
    EXPECT_TRUE(overlayNamesForSlots("", {{0, 26}}).empty());
}

TEST(InstallRecordQueries, HashesOfOtherRecordsLeaveOutTheAskedRecord) {
    TempDir tmp;
    store(tmp.path(), {0, 46}, manifest({file("Images", "a002e.c16", HashA)}));
    // A002E.c16 is the asked record's file in other letter case, and a002f.c16 has no hash. The
    // first must be found under the lowercased key, the second must leave no entry at all.
    store(tmp.path(), {0, 47}, manifest({file("Images", "A002E.c16", HashB), file("Images", "a002f.c16", "")}));
    auto hashes = fileHashesOfOtherRecords(tmp.path(), 0, 46);
    ASSERT_EQ(hashes.size(), 1u);
    // Only HashB is listed, because HashA for the same file comes from record {0, 46}, the one
    // asked about.
    EXPECT_EQ(hashes["images/a002e.c16"], (std::set<std::string>{HashB}));
}

TEST(InstallRecordQueries, OwnershipKeepsSlotsWhoseFilesAreUnchangedOrCannotBeLookedAt) {
    TempDir tmp;
    GameTree tree(tmp.path());
    const fs::Path root = tmp / "records";
    fs::Path sprite = tree.add("Images", "a001a.c16", "sprite");
    tree.add("Images", "a001b.c16", "changed");
    // Only a001a.c16 is recorded with its true hash. The slot line for 40 has no file behind it.
    store(root, {0, 26},
          manifest({file("Images", "a001a.c16", sha1OfFile(sprite)), file("Images", "a001b.c16", HashA),
                    file("C3_Images", "a001c.c16", HashA), file("Images", "a001d.c16", HashA)},
                   {{0, 40}}));
    SlotOwnership ownership = recordSlotOwnership(root, gameDirectoriesOf(tree), nullptr);
    // 26 unchanged, 27 changed, 28 under a C3 key with no C3 folders, 29 missing.
    const SlotKey own{0, 26};
    // A file that cannot be looked at counts as intact, which keeps 28 here. A missing file does
    // not, so 29 drops out, and 40 is claimed without being intact.
    EXPECT_EQ(ownership.intact[own], (SlotSet{{0, 26}, {0, 28}}));
    EXPECT_EQ(ownership.claimed[own], (SlotSet{{0, 26}, {0, 27}, {0, 28}, {0, 29}, {0, 40}}));

    // The entry under the asked slot is skipped whole, so {0, 27} is absent from the result, and
    // the claims of the other two are joined.
    std::map<SlotKey, SlotSet> bySlot{{{0, 26}, {{0, 26}, {0, 27}}}, {{1, 5}, {{1, 6}}}, {{2, 7}, {{2, 8}}}};
    EXPECT_EQ(slotsClaimedByOthers(bySlot, 0, 26), (SlotSet{{1, 6}, {2, 8}}));
    EXPECT_TRUE(recordSlotOwnership("", gameDirectoriesOf(tree), nullptr).claimed.empty());
}

TEST(InstallRecordQueries, RecordedContentMatchesWrittenOrReplacedContent) {
    TempDir tmp;
    const fs::Path root = tmp / "records";
    // Both files hold the same bytes and so the same hash; only their place inside or outside the
    // records root can change the result.
    fs::Path inside = root / "2024" / "Images" / "a001a.c16";
    fs::Path outside = tmp / "elsewhere.c16";
    writeBytes(inside, "old");
    writeBytes(outside, "old");
    const std::string oldHash = sha1OfFile(inside);
    auto a = [](std::string sha1, std::string backup, std::string replaced) {
        InstalledFileRecord r = file("Images", "a001a.c16", std::move(sha1));
        r.backupPath = std::move(backup);
        r.replacedSha1 = std::move(replaced);
        return r;
    };
    // The expected value is 1 when b has the hash that a's install wrote, 2 when it has the hash
    // of what that install replaced, and 0 otherwise. An empty hash matches nothing. The last path
    // starts with the root but leaves it through "..", so comparing the start of the text would
    // not be enough to keep it out.
    struct Case {
        InstalledFileRecord a;
        std::string bSha1;
        int expected;
    } cases[] = {
        {a(HashA, "", ""), "", 0},
        {a(HashA, "", HashB), HashB, 2},
        {a(HashA, "/nowhere/at/all", HashB), HashA, 0},  // the replaced hash decides; the backup is not read
        {a(HashA, "", ""), HashA, 1},
        {a(HashA, "", ""), HashB, 0},
        {a(HashA, inside.string(), ""), oldHash, 2},
        {a(HashA, outside.string(), ""), oldHash, 0},  // never read outside the records
        {a(HashA, (root / ".." / "elsewhere.c16").string(), ""), oldHash, 0},
    };
    for (const auto& c : cases) {
        InstalledFileRecord b = file("Images", "a001a.c16", c.bSha1);
        EXPECT_EQ(matchRecordedContent(c.a, b, root), c.expected) << c.a.backupPath << " " << c.bSha1;
    }
}

// Name checks without egg agents apart from a fixed set of egg-selected names.
class FakeChecks : public GenomeNameChecks {
public:
    // Entries must be lowercase, since the lookup lowercases only the name it is asked about.
    std::set<std::string> eggNames;
    // Counts namesFree() calls, which shows whether the planner got as far as trying names and how
    // many it tried.
    int calls = 0;
    bool namesFree(const GenomeNameContext& context, const std::vector<std::string>& candidates,
                   bool checkEggs) override {
        ++calls;
        EggAgentCheck eggs;
        // Without checkEggs no egg lookup is handed on, so an egg-selected name can pass as free.
        // The check against the folders is the real one either way.
        if (checkEggs) eggs = [this](const std::string& n) { return eggSelectsGenome(n); };
        return genomeNamesFree(candidates, context, eggs);
    }
    bool eggSelectsGenome(const std::string& name) override { return eggNames.count(toLowerAscii(name)) > 0; }
};

struct RenameFixture {
    // Declared first because the tree and the records path are built from it, and members are
    // initialized in declaration order.
    TempDir tmp;
    GameTree tree{tmp.path()};
    fs::Path root = tmp / "records";
    FakeChecks checks;
    std::vector<GenusSlotMapping> mappings{{0, 26, 2, 120, std::nullopt}};
    // A foreign genome: its genes name a slot the install does not target.
    const std::string foreign = genomeWithGenes({{0, 7, 1}});

    bool plan(const std::vector<std::string>& names, FileRenameTable& table, std::string& error) {
        return planGenomeRenames(names, {tree.genetics()}, mappings, root, checks, table, error);
    }
};

TEST(GenomeRenamePlan, NothingToDoWithoutMappingsFoldersOrConflicts) {
    RenameFixture f;
    f.tree.add("Genetics", "MyBreed.gen", f.foreign);
    FileRenameTable table;
    std::string error;
    EXPECT_TRUE(planGenomeRenames({"MyBreed.gen"}, {f.tree.genetics()}, {}, f.root, f.checks, table, error));
    // A folder that does not exist and an empty path both count as no folder, which is success and
    // not an error.
    EXPECT_TRUE(planGenomeRenames({"MyBreed.gen"}, {f.tmp / "none", ""}, f.mappings, f.root, f.checks, table, error));
    EXPECT_TRUE(table.renames.empty());
    // Both calls returned before any candidate name was tried.
    EXPECT_EQ(f.checks.calls, 0);

    // The breed's own genome (genes on the targets) and a copy an earlier install wrote are no conflict.
    f.tree.add("Genetics", "own.gen", genomeWithGenes({{0, 120, 2}}));
    fs::Path earlier = f.tree.add("Genetics", "EARLIER.gen", f.foreign);
    // The disk, the record and the package spell this name in three ways, so it matches only if
    // case is ignored. The recorded hash marks the foreign-looking file as an earlier install's
    // own copy.
    store(f.root, {2, 120}, manifest({file("Genetics", "earlier.GEN", sha1OfFile(earlier))}, {{2, 120}}));
    EXPECT_TRUE(f.plan({"own.gen", "Earlier.gen", "other.gen"}, table, error));
    EXPECT_TRUE(table.renames.empty());
    EXPECT_TRUE(table.warnings.empty());
}

TEST(GenomeRenamePlan, ConflictsTakeTheDefaultNameThenNumberedStemsAndCompanionsFollow) {
    RenameFixture f;
    f.tree.add("Genetics", "mybreed.GEN", f.foreign);
    f.tree.add("Genetics", "Second.gen", "not a genome");
    FileRenameTable table;
    std::string error;
    // MyBreed.GNO has no file of its own on disk but must follow its genome. Keys come out
    // lowercased, while new names keep the package's stem and get a lowercase extension.
    ASSERT_TRUE(f.plan({"MyBreed.gen", "MyBreed.GNO", "Second.gen"}, table, error)) << error;
    EXPECT_EQ(table.renames, (std::map<std::string, std::string>{{"mybreed.gen", "MyBreed.ettin120.gen"},
                                                                 {"mybreed.gno", "MyBreed.ettin120.gno"},
                                                                 {"second.gen", "Second.ettin120.gen"}}));
    EXPECT_EQ(table.genomePrefix, "");

    // Default names taken: both conflicts share the first free numbered stem.
    f.tree.add("Genetics", "mybreed.ettin120.gen", f.foreign);
    // Second.ettin120.gen and e120.MyBreed.gen are still free, yet neither is used: one scheme has
    // to fit all conflicts, so both genomes move on to e120-2.
    f.tree.add("Genetics", "e120.Second.gen", f.foreign);
    ASSERT_TRUE(f.plan({"MyBreed.gen", "MyBreed.gno", "Second.gen"}, table, error)) << error;
    EXPECT_EQ(table.renames, (std::map<std::string, std::string>{{"mybreed.gen", "e120-2.MyBreed.gen"},
                                                                 {"mybreed.gno", "e120-2.MyBreed.gno"},
                                                                 {"second.gen", "e120-2.Second.gen"}}));
    EXPECT_EQ(table.genomePrefix, "e120-2");
    EXPECT_TRUE(table.warnings.empty());
}

TEST(GenomeRenamePlan, EggSelectedNamesAreAvoidedAndWarnedAboutWhenUnavoidable) {
    RenameFixture f;
    f.tree.add("Genetics", "MyBreed.gen", f.foreign);
    // The default name is free on disk, so only the egg check can rule it out.
    f.checks.eggNames = {"mybreed.ettin120.gen"};
    FileRenameTable table;
    std::string error;
    ASSERT_TRUE(f.plan({"MyBreed.gen"}, table, error));
    EXPECT_EQ(table.renames.at("mybreed.gen"), "e120.MyBreed.gen");
    EXPECT_TRUE(table.warnings.empty());

    // An earlier copy of the breed under the egg-selected default name is warned about.
    f.tree.add("Genetics", "MyBreed.ettin120.gen", genomeWithGenes({{1, 120, 2}}));
    ASSERT_TRUE(f.plan({"MyBreed.gen"}, table, error));
    ASSERT_EQ(table.warnings.size(), 1u);
    EXPECT_EQ(table.warnings[0], "Another breed's egg may use MyBreed.ettin120.gen from an earlier install in " +
                                     f.tree.genetics().string() +
                                     ". Uninstall that earlier copy to resolve the conflict.");

    // Every free name is egg-selected: the first free one is taken anyway, with the warning.
    f.tree.add("Genetics", "MyBreed.ettin120.gen", f.foreign);
    f.checks.eggNames = {"mybreed.gen", "mybreed.ettin120.gen"};
    // Covers all 64 numbered stems the planner tries: 1 gives e120, 2 gives e120-2, and so on.
    for (unsigned i = 1; i <= 64; ++i)
        f.checks.eggNames.insert(toLowerAscii(numberedGenomeStem(2, 120, i)) + ".mybreed.gen");
    ASSERT_TRUE(f.plan({"MyBreed.gen"}, table, error));
    EXPECT_EQ(table.renames.at("mybreed.gen"), "e120.MyBreed.gen");
    EXPECT_EQ(table.genomePrefix, "e120");
    EXPECT_EQ(table.warnings,
              std::vector<std::string>{"Another breed's egg can also select this genome. It may hatch a "
                                       "creature using this breed's genome. Uninstall either breed to "
                                       "resolve the conflict."});
}

TEST(GenomeRenamePlan, FailsInsteadOfSearchingForeverWhenNoNameCanBeFree) {
    RenameFixture f;
    f.tree.add("Genetics", "mybreed.gen", f.foreign);
    FileRenameTable table;
    std::string error;
    // Two package genomes that differ only in case.
    EXPECT_FALSE(f.plan({"MyBreed.gen", "MYBREED.gen"}, table, error));
    EXPECT_EQ(error,
              "The package holds the genome files MyBreed.gen and MYBREED.gen, whose names differ only in letter "
              "case. No free names can be chosen for them.");
    EXPECT_TRUE(table.renames.empty());

    // Every candidate taken on disk.
    f.tree.add("Genetics", "MyBreed.ettin120.gen", f.foreign);
    for (unsigned i = 1; i <= 64; ++i)
        f.tree.add("Genetics", numberedGenomeStem(2, 120, i) + ".MyBreed.gen", f.foreign);
    f.checks.calls = 0;
    EXPECT_FALSE(f.plan({"MyBreed.gen"}, table, error));
    EXPECT_EQ(error,
              "No free name was found for the genome file MyBreed.gen after trying 64 numbered names. Remove "
              "unused genomes from the Genetics folder and try again.");
    // Each pass tries the default name and 64 numbered ones, 65 in all. A second pass that accepts
    // egg-selected names follows, which makes 130 calls.
    EXPECT_EQ(f.checks.calls, 2 * 65);
    EXPECT_TRUE(table.renames.empty());
}

}  // namespace
}  // namespace qv
