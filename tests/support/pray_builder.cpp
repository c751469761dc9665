/*
 * Produces archive bytes in memory, in two ways. Ordinary blocks go through the builders, which
 * append to strings and return themselves for chaining. Huge blocks are deflated chunk by chunk
 * from one reused buffer, so their unpacked bytes never exist in memory as a whole. These streams
 * stay in static maps behind mutexes for the life of the process, and the bomb and near-cap
 * functions pair them with explicitly written headers instead of letting the builder compress.
 */
#include "support/pray_builder.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace qv::test {

// Shifting makes the byte order the same on any host: 0x01020304 becomes 04 03 02 01.
std::string u32le(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

std::string zlibCompress(std::string_view data) {
    // compress2 reads length as the room available and overwrites it with the bytes written, so it
    // starts at zlib's worst case and the string is cut to it afterwards.
    uLongf length = compressBound(static_cast<uLong>(data.size()));
    std::string out(length, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2 failed");
    out.resize(length);
    return out;
}

namespace {

// Deflates what zs holds as input, appending the output to out; with Z_FINISH, to the stream's end.
void deflateAll(z_stream& zs, int flush, std::string& out) {
    char buf[1 << 16];
    int r = Z_OK;
    // A full buffer may mean that more output is waiting, so deflate is called again; room left
    // over means the input is used up. With Z_FINISH the loop goes on until zlib reports the
    // stream's end.
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        r = deflate(&zs, flush);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (zs.avail_out == 0 || (flush == Z_FINISH && r != Z_STREAM_END));
}

}  // namespace

std::string zlibOfZeros(std::uint64_t size) {
    // Tests and benchmarks ask for the same few sizes again and again.
    static std::mutex mutex;
    static std::map<std::uint64_t, std::string> made;
    // Held while compressing too, so a second caller with the same size waits and then finds the
    // entry instead of making it again.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto it = made.find(size); it != made.end()) return it->second;
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    static const std::string zeros(1 << 20, '\0');
    std::string out;
    // The exit test sits at the bottom so that size 0 still makes one pass with Z_FINISH and
    // yields a complete, empty stream. For 1.5 MiB the first pass feeds 1 MiB with Z_NO_FLUSH, the
    // second feeds 512 KiB and finishes.
    for (std::uint64_t left = size;;) {
        const std::uint64_t chunk = std::min<std::uint64_t>(left, zeros.size());
        left -= chunk;
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        zs.avail_in = static_cast<uInt>(chunk);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        deflateAll(zs, flush, out);
        if (left == 0) break;
    }
    deflateEnd(&zs);
    made.emplace(size, out);
    return out;
}

// Uses header and raw for the sprite, since block would need the unpacked data in memory: the
// header declares bombSize while only the small stream is stored.
std::string bombAgent(std::string_view genomeName, std::string_view genome, std::string_view spriteName,
                      std::uint64_t bombSize) {
    const std::string bomb = zlibOfZeros(bombSize);
    // Only the last extension is dropped: "puma.gen" gives "puma", and a name without a dot stays
    // whole because rfind then returns npos.
    std::string stem(genomeName.substr(0, genomeName.rfind('.')));
    return PrayBuilder()
        .block("FILE", genomeName, genome, true)
        .header("FILE", spriteName, static_cast<std::uint32_t>(bomb.size()), static_cast<std::uint32_t>(bombSize),
                1)
        .raw(bomb)
        .block("EGGS", "Egg", TagBlockBuilder().string("Genetics File", stem).str())
        .str();
}

// size counts the bytes of head as well and must not be smaller than head; unit must not be empty,
// or the chunk below would never fill.
std::string zlibOfRepeated(std::string_view head, std::string_view unit, std::uint64_t size) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, std::uint64_t>, std::string> made;
    std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_tuple(std::string(head), std::string(unit), size);
    if (auto it = made.find(key); it != made.end()) return it->second;
    std::string chunk;
    while (chunk.size() < (1u << 20)) chunk += unit;
    // With a 15-byte unit, 1048576 / 15 gives 69905 units, so the chunk shrinks to 1048575 bytes.
    chunk.resize((1u << 20) / unit.size() * unit.size());  // whole units, so chunks join seamlessly
    z_stream zs{};
    if (deflateInit(&zs, 9) != Z_OK) throw std::runtime_error("deflateInit failed");
    std::string out;
    std::string first = std::string(head);
    // The head is fed alone on the first pass; clearing it afterwards switches the later passes to
    // the chunk.
    for (std::uint64_t left = size; ;) {
        std::string_view piece;
        if (!first.empty()) {
            piece = first;
        } else {
            piece = std::string_view(chunk).substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size())));
        }
        left -= piece.size();
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        zs.avail_in = static_cast<uInt>(piece.size());
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        deflateAll(zs, flush, out);
        first.clear();
        if (left == 0) break;
    }
    deflateEnd(&zs);
    made.emplace(key, out);
    return out;
}

