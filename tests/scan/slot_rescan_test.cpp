/*
 * Puts small genome, sprite, body data and overlay files into two temporary game trees, runs
 * BreedScanner::rescanSlotFiles on one slot and checks the BreedInfo it fills. The record passed
 * in is both input and output: values already in it influence where a found genome goes. An
 * install manifest in a records folder can also change which files count for the slot, so two
 * tests write one before scanning.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "records/install_manifest.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::GameTree;
using test::genomeWithGenes;
using test::TempDir;

InstalledFileRecord recordedFile(std::string folderKey, std::string name, std::string sha1 = {}) {
    InstalledFileRecord file;
    file.folderKey = std::move(folderKey);
    file.name = std::move(name);
    file.sha1 = std::move(sha1);
    return file;
}

// The suffix keeps same-named genomes of the two games apart, and sorting makes the check
// independent of scan order.
std::vector<std::string> sortedNames(std::vector<GenomeFileEntry> entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.fileName + (e.inDS ? " ds" : " c3"));
    std::sort(names.begin(), names.end());
    return names;
}

class SlotRescanTest : public ::testing::Test {
protected:
    SlotRescanTest() {
        // Norn Q (16) is the target; Norn R (17) has artwork of its own.
        const std::string own = genomeWithGenes({{0, 16, 0}, {1, 16, 0}});
        // Both genes of own.gen name slot 16, while other.gen and pick.gen have one gene for 16
        // and three for 17. Without an install record, only own.gen is taken as a genome of slot
        // 16.
        ds.add("Genetics", "own.gen", own);
        c3.add("Genetics", "own.gen", own);
        ds.add("Genetics", "other.gen", genomeWithGenes({{0, 16, 0}, {0, 17, 0}, {1, 17, 0}, {2, 17, 0}}));
        ds.add("Genetics", "pick.gen", genomeWithGenes({{3, 16, 0}, {0, 17, 0}, {1, 17, 0}, {2, 17, 0}}));
        ds.addBreedFiles({"a04Q.c16", "a44q.c16", "z04q.s16", "A04q.c16", "a04r.c16", "b04r.c16", "c04r.c16",
                          "a04q.att", "a44q.att", "b04q.att"});
        ds.add("Images", "over_a04q.c16");
        ds.add("Overlay Data", "over_b04q.c16");
        // The same overlay as in the other tree but in capitals; the scan must list it once, in
        // the Docking Station spelling.
        c3.add("Overlay Data", "OVER_B04Q.C16");
        c3.addBreedFiles({"c04q.c16"});
    }

    // Declared before the two trees because their initialisers use its path; members are destroyed
    // in reverse order, so it also outlives them.
    TempDir tmp;
    GameTree ds{tmp.path(), "Docking Station"};
    GameTree c3{tmp.path(), "Creatures 3"};
};

TEST_F(SlotRescanTest, FillsAnEmptyRecordFromBothGamesAndOnlyAdds) {
    const GameDirectories dsDirs = gameDirectoriesOf(ds), c3Dirs = gameDirectoriesOf(c3);
    BreedInfo info;
    info.genus = genus::Norn;
    info.slot = 16;
    info.state = BreedState::ThirdParty;
    info.agentFiles = {{"Lynx.agents", "Lynx", true, true}};

    BreedScanner::rescanSlotFiles(genus::Norn, 16, dsDirs, &c3Dirs, info, {});
    const BreedInfo once = info;
    // Scanning into the filled record again must add nothing: names, genes and bits stay as after
    // the first pass.
    BreedScanner::rescanSlotFiles(genus::Norn, 16, dsDirs, &c3Dirs, info, {});

    // The cast gives both pointers one type, which the braced list needs for deduction.
    for (const BreedInfo* r : {&once, static_cast<const BreedInfo*>(&info)}) {
        EXPECT_EQ(r->dsGenome, "own.gen");
        EXPECT_EQ(r->c3Genome, "own.gen");
        EXPECT_TRUE(r->presentInDS && r->presentInC3);
        EXPECT_EQ(r->appearanceGenes.size(), 2u);  // from the DS copy only
        EXPECT_TRUE(r->extraGenomes.empty());
        EXPECT_TRUE(r->files.sprites.test(spriteBit(0, 4, 0, 0)));   // a04Q.c16, renamed by the index
        EXPECT_TRUE(r->files.sprites.test(spriteBit(0, 4, 1, 0)));   // female
        EXPECT_TRUE(r->files.sprites.test(spriteBit(25, 4, 0, 1)));  // z, .s16
        EXPECT_TRUE(r->files.sprites.test(spriteBit(2, 4, 0, 0)));   // from the C3 Images folder
        EXPECT_EQ(r->files.sprites.count(), 4u);
        // a04Q.c16 and A04q.c16 differ only in case and mean the same sprite, so one sets the bit
        // and the name of the other is kept here.
        EXPECT_EQ(r->files.otherSpriteNames, (std::vector<std::string>{"A04q.c16"}));
        EXPECT_EQ(r->files.overlayNames, (std::vector<std::string>{"over_a04q.c16", "over_b04q.c16"}));
        EXPECT_EQ(r->files.bodyData.count(), 3u);
        EXPECT_EQ(r->agentFiles.size(), 1u);
    }
    EXPECT_EQ(once.appearanceGenes, info.appearanceGenes);
}

TEST_F(SlotRescanTest, OtherGenomesOfTheSlotBecomeExtrasAndRecordsChooseTheSlot) {
    const fs::Path records = tmp / "records";
    InstallManifest manifest;
    manifest.loaded = true;
    manifest.hasPrimary = true;
    manifest.primaryGenus = genus::Norn;
    manifest.primarySlot = 16;
    manifest.slots = {{genus::Norn, 16}};
    manifest.files = {recordedFile("Genetics", "pick.gen")};
    ASSERT_TRUE(writeManifest(manifest, records, genus::Norn, 16));

    BreedInfo info;
    // The occupied field is kept, so own.gen is listed as an extra and not as the main genome.
    // pick.gen joins it through the manifest entry, and other.gen, with neither claim, stays out.
    info.dsGenome = "prior.gen";
    BreedScanner::rescanSlotFiles(genus::Norn, 16, gameDirectoriesOf(ds), nullptr, info, records);
    EXPECT_EQ(info.dsGenome, "prior.gen");
    EXPECT_EQ(sortedNames(info.extraGenomes), (std::vector<std::string>{"own.gen ds", "pick.gen ds"}));
    EXPECT_TRUE(info.appearanceGenes.empty());
    EXPECT_EQ(info.c3Genome, "");
    EXPECT_FALSE(info.files.sprites.test(spriteBit(2, 4, 0, 0)));  // C3 folders not read
}

TEST_F(SlotRescanTest, StockOverlayNamesNeedAnInstallRecord) {
    ds.add("Overlay Data", "over_a00a.c16");
    ds.add("Images", "over_b00a.c16");
    BreedInfo plain;
    BreedScanner::rescanSlotFiles(genus::Norn, 0, gameDirectoriesOf(ds), nullptr, plain, {});
    EXPECT_EQ(plain.files.overlayNames, (std::vector<std::string>{"over_b00a.c16"}));

    const fs::Path records = tmp / "records";
    InstallManifest manifest;
    manifest.loaded = true;
    manifest.hasPrimary = true;
    manifest.slots = {{genus::Norn, 0}};
    manifest.files = {recordedFile("Overlay Data", "over_a00a.c16")};
    ASSERT_TRUE(writeManifest(manifest, records, genus::Norn, 0));
    BreedInfo recorded;
    BreedScanner::rescanSlotFiles(genus::Norn, 0, gameDirectoriesOf(ds), nullptr, recorded, records);
    // The order matters in this comparison: the name from Images stands ahead of the one from
    // Overlay Data.
    EXPECT_EQ(recorded.files.overlayNames, (std::vector<std::string>{"over_b00a.c16", "over_a00a.c16"}));
}

}  // namespace
}  // namespace qv
