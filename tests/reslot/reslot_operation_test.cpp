#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

#include "formats/pray.h"
#include "records/install_manifest.h"
#include "reslot/breed_reslotter.h"
#include "reslot_fixture.h"
#include "services/settings.h"
#include "support/mount_namespace.h"

namespace qv {
namespace {

using test::BreedSlot;
using test::NewSlot;
using test::OtherSlot;
using test::ReslotWorld;
namespace sfs = std::filesystem;

BreedOperationResult reslot(ReslotWorld& w, const std::vector<GenusSlotMapping>& mappings, bool worlds = true,
                            ProgressCallback progress = {}) {
    return BreedReslotter::reslotBreed(BreedSlot, genus::Norn, mappings, w.dsDirs, &w.c3Dirs, w.backup, w.grid,
                                       progress, worlds);
}

std::vector<AppearanceGene> genesOf(const sfs::path& genome) { return readGenomeFile(genome).genes; }

bool everyGeneAt(const std::vector<AppearanceGene>& genes, std::uint8_t slot) {
    for (const AppearanceGene& g : genes)
        if (g.slot != slot) return false;
    return !genes.empty();
}

TEST(ReslotBreed, MovesEveryFileGenomeAgentExportAndWorld) {
    ReslotWorld w;
    AppSettings::instance().breedNames.clear();
    setBreedName(AppSettings::instance(), genus::Norn, BreedSlot, "My Breed");
    std::vector<std::string> steps;
    BreedOperationResult r =
        reslot(w, w.move(), true, [&](const std::string& text, int, int) { steps.push_back(text); });
    ASSERT_TRUE(r.success) << r.message;

    EXPECT_EQ(steps,
              (std::vector<std::string>{"Creating backup...", "Modifying genome files...", "Renaming breed files...",
                                        "Renaming C3 files...", "Updating agent files...", "Updating saved worlds...",
                                        "Updating slot grid...", "Complete"}));
    EXPECT_EQ(r.genomesModified, 3u);  // both own genomes and the other breed's
    EXPECT_EQ(r.filesMoved, 4u);
    EXPECT_EQ(r.agentFilesUpdated, 1u);
    EXPECT_EQ(r.exportedCreaturesUpdated, 1u);
    EXPECT_EQ(r.worldCreaturesUpdated, 1u);
    for (const char* name : {"a0028.c16", "b0028.c16", "a003c.c16"}) EXPECT_TRUE(sfs::exists(w.ds.images() / name));
    EXPECT_FALSE(sfs::exists(w.ds.images() / "a001e.c16"));
    EXPECT_TRUE(sfs::exists(w.ds.bodyData() / "a0028.att"));
    EXPECT_TRUE(sfs::exists(w.c3.images() / "b4028.c16"));
    EXPECT_TRUE(everyGeneAt(genesOf(w.ds.genetics() / "mybreed.gen"), NewSlot));
    EXPECT_TRUE(everyGeneAt(genesOf(w.c3.genetics() / "mybreed.gen"), NewSlot));
    EXPECT_TRUE(everyGeneAt(genesOf(w.ds.worlds() / "Home" / "Genetics" / "moe.gen"), NewSlot));
    EXPECT_EQ(genesOf(w.ds.genetics() / "other.gen").front().slot, NewSlot);
    EXPECT_TRUE(everyGeneAt(genesOf(w.ds.genetics() / "unrelated.gen"), 60));
    PrayReadResult agent = readPrayFile(w.ds.myAgents() / "mybreed.agents");
    ASSERT_TRUE(agent.ok);
    EXPECT_EQ(blockName(agent.blocks[0]), "a0028.c16");

    EXPECT_FALSE(w.grid.at(genus::Norn, BreedSlot));
    ASSERT_TRUE(w.grid.at(genus::Norn, NewSlot));
    EXPECT_TRUE(everyGeneAt(w.grid.at(genus::Norn, NewSlot)->appearanceGenes, NewSlot));
    EXPECT_EQ(w.grid.at(genus::Norn, OtherSlot)->appearanceGenes.front().slot, NewSlot);
    EXPECT_EQ(AppSettings::instance().displayName(genus::Norn, NewSlot), "My Breed");
    EXPECT_EQ(AppSettings::instance().displayName(genus::Norn, BreedSlot), "");
    // Without a record of its own the breed gets one at its new slot listing its genomes.
    InstallManifest record = readManifest(w.backup.folder, genus::Norn, NewSlot);
    ASSERT_TRUE(record.loaded);
    EXPECT_EQ(record.files.size(), 2u);
    EXPECT_FALSE(r.backups.empty());
    EXPECT_TRUE(sfs::is_empty(w.dir / "tmp"));  // the undo folder went
    AppSettings::instance().breedNames.clear();
}

// One failure at each file-system change in turn, then std::bad_alloc thrown at each read in turn
// (exports and worlds are read after files have changed): a failed reslot leaves both games as
// they were, or names every file it could not put back, and nothing is thrown out of it.
TEST(ReslotBreed, AFailureAtAnyStepLeavesBothGamesAsTheyWere) {
    for (bool throwing : {false, true})
    for (unsigned n = 1;; ++n) {
        ReslotWorld w;
        test::TreeSnapshot before = w.snapshot();
        BreedOperationResult r;
        bool fired = false;
        bool lastCall = false;
        {
            std::optional<fs::ScopedFault> fault;
            if (throwing)
                fault.emplace(fs::ScopedFault::throwNth(fs::Op::Read, n));
            else
                fault.emplace(fs::ScopedFault::failNthMutation(n, std::errc::io_error));
            EXPECT_NO_THROW(r = reslot(w, w.move()));
            fired = fs::FaultInjection::fired();
            lastCall = !throwing && fs::FaultInjection::mutationCalls() == n;
        }
        SCOPED_TRACE(std::string(throwing ? "throw at read " : "failure at change ") + std::to_string(n) + ": " +
                     r.message);
        // Only a failed removal of the undo folder itself, the very last change, may leave it behind.
        EXPECT_TRUE(sfs::is_empty(w.dir / "tmp") || lastCall);
        if (!r.success) {
            EXPECT_FALSE(r.message.empty());
            EXPECT_EQ(test::unexplainedDifferences(before, w.snapshot(), r.failures, r.warnings),
                      std::vector<std::string>{});
            EXPECT_TRUE(w.grid.at(genus::Norn, BreedSlot));
            EXPECT_FALSE(w.grid.at(genus::Norn, NewSlot));
            EXPECT_EQ(r.filesMoved + r.genomesModified + r.agentFilesUpdated, 0u);
        } else {
            // Exports and worlds may keep their old slot with a warning; everything else moved.
            EXPECT_TRUE(sfs::exists(w.ds.images() / "a0028.c16"));
            EXPECT_TRUE(everyGeneAt(genesOf(w.ds.genetics() / "mybreed.gen"), NewSlot));
            if (r.exportedCreaturesUpdated + r.worldCreaturesUpdated < 2) {
                EXPECT_FALSE(r.warnings.empty());
            }
        }
        if (!fired) {
            EXPECT_TRUE(r.success);
            break;
        }
    }
    AppSettings::instance().breedNames.clear();
}

// The contents of every file of a snapshot that lies in none of the given trees or files.
std::vector<std::string> lostContents(const test::TreeSnapshot& before, const std::vector<test::TreeSnapshot>& trees,
                                      const std::vector<fs::Path>& files) {
    std::set<std::string> kept;
    for (const test::TreeSnapshot& tree : trees)
        for (const auto& [path, content] : tree.entries) kept.insert(content);
    for (const fs::Path& file : files)
        if (sfs::is_regular_file(file)) kept.insert("file:" + test::readBytes(file));
    std::vector<std::string> lost;
    for (const auto& [path, content] : before.entries)
        if (content.starts_with("file:") && !kept.count(content)) lost.push_back(path);
    return lost;
}

// The smallest breed whose reslot rewrites one file of every kind the undo puts back: its genome,
// a sprite, an agent that only its install record names, an exported creature and a world genome.
// Backups are off, so the undo copies are the only copies.
struct SmallReslotWorld {
    test::TempDir dir;
    test::ScopedTempFolder temp{dir / "tmp"};
    test::GameTree ds{dir.path(), "Docking Station"};
    GameDirectories dirs = test::gameDirectoriesOf(ds);
    BackupPolicy backup{dir / "records", false};
    SlotGrid grid;

