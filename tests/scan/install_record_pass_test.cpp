/*
 * Checks how records left by installs are used during a scan. The first test collects the genomes
 * named in manifests into a table and looks up which slot a genome file was installed for. The
 * second writes manifests to disk, applies them to a grid of slots and checks the links, new
 * entries and names this gives. SlotKey pairs put the genus first and the slot second throughout.
 */
#include "scan/install_record_pass.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "base/sha1.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::TempDir;
using test::writeBytes;

// Builds a manifest as if it had been read from disk, with its primary slot set. A test for a
// record without a primary clears hasPrimary afterwards.
InstallManifest record(SlotKey primary, std::vector<InstalledFileRecord> files, std::set<SlotKey> slots = {}) {
    InstallManifest m;
    m.loaded = true;
    m.hasPrimary = true;
    m.primaryGenus = primary.first;
    m.primarySlot = primary.second;
    m.files = std::move(files);
    m.slots = std::move(slots);
    return m;
}

InstalledFileRecord entry(std::string key, std::string name, std::string sha1) {
    InstalledFileRecord f;
    f.folderKey = std::move(key);
    f.name = std::move(name);
    f.sha1 = std::move(sha1);
    return f;
}

// A recorded hash has to match the file's content, and then the record also serves the other game.
// Without a hash the name decides alone, within the same game only; plain.gen does not even exist
// on disk here.
TEST(InstalledGenomes, RecordSlotOfAGenomeComesFromItsNameAndContent) {
    TempDir tmp;
    const fs::Path ds = tmp / "lynx.GEN";
    const fs::Path c3 = tmp / "c3" / "lynx.gen";
    const fs::Path changed = tmp / "changed" / "Lynx.gen";
    writeBytes(ds, "dna3 lynx");
    writeBytes(c3, "dna3 lynx");
    writeBytes(changed, "dna3 changed");
    const std::string hash = toLowerAscii(sha1OfFile(ds));
    // The record gets the hash in upper case, so the lookups below succeed only if its case is
    // ignored.
    const std::string upperHash = toUpperAscii(hash);

    InstalledGenomes table;
    addInstalledGenomes(table, record({0, 26}, {entry("Genetics", "Lynx.gen", upperHash), entry("Images", "x.gen", ""),
                                                entry("Genetics", "lynx.gno", ""), entry("genetics", "odd.gen", "")}));
    addInstalledGenomes(table, record({0, 30}, {entry("C3_Genetics", "Plain.gen", "")}));
    InstallManifest noPrimary = record({0, 40}, {entry("Genetics", "orphan.gen", "")});
    noPrimary.hasPrimary = false;
    addInstalledGenomes(table, noPrimary);
    // The same content under the same name from two slots names no slot.
    addInstalledGenomes(table, record({1, 50}, {entry("Genetics", "twice.gen", hash)}));
    addInstalledGenomes(table, record({1, 51}, {entry("C3_Genetics", "TWICE.gen", hash)}));
    // Lynx, Plain and the two Twice entries. The image, the notes file, the entry with folder key
    // "genetics" and the record without a primary add nothing.
    EXPECT_EQ(table.size(), 4u);

    const std::optional<SlotKey> none;
    struct Case {
        fs::Path genome;
        bool inDS;
        std::optional<SlotKey> slot;
    } cases[] = {
        {ds, true, SlotKey{0, 26}},
        {changed, true, none},                       // content changed since the install
        {c3, false, SlotKey{0, 26}},                 // the other game's record, by content
        {tmp / "plain.gen", false, SlotKey{0, 30}},  // no hash recorded: the name alone, same game only
        {tmp / "plain.gen", true, none},
        {tmp / "orphan.gen", true, none},
        {tmp / "x.gen", true, none},
        {tmp / "odd.gen", true, none},
    };
    for (const auto& c : cases) EXPECT_EQ(installRecordSlotOf(table, c.genome, c.inDS), c.slot) << c.genome;
    // Same bytes as lynx.GEN, so both Twice records match: slots 50 and 51 contradict each other
    // and neither is returned, although one belongs to the same game.
    writeBytes(tmp / "twice.gen", "dna3 lynx");
    EXPECT_EQ(installRecordSlotOf(table, tmp / "twice.gen", true), none);
}

