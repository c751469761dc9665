/*
 * Checks how parsed genomes, folder indexes and install records become slots in a SlotGrid. Most
 * tests hand-build GenomeParseTask values and run them through Scan::place, which places the stock
 * breeds, then the genomes, then groups the slots of breeds that span several, and last builds the
 * lookup by file name. The steps share one grid and one GenomePlacementState, so their order
 * matters. Install records go into that same state and must be read before placing, because they
 * can change which slot a genome takes as its own.
 */
#include "scan/placement.h"

#include <gtest/gtest.h>

#include "formats/stock_breeds.h"
#include "base/sha1.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

AppearanceGene gene(Genus genus, std::uint8_t slot, BodyRegion region = region::Head) {
    AppearanceGene g;
    g.genus = genus;
    g.slot = slot;
    g.region = region;
    return g;
}

// Builds the task a successful parse would give, without a genome file. Reserved slots are left
// out of referencedPairs, and one gene outside the stock slots is enough to set
// referencesCustomSlot.
GenomeParseTask parsed(const fs::Path& file, std::vector<AppearanceGene> genes, bool inDS = true,
                       std::string notes = {}) {
    GenomeParseTask t;
    t.file = file;
    t.inDS = inDS;
    t.ok = true;
    t.genes = std::move(genes);
    t.notesName = std::move(notes);
    for (const auto& g : t.genes) {
        if (g.slot == ReservedSlot) continue;
        // The pair is slot first, then genus, the reverse of SlotKey. Both halves are small
        // integers, so a swap would compile.
        t.referencedPairs.insert({g.slot, g.genus});
        if (!isStockBreedSlot(g.genus, g.slot)) t.referencesCustomSlot = true;
    }
    return t;
}

// One scan's working data, fresh for each test. A test can fill primary and secondary, or read
// install records into state, before it calls place.
struct Scan {
    SlotGrid grid;
    std::vector<std::string> warnings;
    DirectoryIndex primary, secondary;
    GenomePlacementState state;

    void place(const std::vector<GenomeParseTask>& results) {
        placeStockSlots(grid, primary, secondary);
        placeGenomes(results, grid, warnings, primary, secondary, state);
        groupGenomeSlots(grid, state);
        buildGenomeNameLookup(state);
    }
    const BreedInfo& at(Genus g, std::uint8_t s) {
        EXPECT_TRUE(grid.at(g, s).has_value()) << int(g) << "/" << int(s);
        return *grid.at(g, s);
    }
};

TEST(StockSlots, EveryStockBreedGetsItsRecordAndFiles) {
    Scan scan;
    BreedFileSet bruin;
    bruin.sprites.set(spriteBit(0, 0, 0, 0));
    scan.primary.records[slotKey(0, 0)] = bruin;
    // r is not one of the body-part letters a to q, so this file is listed with the slot but does
    // not make the breed count as present in the second game.
    BreedFileSet tailOnly;
    tailOnly.otherSpriteNames = {"r00b.c16"};
    scan.secondary.records[slotKey(0, 1)] = tailOnly;
    placeStockSlots(scan.grid, scan.primary, scan.secondary);

    for (Genus g = 0; g < genus::Count; ++g)
        for (const auto& [slot, name] : stockBreedTable(g)) {
            ASSERT_TRUE(scan.grid.at(g, slot).has_value());
            EXPECT_EQ(scan.grid.at(g, slot)->state, BreedState::Official);
            EXPECT_EQ(scan.grid.at(g, slot)->name, name);
        }
    // Slot 6 is not a stock Norn slot, so this step must leave it without a record.
    EXPECT_FALSE(scan.grid.at(0, 6).has_value());
    EXPECT_EQ(scan.at(0, 0).files, bruin);
    EXPECT_TRUE(scan.at(0, 0).presentInDS);
    EXPECT_FALSE(scan.at(0, 0).presentInC3);
    EXPECT_EQ(scan.at(0, 1).files.otherSpriteNames, std::vector<std::string>{"r00b.c16"});
    EXPECT_FALSE(scan.at(0, 1).presentInC3);  // no body-part file a-q
}

