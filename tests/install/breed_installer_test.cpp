#include "install/breed_installer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "formats/breed_file_set.h"
#include "install_support.h"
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
using test::TempDir;
using test::writeBytes;

// Norn X (23) goes to Norn 28 (40), Norn Y (24) to Norn 29 (41); Norn Z (25) is not installed.
const std::vector<GenusSlotMapping> kMappings{{0, 23, 0, 40, std::nullopt}, {0, 24, 0, 41, std::nullopt}};

// Heads for X and Y, a body only as body data, so the X body gene keeps its slot.
std::string breedGenome() { return genomeWithGenes({{0, 23, 0}, {1, 23, 0}, {0, 24, 0}}); }

std::string breedAgent(bool withEggs = true) {
    PrayBuilder pray;
    if (withEggs) pray.block("EGGS", "My Breed", TagBlockBuilder().string("Genetics File", "mybreed").str());
    pray.block("FILE", "mybreed.gen", breedGenome(), true)
        .block("FILE", "mybreed.gno", "notes")
        .block("FILE", "a00x.c16", "head x")
        .block("FILE", "b00x.att", "body x")
        .block("FILE", "a00y.c16", "head y")
        .block("FILE", "c00z.c16", "legs z")
        .block("FILE", "kettle.wav", "new sound")
        .block("FILE", "readme.txt", "words");
    return pray.str();
}

struct Gene {
    BodyRegion region;
    std::uint8_t slot;
    bool operator==(const Gene&) const = default;
};
std::vector<Gene> genesOf(const std::vector<AppearanceGene>& genes) {
    std::vector<Gene> out;
    for (const auto& g : genes) out.push_back({g.region, g.slot});
    return out;
}
std::vector<std::string> blockNames(const fs::Path& agent, const char* type = "FILE") {
    std::vector<std::string> out;
    for (const auto& b : readPrayFile(agent).blocks)
        if (b.type == type) out.push_back(blockName(b));
    return out;
}
Bytes fileBlock(const fs::Path& agent, const std::string& name) {
    for (const auto& b : readPrayFile(agent).blocks)
        if (b.type == "FILE" && blockName(b) == name) return b.data;
    return {};
}
std::vector<std::string> recordedFiles(const InstallManifest& m) {
    std::vector<std::string> out;
    for (const auto& f : m.files) out.push_back(f.folderKey + "/" + f.name);
    return out;
}

struct Fixture {
    TempDir tmp;
    GameTree ds{tmp.path()};
    GameDirectories dirs = gameDirectoriesOf(ds);
    BackupPolicy backup{tmp / "backups", true};
    SlotGrid grid;
    fs::Path agent = tmp / "downloads" / "mybreed.agents";

    Fixture() {
        writeBytes(agent, breedAgent());
        ds.add("Sounds", "kettle.wav", "old sound");
    }
    ~Fixture() {
        for (std::uint8_t slot : {40, 41}) AppSettings::instance().setCustomName(0, slot, "");
    }
};

// Runs the install with a failure at every file-system change in turn, on a fresh tree each time:
// a failed install leaves the game tree and the grid as they were and records nothing; one that
// still succeeds leaves the tree as a clean run does.
// With throwAtRead, the failure is std::bad_alloc thrown from the N-th read instead: it must not
// leave the install, and ends the same way.
template <typename F, typename Install>
void expectRollbackAtEveryCall(const Install& install, bool throwAtRead = false) {
    test::TreeSnapshot clean;
    {
        F f;
        ASSERT_TRUE(install(f).success);
        clean = snapshotTree(f.ds.root());
    }
    for (unsigned n = 1;; ++n) {
        F f;
        const test::TreeSnapshot before = snapshotTree(f.ds.root());
        InstallResult result;
        bool fired = false;
        {
            std::optional<fs::ScopedFault> fault;
            if (throwAtRead)
                fault.emplace(fs::ScopedFault::throwNth(fs::Op::Read, n));
            else
                fault.emplace(fs::ScopedFault::failNthMutation(n, std::errc::io_error));
            EXPECT_NO_THROW(result = install(f)) << "call " << n;
            fired = fs::FaultInjection::fired();
        }
        if (!fired) {
            EXPECT_TRUE(result.success) << result.message;
            break;
        }
        if (result.success) {
            EXPECT_EQ(snapshotTree(f.ds.root()), clean) << "call " << n;
            continue;
        }
        EXPECT_FALSE(result.message.empty()) << "call " << n;
        EXPECT_EQ(test::diffSnapshots(before, snapshotTree(f.ds.root())), std::vector<std::string>{}) << "call " << n;
        EXPECT_FALSE(readManifest(f.backup.folder, 0, 40).loaded) << "call " << n;
        EXPECT_FALSE(f.grid.at(0, 40).has_value()) << "call " << n;
        EXPECT_EQ(AppSettings::instance().displayName(0, 40), "") << "call " << n;
        ASSERT_LT(n, 500u);
    }
}