BreedInfo thirdParty(SlotKey at, std::string name = {}) {
    BreedInfo info;
    info.genus = at.first;
    info.slot = at.second;
    info.state = BreedState::ThirdParty;
    info.name = std::move(name);
    return info;
}

// The result points into info.linkedSlots, so it can be used only while info exists and its list
// is unchanged. Null means there is no such link.
const LinkedSlot* linkTo(const BreedInfo& info, SlotKey to) {
    for (const auto& link : info.linkedSlots)
        if (link.genus == to.first && link.slot == to.second) return &link;
    return nullptr;
}

TEST(ApplyInstallRecords, LinksTheSlotsOfOneInstallAndCreatesListedTargets) {
    TempDir tmp;
    const fs::Path root = tmp.path();
    // Norn 26 claims 27 (listed, empty), 28 (by a file only, empty), 29 and 30 (third-party) and 3 (stock).
    ASSERT_TRUE(writeManifest(record({0, 26}, {entry("Images", "a001c.c16", "")}, {{0, 27}, {0, 29}, {0, 30}, {0, 3}}),
                              root, 0, 26));
    ASSERT_TRUE(writeManifest(record({0, 29}, {}), root, 0, 29));
    // A record whose slot is no longer a third-party breed is ignored.
    ASSERT_TRUE(writeManifest(record({1, 60}, {}, {{1, 61}}), root, 1, 60));

    SlotGrid grid;
    grid.set(0, 26, thirdParty({0, 26}, "Lynx"));
    grid.set(0, 29, thirdParty({0, 29}));
    BreedInfo artwork = thirdParty({0, 30});
    // Slot 30 already links to 26 by artwork; the install record has to add its own mark without
    // clearing that one.
    artwork.linkSlot(0, 26, false, true);
    grid.set(0, 30, artwork);
    BreedInfo stock;
    stock.state = BreedState::Official;
    stock.slot = 3;
    grid.set(0, 3, stock);

    applyInstallRecords(grid, root);

    // Slot 27 is created because the record lists it. Slot 28 is known only from a001c.c16, where
    // 1c is 28 in hexadecimal, and that is not enough. Slot 61 stays empty since 60 is not in the
    // grid.
    ASSERT_TRUE(grid.at(0, 27).has_value());
    EXPECT_FALSE(grid.at(0, 28).has_value());
    EXPECT_FALSE(grid.at(1, 61).has_value());
    EXPECT_TRUE(grid.at(0, 3)->linkedSlots.empty());
    EXPECT_EQ(grid.at(0, 27)->state, BreedState::ThirdParty);
    EXPECT_FALSE(grid.at(0, 27)->isPrimarySlot);

    // Every member links to every other, not just to the primary: four slots make twelve links,
    // each checked in its own direction.
    const std::vector<SlotKey> group{{0, 26}, {0, 27}, {0, 29}, {0, 30}};
    for (SlotKey a : group) {
        for (SlotKey b : group) {
            if (a == b) continue;
            const LinkedSlot* link = linkTo(*grid.at(a.first, a.second), b);
            ASSERT_NE(link, nullptr) << int(a.second) << " -> " << int(b.second);
            EXPECT_TRUE(link->byInstallRecord);
            EXPECT_EQ(link->byArtwork, a == SlotKey(0, 30) && b == SlotKey(0, 26));
        }
    }
    // The unnamed slots 27 and 30 take the name of the primary, Norn 26.
    EXPECT_EQ(grid.at(0, 27)->name, "Lynx");
    EXPECT_EQ(grid.at(0, 30)->name, "Lynx");
    EXPECT_EQ(grid.at(0, 29)->name, "");  // has an install record of its own

    SlotGrid untouched;
    untouched.set(0, 26, thirdParty({0, 26}));
    // With an empty root no records are applied and the grid stays as it was.
    applyInstallRecords(untouched, "");
    EXPECT_TRUE(untouched.at(0, 26)->linkedSlots.empty());
}

}  // namespace
}  // namespace qv