    SmallReslotWorld() {
        sfs::create_directories(dir / "tmp");
        ds.add("Genetics", "mybreed.gen", test::breedGenome(BreedSlot));
        ds.add("Images", "a001e.c16", "head");
        ds.add("My Agents", "extra.agents", test::PrayBuilder().block("FILE", "a001e.c16", "head").str());
        ds.add("My Creatures", "Pet.creature",
               test::PrayBuilder().block("GENE", "pet", test::breedGenome(BreedSlot)).str());
        test::writeBytes(ds.worlds() / "Home" / "Genetics" / "moe.gen", test::breedGenome(BreedSlot));
        InstallManifest record;
        record.loaded = true;
        record.source = "the breed's package";
        record.files.push_back({"My Agents", "extra.agents", "", false, "", "", ""});
        if (!writeManifest(record, backup.folder, genus::Norn, BreedSlot))
            throw std::runtime_error("record not written");
        BreedInfo breed = test::breedFromGenome(BreedSlot, ds.genetics() / "mybreed.gen");
        breed.dsGenome = "mybreed.gen";
        grid.set(genus::Norn, BreedSlot, breed);
    }
    BreedOperationResult reslot(const ProgressCallback& progress = {}) {
        return BreedReslotter::reslotBreed(BreedSlot, genus::Norn, {{genus::Norn, BreedSlot, genus::Norn, NewSlot, {}}},
                                           dirs, nullptr, backup, grid, progress, true);
    }
};

// Every failure that makes the reslot undo itself (an error at a change, or std::bad_alloc thrown
// at a read once files have changed), and then every change after it failing too (the undo's among
// them): each file's bytes stay in the game folder or in a copy the result names, the reslot fails,
// nothing is thrown out of it, and the install record stays as it was.
TEST(ReslotBreed, AFailureDuringTheUndoKeepsEveryOriginal) {
    for (bool throwing : {false, true}) {
        auto arm = [throwing](std::optional<fs::ScopedFault>& fault, unsigned n, unsigned m) {
            if (throwing && m == 0)
                fault.emplace(fs::ScopedFault::throwNth(fs::Op::Read, n));
            else if (throwing)
                fault.emplace(fs::ScopedFault::throwNthThen(fs::Op::Read, n, m, std::errc::io_error));
            else if (m == 0)
                fault.emplace(fs::ScopedFault::failNthMutation(n, std::errc::io_error));
            else
                fault.emplace(fs::ScopedFault::failNthMutationThen(n, m, std::errc::io_error));
        };
        unsigned doubled = 0, inTheUndo = 0;
        for (unsigned n = 1;; ++n) {
            bool failsAlone = false, fired = false;
            {
                SmallReslotWorld w;
                std::optional<fs::ScopedFault> fault;
                arm(fault, n, 0);
                EXPECT_NO_THROW(failsAlone = !w.reslot().success);
                fired = fs::FaultInjection::fired();
            }
            if (!fired) break;
            if (!failsAlone) continue;
            for (unsigned m = 1;; ++m) {
                SmallReslotWorld w;
                test::TreeSnapshot before = test::snapshotTree(w.ds.root());
                const fs::Path recordFile = manifestPath(w.backup.folder, genus::Norn, BreedSlot);
                const std::string recordBefore = test::readBytes(recordFile);
                BreedOperationResult r;
                bool second = false;
                {
                    std::optional<fs::ScopedFault> fault;
                    arm(fault, n, m);
                    EXPECT_NO_THROW(r = w.reslot());
                    second = fs::FaultInjection::secondFired();
                }
                if (!second) break;
                ++doubled;
                if (r.message.find("during the undo") != std::string::npos ||
                    r.message.find("undo could not be finished") != std::string::npos)
                    ++inTheUndo;
                SCOPED_TRACE(std::string(throwing ? "throw at read " : "failure at change ") + std::to_string(n) +
                             " and failure at change " + std::to_string(m) + " after it: " + r.message);
                EXPECT_FALSE(r.success);
                std::vector<fs::Path> named = r.backups;
                // A failure that says where the original is kept names a file that is there.
                for (const FileFailure& f : r.failures) {
                    if (f.message.find("The original is kept at ") == std::string::npos) continue;
                    bool there = false;
                    for (const auto& entry : sfs::recursive_directory_iterator(w.dir.path()))
                        if (entry.is_regular_file() &&
                            f.message.ends_with("The original is kept at " + entry.path().string())) {
                            named.push_back(entry.path());
                            there = true;
                        }
                    EXPECT_TRUE(there) << f.message;
                }
                EXPECT_EQ(lostContents(before, {test::snapshotTree(w.ds.root())}, named), std::vector<std::string>{});
                EXPECT_EQ(test::readBytes(recordFile), recordBefore);
                EXPECT_TRUE(w.grid.at(genus::Norn, BreedSlot));
                // The breed is said to be back only when every file is, the file phase's own undo included.
                if (r.message.find("still in its original slot") != std::string::npos) {
                    EXPECT_EQ(test::diffSnapshots(before, test::snapshotTree(w.ds.root())), std::vector<std::string>{});
                }
                // Backups are off: an original kept only in the undo folder is at risk from a restart.
                if (named.size() > r.backups.size()) {
                    EXPECT_NE(r.message.find("in the system's temporary folder, which a restart may empty"),
                              std::string::npos);
                }
            }
        }
        EXPECT_GT(doubled, 0u) << (throwing ? "thrown reads" : "failed changes");
        EXPECT_GT(inTheUndo, 0u) << (throwing ? "thrown reads" : "failed changes");
    }
}

// The genome phase rewrites the breed's genomes and the other breed's genome one by one; when a
// later rewrite fails and the undo of an earlier one fails too, the headline says that a file is
// not back, and the failures name it.
TEST(ReslotBreed, AGenomeUndoThatFailsIsInTheHeadline) {
    unsigned genomeUndoFailed = 0;
    for (unsigned n = 1;; ++n) {
        bool fired = false;
        for (unsigned m = 1; m <= 3; ++m) {
            ReslotWorld w;
            const test::TreeSnapshot before = w.snapshot();
            BreedOperationResult r;
            bool second = false;
            {
                const auto fault = fs::ScopedFault::failNthMutationThen(n, m, std::errc::io_error);
                EXPECT_NO_THROW(r = reslot(w, w.move()));
                fired = fs::FaultInjection::fired();
                second = fs::FaultInjection::secondFired();
            }
            if (!fired || !second) break;
            SCOPED_TRACE("failure at change " + std::to_string(n) + " and " + std::to_string(m) +
                         " after it: " + r.message);
            const std::vector<std::string> changed = test::diffSnapshots(before, w.snapshot());
            if (r.message.find("still in its original slot") != std::string::npos) {
                EXPECT_EQ(changed, std::vector<std::string>{});
            }
            const bool genomeStep =
                r.message.starts_with("Failed to modify") || r.message.starts_with("Could not update");
            const bool genomeNotBack = std::any_of(r.failures.begin(), r.failures.end(), [](const FileFailure& f) {
                return f.name.ends_with(".gen") && f.message.starts_with("could not be changed back: ");
            });
            if (genomeStep && genomeNotBack) {
                ++genomeUndoFailed;
                EXPECT_FALSE(r.success);
                EXPECT_NE(r.message.find(" Could not restore 1 file during the undo."), std::string::npos);
            }
        }
        if (!fired) break;
    }
    EXPECT_GT(genomeUndoFailed, 0u);
    AppSettings::instance().breedNames.clear();
}

using test::inOwnMountNamespace;
using test::mountReadOnly;

// Whichever change meets a folder that refuses writes names it: the genome, agent and export
// rewrites, and the undo's put-backs into folders that turned read-only after they had changed.
TEST(ReslotBreed, AFolderThatRefusesWritesIsNamedByTheChangeThatMeetsIt) {
    const std::string refused = std::make_error_code(std::errc::read_only_file_system).message();
    auto notWritable = [&](const fs::Path& folder) { return folder.string() + " is not writable: " + refused; };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(text) == 0; });
    };
    auto messages = [](const BreedOperationResult& r) {
        std::vector<std::string> texts{r.message};
        for (const FileFailure& f : r.failures) texts.push_back(f.message);
        texts.insert(texts.end(), r.warnings.begin(), r.warnings.end());
        return texts;
    };
    {
        SmallReslotWorld w;
        int code = inOwnMountNamespace({w.ds.genetics()}, [&] {
            const BreedOperationResult r = w.reslot();
            const std::string expected = "Failed to modify DS genome: Failed to write modified genome file: " +
                                         (w.ds.genetics() / "mybreed.gen").string() + " (" +
                                         notWritable(w.ds.genetics()) + ")";
            if (r.success || r.message != expected) return messages(r);
            return std::vector<std::string>{};
        });
        if (code == test::NoMountNamespace) GTEST_SKIP() << "read-only bind mounts need a mount namespace";
        EXPECT_EQ(code, 0) << "Genetics";
    }
    {
        // The genome and the sprite have changed when the agent is met; then their folders refuse too.
        SmallReslotWorld w;
        int code = inOwnMountNamespace({w.ds.myAgents()}, [&] {
            bool remounted = false;
            const BreedOperationResult r = w.reslot([&](const std::string& text, int, int) {
                if (text == "Updating agent files...")
                    remounted = mountReadOnly(w.ds.genetics()) && mountReadOnly(w.ds.images());
            });
            const std::vector<std::string> texts = messages(r);
            if (!remounted || r.success || r.failures.empty() ||
                r.failures[0].message != "the agent file could not be written (" + notWritable(w.ds.myAgents()) + ")" ||
                !has(texts, "could not be changed back: " + notWritable(w.ds.genetics())) ||
                !has(texts, "could not be moved back: " + notWritable(w.ds.images())))
                return texts;
            return std::vector<std::string>{};
        });
        EXPECT_EQ(code, 0) << "My Agents, then Genetics and Images";
    }
    {
        SmallReslotWorld w;
        const fs::Path exports = w.dirs.exportedCreatures;
        int code = inOwnMountNamespace({exports}, [&] {
            const BreedOperationResult r = w.reslot();
            if (!r.success || !has(r.warnings, "Pet.creature could not be updated (" + notWritable(exports) +
                                                   ") and still uses the old slot."))
                return messages(r);
            return std::vector<std::string>{};
        });
        EXPECT_EQ(code, 0) << "My Creatures";
    }
}