TEST(AgentOnlyInstall, WritesOnlyTheRewrittenAgentAndRecordsIt) {
    Fixture f;
    const auto before = snapshotTree(f.ds.root());
    InstallResult r = BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.filesInstalled, 1u);
    EXPECT_EQ(r.installedFiles, (std::vector<InstalledFileName>{{"mybreed.agents", "My Agents"}}));
    EXPECT_EQ(r.warnings, std::vector<std::string>{});
    EXPECT_EQ(test::diffSnapshots(before, snapshotTree(f.ds.root())),
              std::vector<std::string>{"added My Agents/mybreed.agents"});

    const fs::Path written = f.ds.myAgents() / "mybreed.agents";
    EXPECT_EQ(blockNames(written), (std::vector<std::string>{"mybreed.gen", "mybreed.gno", "a0028.c16", "b0028.att",
                                                             "a0029.c16", "c00z.c16", "kettle.wav", "readme.txt"}));
    EXPECT_EQ(genesOf(parseGenome(fileBlock(written, "mybreed.gen")).genes),
              (std::vector<Gene>{{0, 40}, {1, 23}, {0, 41}}));

    const InstallManifest m = readManifest(f.backup.folder, 0, 40);
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.source, f.agent.string());
    EXPECT_EQ(recordedFiles(m), std::vector<std::string>{"My Agents/mybreed.agents"});
    EXPECT_EQ(m.slots, (std::set<SlotKey>{{0, 40}, {0, 41}}));

    const auto& primary = f.grid.at(0, 40);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->name, "My Breed");
    EXPECT_EQ(primary->state, BreedState::ThirdParty);
    EXPECT_FALSE(primary->presentInDS);
    EXPECT_EQ(primary->agentFiles, (std::vector<AgentFileEntry>{{"mybreed.agents", "My Breed", true, true}}));
    EXPECT_EQ(genesOf(primary->appearanceGenes), (std::vector<Gene>{{0, 40}, {1, 23}, {0, 41}}));
    EXPECT_EQ(primary->linkedSlots, (std::vector<LinkedSlot>{{0, 41, false, false}}));
    const auto& linked = f.grid.at(0, 41);
    ASSERT_TRUE(linked);
    EXPECT_EQ(genesOf(linked->appearanceGenes), (std::vector<Gene>{{0, 41}}));
    EXPECT_EQ(linked->linkedSlots, (std::vector<LinkedSlot>{{0, 40, false, false}}));
    EXPECT_EQ(AppSettings::instance().displayName(0, 40), "My Breed");

    // Again into the same slot: its own egg agent is replaced, nothing is listed twice, and an
    // occupied further slot is left alone.
    f.grid.at(0, 41)->name = "kept";
    r = BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(f.grid.at(0, 40)->agentFiles.size(), 1u);
    EXPECT_EQ(f.grid.at(0, 40)->appearanceGenes.size(), 3u);
    EXPECT_EQ(f.grid.at(0, 41)->name, "kept");
}

TEST(AgentOnlyInstall, WithoutAnEggBlockStoresNoName) {
    Fixture f;
    writeBytes(f.agent, breedAgent(false));
    const InstallResult r = BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(f.grid.at(0, 40)->name, "");
    EXPECT_EQ(AppSettings::instance().displayName(0, 40), "");
}

TEST(AgentOnlyInstall, RollsBackAFailureAtEveryCall) {
    expectRollbackAtEveryCall<Fixture>([](Fixture& f) {
        return BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
    });
}

