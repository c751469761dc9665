/*
 * Checks how the owner of an existing My Agents file is found before an install writes over it.
 * The first test puts files in a temporary game tree, install records in a backup folder and
 * breeds in a slot grid, then compares whole MyAgentsConflict values. The second runs the folder
 * check over a package and tests which file it reports. Both rely on the equality and print
 * functions defined first, which gtest calls for its comparisons and failure messages.
 */
#include "install/my_agents_conflicts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "install_support.h"
#include "records/install_manifest.h"
#include "base/sha1.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::customBreed;
using test::gameDirectoriesOf;
using test::GameTree;
using test::TempDir;

}  // namespace

// It sits in qv and not in the unnamed namespace because gtest's templates find it by
// argument-dependent lookup, which does not follow into an unnamed namespace. A field left out of
// the tie would be ignored by every comparison here.
bool operator==(const MyAgentsConflict& a, const MyAgentsConflict& b) {
    auto fields = [](const MyAgentsConflict& c) {
        return std::tie(c.exists, c.fileName, c.ownerGenus, c.ownerSlot, c.ownerName, c.ownedByTarget, c.ownedByBreed);
    };
    return fields(a) == fields(b);
}
// The casts to int keep a byte-sized genus or slot from being streamed as a character.
void PrintTo(const MyAgentsConflict& c, std::ostream* os) {
    *os << c.exists << " '" << c.fileName << "' " << int(c.ownerGenus) << "/" << int(c.ownerSlot) << " '" << c.ownerName
        << "' target " << c.ownedByTarget << " breed " << c.ownedByBreed;
}