TEST(ReslotBreed, AnAgentOnlyTheInstallRecordNamesIsBackedUp) {
    SmallReslotWorld w;
    w.backup.enabled = true;
    const std::string agent = test::readBytes(w.ds.myAgents() / "extra.agents");
    BreedOperationResult r = w.reslot();
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(r.agentFilesUpdated, 1u);
    auto copy = std::find_if(r.backups.begin(), r.backups.end(), [](const fs::Path& p) {
        return p.filename() == "extra.agents" && p.parent_path().filename() == "My Agents";
    });
    ASSERT_NE(copy, r.backups.end());
    EXPECT_EQ(test::readBytes(*copy), agent);
}

// A linked slot mapped onto itself, with its slot letter in upper case in a file name and in an
// agent's FILE block, while the lower-case name belongs to someone else: nothing of it is touched.
TEST(ReslotBreed, AnEntryThatStaysMovesNothingEvenWithAnUpperCaseSlotLetter) {
    SmallReslotWorld w;
    w.ds.add("Images", "a00X.c16", "linked head");
    w.ds.add("Images", "a00x.c16", "someone else's head");
    w.ds.add("My Agents", "extra.agents",
             test::PrayBuilder().block("FILE", "a001e.c16", "head").block("FILE", "a00X.c16", "linked head").str());
    w.grid.at(genus::Norn, BreedSlot)->linkSlot(genus::Norn, 23, true, false);
    BreedOperationResult r = BreedReslotter::reslotBreed(
        BreedSlot, genus::Norn,
        {{genus::Norn, BreedSlot, genus::Norn, NewSlot, {}}, {genus::Norn, 23, genus::Norn, 23, {}}}, w.dirs, nullptr,
        w.backup, w.grid, {}, false);
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(test::readBytes(w.ds.images() / "a00X.c16"), "linked head");
    EXPECT_EQ(test::readBytes(w.ds.images() / "a00x.c16"), "someone else's head");
    EXPECT_EQ(r.filesMoved, 1u);  // a001e.c16 only
    PrayReadResult agent = readPrayFile(w.ds.myAgents() / "extra.agents");
    ASSERT_TRUE(agent.ok);
    EXPECT_EQ(blockName(agent.blocks[0]), "a0028.c16");
    EXPECT_EQ(blockName(agent.blocks[1]), "a00X.c16");
}

