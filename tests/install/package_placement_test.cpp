/*
 * Runs placePackageFiles on PRAY blocks built in memory and checks where each one ends up. A
 * written file is recorded in the collector, and most others go to a list that says why they were
 * left out. The Placement fixture owns the folders, lists and writer that a call needs. The last
 * two tests use a writer of their own, tied to an InstallResult, and pass both on to
 * commitOrRollBackInstall to check that a failed install restores the folders.
 */
#include "install/package_placement.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../records/rollback_support.h"
#include "install/install_commit.h"
#include "support/genome_builder.h"
#include "support/pray_builder.h"
#include "support/snapshot.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::genomeWithGenes;
using test::readBytes;
using test::TempDir;
using test::writeBytes;
namespace stdfs = std::filesystem;

PrayBlock fileBlock(const std::string& name, const std::string& data, const std::string& type = "FILE") {
    return {type, name, Bytes(data.begin(), data.end()), 0};
}

// The mapping moves Norn slot 5 to slot 7. Slots are letters in breed file names, counted from a =
// 0, so a00f becomes a00h, while a00j (slot 9) has no mapping. failures must stay declared ahead
// of writer, since members are initialised in that order and writer is built from it.
struct Placement {
    TempDir tmp;
    GameDirectories ds;
    std::vector<FileFailure> failures;
    InstallWriter writer{{}, failures};
    InstalledFiles collector;
    std::vector<std::string> skipped, unreadable, reservedFF, noDestination;
    FileRenameTable plan;
    VariantSelection choices;
    std::vector<GenusSlotMapping> mappings = {{genus::Norn, 5, genus::Norn, 7, std::nullopt}};
    // The folders are only named here, not created. Catalogue and backgrounds stay unset, which
    // leaves a .catalogue file without a destination.
    Placement() {
        ds.genetics = tmp / "Genetics";
        ds.images = tmp / "Images";
        ds.bodyData = tmp / "Body Data";
        ds.overlayData = tmp / "Overlay Data";
        ds.exportedCreatures = tmp / "My Creatures";
        ds.sounds = tmp / "Sounds";
    }
    // Returns the number of files written. Repeated calls on one fixture would add to the same
    // collector and lists, so the tests call it once for each.
    std::uint64_t place(const std::vector<PrayBlock>& blocks, bool creatures = true) {
        return placePackageFiles(blocks, mappings, ds, collector, skipped, unreadable, reservedFF, noDestination, plan,
                                 writer, creatures, choices, {});
    }
};

