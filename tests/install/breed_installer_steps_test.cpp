// What the three install entry points report and record: each file once, under the name it has
// on disk, with warnings that say only what happened.
#include <gtest/gtest.h>

#include <filesystem>

#include "install/breed_installer.h"
#include "install/my_agents_conflicts.h"
#include "install_support.h"
#include "formats/pray_tags.h"
#include "plan/package_regions.h"
#include "records/install_manifest.h"
#include "services/settings.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::gameDirectoriesOf;
using test::GameTree;
using test::genomeWithGenes;
using test::PrayBuilder;
using test::snapshotTree;
using test::TagBlockBuilder;
using test::writeBytes;

// Norn X (23) goes to Norn 28 (40).
const std::vector<GenusSlotMapping> kMapping{{0, 23, 0, 40, std::nullopt}};

// Two genes that point at the same slot. The default 23 is the source slot of kMapping, so an
// install has to rewrite it to 40.
std::string headGenome(std::uint8_t slot = 23) { return genomeWithGenes({{0, slot, 0}, {1, slot, 0}}); }

// An agent with one egg, the genome that egg names and a head sprite for slot 23 (x, counting from
// a as 0). The egg's tag holds the genome name without .gen and the FILE block has it with .gen,
// so a rename must change both.
std::string eggAgent(const std::string& eggName, const std::string& genome = "mybreed") {
    return PrayBuilder()
        .block("EGGS", eggName, TagBlockBuilder().string("Genetics File", genome).str())
        .block("FILE", genome + ".gen", headGenome(), true)
        .block("FILE", "a00x.c16", "head x")
        .str();
}

std::vector<std::string> fileBlockNames(const fs::Path& agent) {
    std::vector<std::string> out;
    for (const PrayBlock& b : readPrayFile(agent).blocks)
        if (b.type == "FILE") out.push_back(blockName(b));
    return out;
}

// An empty result means the tree is as it was, so the snapshot has to be taken after the test has
// placed its own files.
std::vector<std::string> changes(const test::TreeSnapshot& before, const fs::Path& root) {
    return test::diffSnapshots(before, snapshotTree(root));
}

enum class Entry { Pray, AgentOnly, Folder };

const char* entryName(Entry entry) {
    switch (entry) {
    case Entry::Pray: return "installFromPray";
    case Entry::AgentOnly: return "installAgentOnly";
    case Entry::Folder: break;
    }
    return "installFromDirectory";
}

// The order of the members matters: tmp comes first because later initialisers build their paths
// from it, and it is destroyed last. The constructor writes just the agent, so a test that uses
// Entry::Folder must fill pkg itself.
struct Fixture {
    test::TempDir tmp;
    GameTree ds{tmp.path()};
    GameDirectories dirs = gameDirectoriesOf(ds);
    BackupPolicy backup{tmp / "backups", true};
    SlotGrid grid;
    fs::Path agent = tmp / "downloads" / "mybreed.agents";
    fs::Path pkg = tmp / "pkg";

    Fixture() { writeBytes(agent, eggAgent("My Breed")); }
    // AppSettings is one shared instance that outlives the fixture, so a custom name left for Norn
    // slot 40 would reach later tests.
    ~Fixture() { AppSettings::instance().setCustomName(0, 40, ""); }

    // Pray and AgentOnly read agent, Folder reads pkg. The creatures flag has no effect for
    // AgentOnly. Folder leaves the switch and is served by the last return.
    InstallResult install(Entry entry, bool creatures = false) {
        switch (entry) {
        case Entry::Pray:
            return BreedInstaller::installFromPray(agent, dirs, nullptr, backup, grid, kMapping, {}, creatures);
        case Entry::AgentOnly:
            return BreedInstaller::installAgentOnly(agent, dirs, nullptr, backup, grid, kMapping);
        case Entry::Folder:
            break;
        }
        return BreedInstaller::installFromDirectory(pkg, dirs, nullptr, backup, grid, kMapping, {}, {}, {}, creatures);
    }
};