// The gene's literals contain zero bytes, so their lengths are passed explicitly; a plain C string
// would end at the first zero. The parts add up to 6 + 6 + 3 = 15 bytes, with 0x28 as slot 40. The
// stream is made once and shared by all the blocks, which differ only in name.
std::string nearCapGenomeBlocks(std::string_view type, std::string_view stem, int count) {
    // One appearance gene: "gene", type 2, subtype 2, six header bytes, region, slot 40, species.
    static const std::string gene = std::string("gene\x02\x02", 6) + std::string(6, '\0') + std::string("\x00\x28\x00", 3);
    const std::string stored = zlibOfRepeated("dna3", gene, NearOldBlockCap);
    std::string out;
    for (int i = 0; i < count; ++i) {
        const std::string name = std::string(stem) + std::to_string(i) + (type == "FILE" ? ".gen" : "");
        out += PrayBuilder()
                   .header(type, name, static_cast<std::uint32_t>(stored.size()),
                           static_cast<std::uint32_t>(NearOldBlockCap), 1)
                   .raw(stored)
                   .str()
                   .substr(4);
    }
    return out;
}

std::string nearCapEggBlocks(int count) {
    // Eight bytes hold the two counts, and each tag takes eight more: a zero name length and a
    // zero value length. That makes (67104768 - 8) / 8 = 8388095 tags, declared as strings after
    // an integer count of 0.
    const std::uint64_t tags = (NearOldBlockCap - 8) / 8;
    const std::string stored = zlibOfRepeated(u32le(0) + u32le(static_cast<std::uint32_t>(tags)), std::string(8, '\0'),
                                              8 + tags * 8);
    std::string out;
    for (int i = 0; i < count; ++i)
        out += PrayBuilder()
                   .header("EGGS", "Egg " + std::to_string(i), static_cast<std::uint32_t>(stored.size()),
                           static_cast<std::uint32_t>(8 + tags * 8), 1)
                   .raw(stored)
                   .str()
                   .substr(4);
    return out;
}

PrayBuilder::PrayBuilder() : bytes_("PRAY") {}

// Fixed widths keep the header at 4 + 128 + 3 * 4 = 144 bytes whatever the input. The sizes and
// flags are written unchecked, so they may disagree with the bytes that raw appends next.
PrayBuilder& PrayBuilder::header(std::string_view type, std::string_view name, std::uint32_t storedSize,
                                 std::uint32_t size, std::uint32_t flags) {
    std::string t(type.substr(0, 4));
    t.resize(4, '\0');
    std::string n(name.substr(0, 128));
    n.resize(128, '\0');
    bytes_ += t + n + u32le(storedSize) + u32le(size) + u32le(flags);
    return *this;
}

// The header has to come before the data, so compression runs first to learn the stored size.
PrayBuilder& PrayBuilder::block(std::string_view type, std::string_view name, std::string_view data, bool compressed) {
    auto size = static_cast<std::uint32_t>(data.size());
    if (!compressed) return header(type, name, size, size, 0).raw(data);
    std::string z = zlibCompress(data);
    return header(type, name, static_cast<std::uint32_t>(z.size()), size, 1).raw(z);
}

PrayBuilder& PrayBuilder::raw(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

// The count follows the added tags until declareIntegers fixes it; after that, tags still add
// their bytes but leave the count alone. So the declaration may come before or after the tags.
TagBlockBuilder& TagBlockBuilder::integer(std::string_view name, std::uint32_t value) {
    ints_ += u32le(static_cast<std::uint32_t>(name.size())) + std::string(name) + u32le(value);
    if (!intOverride_) ++intCount_;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::string(std::string_view name, std::string_view value) {
    strings_ += u32le(static_cast<std::uint32_t>(name.size())) + std::string(name) +
                u32le(static_cast<std::uint32_t>(value.size())) + std::string(value);
    if (!stringOverride_) ++stringCount_;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::declareIntegers(std::uint32_t n) {
    intOverride_ = true;
    intCount_ = n;
    return *this;
}

TagBlockBuilder& TagBlockBuilder::declareStrings(std::uint32_t n) {
    stringOverride_ = true;
    stringCount_ = n;
    return *this;
}

// Integers always precede strings, whatever order they were added in. One string "Genetics File" =
// "puma" gives 4 + 4 + (4 + 13 + 4 + 4) = 33 bytes.
std::string TagBlockBuilder::str() const { return u32le(intCount_) + ints_ + u32le(stringCount_) + strings_; }

}  // namespace qv::test
