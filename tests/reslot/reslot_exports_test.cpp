/*
 * Tests how exported creature files are updated when breeds change slots. The function under test
 * rewrites an export block by block, so the expected bytes come from a second route that reads the
 * whole file, remaps it in memory and writes it out. One test compares the two routes for several
 * mappings, and the other makes one file-system call after another fail. Each round works in a
 * fresh folder that also holds a file of the user's, which must stay untouched.
 */
#include <gtest/gtest.h>

#include "formats/archive_remap.h"
#include "formats/breed_file_name.h"
#include "formats/pray.h"
#include "reslot/reslot_exports.h"
#include "reslot_fixture.h"
#include "support/snapshot.h"

namespace qv {
namespace {

using test::readBytes;
using test::TempDir;
using test::writeBytes;

GenusSlotMapping norn(std::uint8_t from, std::uint8_t to) {
    return GenusSlotMapping{genus::Norn, from, genus::Norn, to, std::nullopt};
}

// A name with a space, an ampersand and a two-byte UTF-8 letter, so the path handling is tested
// along with the content.
const char* const ExportName = "Zo\xc3\xab & Co.creature";

// An export of several blocks: two genomes (one Latin-1 and one UTF-8 name), a gallery tag for
// slot 30, an uncompressed tag block, artwork, an empty compressed block and an unknown type.
std::string severalBlockExport() {
    // The single byte eb is not valid UTF-8 here, so the block name must be carried through as raw
    // bytes.
    const std::string latin1Name = "Zo\xeb.1.gen";
    // The slots appear in two forms: the genomes hold the numbers 30 and 60, the gallery tags hold
    // them in hexadecimal as 1e and 3c. Mixing compressed and plain blocks makes the rewrite
    // handle both kinds.
    return test::PrayBuilder()
        .block("GENE", latin1Name, test::breedGenome(30), true)
        .block("GENE", "Zo\xc3\xab.2.gen", test::breedGenome(60), true)
        .block("DSEX", "Zo\xc3\xab.dsex", test::TagBlockBuilder().string("Head Gallery", "a001e").str(), true)
        .block("EXPC", "expc", test::TagBlockBuilder().integer("Age", 3).string("Head Gallery", "a003c").str())
        .block("FILE", "a001e.c16", std::string(3000, 'x'), true)
        .block("GLST", "empty", "", true)
        .block("PHOT", "photo", "raw picture bytes")
        .str();
}

// What reading the whole export, remapping it in memory and writing it whole makes of it.
std::string wholeFileRewrite(const std::string& bytes, const std::vector<GenusSlotMapping>& moving,
                             const fs::Path& scratch) {
    // An unreadable block here would make the reference itself incomplete, so that is checked
    // before its bytes are used.
    PrayReadResult read = parsePrayArchive(asBytes(bytes));
    EXPECT_TRUE(read.ok && read.unreadableBlocks.empty());
    remapCreatureArchive(read.blocks, moving);
    EXPECT_TRUE(writePrayFile(scratch, read.blocks));
    return readBytes(scratch);
}

TEST(UpdateExportedCreatures, RewritesBlockByBlockToTheBytesOfAWholeFileRewrite) {
    struct Case {
        const char* what;
        std::vector<GenusSlotMapping> mappings;
        bool changes;
    };
    // The swap would go wrong if the mappings were applied one after the other: 30 would become 60
    // and then 30 again.
    const std::vector<Case> cases = {
        {"first genome and the gallery tag", {norn(30, 40)}, true},
        {"second genome only", {norn(60, 61)}, true},
        {"a swap touching both genomes", {norn(30, 60), norn(60, 30)}, true},
        {"no slot of the export", {norn(90, 91)}, false},
    };
    const std::string original = severalBlockExport();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::ScopedTempFolder temp(dir.path());
        const fs::Path folder = dir / "My Creatures";
        writeBytes(folder / ExportName, original);
        writeBytes(folder / "notes & mine.txt", "the user's own file");
        // The reference is written beside the export folder, not into it, so the update does not
        // come across it.
        const std::string expected = wholeFileRewrite(original, c.mappings, dir / "expected.creature");
        // Declared after the temporary folders, so it is destroyed before them.
        UndoFolder undo;
        std::vector<fs::Path> backups, updated;
        std::vector<std::string> warnings;
        const std::uint64_t count =
            updateExportedCreatures(folder, c.mappings, dir / "backup", "My Creatures", backups, updated, undo, warnings);
        EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings.front());
        EXPECT_EQ(count, c.changes ? 1u : 0u);
        // When no slot matches, the export must keep its original bytes; the reference is not used
        // for that case.
        EXPECT_EQ(readBytes(folder / ExportName), c.changes ? expected : original);
        EXPECT_EQ(backups.size(), c.changes ? 1u : 0u);
        if (c.changes) {
            // The backup has to hold the bytes from before the update.
            EXPECT_EQ(readBytes(backups.front()), original);
        }
        EXPECT_EQ(readBytes(folder / "notes & mine.txt"), "the user's own file");
    }
}