TEST(InstallRefusals, NothingIsWrittenWhenAnInstallIsRefused) {
    Fixture f;
    f.ds.add("My Agents", "MyBreed.AGENTS", "another breed's egg");
    BreedInfo other = test::customBreed(0, 50, "Other", "mybreed.agents");
    const std::string taken =
        "'MyBreed.AGENTS' is the egg agent for \"Other\" at Norn 32 (50). Installing would overwrite it. If you're "
        "updating that breed, choose Norn 32 (50) as the destination.";
    GameDirectories noAgents = f.dirs;
    noAgents.resourceFiles.clear();
    const fs::Path missing = f.tmp / "gone.agents";
    const fs::Path record = manifestPath(f.backup.folder, 0, 40);
    const std::string unreadable =
        "Cannot install because the install record for Norn 28 (40) could not be read. Installing would replace it, "
        "and with it the only way to put back the files its install replaced. Repair or remove " +
        record.string() + " and try again.";
    struct Case {
        const char* what;
        std::vector<GenusSlotMapping> mappings;
        fs::Path source;
        bool otherBreed;
        bool agentOnly;
        std::string message;
        const char* record = nullptr;  // the bytes of a record already at the target slot
    } cases[] = {
        {"no mappings", {}, f.agent, false, false, "No slot mappings provided"},
        {"slot FF",
         {{0, 23, 0, 255, std::nullopt}},
         f.agent,
         false,
         true,
         "This package uses reserved slot FF and cannot be installed."},
        {"two targets",
         {{0, 23, 0, 40, std::nullopt}, {0, 23, 0, 42, std::nullopt}},
         f.agent,
         false,
         false,
         "Cannot send Norn X (23) to two slots at once (Norn 28 (40) and Norn 2A (42))."},
        {"official slot",
         {{0, 23, 0, 1, std::nullopt}},
         f.agent,
         false,
         true,
         "Cannot install Norn X (23) at Norn B (1) because it would overwrite an official breed slot."},
        {"missing source", kMappings, missing, false, false,
         "Failed to parse PRAY file: Failed to open file: " + missing.string()},
        {"missing source, agent only", kMappings, missing, false, true,
         "Failed to parse agent file: Failed to open file: " + missing.string()},
        {"another breed's egg agent", kMappings, f.agent, true, false, taken},
        {"another breed's egg agent, agent only", kMappings, f.agent, true, true, taken},
        {"a foreign record", kMappings, f.agent, false, false, unreadable, "not a record\n"},
        {"a record with CR LF line ends", kMappings, f.agent, false, true, unreadable,
         "Quorvane install manifest 1\r\nsource\tx\r\n"},
        {"an empty record file", kMappings, f.agent, false, false, unreadable, ""},
    };
    const auto before = snapshotTree(f.tmp.path());
    for (const auto& c : cases) {
        SlotGrid grid;
        if (c.otherBreed) grid.set(0, 50, other);
        if (c.record) writeBytes(record, c.record);
        const InstallResult r =
            c.agentOnly
                ? BreedInstaller::installAgentOnly(c.source, f.dirs, nullptr, f.backup, grid, c.mappings)
                : BreedInstaller::installFromPray(c.source, f.dirs, nullptr, f.backup, grid, c.mappings, {}, false);
        EXPECT_FALSE(r.success) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        EXPECT_FALSE(grid.at(0, 40)) << c.what;
        if (c.record) {
            EXPECT_EQ(test::readBytes(record), c.record) << c.what;
            std::filesystem::remove(record);
        }
    }
    // Only the install-record folder may have appeared.
    auto after = snapshotTree(f.tmp.path());
    after.entries.erase("backups");
    after.entries.erase("backups/manifests");
    EXPECT_EQ(test::diffSnapshots(before, after), std::vector<std::string>{});

    SlotGrid grid;
    EXPECT_EQ(BreedInstaller::installAgentOnly(f.agent, noAgents, nullptr, {f.tmp / "unwritable" / "x", true}, grid,
                                               kMappings)
                  .message,
              "My Agents directory not found");
    EXPECT_FALSE(fs::exists(f.tmp / "unwritable"));
}