TEST(ReslotBreed, RefusesBeforeAnyChange) {
    struct Case {
        const char* what;
        std::vector<GenusSlotMapping> mappings;
        std::string message;
    };
    const auto map = [](std::uint8_t from, std::uint8_t to) {
        return GenusSlotMapping{genus::Norn, from, genus::Norn, to, std::nullopt};
    };
    const std::vector<Case> cases = {
        {"no mappings", {}, "No slot mappings provided"},
        {"reserved slot", {map(BreedSlot, 255)}, "This package uses reserved slot FF and cannot be installed."},
        {"two targets",
         {map(BreedSlot, 40), map(BreedSlot, 41)},
         "Cannot send Norn 1E (30) to two slots at once (Norn 28 (40) and Norn 29 (41))."},
        {"official target, after a valid one",
         {map(BreedSlot, 40), map(60, 3)},
         "Cannot reslot to an official breed slot: D (3)"},
        {"occupied target", {map(BreedSlot, OtherSlot)}, "Target slot is occupied: 32 (50)"},
        {"another breed's slot",
         {map(BreedSlot, 40), map(OtherSlot, 41)},
         "Cannot move Norn 32 (50). It is referenced by this breed but belongs to another breed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReslotWorld w;
        test::TreeSnapshot before = w.snapshot();
        BreedOperationResult r = reslot(w, c.mappings);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(test::diffSnapshots(before, w.snapshot()), std::vector<std::string>{});
        EXPECT_FALSE(sfs::exists(w.backup.folder / "manifests" / "0-40.manifest"));
    }

    ReslotWorld w;
    BreedOperationResult r = BreedReslotter::reslotBreed(OtherSlot + 1, genus::Norn, w.move(), w.dsDirs, &w.c3Dirs,
                                                         w.backup, w.grid, {}, false);
    EXPECT_EQ(r.message, "Source slot does not contain a third-party breed");

    test::writeBytes(w.dir / "file", "a file where the backup folder should be");
    w.backup.folder = w.dir / "file";
    r = reslot(w, w.move());
    EXPECT_TRUE(r.message.starts_with("Cannot reslot because the install-record folder is not writable ("))
        << r.message;
}

// In either game's My Agents; the failure names the agent's own folder.
TEST(ReslotBreed, AnUnreadableAgentUndoesEverything) {
    for (bool inDS : {true, false}) {
        ReslotWorld w;
        if (inDS) {
            w.ds.add("My Agents", "mybreed.agents", "not an archive");
        } else {
            w.c3.add("My Agents", "mybreed.agents", "not an archive");
            w.grid.at(genus::Norn, BreedSlot)->agentFiles[0].inDS = false;
        }
        test::TreeSnapshot before = w.snapshot();
        BreedOperationResult r = reslot(w, w.move());
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, "1 file could not be moved. The breed is still in its original slot.");
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_EQ(r.failures[0].name, "mybreed.agents");
        EXPECT_EQ(r.failures[0].folder, inDS ? "My Agents" : "C3_My Agents");
        EXPECT_EQ(test::diffSnapshots(before, w.snapshot()), std::vector<std::string>{}) << inDS;
        EXPECT_TRUE(r.movedFiles.empty());
        EXPECT_EQ(r.genomesModified, 0u);
    }
}