TEST(PlacePackageFiles, SortsEveryBlockIntoItsFolderOrItsList) {
    Placement p;
    // The keys are in lower case while the block is X.GEN, so the lookup has to ignore case. y.gen
    // has no entry and keeps its name.
    p.plan.renames = {{"x.gen", "n7.x.gen"}, {"x.gno", "n7.x.gno"}};
    // This choice keeps chosen.wav out: it is not written, not counted and put in no list.
    p.choices.locationsByName["chosen.wav"] = {"elsewhere"};
    const std::string creature = test::PrayBuilder().block("GENE", "pet", genomeWithGenes({{1, 5, 0}})).str();
    const std::vector<PrayBlock> blocks = {
        fileBlock("y.gno", "early notes"),
        fileBlock("X.GEN", genomeWithGenes({{0, 5, 0}, {1, 9, 0}}, 0)),
        fileBlock("x.gno", "notes"),
        fileBlock("y.gen", genomeWithGenes({{0, 5, 0}}, 1)),
        fileBlock("a00f.c16", "sprite"),
        fileBlock("over_a00f.c16", "overlay"),
        fileBlock("a00f.att", "att"),
        fileBlock("a00j.c16", "other slot"),
        fileBlock("a00ff.c16", "reserved"),
        fileBlock("bad.gen", "not a genome"),
        fileBlock(".gen", "too short to be a genome"),
        fileBlock("readme.txt", "text"),
        fileBlock("ding.wav", "sound"),
        fileBlock("chosen.wav", "another version"),
        fileBlock("x.catalogue", "no catalogue folder"),
        fileBlock("pet.creature", creature),
        fileBlock("broken.exp", "PRAY broken"),
        fileBlock("agent", "not a file block", "AGNT"),
    };
    // Of 18 blocks, 9 are written and 7 are listed: 1 skipped, 1 reserved, 2 unreadable and 3
    // without a destination. The other 2, chosen.wav and the AGNT block, leave no trace.
    EXPECT_EQ(p.place(blocks), 9u);

    EXPECT_TRUE(p.failures.empty());
    // The entries follow block order and carry the new names, each with the key of its folder
    // instead of a path.
    EXPECT_EQ(p.collector.files, (std::vector<InstalledFileName>{{"y.gno", "Genetics"},
                                                                 {"n7.x.gen", "Genetics"},
                                                                 {"n7.x.gno", "Genetics"},
                                                                 {"y.gen", "Genetics"},
                                                                 {"a00h.c16", "Images"},
                                                                 {"over_a00h.c16", "Overlay Data"},
                                                                 {"a00h.att", "Body Data"},
                                                                 {"ding.wav", "Sounds"},
                                                                 {"pet.creature", "My Creatures"}}));
    EXPECT_EQ(p.collector.genomeNames, (std::vector<std::string>{"n7.x.gen", "y.gen"}));
    // The empty string holds the place of y.gen, so that a note has the same index as its genome.
    EXPECT_EQ(p.collector.genomeNoteNames, (std::vector<std::string>{"n7.x.gno", ""}));  // y.gno came before its genome
    EXPECT_EQ(p.collector.genomePaths[0], p.ds.genetics / "n7.x.gen");
    EXPECT_EQ(p.collector.spriteNames, std::vector<std::string>{"a00h.c16"});
    EXPECT_EQ(p.collector.overlayNames, std::vector<std::string>{"over_a00h.c16"});
    EXPECT_EQ(p.collector.attNames, std::vector<std::string>{"a00h.att"});
    EXPECT_EQ(p.collector.creatureNames, std::vector<std::string>{"pet.creature"});
    EXPECT_EQ(p.skipped, std::vector<std::string>{"a00j.c16"});
    EXPECT_EQ(p.reservedFF, std::vector<std::string>{"a00ff.c16"});
    EXPECT_EQ(p.unreadable, (std::vector<std::string>{"bad.gen", "broken.exp"}));
    EXPECT_EQ(p.noDestination, (std::vector<std::string>{".gen", "readme.txt", "x.catalogue"}));

    // Genes are rewritten for the new slot; the two genomes name different genera.
    ASSERT_EQ(p.collector.genes.size(), 3u);
    // Slot 5 is mapped to 7, while slot 9 has no mapping and stays. The three genes come from
    // X.GEN (two) and y.gen (one); the gene inside the pet is not collected.
    EXPECT_EQ(p.collector.genes[0].slot, 7);
    EXPECT_EQ(p.collector.genes[1].slot, 9);
    // X.GEN states genus 0 and y.gen genus 1, which sets mixedGenera while genus still reads Norn.
    EXPECT_TRUE(p.collector.genusKnown);
    EXPECT_TRUE(p.collector.mixedGenera);
    EXPECT_EQ(p.collector.genus, genus::Norn);
    // Reading the files back shows that the bytes on disk were rewritten, not just the collected
    // genes. The creature is itself a PRAY file, and the genome in its GENE block must move to
    // slot 7 too.
    const GenomeInfo written = readGenomeFile(p.ds.genetics / "n7.x.gen");
    ASSERT_TRUE(written.ok);
    EXPECT_EQ(written.genes[0].slot, 7);
    const PrayReadResult pet = readPrayFile(p.ds.exportedCreatures / "pet.creature");
    ASSERT_TRUE(pet.ok);
    EXPECT_EQ(parseGenome(pet.blocks.at(0).data).genes.at(0).slot, 7);
    EXPECT_FALSE(stdfs::exists(p.ds.sounds / "chosen.wav"));
}

TEST(PlacePackageFiles, FolderKeysAndSkippedKindsFollowTheGameFolders) {
    Placement p;
    p.ds.overlayData = p.ds.images;  // one folder for both: the earlier key wins
    p.ds.exportedCreatures.clear();
    p.ds.genetics.clear();
    // The block arrives as over_a00f.c16 and is renamed to over_a00h.c16, which matches this file
    // except for case. The write must go to the existing spelling, or a case-sensitive file system
    // would end up with two files.
    writeBytes(p.ds.images / "OVER_A00H.C16", "old");
    const std::string creature = test::PrayBuilder().block("GENE", "pet", genomeWithGenes({})).str();
    const std::vector<PrayBlock> blocks = {fileBlock("over_a00f.c16", "overlay"),
                                           fileBlock("a.gen", genomeWithGenes({{0, 5, 0}})),
                                           fileBlock("pet.creature", creature)};
    EXPECT_EQ(p.place(blocks), 1u);
    EXPECT_EQ(p.collector.files, (std::vector<InstalledFileName>{{"OVER_A00H.C16", "Images"}}));
    EXPECT_EQ(readBytes(p.ds.images / "OVER_A00H.C16"), "overlay");
    EXPECT_EQ(p.collector.genes.size(), 1u);  // read even when the genome has nowhere to go
    // A genome or creature whose folder is unset is dropped without an entry in any list, unlike
    // the .catalogue file in the test above, which goes to noDestination.
    EXPECT_TRUE(p.unreadable.empty() && p.noDestination.empty() && p.skipped.empty());

    Placement q;
    EXPECT_EQ(q.place({fileBlock("pet.creature", creature)}, false), 0u);
    EXPECT_TRUE(q.unreadable.empty() && q.collector.files.empty());
    // With creatures turned off, not even their folder is made.
    EXPECT_FALSE(stdfs::exists(q.ds.exportedCreatures));
}