// The records check creates the records folder and its "manifests" folder; an install that is then
// refused takes away what it created, and only that: a user's file in the records folder stays.
TEST(InstallRefusals, ARefusedInstallLeavesTheRecordsFolderAsItWas) {
    const std::vector<GenusSlotMapping> official{{0, 23, 0, 1, std::nullopt}};
    for (bool ownFile : {false, true}) {
        for (int route = 0; route < 3; ++route) {
            Fixture f;
            const fs::Path pkg = f.tmp / "pkg";
            writeBytes(pkg / "mybreed.agents", breedAgent());
            if (ownFile) writeBytes(f.backup.folder / "notes & ideas.txt", "mine");
            const auto before = snapshotTree(f.tmp.path());
            const InstallResult r =
                route == 0   ? BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, official, {},
                                                               false)
                : route == 1 ? BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, official)
                             : BreedInstaller::installFromDirectory(pkg, f.dirs, nullptr, f.backup, f.grid, official,
                                                                    {}, {}, {}, false);
            const char* const routes[] = {"installFromPray", "installAgentOnly", "installFromDirectory"};
            const std::string what = std::string(routes[route]) + (ownFile ? ", with the user's file" : "");
            EXPECT_FALSE(r.success) << what;
            EXPECT_NE(r.message.find("official breed slot"), std::string::npos) << what << ": " << r.message;
            EXPECT_EQ(test::diffSnapshots(before, snapshotTree(f.tmp.path())), std::vector<std::string>{}) << what;
        }
    }
    // An install that goes ahead keeps its records folder.
    Fixture f;
    ASSERT_TRUE(
        BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false).success);
    EXPECT_TRUE(fs::exists(manifestPath(f.backup.folder, 0, 40)));
}

// Each change of an install failing in turn: a records folder that the install made is gone again
// after every failure, whether or not its manifests folder was made.
TEST(InstallRefusals, AFailedInstallTakesAwayTheRecordsFolderItMade) {
    unsigned failures = 0;
    for (unsigned n = 1;; ++n) {
        Fixture f;
        ASSERT_FALSE(fs::exists(f.backup.folder));
        InstallResult r;
        bool fired = false;
        {
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            r = BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false);
            fired = fs::FaultInjection::fired();
        }
        if (!fired) {
            EXPECT_TRUE(r.success) << r.message;
            break;
        }
        if (r.success) continue;
        ++failures;
        EXPECT_FALSE(fs::exists(f.backup.folder)) << n << ": " << r.message;
    }
    EXPECT_GT(failures, 2u);
}

std::set<std::string> changesOf(const test::TreeSnapshot& before, const test::TreeSnapshot& after) {
    const auto diff = test::diffSnapshots(before, after);
    return {diff.begin(), diff.end()};
}

