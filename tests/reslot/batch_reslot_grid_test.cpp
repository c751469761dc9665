// A batch of reslots leaves the slot grid as a fresh scan of the moved files would show it.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/breed_file_name.h"
#include "plan/batch_reslot_plan.h"
#include "reslot/breed_reslotter.h"
#include "scan/breed_scanner.h"
#include "support/game_tree.h"
#include "support/genome_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

// What the grid shows of one cell, as text for readable differences.
std::string cellText(const SlotGrid::Cell& cell) {
    // An empty cell still gets a text, so a cell filled in one grid and empty in the other shows
    // up as a difference.
    if (!cell) return "-";
    std::ostringstream out;
    out << "state " << static_cast<int>(cell->state) << " primary " << cell->isPrimarySlot << " genome '"
        << cell->dsGenome << "' genes";
    // Genes are printed in stored order, so a different order counts as a difference. The casts
    // make byte-sized numbers print as digits instead of characters.
    for (const AppearanceGene& g : cell->appearanceGenes)
        out << " " << static_cast<int>(g.region) << "@" << static_cast<int>(g.genus) << "/" << static_cast<int>(g.slot);
    // The set sorts the links and drops duplicates, so two cells differ only if they link to
    // different slots, not because links were added in another order.
    std::set<SlotKey> links;
    for (const LinkedSlot& link : cell->linkedSlots) links.insert({link.genus, link.slot});
    out << " links";
    for (const SlotKey& key : links) out << " " << static_cast<int>(key.first) << "/" << static_cast<int>(key.second);
    return out.str();
}

// Two breeds whose genomes both draw their legs from Norn 65 (101), which has no genome of its own.
TEST(BatchReslotGrid, TwoBreedsSharingALinkedSlotLeaveTheGridAFreshScanGives) {
    test::TempDir tmp;
    test::GameTree ds{tmp.path()};
    const GameDirectories dirs = test::gameDirectoriesOf(ds);
    const BackupPolicy backup{tmp / "backups", true};
    for (const auto& [name, own] : {std::pair{"alpha", std::uint8_t{100}}, std::pair{"beta", std::uint8_t{110}}}) {
        // Head and body point at the breed's own slot and the legs at 101, so alpha (100) and beta
        // (110) both link to the same third slot.
        ds.add("Genetics", std::string(name) + ".gen",
               test::genomeWithGenes({{region::Head, own, 0}, {region::Body, own, 0}, {region::Legs, 101, 0}}));
        for (char part : {'a', 'b'}) ds.add("Images", composeBreedFileName(part, genus::Norn, 0, own, "c16"));
    }
    // The legs' sprite is the only file for slot 101, and it is what gives that slot a cell in the
    // scan.
    ds.add("Images", composeBreedFileName('c', genus::Norn, 0, 101, "c16"));

    ScanResult scanned = BreedScanner::scan(dirs, nullptr, {}, backup.folder);
    ASSERT_TRUE(scanned.ok) << scanned.error;
    SlotGrid grid;
    grid.replaceWith(std::move(scanned.grid));
    ASSERT_TRUE(grid.at(genus::Norn, 101));
    // Without this link the comparison at the end would pass without testing the shared slot.
    ASSERT_NE(cellText(grid.at(genus::Norn, 110)).find("links 0/101"), std::string::npos)
        << "the fixture must link both breeds to Norn 65: " << cellText(grid.at(genus::Norn, 110));

    // The whole batch is planned from the grid as it stands before the first move.
    const BatchReslotPlan plan = planBatchReslot(grid, genus::Norn, {100, 110}, genus::Geat, &dirs, nullptr, {});
    ASSERT_TRUE(plan.ok) << plan.message;
    for (const BatchReslotEntry& entry : plan.entries) {
        // The same grid goes through each call, so beta's reslot starts from what alpha's left
        // behind, including the state of the slot they share.
        const BreedOperationResult r = BreedReslotter::reslotBreed(entry.breedSlot, genus::Norn, entry.mappings, dirs,
                                                                   nullptr, backup, grid, {}, false);
        ASSERT_TRUE(r.success) << r.message;
    }

    // Read from disk after the moves, this scan is the reference that the step-by-step updates of
    // the grid have to match.
    ScanResult fresh = BreedScanner::scan(dirs, nullptr, {}, backup.folder);
    ASSERT_TRUE(fresh.ok) << fresh.error;
    // The entire grid is compared, not just the slots that moved, so a stale link left in a
    // neighbouring cell is caught too.
    for (Genus g = 0; g < genus::Count; ++g)
        for (int s = 0; s < 255; ++s)
            EXPECT_EQ(cellText(grid.at(g, static_cast<std::uint8_t>(s))),
                      cellText(fresh.grid.at(g, static_cast<std::uint8_t>(s))))
                << "genus " << static_cast<int>(g) << " slot " << s;
}

}  // namespace
}  // namespace qv