// The two names differ only in case and count as one file in My Agents. In the package they can
// exist side by side because they sit in different subfolders.
TEST(InstallResults, TwoAgentsOfOneNameInAPackageAreRefusedNamingBoth) {
    Fixture f;
    writeBytes(f.pkg / "one" / "breed.agents", eggAgent("First Egg"));
    writeBytes(f.pkg / "two" / "Breed.agents", eggAgent("Second Egg"));
    const auto before = snapshotTree(f.ds.root());
    const InstallResult r = f.install(Entry::Folder);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message,
              "Two agent files in this package would both be saved in My Agents as 'Breed.agents': one/breed.agents "
              "and two/Breed.agents. Remove one of them and install again.");
    // The refusal comes before the game tree is touched, and the slot stays free.
    EXPECT_EQ(changes(before, f.ds.root()), std::vector<std::string>{});
    EXPECT_FALSE(f.grid.at(0, 40));

    // Without My Agents no agent is written, so nothing collides.
    f.dirs.resourceFiles.clear();
    EXPECT_TRUE(f.install(Entry::Folder).success);
}

// An unclaimed "MyBreed.Agents" is in My Agents; the package's agent is "mybreed.agents".
TEST(InstallResults, AnAgentWrittenOverAnotherSpellingIsRecordedUnderThatSpelling) {
    for (const Entry entry : {Entry::Pray, Entry::AgentOnly, Entry::Folder}) {
        for (const bool backups : {true, false}) {
            Fixture f;
            f.backup.enabled = backups;
            f.ds.add("My Agents", "MyBreed.Agents", "an unrelated tool");
            writeBytes(f.pkg / "mybreed.agents", eggAgent("My Breed"));
            const std::string where = std::string(entryName(entry)) + (backups ? " with" : " without");

            const InstallResult r = f.install(entry);
            ASSERT_TRUE(r.success) << where << ": " << r.message;
            // On a case-sensitive disk both spellings could exist together, so the second check
            // makes sure that no new file appeared beside the old one.
            EXPECT_TRUE(std::filesystem::exists(f.ds.myAgents() / "MyBreed.Agents")) << where;
            EXPECT_FALSE(std::filesystem::exists(f.ds.myAgents() / "mybreed.agents")) << where;
            // back() works because the agent is recorded last, after the genome and sprite where
            // the entry point installs them.
            EXPECT_EQ(r.installedFiles.back(), (InstalledFileName{"MyBreed.Agents", "My Agents"})) << where;
            ASSERT_TRUE(f.grid.at(0, 40)) << where;
            EXPECT_EQ(f.grid.at(0, 40)->agentFiles,
                      (std::vector<AgentFileEntry>{{"MyBreed.Agents", "My Breed", true, true}}))
                << where;
            // Only a copy that is still there is called a backup.
            const std::string replaced = "An existing My Agents file named 'MyBreed.Agents' was replaced.";
            EXPECT_EQ(r.warnings, std::vector<std::string>{backups ? replaced + " A backup was kept." : replaced})
                << where;
            EXPECT_EQ(r.backups.size(), backups ? 1u : 0u) << where;
        }
    }
}