TEST(PrayInstall, PlacesEveryFileForTheNewSlotsRecordsThemAndFillsTheGrid) {
    Fixture f;
    const auto before = snapshotTree(f.ds.root());
    std::vector<std::string> phases;
    const ProgressCallback progress = [&](const std::string& text, int, int) { phases.push_back(text); };
    const InstallResult r =
        BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, progress, false);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(phases, (std::vector<std::string>{"Parsing PRAY file...", "Installing files...", "Updating slot grid...",
                                                "Complete"}));
    EXPECT_EQ(changesOf(before, snapshotTree(f.ds.root())),
              (std::set<std::string>{"added Genetics/mybreed.gen", "added Genetics/mybreed.gno",
                                     "added Images/a0028.c16", "added Images/a0029.c16", "added Body Data/b0028.att",
                                     "changed Sounds/kettle.wav", "added My Agents/mybreed.agents"}));
    EXPECT_EQ(genesOf(readGenomeFile(f.ds.genetics() / "mybreed.gen").genes),
              (std::vector<Gene>{{0, 40}, {1, 23}, {0, 41}}));
    EXPECT_EQ(test::readBytes(f.ds.images() / "a0028.c16"), "head x");
    EXPECT_EQ(test::readBytes(f.ds.folder("Sounds") / "kettle.wav"), "new sound");
    EXPECT_EQ(blockNames(f.ds.myAgents() / "mybreed.agents")[2], "a0028.c16");

    EXPECT_EQ(r.filesInstalled, 6u);
    EXPECT_EQ(r.genomesInstalled, 1u);
    EXPECT_EQ(r.skippedFiles, std::vector<std::string>{"c00z.c16"});
    EXPECT_EQ(r.warnings, std::vector<std::string>{"1 package file was skipped. Check the package instructions for "
                                                   "manual setup.\n    readme.txt"});
    ASSERT_EQ(r.backups.size(), 1u);
    EXPECT_EQ(test::readBytes(r.backups[0]), "old sound");

    const InstallManifest m = readManifest(f.backup.folder, 0, 40);
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(recordedFiles(m), (std::vector<std::string>{"Genetics/mybreed.gen", "Genetics/mybreed.gno",
                                                          "Images/a0028.c16", "Body Data/b0028.att", "Images/a0029.c16",
                                                          "Sounds/kettle.wav", "My Agents/mybreed.agents"}));
    EXPECT_TRUE(m.files[5].replacedExisting);
    EXPECT_EQ(m.files[5].backupPath, r.backups[0].string());
    EXPECT_EQ(m.slots, (std::set<SlotKey>{{0, 40}, {0, 41}}));

    const auto& primary = f.grid.at(0, 40);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->name, "My Breed");
    EXPECT_TRUE(primary->presentInDS);
    EXPECT_EQ(primary->dsGenome, "mybreed.gen");
    EXPECT_EQ(primary->dsGenomeNotes, "mybreed.gno");
    EXPECT_EQ(primary->agentFiles, (std::vector<AgentFileEntry>{{"mybreed.agents", "My Breed", true, true}}));
    EXPECT_EQ(genesOf(primary->appearanceGenes), (std::vector<Gene>{{0, 40}, {1, 23}, {0, 41}}));
    EXPECT_EQ(primary->linkedSlots, (std::vector<LinkedSlot>{{0, 41, false, false}}));
    EXPECT_TRUE(primary->files.sprites.test(spriteBit(0, 0, 0, 0)));
    EXPECT_TRUE(primary->files.bodyData.test(bodyDataBit(1, 0, 0)));
    const auto& linked = f.grid.at(0, 41);
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->name, "My Breed");
    EXPECT_EQ(linked->dsGenome, "");
    EXPECT_EQ(genesOf(linked->appearanceGenes), (std::vector<Gene>{{0, 41}}));
    EXPECT_TRUE(linked->files.sprites.test(spriteBit(0, 0, 0, 0)));
    EXPECT_FALSE(linked->files.bodyData.any());
    EXPECT_EQ(AppSettings::instance().displayName(0, 40), "My Breed");
}

TEST(PrayInstall, RollsBackAFailureAtEveryCall) {
    expectRollbackAtEveryCall<Fixture>([](Fixture& f) {
        return BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false);
    });
}

TEST(PrayInstall, WithoutMyAgentsInstallsTheBreedFilesAndSaysTheEggIsMissing) {
    Fixture f;
    f.dirs.resourceFiles.clear();
    const InstallResult r =
        BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.warnings.front(),
              "mybreed.agents could not be saved because My Agents is not configured. The breed "
              "was installed without an egg agent.");
    EXPECT_TRUE(f.grid.at(0, 40)->agentFiles.empty());
    EXPECT_FALSE(fs::exists(f.ds.myAgents() / "mybreed.agents"));
}

// A package folder: a loose genome and head, a head for Y in two versions, and an agent that
// carries the body data and a third version of the Y head.
struct FolderFixture : Fixture {
    fs::Path pkg = tmp / "pkg";
    std::vector<VariantGroup> groups;
    FolderFixture() {
        writeBytes(pkg / "mybreed.gen", breedGenome());
        writeBytes(pkg / "a00x.c16", "head x");
        writeBytes(pkg / "Big" / "a00y.c16", "big y");
        writeBytes(pkg / "Small" / "a00y.c16", "small y");
        writeBytes(pkg / "readme.txt", "words");
        writeBytes(pkg / "egg" / "mybreed.agents",
                   PrayBuilder()
                       .block("EGGS", "Folder Breed", TagBlockBuilder().string("Genetics File", "mybreed").str())
                       .block("FILE", "b00x.att", "body x")
                       .block("FILE", "a00y.c16", "agent y")
                       .str());
        groups = analyzeSourceFolder(pkg);
        for (auto& group : groups)
            for (std::size_t i = 0; i < group.variants.size(); ++i)
                if (group.variants[i].locations.front() == "Small") group.selected = i;
    }
};