TEST(ReslotBreed, PartsWithoutSpritesKeepTheirSlotWithAWarning) {
    ReslotWorld w;
    sfs::remove(w.ds.images() / "b001e.c16");  // only the head has artwork in slot 30 now
    sfs::remove(w.c3.images() / "b401e.c16");
    BreedOperationResult r = reslot(w, w.move(), false);
    ASSERT_TRUE(r.success) << r.message;
    std::vector<AppearanceGene> genes = genesOf(w.ds.genetics() / "mybreed.gen");
    EXPECT_EQ(genes[0].slot, NewSlot);
    EXPECT_EQ(genes[1].slot, BreedSlot);
    ASSERT_FALSE(r.warnings.empty());
    EXPECT_EQ(r.warnings[0],
              "No sprites for Body at Norn 1E (30). Those body parts will continue using their current slots.");
    EXPECT_EQ(r.worldCreaturesUpdated, 0u);  // worlds were not asked for
    EXPECT_EQ(genesOf(w.ds.worlds() / "Home" / "Genetics" / "moe.gen")[0].slot, BreedSlot);
}

TEST(ReslotBreed, SwapsTwoBreedsWithTheirNames) {
    ReslotWorld w;
    AppSettings::instance().breedNames.clear();
    setBreedName(AppSettings::instance(), genus::Norn, BreedSlot, "Mine");
    setBreedName(AppSettings::instance(), genus::Norn, OtherSlot, "Theirs");
    w.ds.add("Images", "a0032.c16", "other head");
    BreedInfo& mine = *w.grid.at(genus::Norn, BreedSlot);
    mine.linkSlot(genus::Norn, OtherSlot, true, false);
    BreedOperationResult r = reslot(w, {{genus::Norn, BreedSlot, genus::Norn, OtherSlot, std::nullopt},
                                        {genus::Norn, OtherSlot, genus::Norn, BreedSlot, std::nullopt}});
    ASSERT_TRUE(r.success) << r.message;
    EXPECT_EQ(test::readBytes(w.ds.images() / "a0032.c16"), "head");
    EXPECT_EQ(test::readBytes(w.ds.images() / "a001e.c16"), "other head");
    EXPECT_EQ(w.grid.at(genus::Norn, OtherSlot)->dsGenome, "mybreed.gen");
    EXPECT_EQ(w.grid.at(genus::Norn, BreedSlot)->dsGenome, "other.gen");
    EXPECT_EQ(AppSettings::instance().displayName(genus::Norn, OtherSlot), "Mine");
    EXPECT_EQ(AppSettings::instance().displayName(genus::Norn, BreedSlot), "Theirs");
    AppSettings::instance().breedNames.clear();
}