// A failure at any file-system call, reading or writing, leaves the export as it was (and says
// so) or updated whole; no temporary name is left behind.
TEST(UpdateExportedCreatures, AFailureAnywhereLeavesTheOriginalOrTheWholeUpdate) {
    const std::string original = severalBlockExport();
    const std::vector<GenusSlotMapping> mappings{norn(30, 40)};
    TempDir scratch;
    const std::string expected = wholeFileRewrite(original, mappings, scratch / "expected.creature");
    struct Fault {
        const char* what;
        bool mutation;
        fs::Op op;
    };
    // For "a change" the op is not used: the flag selects failNthMutation, which counts changing
    // calls of every kind.
    for (const Fault& f : {Fault{"a change", true, fs::Op::Write}, Fault{"a read", false, fs::Op::Read},
                           Fault{"an open", false, fs::Op::Open}}) {
        // There is no upper limit because the number of calls is not known beforehand. The loop
        // goes on to the next call until a round finishes without the fault firing.
        for (unsigned n = 1;; ++n) {
            SCOPED_TRACE(std::string(f.what) + " #" + std::to_string(n));
            TempDir dir;
            test::ScopedTempFolder temp(dir.path());
            const fs::Path folder = dir / "My Creatures";
            writeBytes(folder / ExportName, original);
            writeBytes(folder / "notes & mine.txt", "the user's own file");
            UndoFolder undo;
            std::vector<fs::Path> backups, updated;
            std::vector<std::string> warnings;
            std::uint64_t count = 0;
            bool fired = false;
            {
                // The optional lets either kind of fault be armed in the same scope, which ends
                // before the checks read the disk.
                std::optional<fs::ScopedFault> fault;
                if (f.mutation)
                    fault.emplace(fs::ScopedFault::failNthMutation(n, std::errc::io_error));
                else
                    fault.emplace(fs::ScopedFault::failNth(f.op, n, std::errc::io_error));
                count = updateExportedCreatures(folder, mappings, dir / "backup", "My Creatures", backups, updated,
                                                undo, warnings);
                // Asked while the fault is still armed, since this answer decides whether the loop
                // goes on.
                fired = fs::FaultInjection::fired();
            }
            const std::string now = readBytes(folder / ExportName);
            // The count decides which outcome is required, not whether the fault fired: an update
            // that counts must be complete and without warnings, and one that does not must leave
            // the old bytes and exactly one warning.
            if (count == 1) {
                EXPECT_EQ(now, expected);
                EXPECT_TRUE(warnings.empty());
            } else {
                EXPECT_EQ(now, original);
                EXPECT_EQ(warnings.size(), 1u);
            }
            const test::TreeSnapshot after = test::snapshotTree(folder);
            EXPECT_EQ(after.entries.size(), 2u);  // the export and the user's file, nothing else
            EXPECT_EQ(readBytes(folder / "notes & mine.txt"), "the user's own file");
            if (!fired) {
                // The round without a fault must succeed; otherwise an update that failed every
                // time would pass this test.
                EXPECT_EQ(count, 1u);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace qv