TEST(FolderInstall, PlacesLooseFilesAndAgentsWithTheChosenVersions) {
    FolderFixture f;
    ASSERT_EQ(f.groups.size(), 1u);
    const auto before = snapshotTree(f.ds.root());
    const InstallResult r = BreedInstaller::installFromDirectory(f.pkg, f.dirs, nullptr, f.backup, f.grid, kMappings,
                                                                 {}, f.groups, "/downloads/pack.zip", false);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(changesOf(before, snapshotTree(f.ds.root())),
              (std::set<std::string>{"added Genetics/mybreed.gen", "added Images/a0028.c16", "added Images/a0029.c16",
                                     "added Body Data/b0028.att", "added My Agents/mybreed.agents"}));
    EXPECT_EQ(test::readBytes(f.ds.images() / "a0029.c16"), "small y");
    // The agent carries the chosen version too.
    const Bytes carried = fileBlock(f.ds.myAgents() / "mybreed.agents", "a0029.c16");
    EXPECT_EQ(std::string(carried.begin(), carried.end()), "small y");
    EXPECT_EQ(genesOf(readGenomeFile(f.ds.genetics() / "mybreed.gen").genes),
              (std::vector<Gene>{{0, 40}, {1, 23}, {0, 41}}));
    EXPECT_EQ(r.filesInstalled, 4u);
    EXPECT_EQ(r.warnings, std::vector<std::string>{"1 package file was skipped. Check the package instructions for "
                                                   "manual setup.\n    readme.txt"});

    const InstallManifest m = readManifest(f.backup.folder, 0, 40);
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.source, "/downloads/pack.zip");
    // Loose files in path order (Small/ before a00x.c16), then the agent's blocks and the agent.
    EXPECT_EQ(recordedFiles(m),
              (std::vector<std::string>{"Images/a0029.c16", "Images/a0028.c16", "Genetics/mybreed.gen",
                                        "Body Data/b0028.att", "My Agents/mybreed.agents"}));
    const auto& primary = f.grid.at(0, 40);
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->name, "Folder Breed");
    EXPECT_EQ(primary->dsGenome, "mybreed.gen");
    EXPECT_EQ(primary->agentFiles, (std::vector<AgentFileEntry>{{"mybreed.agents", "Folder Breed", true, true}}));
    EXPECT_EQ(f.grid.at(0, 41)->name, "Folder Breed");
}

TEST(FolderInstall, RollsBackAFailureAtEveryCall) {
    expectRollbackAtEveryCall<FolderFixture>([](FolderFixture& f) {
        return BreedInstaller::installFromDirectory(f.pkg, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, f.groups,
                                                    {}, false);
    });
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(InstallExceptions, AThrowAtEveryReadEndsInTheRollback) {
    const auto pray = [](Fixture& f) {
        return BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false);
    };
    const auto agentOnly = [](Fixture& f) {
        return BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
    };
    const auto folder = [](FolderFixture& f) {
        return BreedInstaller::installFromDirectory(f.pkg, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, f.groups,
                                                    {}, false);
    };
    expectRollbackAtEveryCall<Fixture>(pray, true);
    expectRollbackAtEveryCall<Fixture>(agentOnly, true);
    expectRollbackAtEveryCall<FolderFixture>(folder, true);
}