// Inside the package: a real head for X and a link to it named as Y's head. Outside it: a body
// sprite, a genome and another breed's egg agent, each reached through a link from the package.
TEST(InstallResults, PlanningAndPlacementTakeTheSameFilesOfAPackageFolder) {
    Fixture f;
    const fs::Path outside = f.tmp / "elsewhere";
    writeBytes(outside / "b00x.c16", "body from elsewhere");
    writeBytes(outside / "far.gen", headGenome());
    writeBytes(outside / "other.agents", eggAgent("Other Egg", "other"));
    f.ds.add("My Agents", "other.agents", "the other breed's egg");
    // Makes other.agents the file of the breed in Norn slot 50. If the package's link to its own
    // other.agents were followed, the conflict check below would have a claimed file to report.
    f.grid.set(0, 50, test::customBreed(0, 50, "Other", "other.agents"));

    writeBytes(f.pkg / "mybreed.gen", headGenome());
    writeBytes(f.pkg / "a00x.c16", "head x");
    std::filesystem::create_directories(f.pkg / "links");
    // A relative target is resolved from the link's own folder, so this is the head in the package
    // root. The target lies inside the package, so the link counts as a file of its own, for slot
    // 24 (y).
    std::filesystem::create_symlink("../a00x.c16", f.pkg / "links" / "a00y.c16");
    std::filesystem::create_symlink(outside / "b00x.c16", f.pkg / "links" / "b00x.c16");
    std::filesystem::create_symlink(outside / "far.gen", f.pkg / "links" / "far.gen");
    std::filesystem::create_symlink(outside / "other.agents", f.pkg / "links" / "other.agents");

    const SlotInventory regions = folderRegionsBySlot(f.pkg, {});
    ASSERT_EQ(regions.size(), 2u);
    // If b00x.c16 were read through its link, slot 23 would list a second region here.
    EXPECT_EQ(regions.at({0, 23}).spriteRegions, std::set<BodyRegion>{region::Head});
    EXPECT_EQ(regions.at({0, 24}).spriteRegions, std::set<BodyRegion>{region::Head});
    EXPECT_EQ(folderGenomeNames(f.pkg, {}), std::vector<std::string>{"mybreed.gen"});
    EXPECT_FALSE(checkMyAgentsConflicts(f.pkg, f.dirs, f.grid, kMapping, f.backup).exists);

    const auto before = snapshotTree(f.ds.root());
    // kMapping covers slot 23 alone, so the linked head needs an entry of its own. Targets 40 and
    // 41 are 28 and 29 in hex, which gives a0028.c16 and a0029.c16.
    const std::vector<GenusSlotMapping> both{kMapping[0], {0, 24, 0, 41, std::nullopt}};
    const InstallResult r =
        BreedInstaller::installFromDirectory(f.pkg, f.dirs, nullptr, f.backup, f.grid, both, {}, {}, {}, false);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(changes(before, f.ds.root()),
              (std::vector<std::string>{"added Genetics/mybreed.gen", "added Images/a0028.c16",
                                        "added Images/a0029.c16"}));
    EXPECT_EQ(test::readBytes(f.ds.myAgents() / "other.agents"), "the other breed's egg");
    // The fixture's destructor clears slot 40 only, and this test fills slot 41 as well.
    AppSettings::instance().setCustomName(0, 41, "");
}

TEST(InstallResults, AGenomeWithoutAGeneticsFolderFailsTheInstallWhereverItComesFrom) {
    for (const Entry entry : {Entry::Pray, Entry::Folder}) {
        Fixture f;
        f.dirs.genetics.clear();
        writeBytes(f.pkg / "mybreed.gen", headGenome());
        writeBytes(f.pkg / "a00x.c16", "head x");
        const auto before = snapshotTree(f.ds.root());
        const InstallResult r = f.install(entry);
        const char* where = entryName(entry);
        EXPECT_FALSE(r.success) << where;
        EXPECT_EQ(r.failures, (std::vector<FileFailure>{{"mybreed.gen", "Genetics",
                                                          "could not create the destination folder: no folder is set"}}))
            << where;
        // Images is still set, so the head sprite had a place to go, yet the failed install leaves
        // no file behind and the slot stays free.
        EXPECT_EQ(changes(before, f.ds.root()), std::vector<std::string>{}) << where;
        EXPECT_FALSE(f.grid.at(0, 40)) << where;
    }
}

// The last block declares more bytes than the file holds.
TEST(InstallResults, ADamagedAgentInstallsWhatCanBeReadAndSaysSo) {
    // A PRAY file is a four-byte signature followed by blocks. substr(4) cuts the signature off
    // the second build, so its block continues the first file. The header announces 4000 bytes,
    // but just the 5 of "short" follow.
    const std::string damaged =
        eggAgent("My Breed") + PrayBuilder().header("FILE", "b00x.c16", 4000, 4000, 0).raw("short").str().substr(4);
    test::TempDir t;
    writeBytes(t / "d.agents", damaged);
    // Taking the reader's own text for the same bytes keeps the expected warnings in step with its
    // wording.
    const std::string reason = readPrayFile(t / "d.agents").error;
    ASSERT_FALSE(reason.empty());
    const struct {
        Entry entry;
        std::string warning;
    } cases[] = {
        {Entry::Pray, "mybreed.agents is damaged (" + reason + "). Only the readable portion was installed."},
        {Entry::AgentOnly, "mybreed.agents is damaged (" + reason + "). Only the readable portion was kept."},
        {Entry::Folder, "mybreed.agents is damaged (" + reason + "). Only readable contents were installed."},
    };
    for (const auto& c : cases) {
        Fixture f;
        writeBytes(f.agent, damaged);
        writeBytes(f.pkg / "mybreed.agents", damaged);
        const InstallResult r = f.install(c.entry);
        const char* where = entryName(c.entry);
        ASSERT_TRUE(r.success) << where << ": " << r.message;
        ASSERT_FALSE(r.warnings.empty()) << where;
        EXPECT_EQ(r.warnings.front(), c.warning) << where;
        // The installed agent holds the readable blocks alone: b00x.c16 is gone, and a00x.c16 has
        // become a0028.c16.
        EXPECT_EQ(fileBlockNames(f.ds.myAgents() / "mybreed.agents"),
                  (std::vector<std::string>{"mybreed.gen", "a0028.c16"}))
            << where;
        // AgentOnly renames the sprite inside the agent but doesn't unpack it into Images.
        EXPECT_EQ(std::filesystem::exists(f.ds.images() / "a0028.c16"), c.entry != Entry::AgentOnly) << where;
    }
}