TEST(GenomePlacement, StockOnlyGenomesFillStockSlotsWithoutCreatingSlots) {
    Scan scan;
    // The first DS genome for a slot becomes its dsGenome and a later one, copy.gen, goes to
    // extraGenomes. The C3 genome has a field of its own, so it is no extra although it names the
    // same slot.
    scan.place({parsed("/g/bruin.gen", {gene(0, 0), gene(0, 1)}), parsed("/g/copy.gen", {gene(0, 0)}),
                parsed("/c3/bruin.gen", {gene(0, 0)}, false, "bruin.gno")});
    EXPECT_EQ(scan.at(0, 0).dsGenome, "bruin.gen");
    EXPECT_EQ(scan.at(0, 0).c3Genome, "bruin.gen");
    EXPECT_EQ(scan.at(0, 0).c3GenomeNotes, "bruin.gno");
    EXPECT_TRUE(scan.at(0, 0).presentInC3);
    EXPECT_EQ(scan.at(0, 1).dsGenome, "bruin.gen");
    ASSERT_EQ(scan.at(0, 0).extraGenomes.size(), 1u);
    EXPECT_EQ(scan.at(0, 0).extraGenomes[0].fileName, "copy.gen");
    EXPECT_FALSE(scan.at(0, 0).isPrimarySlot);
    EXPECT_EQ(scan.state.genomeEntries.size(), 3u);
    // Both games have a bruin.gen, so the name leads to two entries, 0 and 2, in the order of the
    // results.
    EXPECT_EQ(scan.state.genomeEntriesByName["bruin.gen"], (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(scan.grid.referencedSlots, (SlotSet{{0, 0}, {0, 1}}));
}

TEST(GenomePlacement, CustomGenomesGetOwnSlotsAndFailuresBecomeWarnings) {
    Scan scan;
    GenomeParseTask broken;
    broken.file = "/g/broken.gen";
    broken.error = "File too small to be a valid genome";
    // Two genes use reserved slot 255, yet the genome gives one warning. The genes for slot 26 are
    // still placed, and no record is made for 255.
    scan.place({broken, parsed("/g/Lynx.gen", {gene(0, 26), gene(0, 26, region::Body), gene(0, 255), gene(0, 255)}),
                parsed("/g/Other.gen", {gene(0, 26)}), parsed("/c3/Lynx.gen", {gene(0, 26)}, false),
                parsed("/g/Lynx2.gen", {gene(0, 26, region::Tail)})});
    ASSERT_EQ(scan.warnings.size(), 2u);
    EXPECT_EQ(scan.warnings[0], "Failed to parse genome: /g/broken.gen (File too small to be a valid genome)");
    EXPECT_EQ(scan.warnings[1],
              "Lynx.gen references reserved slot FF. Creatures reads those references as slot 00. Reslotting "
              "skips them.");
    const BreedInfo& lynx = scan.at(0, 26);
    EXPECT_EQ(lynx.state, BreedState::ThirdParty);
    EXPECT_EQ(lynx.dsGenome, "Lynx.gen");
    EXPECT_EQ(lynx.c3Genome, "Lynx.gen");
    ASSERT_EQ(lynx.extraGenomes.size(), 2u);
    EXPECT_EQ(lynx.extraGenomes[0].fileName, "Other.gen");
    EXPECT_EQ(lynx.extraGenomes[1].fileName, "Lynx2.gen");
    EXPECT_TRUE(lynx.isPrimarySlot);
    // Later genomes of the same own slot overwrite the genes.
    EXPECT_EQ(lynx.appearanceGenes, (std::vector<AppearanceGene>{gene(0, 26, region::Tail)}));
    // Stock slots have records too, but only slots that a placed genome names are listed here; the
    // broken genome and slot 255 add none.
    EXPECT_EQ(scan.grid.referencedSlots, (SlotSet{{0, 26}}));
    EXPECT_FALSE(scan.grid.at(0, 255).has_value());
    // Each genome here uses one real slot, so there is nothing to group.
    EXPECT_TRUE(scan.state.slotGroups.empty());
}

TEST(GenomeGrouping, MultiSlotBreedsAreGroupedUnlessASlotIsAnotherBreedsOwn) {
    Scan scan;
    // Norn 40 spans 41 and 42; 42 is also the own slot of a genome of its own.
    scan.place({parsed("/g/big.gen", {gene(0, 40), gene(0, 40), gene(0, 41), gene(0, 42)}),
                parsed("/g/small.gen", {gene(0, 42)}),
                parsed("/g/alone.gen", {gene(1, 50), gene(1, 50), gene(0, 42)})});
    // alone.gen also names Norn 42, but that slot belongs to small.gen. This leaves alone.gen with
    // no other slot, so it forms no group and big.gen's is the only one.
    ASSERT_EQ(scan.state.slotGroups.size(), 1u);
    EXPECT_EQ(scan.state.slotGroups[0].primarySlot, SlotKey(0, 40));
    EXPECT_EQ(scan.state.slotGroups[0].otherSlots, (std::vector<SlotKey>{{0, 41}}));

    const BreedInfo& big = scan.at(0, 40);
    const BreedInfo& part = scan.at(0, 41);
    EXPECT_TRUE(big.isPrimarySlot);
    // The own slot keeps all four of big.gen's genes, including the one for slot 42, while the
    // linked slot 41 gets just the gene that names it.
    EXPECT_EQ(big.appearanceGenes.size(), 4u);
    EXPECT_EQ(big.linkedSlots, (std::vector<LinkedSlot>{{0, 41, false, false}}));
    // Links go both ways, so slot 41 leads back to 40.
    EXPECT_EQ(part.linkedSlots, (std::vector<LinkedSlot>{{0, 40, false, false}}));
    EXPECT_FALSE(part.isPrimarySlot);
    // A linked slot does not repeat the genome's file name; the name is found through the link to
    // the own slot.
    EXPECT_EQ(part.dsGenome, "");
    EXPECT_EQ(part.appearanceGenes, (std::vector<AppearanceGene>{gene(0, 41)}));

    EXPECT_EQ(scan.at(0, 42).dsGenome, "small.gen");
    EXPECT_TRUE(scan.at(0, 42).linkedSlots.empty());
    EXPECT_TRUE(scan.at(1, 50).isPrimarySlot);
    EXPECT_TRUE(scan.at(1, 50).linkedSlots.empty());
    EXPECT_EQ(scan.state.genomeEntries[2].chosenSlot, SlotKey(1, 50));
}

TEST(GenomeGrouping, InstallRecordsChooseTheOwnSlotAndSeparateSources) {
    TempDir tmp;
    const fs::Path root = tmp / "records";
    const fs::Path genome = tmp / "Genetics" / "lynx.gen";
    // Two of the four genes name slot 60. Without a record the genome would be expected to take
    // 60, as elsewhere.gen takes 71 below.
    writeBytes(genome, test::genomeWithGenes({{0, 60, 0}, {0, 60, 0}, {1, 61, 0}, {2, 62, 0}}));
    // Writes an install record for one slot, keyed by genus and then slot. ASSERT_TRUE leaves only
    // the lambda, so after a failed write the test is marked failed but goes on.
    auto store = [&](SlotKey at, std::string source, std::vector<InstalledFileRecord> files) {
        InstallManifest m;
        m.source = std::move(source);
        m.hasPrimary = true;
        m.primaryGenus = at.first;
        m.primarySlot = at.second;
        m.files = std::move(files);
        ASSERT_TRUE(writeManifest(m, root, at.first, at.second));
    };
    InstalledFileRecord written;
    written.folderKey = "Genetics";
    // The case differs from lynx.gen on disk, and the record must still be matched to that file.
    // The hash is taken from the file, so the file has to be written first.
    written.name = "Lynx.gen";
    written.sha1 = sha1OfFile(genome);
    store({0, 61}, "/pkg/lynx", {written});
    store({0, 62}, "/pkg/other", {});
    // A record naming a slot the genes do not name leaves the choice to the genes.
    written.name = "elsewhere.gen";
    written.sha1.clear();
    store({0, 70}, "/pkg/lynx", {written});

    Scan scan;
    // Has to come before place, which picks own slots and compares sources using this state.
    readInstallRecordsForScan(root, scan.state);
    EXPECT_EQ(scan.state.installSourceBySlot.at({0, 61}), "/pkg/lynx");
    scan.place({runGenomeParseTask({genome, true}),
                parsed(tmp / "Genetics" / "elsewhere.gen", {gene(0, 71), gene(0, 71), gene(0, 72)})});

    // The record at 61 wins over the two genes for slot 60. Slot 60 has no record of its own and
    // is linked to 61 as part of the breed.
    EXPECT_EQ(scan.state.genomeEntries[0].chosenSlot, SlotKey(0, 61));
    EXPECT_EQ(scan.at(0, 61).dsGenome, "lynx.gen");
    EXPECT_TRUE(scan.at(0, 61).isPrimarySlot);
    EXPECT_EQ(scan.at(0, 61).linkedSlots, (std::vector<LinkedSlot>{{0, 60, false, false}}));
    EXPECT_EQ(scan.at(0, 60).dsGenome, "");
    EXPECT_TRUE(scan.at(0, 62).linkedSlots.empty());  // installed from another source
    EXPECT_EQ(scan.state.genomeEntries[1].chosenSlot, SlotKey(0, 71));
}

}  // namespace
}  // namespace qv