// A block that inflates past the cap (from a few KB) makes the agent damaged at every entry point:
// nothing of it is written, and a package made of it alone installs nothing.
TEST(InstallBombs, ABlockPastTheCapIsRefusedLikeADamagedAgent) {
    Fixture f;
    writeBytes(f.agent, test::bombAgent("mybreed.gen", breedGenome(), "a00x.c16", MaxPrayBlockSize + 1));
    const fs::Path pkg = f.tmp / "pkg";
    writeBytes(pkg / "mybreed.agents", test::readBytes(f.agent));
    const std::string damaged = "a00x.c16 is too large to read (65 MiB)";
    struct Case {
        const char* what;
        std::function<InstallResult()> run;
        std::string message;
    } cases[] = {
        {"agent",
         [&] { return BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false); },
         "Failed to parse PRAY file: " + damaged},
        {"agent only",
         [&] { return BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings); },
         "Failed to parse agent file: " + damaged},
        {"folder",
         [&] {
             return BreedInstaller::installFromDirectory(pkg, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, {}, {},
                                                         false);
         },
         "mybreed.agents cannot be read: " + damaged + ". Nothing was installed."},
    };
    for (const Case& c : cases) {
        const auto before = snapshotTree(f.ds.root());
        const InstallResult r = c.run();
        EXPECT_FALSE(r.success) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(r.message, c.message) << c.what;
        }
        EXPECT_EQ(test::diffSnapshots(before, snapshotTree(f.ds.root())), std::vector<std::string>{}) << c.what;
        EXPECT_FALSE(f.grid.at(0, 40).has_value()) << c.what;
    }
}

// A FILE block whose name is no plain file name: the agent-only install refuses it as the full
// install does, and neither writes anything.
TEST(InstallRefusals, AFileBlockNameThatIsNoPlainNameIsRefusedByEveryAgentInstall) {
    for (const char* bad : {"../a00x.c16", "sub/b00x.att", "/tmp/kettle.wav"}) {
        Fixture f;
        writeBytes(f.agent, PrayBuilder()
                                .block("EGGS", "My Breed", TagBlockBuilder().string("Genetics File", "mybreed").str())
                                .block("FILE", "mybreed.gen", breedGenome(), true)
                                .block("FILE", bad, "escape")
                                .str());
        const auto before = snapshotTree(f.ds.root());
        const InstallResult full =
            BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings, {}, false);
        const InstallResult only = BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings);
        EXPECT_FALSE(only.success) << bad;
        EXPECT_EQ(only.message, "1 file could not be installed. Nothing was installed.") << bad;
        EXPECT_EQ(only.failures, (std::vector<FileFailure>{{bad, "My Agents", "invalid filename"}})) << bad;
        EXPECT_EQ(test::diffSnapshots(before, snapshotTree(f.ds.root())), std::vector<std::string>{}) << bad;
        EXPECT_FALSE(full.success) << bad;
        EXPECT_FALSE(f.grid.at(0, 40).has_value()) << bad;
    }
}

}  // namespace
}  // namespace qv

#include "formats/read_limits.h"
#include "install/install_sources.h"
#include "support/memory_bound.h"
#include "zip_builder.h"