namespace {

// Source and target are the same slot, so the cases below vary only in which slots are targets.
GenusSlotMapping to(Genus genus, std::uint8_t slot) { return {genus, slot, genus, slot, std::nullopt}; }

// A record of (genus, slot) whose install wrote one My Agents file with the given content hash.
void recordAgent(const fs::Path& root, SlotKey at, const std::string& key, const std::string& name,
                 const std::string& sha1, bool replaced = false) {
    // A failed ASSERT returns from this helper alone; the calling test runs on without the record.
    InstallManifest m;
    m.source = "/downloads/" + name;
    m.hasPrimary = true;
    m.primaryGenus = at.first;
    m.primarySlot = at.second;
    m.files.push_back({key, name, sha1, replaced, {}, {}, {}});
    ASSERT_TRUE(writeManifest(m, root, at.first, at.second));
}

TEST(MyAgentsConflict, FindsTheFileIgnoringCaseAndNamesItsOwner) {
    TempDir tmp;
    GameTree ds(tmp.path());
    const GameDirectories dirs = gameDirectoriesOf(ds);
    ds.add("My Agents", "Breed.agents", "agent bytes");
    ds.add("My Agents", "loose.agents", "someone's");
    const std::string sha = sha1OfFile(ds.myAgents() / "Breed.agents");
    const BackupPolicy backup{tmp / "backups", true};
    // Earlier installs: one wrote this very content, one other content, one replaced a file, one is C3's.
    recordAgent(backup.folder, {1, 60}, "My Agents", "breed.agents", sha);
    // None of these three records may count as an owner. If one did, the case with targets (0, 40)
    // and (1, 60) could not expect ownedByTarget to be true.
    recordAgent(backup.folder, {1, 61}, "My Agents", "breed.agents", sha1OfBytes("older"));
    recordAgent(backup.folder, {1, 62}, "My Agents", "Breed.agents", sha, true);
    recordAgent(backup.folder, {1, 63}, "C3_My Agents", "Breed.agents", sha);
    const MyAgentsOwners owners = indexMyAgentsOwners(backup);

    SlotGrid grid;
    grid.set(0, 40, customBreed(0, 40, "Forty", "breed.AGENTS"));
    // Slots 41 and 42 name the same file but must not count as owners either, for the same reason.
    grid.set(0, 41, customBreed(0, 41, "C3 copy", "Breed.agents", false));
    grid.set(0, 42, customBreed(0, 42, "Borrower", "Breed.agents", true, false));

    // An owner outside the targets is reported ahead of one inside them: with target (0, 40) the
    // result names 1/60, with target (1, 60) it names 0/40. When both are targets, the grid's
    // breed is named.
    struct Case {
        const char* what;
        std::string name;
        std::vector<GenusSlotMapping> mappings;
        MyAgentsConflict expected;
    } cases[] = {
        {"no such file", "other.agents", {to(0, 40)}, {}},
        {"nobody's file", "LOOSE.agents", {to(0, 40)}, {true, "loose.agents", 0, 0, "", false, false}},
        {"grid and record owners all targets",
         "breed.agents",
         {to(0, 40), to(1, 60)},
         {true, "Breed.agents", 0, 40, "Forty", true, true}},
        {"the record's slot is not a target",
         "breed.agents",
         {to(0, 40)},
         {true, "Breed.agents", 1, 60, "breed.agents", false, true}},
        {"the grid's slot is not a target",
         "breed.agents",
         {to(1, 60)},
         {true, "Breed.agents", 0, 40, "Forty", false, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkMyAgentsFile(c.name, dirs, grid, c.mappings, owners), c.expected) << c.what;

    // A breed now shown in the recorded slot lends its name.
    grid.set(1, 60, customBreed(1, 60, "Sixty"));
    // The owners index was built before slot 60 was filled, so the name has to come from the grid
    // at the time of the check.
    EXPECT_EQ(checkMyAgentsFile("breed.agents", dirs, grid, {to(0, 40)}, owners).ownerName, "Sixty");

    GameDirectories noAgents = dirs;
    noAgents.resourceFiles.clear();
    EXPECT_EQ(checkMyAgentsFile("Breed.agents", noAgents, grid, {to(0, 40)}, owners), MyAgentsConflict{});
    // The package path is never created on disk, so only its file name can decide the result.
    EXPECT_EQ(checkMyAgentsConflict(tmp / "pkg" / "BREED.agents", dirs, grid, {to(0, 40)}, backup),
              checkMyAgentsFile("BREED.agents", dirs, grid, {to(0, 40)}, owners));
}

TEST(MyAgentsConflict, AFolderPackageReportsAnotherBreedsEggAgentWhereverItComes) {
    TempDir tmp;
    GameTree ds(tmp.path());
    const GameDirectories dirs = gameDirectoriesOf(ds);
    for (const char* name : {"own.agents", "loose.agents", "theirs.agents"}) ds.add("My Agents", name);
    SlotGrid grid;
    grid.set(0, 40, customBreed(0, 40, "Mine", "own.agents"));
    grid.set(0, 50, customBreed(0, 50, "Theirs", "theirs.agents"));
    const BackupPolicy backup{};
    const std::vector<GenusSlotMapping> mappings{to(0, 40)};

    const fs::Path pkg = tmp / "pkg";
    test::writeBytes(pkg / "a" / "own.agents", "x");
    test::writeBytes(pkg / "b" / "loose.agents", "x");
    test::writeBytes(pkg / "readme.txt", "x");
    // own.agents belongs to the target slot, so the file nobody owns is reported instead.
    EXPECT_EQ(checkMyAgentsConflicts(pkg, dirs, grid, mappings, backup).fileName, "loose.agents");
    // Another breed's file outranks both, even two folders down and in another case.
    test::writeBytes(pkg / "c" / "d" / "Theirs.Agents", "x");
    EXPECT_EQ(checkMyAgentsConflicts(pkg, dirs, grid, mappings, backup),
              checkMyAgentsFile("Theirs.Agents", dirs, grid, mappings, {}));
    EXPECT_EQ(checkMyAgentsConflicts(pkg, dirs, grid, mappings, backup).ownerSlot, 50);

    const fs::Path ownOnly = tmp / "own";
    test::writeBytes(ownOnly / "own.agents", "x");
    EXPECT_TRUE(checkMyAgentsConflicts(ownOnly, dirs, grid, mappings, backup).ownedByTarget);
    // A missing package folder gives the empty result, not an error.
    EXPECT_EQ(checkMyAgentsConflicts(tmp / "missing", dirs, grid, mappings, backup), MyAgentsConflict{});
}

}  // namespace
}  // namespace qv
