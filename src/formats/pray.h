// PRAY archives (agents, exported creatures): read whole, indexed by headers only, read by block
// type, and written back through a temporary ".qvn-part" file and one rename. Readers never throw
// for bad bytes; they report through ok/error/truncated, an empty list or the `complete` flag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/fs.h"
#include "formats/bytes.h"
#include "formats/read_limits.h"

namespace qv {

inline constexpr std::uint64_t PrayHeaderSize = 144;
inline constexpr std::size_t PrayNameSize = 128;
inline constexpr std::uint32_t PrayCompressedFlag = 1;

// Chooses, by type and display name, the blocks whose data a read keeps. The others are still
// checked as thoroughly (so the verdict on the archive is the same) and listed with empty data.
using PrayBlockFilter = std::function<bool(std::string_view type, std::string_view name)>;

struct PrayBlock {
    std::string type;  // cut at the first zero byte
    std::string name;  // all 128 raw bytes, zero padding included; see blockName
    Bytes data;        // uncompressed
    std::uint32_t flags = 0;

    // A "FILE" block whose name ends in "." + extension (ASCII case ignored).
    bool isFileWithExtension(std::string_view extension) const;
};

struct PrayReadResult {
    bool ok = false;
    std::string error;
    bool truncated = false;
    std::vector<std::pair<std::string, std::string>> unreadableBlocks;  // (type, display name)
    std::vector<PrayBlock> blocks;
    bool tooLarge = false;  // a block past its kind's cap, or the archive past its cap: nothing was allocated for it
};

struct PrayBlockHeader {
    std::string type;
    std::string name;  // cut at the first zero byte, as UTF-8
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;
    std::uint32_t flags = 0;
};

PrayReadResult parsePrayArchive(ByteView bytes, const PrayBlockFilter& keep = {});
// Reads block by block: at most one block's stored bytes besides the data kept.
PrayReadResult readPrayFile(const fs::Path& path, const PrayBlockFilter& keep = {});
std::vector<PrayBlockHeader> indexPrayFile(const fs::Path& path, bool* complete = nullptr);
std::vector<PrayBlock> readPrayBlocksOfType(const fs::Path& path, std::string_view type);
// The too-large text a whole read of the archive would give, found from the headers alone; empty
// when no block and not the archive is past its cap (or the file is no readable archive).
std::string prayTooLargeText(const fs::Path& path);
// ec, when given, gets the file system's reason for a failure (none for blocks too large to store).
bool writePrayFile(const fs::Path& path, const std::vector<PrayBlock>& blocks, std::error_code* ec = nullptr);
// One block as writePrayFile stores it: header, then the data, compressed again when flag bit 0 is set.
bool writePrayBlock(fs::ReplacementFile& file, const PrayBlock& block, std::error_code& ec);
std::string describeUnreadableBlocks(const PrayReadResult& result);

// The decompressed bytes, or empty on any failure (ratio, size cap, zlib error, wrong length).
Bytes inflateBlock(const std::uint8_t* stored, std::uint32_t storedSize, std::uint32_t expectedSize);

std::string blockName(const PrayBlock& block);
std::string toUtf8(std::string_view bytes);
std::string encodeLike(std::string_view newName, std::string_view rawName);
std::vector<const PrayBlock*> blocksOfType(const PrayReadResult& result, std::string_view type);

}  // namespace qv