namespace qv {
namespace {

// What a clean install writes nothing of: the game tree, the records and the grid as they were.
std::string wroteNothing(const test::TreeSnapshot& before, const Fixture& f, const InstallResult& r,
                         const std::string& message) {
    std::string wrong;
    if (r.success) wrong += "installed; ";
    if (r.message != message) wrong += "message '" + r.message + "'; ";
    for (const std::string& d : test::diffSnapshots(before, snapshotTree(f.ds.root()))) wrong += d + "; ";
    if (fs::exists(f.backup.folder)) wrong += "records folder created; ";
    if (f.grid.at(0, 40)) wrong += "grid changed; ";
    return wrong;
}

// A genome past its cap, or an agent whose genome or egg block is past its kind's cap, refuses the
// whole package before anything is written, by every install route; blocks near the caps of old
// cost the install next to nothing.
TEST(InstallBombs, KeptKindsPastTheirCapsRefuseThePackageBeforeAnythingIsWritten) {
    const std::string genomes = test::nearCapGenomeBlocks("FILE", "g", 4);
    const std::string eggs = test::nearCapEggBlocks(4);
    const std::string egg = TagBlockBuilder().string("Genetics File", "mybreed").str();
    const std::string bigGenome = "dna3" + std::string(MaxGenomeSize, '\0');
    const std::string big = "Big & \xc3\xa9.gen";
    struct Case {
        const char* what;
        int route;  // 0 agent, 1 agent only, 2 folder
        std::string agent;             // the agent installed, or added to the folder as egg/huge.agents
        std::string looseGenome;       // added to the folder as big
        std::string message;
    } cases[] = {
        {"agent of genome blocks", 0, PrayBuilder().raw(genomes).block("EGGS", "E", egg).str(), "",
         "Failed to parse PRAY file: g0.gen is too large to read (64 MiB)"},
        {"agent of egg blocks", 1, PrayBuilder().block("FILE", "mybreed.gen", breedGenome(), true).raw(eggs).str(), "",
         "Failed to parse agent file: Egg 0 is too large to read (64 MiB)"},
        {"folder with an agent of egg blocks", 2, PrayBuilder().raw(eggs).str(), "",
         "huge.agents cannot be read: Egg 0 is too large to read (64 MiB). Nothing was installed."},
        {"folder with an agent of genome blocks", 2, PrayBuilder().raw(genomes).block("EGGS", "E", egg).str(), "",
         "huge.agents cannot be read: g0.gen is too large to read (64 MiB). Nothing was installed."},
        {"folder with a loose genome past its cap", 2, "", bigGenome,
         big + " is too large to read (5 MiB). Nothing was installed."},
    };
    for (const Case& c : cases) {
        FolderFixture f;
        if (c.route == 2) {
            if (!c.agent.empty()) writeBytes(f.pkg / "egg" / "huge.agents", c.agent);
            if (!c.looseGenome.empty()) writeBytes(f.pkg / big, c.looseGenome);
        } else {
            writeBytes(f.agent, c.agent);
        }
        const auto before = snapshotTree(f.ds.root());
        const test::BoundedRun run = test::runWithMemoryBound(std::uint64_t{64} << 20, [&] {
            const InstallResult r =
                c.route == 0 ? BreedInstaller::installFromPray(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings,
                                                               {}, true)
                : c.route == 1
                    ? BreedInstaller::installAgentOnly(f.agent, f.dirs, nullptr, f.backup, f.grid, kMappings)
                    : BreedInstaller::installFromDirectory(f.pkg, f.dirs, nullptr, f.backup, f.grid, kMappings, {},
                                                           f.groups, {}, true);
            return wroteNothing(before, f, r, c.message);
        });
        EXPECT_TRUE(run.passed) << c.what << ": " << run.failure;
    }
}

// A ZIP archive installed through the library: what the preparation lost that an install needs
// refuses it there, not only in the dialog; a damaged file the install does not need does not.
TEST(ZipInstall, TheLibraryRefusesWhatThePreparationLostOfTheBreed) {
    const std::string refused = "Could not extract all required breed files.\n\nExtract the archive manually, then "
                                "choose Install > From Folder.";
    const auto damaged = [](std::vector<test::ZipEntry> entries, const std::string& data) {
        std::string zip = test::buildZip(entries);
        zip[zip.find(data)] ^= 0x20;
        return zip;
    };
    const test::ZipEntry genome{"mybreed.gen", breedGenome()}, head{"a00x.c16", "head x & more"},
        readme{"readme.txt", "words & more words"};
    struct Case {
        const char* what;
        std::string zip;
        std::string message;  // empty: installed
    } cases[] = {
        {"a damaged readme", damaged({readme, genome, head}, readme.data), ""},
        {"a damaged sprite", damaged({genome, head, readme}, head.data), refused},
        {"a genome past its cap", test::buildZip({{"big.gen", "dna3", false, static_cast<std::uint32_t>(MaxGenomeSize + 1)}, genome, head}),
         refused},
    };
    for (const Case& c : cases) {
        Fixture f;
        const fs::Path zip = f.tmp / "downloads" / "pack & more.zip";
        writeBytes(zip, c.zip);
        const PreparedSource prepared = prepareInstallSource(zip);
        ASSERT_TRUE(prepared.ok) << c.what;
        const auto before = snapshotTree(f.ds.root());
        const InstallResult r = BreedInstaller::installFromPrepared(prepared, true, f.dirs, nullptr, f.backup, f.grid,
                                                                    kMappings, {}, {}, zip, false);
        if (c.message.empty()) {
            EXPECT_TRUE(r.success) << c.what << ": " << r.message;
            EXPECT_TRUE(fs::exists(f.ds.images() / "a0028.c16")) << c.what;
        } else {
            EXPECT_EQ(wroteNothing(before, f, r, c.message), "") << c.what;
        }
    }
}

}  // namespace
}  // namespace qv
