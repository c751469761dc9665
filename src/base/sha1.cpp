/*
 * Computes SHA-1 over bytes that arrive in pieces of any size. Data flows through update, which
 * compresses whole blocks and keeps a partial one in the context, to sha1FinalHex, which adds the
 * padding and bit length and prints the five state words. The helpers for buffers and files drive
 * that sequence on a fresh context. A context must not be fed again once finished, because its
 * state then includes the padding.
 */
#include "base/sha1.h"

#include <bit>
#include <cstring>
#include <memory>
#include <utility>

namespace qv {
namespace {

inline std::uint32_t loadBigEndian(const unsigned char* p) {
    std::uint32_t v;
    // Copying works at any alignment, which the caller's buffer does not promise. SHA-1 words are
    // big-endian: bytes 01 02 03 04 must give 0x01020304.
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

// One of the 80 steps. The five working variables rotate roles from step to step; instead of
// moving them, each step is called with them in rotated order, so the loop costs no copies.
template <int T>
[[gnu::always_inline]] inline void step(std::uint32_t a, std::uint32_t& b, std::uint32_t c, std::uint32_t d,
                                        std::uint32_t& e, std::uint32_t* w) {
    std::uint32_t wt;
    if constexpr (T < 16) {
        wt = w[T];
    } else {
        // The 80-word schedule lives in a ring of 16. Slot T & 15 still holds word T - 16 until
        // the next line overwrites it; at T = 16 the inputs are w[13], w[8], w[2] and w[0].
        wt = std::rotl(w[(T - 3) & 15] ^ w[(T - 8) & 15] ^ w[(T - 14) & 15] ^ w[T & 15], 1);
        w[T & 15] = wt;
    }
    if constexpr (T < 20) {
        // A bitwise choice: c where b has a 1, d where it has a 0.
        e += ((b & (c ^ d)) ^ d) + 0x5A827999u;
    } else if constexpr (T < 40) {
        e += (b ^ c ^ d) + 0x6ED9EBA1u;
    } else if constexpr (T < 60) {
        // Majority, written as a sum of disjoint terms so the additions can be reordered.
        e += (b & c) + (d & (b ^ c)) + 0x8F1BBCDCu;
    } else {
        e += (b ^ c ^ d) + 0xCA62C1D6u;
    }
    e += std::rotl(a, 5) + wt;
    b = std::rotl(b, 30);
}

// Five rotations bring the variables back to their first roles, so each group can be called with
// the same argument order.
template <int G>
[[gnu::always_inline]] inline void fiveSteps(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                             std::uint32_t& e, std::uint32_t* w) {
    step<G * 5 + 0>(a, b, c, d, e, w);
    step<G * 5 + 1>(e, a, b, c, d, w);
    step<G * 5 + 2>(d, e, a, b, c, w);
    step<G * 5 + 3>(c, d, e, a, b, w);
    step<G * 5 + 4>(b, c, d, e, a, w);
}

// The comma fold runs the groups from left to right, which matters because each step reads what
// earlier ones wrote.
template <int... G>
[[gnu::always_inline]] inline void allSteps(std::integer_sequence<int, G...>, std::uint32_t& a, std::uint32_t& b,
                                            std::uint32_t& c, std::uint32_t& d, std::uint32_t& e, std::uint32_t* w) {
    (fiveSteps<G>(a, b, c, d, e, w), ...);
}

void compressBlocks(std::array<std::uint32_t, 5>& state, const unsigned char* data, std::size_t blocks) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (; blocks > 0; --blocks, data += 64) {
        std::uint32_t w[16];
        for (int i = 0; i < 16; ++i) w[i] = loadBigEndian(data + 4 * i);
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d, e0 = e;
        allSteps(std::make_integer_sequence<int, 16>{}, a, b, c, d, e, w);
        a += a0;
        b += b0;
        c += c0;
        d += d0;
        e += e0;
    }
    state = {a, b, c, d, e};
}

constexpr std::size_t kFileChunk = 65536;

}  // namespace

void Sha1Context::update(const void* data, std::size_t length) {
    // An empty view may carry a null pointer, which must not reach memcpy even for zero bytes.
    if (length == 0) return;
    auto p = static_cast<const unsigned char*>(data);
    totalBits += static_cast<std::uint64_t>(length) * 8;
    if (blockFill > 0) {
        // With 60 bytes held and 10 given, take is 4: the block is compressed and the other 6
        // bytes go on to the code below.
        std::size_t take = std::min<std::size_t>(length, 64 - blockFill);
        std::memcpy(block.data() + blockFill, p, take);
        blockFill += take;
        p += take;
        length -= take;
        if (blockFill < 64) return;
        compressBlocks(state, block.data(), 1);
        blockFill = 0;
    }
    // Whole blocks straight from the caller's buffer, without copying them into the block first.
    compressBlocks(state, p, length / 64);
    p += length / 64 * 64;
    length %= 64;
    std::memcpy(block.data(), p, length);
    blockFill = length;
}

void sha1ProcessBlock(Sha1Context& ctx) { compressBlocks(ctx.state, ctx.block.data(), 1); }

Sha1Hex sha1FinalHex(Sha1Context& ctx) {
    ctx.block[ctx.blockFill++] = 0x80;
    // The bit length needs the last 8 bytes of a block. A 55-byte tail plus the marker fills
    // exactly 56 and fits; a 56-byte tail makes 57, so this block is zero-filled and compressed,
    // and the length goes into another.
    if (ctx.blockFill > 56) {
        std::memset(ctx.block.data() + ctx.blockFill, 0, 64 - ctx.blockFill);
        sha1ProcessBlock(ctx);
        ctx.blockFill = 0;
    }
    std::memset(ctx.block.data() + ctx.blockFill, 0, 56 - ctx.blockFill);
    // The length is stored high byte first: a 3-byte message has 24 bits, so the last byte is
    // 0x18.
    for (int i = 0; i < 8; ++i) ctx.block[56 + i] = static_cast<unsigned char>(ctx.totalBits >> (56 - 8 * i));
    sha1ProcessBlock(ctx);
    ctx.blockFill = 0;

    static constexpr char kDigits[] = "0123456789abcdef";
    Sha1Hex out(40, '0');
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 8; ++j) out[i * 8 + j] = kDigits[(ctx.state[i] >> (28 - 4 * j)) & 0xF];
    }
    return out;
}

Sha1Hex sha1OfBytes(std::string_view bytes) {
    Sha1Context ctx;
    ctx.update(bytes);
    return sha1FinalHex(ctx);
}

Sha1Hex sha1OfFile(const fs::Path& path) {
    fs::InputFile in;
    std::error_code ec;
    if (!in.open(path, ec)) return {};
    auto buffer = std::make_unique<char[]>(kFileChunk);
    Sha1Context ctx;
    for (;;) {
        long n = in.read(buffer.get(), kFileChunk, ec);
        // A read error discards the partial hash. An empty file is different: it reaches
        // sha1FinalHex and gets a real 40-digit hash.
        if (n < 0) return {};
        if (n == 0) break;
        ctx.update(buffer.get(), static_cast<std::size_t>(n));
    }
    return sha1FinalHex(ctx);
}

}  // namespace qv
