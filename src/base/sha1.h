// SHA-1 of byte buffers and files, used to recognise file contents (never for security).
// A hash is 40 lower-case hex digits; the empty text stands for a missing hash, which is what
// sha1OfFile answers for a file that cannot be opened or read. Nothing here throws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fs.h"

namespace qv {

// 40 lower-case hexadecimal digits, or empty for "no hash".
using Sha1Hex = std::string;

// The running state of one hash.
struct Sha1Context {
    std::array<std::uint32_t, 5> state{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<unsigned char, 64> block{};
    std::uint64_t blockFill = 0;  // 0-63 between calls
    std::uint64_t totalBits = 0;

    void update(const void* data, std::size_t length);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
};

// The compression function on the context's full 64-byte block.
void sha1ProcessBlock(Sha1Context& ctx);
// Pads, finishes and formats the hash; the context is used up.
Sha1Hex sha1FinalHex(Sha1Context& ctx);

// One update over the whole buffer, then the final hash.
Sha1Hex sha1OfBytes(std::string_view bytes);
// The hash of a file's bytes, or empty when it cannot be opened or a read fails.
Sha1Hex sha1OfFile(const fs::Path& path);

}  // namespace qv
