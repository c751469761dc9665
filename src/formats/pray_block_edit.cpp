#include "formats/pray_block_edit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "formats/pray_header.h"

namespace qv {

namespace {

constexpr std::size_t CopyWindow = 65536;

// Copies n bytes from in to out a window at a time, so a large block never sits in memory.
bool copyThrough(fs::InputFile& in, std::uint64_t n, fs::ReplacementFile& out, std::error_code& ec) {
    std::array<std::uint8_t, CopyWindow> window{};
    while (n > 0) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n, window.size()));
        if (!readExact(in, window.data(), chunk) || !out.write(asChars(ByteView(window.data(), chunk)), ec))
            return false;
        n -= chunk;
    }
    return true;
}

}  // namespace

PrayBlockEditResult editPrayBlocks(const fs::Path& path, const PrayBlockSelect& select, const PrayBlockEdit& edit,
                                   fs::ReplacementFile* out, std::error_code& ec) {
    PrayBlockEditResult result;
    fs::InputFile in;
    std::error_code readEc;
    if (!in.open(path, readEc)) return result;
    const std::uint64_t n = in.size();
    std::array<std::uint8_t, PrayHeaderSize> header{};
    if (n < 4 || !readExact(in, header.data(), 4) || std::memcmp(header.data(), "PRAY", 4) != 0) return result;
    if (out && !out->write("PRAY", ec)) return result;
    std::uint64_t p = 4;
    for (std::size_t index = 0; p < n; ++index) {
        if (n - p < PrayHeaderSize || !readExact(in, header.data(), header.size())) return result;
        p += PrayHeaderSize;
        const RawPrayHeader h = decodePrayHeader(header.data());
        const std::uint32_t storedSize = h.storedSize, size = h.size, flags = h.flags;
        const std::string& type = h.type;
        if (storedSize > n - p) return result;
        std::fill(header.begin() + static_cast<std::ptrdiff_t>(type.size()), header.begin() + 4, 0);
        const bool compressed = (flags & PrayCompressedFlag) != 0;
        if (select && select(index, type)) {
            // Its kind's cap, on what it holds inflated as well as stored, as the archive reader checks it.
            const std::uint64_t cap = prayBlockCap(type, h.rawName.substr(0, h.rawName.find('\0')));
            if (storedSize > cap || size > cap || (!compressed && storedSize != size)) return result;
            // The data lies inside the file and within the block cap, so the buffer is bounded.
            Bytes stored(storedSize);
            if (!readExact(in, stored.data(), stored.size())) return result;
            PrayBlock block;
            block.type = type;
            block.name = h.rawName;
            block.flags = flags;
            if (!compressed) {
                block.data = std::move(stored);
            } else if (size != 0) {
                block.data = inflateBlock(stored.data(), storedSize, size);
                if (block.data.empty()) return result;
            }
            const bool changed = edit(block);
            if (changed) result.changed.push_back(index);
            if (out) {
                // An unchanged uncompressed block is written from its data, which are its stored bytes.
                const bool written = changed || !compressed
                                         ? writePrayBlock(*out, block, ec)
                                         : out->write(asChars(header), ec) && out->write(asChars(stored), ec);
                if (!written) return result;
            }
        } else if (out) {
            if (!out->write(asChars(header), ec) || !copyThrough(in, storedSize, *out, ec)) return result;
        } else if (!in.seek(p + storedSize, readEc)) {
            return result;
        }
        p += storedSize;
    }
    result.ok = true;
    return result;
}

}  // namespace qv