TEST(InstallResults, AGenomeNameAnotherBreedUsesIsRenamedOnDiskInTheAgentAndInTheEgg) {
    Fixture f;
    // This genome points at slot 50, so it belongs to another breed although the file name is the
    // same, and its bytes must survive the install.
    const std::string theirs = headGenome(50);
    f.ds.add("Genetics", "mybreed.gen", theirs);
    const InstallResult r = f.install(Entry::Pray);
    ASSERT_TRUE(r.success) << r.message;
    ASSERT_EQ(r.renamedGenomes.size(), 1u);
    // The installer picks the new name, so the test takes it from the result and expects it in
    // each place that refers to the genome.
    const std::string renamed = r.renamedGenomes[0].installedName;
    EXPECT_EQ(r.renamedGenomes[0].packageName, "mybreed.gen");
    EXPECT_NE(renamed, "mybreed.gen");

    EXPECT_EQ(test::readBytes(f.ds.genetics() / "mybreed.gen"), theirs);
    const GenomeInfo ours = readGenomeFile(f.ds.genetics() / renamed);
    ASSERT_TRUE(ours.ok);
    EXPECT_EQ(ours.genes.front().slot, 40);
    const fs::Path written = f.ds.myAgents() / "mybreed.agents";
    EXPECT_EQ(fileBlockNames(written), (std::vector<std::string>{renamed, "a0028.c16"}));
    std::string eggGenome;
    for (const PrayBlock& b : readPrayFile(written).blocks)
        if (b.type == "EGGS")
            for (const auto& [tag, value] : parseTagBlock(b.data).stringTags)
                if (tag == "Genetics File") eggGenome = value;
    // The egg names its genome through this tag, without the extension. Left at mybreed, it would
    // point at the other breed's genome.
    EXPECT_EQ(eggGenome + ".gen", renamed);
    EXPECT_EQ(f.grid.at(0, 40)->dsGenome, renamed);
}

TEST(InstallResults, ExportedCreaturesAreInstalledForTheNewSlotWhenAsked) {
    Fixture f;
    // The creature is a PRAY file in its own right, with its genome in a GENE block, and travels
    // inside the agent as a FILE block.
    const std::string creature = PrayBuilder().block("GENE", "pet", headGenome()).str();
    writeBytes(f.agent, eggAgent("My Breed") + PrayBuilder().block("FILE", "Pet.creature", creature).str().substr(4));
    // false has to come first: both installs go into the same game tree, and a creature file from
    // a run with true would still be there.
    for (const bool creatures : {false, true}) {
        const InstallResult r = f.install(Entry::Pray, creatures);
        ASSERT_TRUE(r.success) << r.message;
        EXPECT_EQ(r.creaturesInstalled, creatures ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(f.ds.myCreatures() / "Pet.creature"), creatures);
    }
    const PrayReadResult pet = readPrayFile(f.ds.myCreatures() / "Pet.creature");
    ASSERT_TRUE(pet.ok);
    // The creature's genome started at slot 23 and must follow the breed to 40, or it would still
    // refer to the old slot.
    EXPECT_EQ(parseGenome(pet.blocks.front().data).genes.front().slot, 40);
    EXPECT_EQ(f.grid.at(0, 40)->creatureFiles, std::vector<std::string>{"Pet.creature"});
    bool recorded = false;
    // The manifest is looked up in the backup folder by genus and slot, and the entry must match
    // in folder key as well as in name.
    for (const auto& file : readManifest(f.backup.folder, 0, 40).files)
        recorded = recorded || (file.folderKey == "My Creatures" && file.name == "Pet.creature");
    EXPECT_TRUE(recorded);
}

}  // namespace
}  // namespace qv
