/*
 * Runs editPrayBlocks over archives that PrayBuilder puts together in a temporary directory. The
 * first test calls it without an output to learn which blocks would change, then again with a
 * replacement file, and compares the committed file byte for byte with a second built archive. The
 * second test goes through archives at which the walk must end or may pass, with no output given,
 * and then makes a write to a real output fail.
 */
#include "formats/pray_block_edit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>

#include "support/pray_builder.h"
#include "support/temp_dir.h"

namespace qv {
namespace {

using test::PrayBuilder;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// A zlib stream at level 1: valid, but not what the writer's level 9 would make of the data.
std::string fastCompress(const std::string& data) {
    // compressBound gives the worst case and compress2 puts the real length in its place, so the
    // string is cut to it afterwards.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                        static_cast<uLong>(data.size()), 1),
              Z_OK);
    out.resize(length);
    return out;
}

// Changes the block's data in place and returns the new text, so an edit can compare it with a
// copy taken before. The bytes are unsigned, which keeps each argument of toupper in its valid
// range.
std::string upperCased(PrayBlock& block) {
    for (auto& b : block.data) b = static_cast<std::uint8_t>(std::toupper(b));
    return std::string(block.data.begin(), block.data.end());
}

TEST(EditPrayBlocks, WritesChangedBlocksAnewAndCopiesEveryOtherAsStored) {
    TempDir dir;
    const std::string art(5000, 'q');
    const std::string fast = fastCompress(art);
    // Were the two streams equal, a FILE block that had been compressed again would look the same
    // as one copied.
    ASSERT_NE(fast, test::zlibCompress(art));
    const std::string source =
        PrayBuilder()
            .block("GENE", "Zo\xeb", "genome one", true)                           // 0: edited
            .header("FILE", "a001e.c16", static_cast<std::uint32_t>(fast.size()), 5000, 1)  // 1: stored as is
            .raw(fast)
            .header(std::string("AB\0x", 4), "junk after the type", 3, 3, 0)            // 2: type field cleaned
            .raw("abc")
            .block("GENE", "plain", "genome two")                                  // 3: edited, uncompressed
            .block("GENE", "left", "GENOME", true)                                 // 4: shown, not changed
            .str();
    writeBytes(dir / "in.creature", source);
    // The result tells whether the data changed. Block 4 is already in capitals, so the edit sees
    // it but answers false.
    const PrayBlockEdit edit = [](PrayBlock& block) {
        const std::string before(block.data.begin(), block.data.end());
        return upperCased(block) != before;
    };
    const PrayBlockSelect genes = [](std::size_t, std::string_view type) { return type == "GENE"; };

    std::error_code ec;
    const PrayBlockEditResult found = editPrayBlocks(dir / "in.creature", genes, edit, nullptr, ec);
    ASSERT_TRUE(found.ok);
    // Indices count all blocks of the archive, not just the selected ones: 0, 3 and 4 are
    // selected, 0 and 3 change.
    EXPECT_EQ(found.changed, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(readBytes(dir / "in.creature"), source);

    fs::ReplacementFile out(dir / "out.creature");
    ASSERT_TRUE(out.open(ec));
    const PrayBlockEditResult written = editPrayBlocks(dir / "in.creature", genes, edit, &out, ec);
    ASSERT_TRUE(written.ok);
    // The commit has to come before the comparison below, which reads the file under its final
    // name.
    ASSERT_TRUE(out.commit(ec));
    EXPECT_EQ(written.changed, found.changed);
    const std::string expected = PrayBuilder()
                                     .block("GENE", "Zo\xeb", "GENOME ONE", true)
                                     .header("FILE", "a001e.c16", static_cast<std::uint32_t>(fast.size()), 5000, 1)
                                     .raw(fast)
                                     .header("AB", "junk after the type", 3, 3, 0)
                                     .raw("abc")
                                     .block("GENE", "plain", "GENOME TWO")
                                     .block("GENE", "left", "GENOME", true)
                                     .str();
    EXPECT_EQ(readBytes(dir / "out.creature"), expected);
}

// Blocks the archive reader refuses end the walk once the edit would have to see them; a block
// nobody selects is only stepped over, so its sizes are not judged.
TEST(EditPrayBlocks, StopsAtWhatCannotBeReadOrWritten) {
    const std::string good = PrayBuilder().block("GENE", "g", "genome").str();
    struct Case {
        const char* what;
        std::string bytes;
        bool selected;
        bool ok;
    };
    // A header takes 144 bytes, so the 100 zero bytes after a good block cannot hold one. Data
    // past the end fails even when not selected: 10 bytes are declared and 5 follow.
    const std::vector<Case> cases = {
        {"not an archive", "YARP", true, false},
        {"header cut short", good + std::string(100, '\0'), false, false},
        {"data past the end", PrayBuilder().header("GENE", "g", 10, 10, 0).raw("12345").str(), false, false},
        {"uncompressed sizes differ", PrayBuilder().header("GENE", "g", 3, 4, 0).raw("abc").str(), true, false},
        {"same, not selected", PrayBuilder().header("GENE", "g", 3, 4, 0).raw("abc").str(), false, true},
        {"does not inflate", PrayBuilder().header("GENE", "g", 3, 20, 1).raw("abc").str(), true, false},
        {"empty archive", "PRAY", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writeBytes(dir / "a.creature", c.bytes);
        std::error_code ec;
        const PrayBlockSelect select = [&c](std::size_t, std::string_view) { return c.selected; };
        const PrayBlockEdit edit = [](PrayBlock&) { return true; };
        EXPECT_EQ(editPrayBlocks(dir / "a.creature", select, edit, nullptr, ec).ok, c.ok);
        EXPECT_EQ(readBytes(dir / "a.creature"), c.bytes);
    }
    TempDir dir;
    writeBytes(dir / "a.creature", good);
    fs::ReplacementFile out(dir / "out.creature");
    std::error_code ec;
    // Opened before the fault is set, so the failure comes from the edit call and not from
    // opening.
    ASSERT_TRUE(out.open(ec));
    {
        const auto fault = fs::ScopedFault::failNth(fs::Op::Write, 2, std::errc::no_space_on_device);
        EXPECT_FALSE(editPrayBlocks(dir / "a.creature", {}, {}, &out, ec).ok);
    }
    EXPECT_EQ(ec, std::errc::no_space_on_device);
}

}  // namespace
}  // namespace qv