TEST(PlacePackageFiles, AnUnsafeNameFailsTheFileAndTheInstallRollsBack) {
    Placement p;
    // This is where ../victim.wav would lead from the Sounds folder, so the snapshot shows whether
    // it was touched.
    writeBytes(p.tmp / "victim.wav", "keep");
    const auto before = test::snapshotTree(p.tmp.path());
    InstallResult result;
    // The writer reports into result.failures, so the commit below sees the failure that placement
    // met.
    InstallWriter writer({}, result.failures);
    result.filesInstalled =
        placePackageFiles({fileBlock("ok.wav", "x"), fileBlock("../victim.wav", "evil")}, p.mappings, p.ds, p.collector,
                          p.skipped, p.unreadable, p.reservedFF, p.noDestination, p.plan, writer, true, p.choices, {});
    EXPECT_EQ(result.failures, (std::vector<FileFailure>{{"../victim.wav", "Sounds", "invalid filename"}}));
    // One bad name undoes the whole install, including ok.wav, which was acceptable by itself.
    EXPECT_FALSE(commitOrRollBackInstall(result, writer, "p.agents", BackupPolicy{}, "/p.agents", p.mappings));
    auto after = test::snapshotTree(p.tmp.path());
    after.entries.erase("Sounds");  // the folder made for the files stays
    EXPECT_EQ(after, before);
}

// A failure at every mutating call of a placement and its commit: the install stands, or the game
// folders are back as they were, with every difference named.
TEST(PlacePackageFiles, AFailureAtAnyCallEndsInTheOldFoldersOrAStandingInstall) {
    const std::string creature = test::PrayBuilder().block("GENE", "pet", genomeWithGenes({{1, 5, 0}})).str();
    // Run n makes the nth mutating call fail. The loop ends with the first run in which the fault
    // never fires, because by then every such call has failed once.
    for (unsigned n = 1;; ++n) {
        Placement p;
        stdfs::create_directories(p.tmp / "systemp");
        test::ScopedTempFolder systemTemp(p.tmp / "systemp");
        // The older pet differs from the package's file in case, and both older files must be
        // replaced, so the run also covers backing up and restoring.
        writeBytes(p.ds.exportedCreatures / "Pet.creature", "an older pet");
        writeBytes(p.ds.genetics / "a.gen", "an older genome");
        // The snapshots come after the older files are written and before the fault is armed, so
        // they show the state a rollback must return to.
        const auto before = test::snapshotTree(p.tmp / "My Creatures");
        const auto geneticsBefore = test::snapshotTree(p.ds.genetics);
        InstallResult result;
        bool committed = false;
        bool fired = false;
        {
            // The inner scope ends the writer before the temporary folder is checked for
            // leftovers. The fault is declared after the writer and so is destroyed first, which
            // means the writer's own cleanup runs without it.
            InstallWriter writer({}, result.failures);
            const auto fault = fs::ScopedFault::failNthMutation(n, std::errc::io_error);
            result.filesInstalled = placePackageFiles(
                {fileBlock("a.gen", genomeWithGenes({{0, 5, 0}})), fileBlock("pet.creature", creature)}, p.mappings,
                p.ds, p.collector, p.skipped, p.unreadable, p.reservedFF, p.noDestination, p.plan, writer, true,
                p.choices, {});
            committed = commitOrRollBackInstall(result, writer, "p.agents", BackupPolicy{}, "/p.agents", p.mappings);
            // Read while the fault is still in scope, as the result is needed after it ends.
            fired = fs::FaultInjection::fired();
        }
        EXPECT_TRUE(stdfs::is_empty(p.tmp / "systemp")) << n;
        if (committed) {
            EXPECT_TRUE(readPrayFile(p.ds.exportedCreatures / "Pet.creature").ok) << n;
        } else {
            // A rollback may itself be hit by the fault, so a difference is accepted if the
            // failures name it.
            EXPECT_TRUE(
                test::unexplainedDifferences(before, test::snapshotTree(p.tmp / "My Creatures"), result.failures)
                    .empty())
                << n;
            EXPECT_TRUE(test::unexplainedDifferences(geneticsBefore, test::snapshotTree(p.ds.genetics), result.failures)
                            .empty())
                << n;
        }
        // An install may also be committed although the fault fired, so only a run without a fault
        // is required to commit.
        if (!fired) {
            EXPECT_TRUE(committed);
            break;
        }
    }
}

}  // namespace
}  // namespace qv