// A throw inside the undo of a failed swap stops that undo: the files it put back are not swapped
// a second time, and the headline does not say the breed is back.
TEST(ReslotBreed, AThrowInsideTheUndoIsNotUndoneAgain) {
    ReslotWorld w;
    w.ds.add("Images", "a0032.c16", "other head");
    w.ds.add("My Agents", "mybreed.agents", "not an archive");  // the agent step fails: everything goes back
    BreedInfo& mine = *w.grid.at(genus::Norn, BreedSlot);
    mine.linkSlot(genus::Norn, OtherSlot, true, false);
    BreedOperationResult r;
    {
        const auto fault = fs::ScopedFault::throwAt(fs::Op::Status, w.ds.genetics() / "mybreed.gen.qvn-undo");
        r = reslot(w, {{genus::Norn, BreedSlot, genus::Norn, OtherSlot, std::nullopt},
                       {genus::Norn, OtherSlot, genus::Norn, BreedSlot, std::nullopt}});
        EXPECT_TRUE(fs::FaultInjection::fired());
    }
    EXPECT_FALSE(r.success);
    EXPECT_NE(r.message.find("The undo could not be finished"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find("still in its original slot"), std::string::npos) << r.message;
    EXPECT_EQ(test::readBytes(w.ds.images() / "a001e.c16"), "head");
    EXPECT_EQ(test::readBytes(w.ds.images() / "a0032.c16"), "other head");
    EXPECT_FALSE(r.backups.empty());
}

// A throw between two renames of the file step: the folder's own undo puts its files back before
// the throw goes on, so the game folders are as they were when the headline says so.
TEST(ReslotBreed, AThrowBetweenRenamesLeavesNoFileUnderATemporaryName) {
    for (const fs::Path& file : {fs::Path("a001e.c16"), fs::Path("b001e.c16")}) {
        ReslotWorld w;
        const test::TreeSnapshot before = w.snapshot();
        BreedOperationResult r;
        {
            const auto fault = fs::ScopedFault::throwAt(fs::Op::Rename, w.ds.images() / file);
            r = reslot(w, w.move());
            EXPECT_TRUE(fs::FaultInjection::fired()) << file;
        }
        EXPECT_FALSE(r.success) << file;
        EXPECT_NE(r.message.find("The breed is still in its original slot."), std::string::npos) << r.message;
        EXPECT_EQ(test::diffSnapshots(before, w.snapshot()), std::vector<std::string>{}) << file;
    }
}

}  // namespace
}  // namespace qv
