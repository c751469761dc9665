/*
 * Reads PRAY archives from memory or from a file and writes them back: four magic bytes, then
 * blocks made of a 144-byte header and the stored data. Both whole reads share one walk,
 * walkBlocks, which gets its bytes from a source object, tests the declared sizes against the caps
 * before it allocates, and inflates through inflateInto. The header index and the read by type run
 * their own loops over the same headers and treat bad blocks in their own way. prayTooLargeText
 * repeats the cap checks of the walk on the header index, so the two have to change together.
 * Names stay raw bytes inside blocks, so that a rewrite stores them as they were; filters, caps
 * and messages see the UTF-8 display name.
 */
#include "formats/pray.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "base/text.h"
#include "formats/pray_header.h"

namespace qv {

namespace {

// Output is produced in steps of 64 KiB, so memory grows with what a stream really delivers and
// not with what its header claims.
constexpr std::size_t InflateWindow = 65536;
// Deflate cannot expand data by more than about 1032 to 1, so 10 stored bytes can never yield more
// than 10320.
constexpr std::uint64_t MaxInflateRatio = 1032;

// A field filled to its last byte holds no zero: find then gives npos, and min turns that into the
// full length.
std::string cutAtZero(std::string_view s) { return std::string(s.substr(0, std::min(s.find('\0'), s.size()))); }

// The cut comes first because toUtf8 judges its whole input: stray bytes behind the zero could
// otherwise make a valid UTF-8 name be converted byte by byte.
std::string displayName(std::string_view rawName) { return toUtf8(cutAtZero(rawName)); }

// Opens an archive for a header walk: "PRAY" read, positioned at the first header.
bool openArchive(const fs::Path& path, fs::InputFile& in) {
    std::error_code ec;
    if (!in.open(path, ec)) return false;
    std::array<std::uint8_t, 4> magic{};
    return readExact(in, magic.data(), magic.size()) && std::memcmp(magic.data(), "PRAY", 4) == 0;
}

// Strict check: overlong forms, surrogates and values above U+10FFFF are refused as well as broken
// sequences. toUtf8 and encodeLike rely on it to tell UTF-8 from single-byte text. Empty input
// passes.
bool wellFormedUtf8(std::string_view s) {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        auto c = static_cast<std::uint8_t>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        // The usual range of a second byte; four lead bytes below narrow it. E0 and F0 raise the
        // lower end to exclude overlong forms, ED lowers the upper end to exclude surrogates, and
        // F4 does so to stay within U+10FFFF.
        std::uint8_t lo = 0x80, hi = 0xBF;
        // C0 and C1 could only start overlong forms of ASCII, so they fall through to the refusal,
        // as do stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (n - i < len) return false;
        auto second = static_cast<std::uint8_t>(s[i + 1]);
        if (second < lo || second > hi) return false;
        for (std::size_t k = 2; k < len; ++k) {
            auto b = static_cast<std::uint8_t>(s[i + k]);
            if (b < 0x80 || b > 0xBF) return false;
        }
        i += len;
    }
    return true;
}

}  // namespace

// Needs PrayHeaderSize readable bytes at h. Layout: type at 0, name at 4, then three little-endian
// 32-bit fields at 132, 136 and 140. The result owns copies, so the caller may reuse its header
// buffer. Nothing is checked here; the sizes are still only claims.
RawPrayHeader decodePrayHeader(const std::uint8_t* h) {
    RawPrayHeader r;
    r.type = cutAtZero(std::string_view(reinterpret_cast<const char*>(h), 4));
    r.rawName.assign(reinterpret_cast<const char*>(h + 4), PrayNameSize);
    r.storedSize = loadU32le(h + 132);
    r.size = loadU32le(h + 136);
    r.flags = loadU32le(h + 140);
    return r;
}

// Loops because one read may deliver less than asked for. End of file and a read error both give
// false, and the bytes read by then stay in buf. With n of 0 it succeeds without touching buf.
bool readExact(fs::InputFile& in, std::uint8_t* buf, std::uint64_t n) {
    std::error_code ec;
    while (n > 0) {
        // The count comes back as a long, which has 32 bits on some platforms, so one request
        // stays at 1 GiB or less.
        std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n, 1u << 30));
        long r = in.read(reinterpret_cast<char*>(buf), chunk, ec);
        if (r <= 0) return false;
        buf += r;
        n -= static_cast<std::uint64_t>(r);
    }
    return true;
}

bool PrayBlock::isFileWithExtension(std::string_view extension) const {
    if (type != "FILE") return false;
    std::string name = blockName(*this);
    // At least one character must stand before the dot: for "gen", the name ".gen" fails and
    // "a.gen" passes.
    if (name.size() <= extension.size() + 1) return false;
    // Only the part after the last dot counts, so "a.gen.txt" does not match "gen". The extension
    // is therefore passed without a dot.
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    return equalsIgnoringAsciiCase(std::string_view(name).substr(dot + 1), extension);
}

namespace {

// Inflates into out, or only counts the output when out is null. The checks come first, so a tiny
// block cannot claim gigabytes; output beyond the declared size stops the stream at once.
bool inflateInto(const std::uint8_t* stored, std::uint32_t storedSize, std::uint32_t expectedSize, Bytes* out) {
    // The product is formed in 64 bits, since it can exceed 32 for larger blocks. Zero stored
    // bytes pass this test only with an expected size of zero.
    if (static_cast<std::uint64_t>(storedSize) * MaxInflateRatio < expectedSize) return false;
    if (expectedSize > MaxPrayBlockSize || storedSize > MaxPrayBlockSize) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    // Ends the stream on every way out, an allocation that throws included.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&zs, inflateEnd);
    if (out) out->reserve(std::min<std::size_t>(expectedSize, InflateWindow));
    // Counted output goes through one window; kept output goes straight into the result, one window
    // at a time. Once the declared size is reached, a small spill buffer catches any excess.
    std::unique_ptr<std::uint8_t[]> scratch(out ? nullptr : new std::uint8_t[InflateWindow]);
    std::array<std::uint8_t, 64> spill{};
    zs.next_in = const_cast<Bytef*>(stored);
    zs.avail_in = storedSize;
    std::size_t total = 0;
    bool ended = false;
    for (;;) {
        // For a declared size of 100000 the rounds get 65536, then 34464, then 0 bytes of room.
        // The last round is needed because zlib may fill the output exactly and report the end of
        // the stream only on the next call.
        const std::size_t room = std::min<std::size_t>(InflateWindow, expectedSize - total);
        if (room > 0 && out) {
            // Capacity doubles but stops at the declared size, so growth stays cheap without
            // reserving the full claim up front.
            if (out->capacity() < total + room)
                out->reserve(std::min<std::size_t>(std::max(out->capacity() * 2, total + room), expectedSize));
            out->resize(total + room);
            // Set anew each round, because the reserve or resize above may have moved the buffer.
            zs.next_out = out->data() + total;
        } else {
            zs.next_out = room > 0 ? scratch.get() : spill.data();
        }
        zs.avail_out = static_cast<uInt>(room > 0 ? room : spill.size());
        const std::size_t window = zs.avail_out;
        int r = inflate(&zs, Z_NO_FLUSH);
        const std::size_t produced = window - zs.avail_out;
        // Bytes in the spill buffer are not counted; a single one already ends the loop below.
        if (room > 0) total += produced;
        // Drops the part of the window that inflate left unfilled, so out always ends at total.
        if (room > 0 && out) out->resize(total);
        // Z_BUF_ERROR is not fatal in itself: it means that this call could make no progress. The
        // tests below decide whether another round can help.
        if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR) break;
        if (room == 0 && produced > 0) break;  // more than the declared size
        if (r == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (zs.avail_in == 0 && zs.avail_out != 0) break;  // input used up before the end of the stream
        // No progress with the same input would repeat forever.
        if (r == Z_BUF_ERROR && produced == 0) break;
    }
    // Both are needed: a stream that ends early has the wrong length, and one that reaches the
    // length without its end marker is incomplete.
    return ended && total == expectedSize;
}

// Where a header walk takes its bytes from: an archive in memory, or a file read block by block.
class MemorySource {
public:
    explicit MemorySource(ByteView bytes) : bytes_(bytes) {}
    std::uint64_t size() const { return bytes_.size(); }
    // No bounds check here: the walk asks for a header or data only after comparing its end with
    // size().
    bool header(std::uint64_t at, const std::uint8_t*& h) {
        h = bytes_.data() + at;
        return true;
    }
    bool data(std::uint64_t at, std::uint32_t, const std::uint8_t*& d) {
        d = bytes_.data() + at;
        return true;
    }

private:
    ByteView bytes_;
};

// Holds a reference, so the file must outlive it. The pointers handed out lead into its own
// buffers: the next header call overwrites the header, the next data call the data.
class FileSource {
public:
    explicit FileSource(fs::InputFile& in) : in_(in) {}
    std::uint64_t size() const { return in_.size(); }
    bool header(std::uint64_t at, const std::uint8_t*& h) {
        h = header_.data();
        if (!seekTo(at) || !readExact(in_, header_.data(), header_.size())) return false;
        // Moves only after a complete read. After a failed one the real file position is unknown,
        // and the callers stop using the source.
        pos_ += header_.size();
        return true;
    }
    // The data lies inside the file (checked by the walk) and within the block cap, so the buffer
    // is backed by real bytes and bounded.
    bool data(std::uint64_t at, std::uint32_t n, const std::uint8_t*& d) {
        if (!seekTo(at)) return false;
        buffer_.resize(n);
        if (!readExact(in_, buffer_.data(), n)) return false;
        d = buffer_.data();
        pos_ += n;
        return true;
    }

private:
    bool seekTo(std::uint64_t at) {
        // Blocks read one after another need no seek; one happens only when the walk passed over
        // data it did not want.
        if (at == pos_) return true;
        std::error_code ec;
        if (!in_.seek(at, ec)) return false;
        pos_ = at;
        return true;
    }
    fs::InputFile& in_;
    // The magic has been read before the source is built, so the file stands at the first header.
    std::uint64_t pos_ = 4;
    std::array<std::uint8_t, PrayHeaderSize> header_{};
    Bytes buffer_;
};

// What the blocks from position p on declare, added to counted: headers only, up to the first one
// that runs past the end.
// With parsedOnly, only genome and tag blocks count.
template <class Source>
std::uint64_t declaredTotal(Source& source, std::uint64_t p, std::uint64_t counted, bool parsedOnly = false) {
    const std::uint64_t n = source.size();
    while (p + PrayHeaderSize <= n) {
        const std::uint8_t* raw = nullptr;
        // A header that cannot be read only shortens the sum, which goes into a message; the
        // verdict has been reached by then.
        if (!source.header(p, raw)) break;
        const RawPrayHeader h = decodePrayHeader(raw);
        p += PrayHeaderSize + h.storedSize;
        if (p > n) break;
        if (!parsedOnly || isParsedBlock(h.type, displayName(h.rawName))) counted += h.size;
    }
    return counted;
}

// The walk over the blocks after "PRAY". Returns false when the source failed to deliver bytes.
// archiveName names the archive in the text for an archive past its cap.
template <class Source>
bool walkBlocks(Source& source, const PrayBlockFilter& keep, PrayReadResult& result, std::string_view archiveName) {
    const std::uint64_t n = source.size();
    // The magic alone is a valid archive without blocks.
    if (n == 4) {
        result.ok = true;
        return true;
    }
    if (n < 4 + PrayHeaderSize) {
        result.truncated = true;
        result.error = "The archive ends in the middle of a block header";
        return true;
    }
    std::uint64_t p = 4;
    std::uint64_t held = 0;
    std::uint64_t parsed = 0;  // genome and tag blocks
    bool reported = false;
    while (p + PrayHeaderSize <= n) {
        const std::uint8_t* raw = nullptr;
        if (!source.header(p, raw)) return false;
        RawPrayHeader h = decodePrayHeader(raw);
        const std::uint64_t start = p + PrayHeaderSize;
        // Summed in 64 bits, so a stored size near the 32-bit limit cannot wrap round and pass the
        // test against n.
        const std::uint64_t e = start + h.storedSize;
        if (e > n) {
            result.truncated = true;
            result.error = "The archive ends before '" + displayName(h.rawName) + "' is complete";
            reported = true;
            break;
        }
        const bool compressed = (h.flags & PrayCompressedFlag) != 0;
        // Uncompressed data must have one size. When the two differ the block is listed as
        // unreadable, but the stored size still shows where the next header starts, so the walk
        // goes on. It is skipped before the caps and adds nothing to the totals.
        if (!compressed && h.storedSize != h.size) {
            result.unreadableBlocks.emplace_back(h.type, displayName(h.rawName));
            p = e;
            continue;
        }
        const std::string name = displayName(h.rawName);
        // Past a cap nothing is allocated: the block, or the archive, is too large to read.
        held += h.size;
        if (const std::uint64_t claimed = std::max(h.size, h.storedSize); claimed > prayBlockCap(h.type, name)) {
            result.tooLarge = true;
            result.error = tooLargeText(name, claimed);
            return true;
        }
        if (held > MaxPrayArchiveSize) {
            result.tooLarge = true;
            result.error = tooLargeText(archiveName, declaredTotal(source, e, held));
            // held already includes this block, so the count resumes at e and the text gives the
            // claim of the archive as a whole.
            return true;
        }
        // The sum on the right runs only for parsed blocks, because && stops at the first false
        // operand.
        if (isParsedBlock(h.type, name) && (parsed += h.size) > MaxParsedArchiveSize) {
            result.tooLarge = true;
            result.error = tooLargeText(archiveName, declaredTotal(source, e, parsed, true));
            return true;
        }
        // An empty filter keeps every block.
        const bool wanted = !keep || keep(h.type, name);
        PrayBlock block;
        if (compressed) {
            const std::uint8_t* stored = nullptr;
            // A declared size of zero needs no data: the stored bytes are neither read nor
            // inflated, and the block counts as good.
            if (h.size != 0 && !source.data(start, h.storedSize, stored)) return false;
            const bool inflated = h.size == 0 || (wanted ? inflateInto(stored, h.storedSize, h.size, &block.data)
                                                         : inflateInto(stored, h.storedSize, h.size, nullptr));
            if (!inflated) {
                // Returns true because the source did deliver; false is kept for read failures. ok
                // stays false, which tells the caller that the archive is bad.
                result.error = "Failed to decompress block: " + name;
                return true;
            }
        } else if (wanted && h.size != 0) {
            const std::uint8_t* stored = nullptr;
            if (!source.data(start, h.storedSize, stored)) return false;
            block.data.assign(stored, stored + h.storedSize);
        }
        block.type = std::move(h.type);
        // The raw name moves over with its padding, so writePrayBlock can store the same 128 bytes
        // again.
        block.name = std::move(h.rawName);
        block.flags = h.flags;
        result.blocks.push_back(std::move(block));
        p = e;
    }
    // Fewer bytes than one header are left. An incomplete block also leaves p below n, and
    // reported keeps its more precise message from being replaced.
    if (p < n && !reported) {
        result.truncated = true;
        result.error = "The archive ends in the middle of a block header";
    }
    // A truncated archive is still usable when at least one block came through whole; truncated
    // and error stay set beside ok.
    result.ok = !result.truncated || !result.blocks.empty();
    return true;
}

}  // namespace

// An empty result also stands for a good stream with an expected size of zero, so callers have to
// look at the size to tell that from a failure.
Bytes inflateBlock(const std::uint8_t* stored, std::uint32_t storedSize, std::uint32_t expectedSize) {
    Bytes out;
    if (!inflateInto(stored, storedSize, expectedSize, &out)) return {};
    return out;
}

// Kept data is copied out of bytes, so the result does not depend on the buffer after the call.
PrayReadResult parsePrayArchive(ByteView bytes, const PrayBlockFilter& keep) {
    PrayReadResult result;
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "PRAY", 4) != 0) {
        result.error = "Invalid PRAY file: missing header";
        return result;
    }
    MemorySource source(bytes);
    // The return value can be ignored, since a MemorySource never fails to deliver.
    walkBlocks(source, keep, result, "The archive");
    return result;
}

PrayReadResult readPrayFile(const fs::Path& path, const PrayBlockFilter& keep) {
    PrayReadResult result;
    fs::InputFile in;
    std::error_code ec;
    if (!in.open(path, ec)) {
        // A folder or a device opens on some systems and then fails to read; report it that way.
        bool notRegular = ec == std::errc::is_a_directory || ec == std::errc::invalid_argument;
        result.error = (notRegular ? "Failed to read file: " : "Failed to open file: ") + path.string();
        return result;
    }
    std::array<std::uint8_t, 4> magic{};
    const std::uint64_t size = in.size();
    // A file below four bytes skips this read and is reported as lacking the header, not as a read
    // failure.
    if (size >= 4 && !readExact(in, magic.data(), magic.size())) {
        result.error = "Failed to read file: " + path.string();
        return result;
    }
    if (size < 4 || std::memcmp(magic.data(), "PRAY", 4) != 0) {
        result.error = "Invalid PRAY file: missing header";
        return result;
    }
    FileSource source(in);
    if (!walkBlocks(source, keep, result, path.filename().string())) {
        // Starts over with an empty result, so blocks gathered before the failure are not taken
        // for the archive's content.
        result = PrayReadResult{};
        result.error = "Failed to read file: " + path.string();
    }
    return result;
}

std::vector<PrayBlockHeader> indexPrayFile(const fs::Path& path, bool* complete) {
    std::vector<PrayBlockHeader> out;
    // Set first, so that each early return below leaves it false while the headers found so far
    // are still returned.
    if (complete) *complete = false;
    fs::InputFile in;
    if (!openArchive(path, in)) return out;
    const std::uint64_t size = in.size();
    if (size < 4 + PrayHeaderSize) {
        if (complete) *complete = size == 4;
        return out;
    }
    std::uint64_t pos = 4;
    std::array<std::uint8_t, PrayHeaderSize> buf{};
    std::error_code ec;
    for (;;) {
        if (!readExact(in, buf.data(), buf.size())) return out;
        RawPrayHeader h = decodePrayHeader(buf.data());
        const std::uint64_t e = pos + PrayHeaderSize + h.storedSize;
        if (e > size) return out;
        out.push_back({h.type, displayName(h.rawName), h.storedSize, h.size, h.flags});
        // Jumps over the data to the next header; no cap applies here because no block data is
        // read.
        if (!in.seek(e, ec)) return out;
        pos = e;
        if (pos + PrayHeaderSize > size) break;
    }
    // True only when the last block ends exactly at the end of the file. Blocks storing 100 and 50
    // bytes end at 4 + 244 + 194 = 442; a file of 443 bytes is not complete.
    if (complete) *complete = pos == size;
    return out;
}

// Returns what it can: a block past its cap or one that does not inflate is left out, while a
// broken header chain, a read failure or a total past its cap ends the loop and keeps the earlier
// blocks.
std::vector<PrayBlock> readPrayBlocksOfType(const fs::Path& path, std::string_view type) {
    std::vector<PrayBlock> out;
    fs::InputFile in;
    if (!openArchive(path, in)) return out;
    const std::uint64_t size = in.size();
    if (size < 4 + PrayHeaderSize) return out;
    std::uint64_t pos = 4;
    std::array<std::uint8_t, PrayHeaderSize> buf{};
    std::error_code ec;
    std::uint64_t held = 0;
    std::uint64_t parsed = 0;  // genome and tag blocks
    while (pos + PrayHeaderSize <= size) {
        if (!readExact(in, buf.data(), buf.size())) break;
        RawPrayHeader h = decodePrayHeader(buf.data());
        const std::uint64_t e = pos + PrayHeaderSize + h.storedSize;
        if (e > size) break;
        // An uncompressed block holds its stored bytes whatever its size field says.
        const std::uint64_t holds = (h.flags & PrayCompressedFlag) ? h.size : h.storedSize;
        const std::uint64_t cap = prayBlockCap(h.type, displayName(h.rawName));
        // Both sizes are tested, because the stored bytes are held in memory along with the
        // inflated ones.
        const bool withinCap = h.storedSize <= cap && holds <= cap;
        if (h.type == type && withinCap) {
            // Only blocks of the wanted type count towards the totals, unlike in walkBlocks, where
            // other blocks count too.
            held += holds;
            if (held > MaxPrayArchiveSize) break;
            if (isParsedBlock(h.type, displayName(h.rawName)) && (parsed += holds) > MaxParsedArchiveSize) break;
            // The data lies inside the file (checked above), so this allocation is backed by real bytes.
            Bytes stored(h.storedSize);
            if (!readExact(in, stored.data(), stored.size())) break;
            PrayBlock block;
            bool usable = true;
            if (h.flags & PrayCompressedFlag) {
                block.data = inflateBlock(stored.data(), h.storedSize, h.size);
                // Empty data is a failure only when the header promised some bytes.
                usable = !block.data.empty() || h.size == 0;
            } else {
                block.data = std::move(stored);
            }
            if (usable) {
                block.type = std::move(h.type);
                block.name = std::move(h.rawName);
                block.flags = h.flags;
                out.push_back(std::move(block));
            }
        }
        // Needed for the blocks passed over; after a block that was read, the file already stands
        // at e.
        if (!in.seek(e, ec)) break;
        pos = e;
    }
    return out;
}

bool writePrayBlock(fs::ReplacementFile& file, const PrayBlock& block, std::error_code& ec) {
    // The format's 32-bit sizes cannot describe more; refuse rather than write a corrupt archive.
    if (block.data.size() > std::numeric_limits<std::uint32_t>::max()) return false;
    // The zero fill pads short fields, so the type "AB" is stored as A, B, 0, 0. Types over 4
    // bytes and names over 128 are cut.
    Bytes header(PrayHeaderSize, 0);
    std::memcpy(header.data(), block.type.data(), std::min<std::size_t>(block.type.size(), 4));
    std::memcpy(header.data() + 4, block.name.data(), std::min(block.name.size(), PrayNameSize));
    std::uint32_t flags = block.flags;
    Bytes compressed;
    ByteView stored = block.data;
    if (flags & PrayCompressedFlag) {
        uLongf length = compressBound(static_cast<uLong>(block.data.size()));
        compressed.resize(length);
        int r = compress2(compressed.data(), &length, block.data.data(), static_cast<uLong>(block.data.size()), 9);
        // The compressed form is kept even when it is longer than the data, so the flag survives a
        // rewrite.
        if (r == Z_OK && length > 0 && length <= std::numeric_limits<std::uint32_t>::max()) {
            compressed.resize(length);
            stored = compressed;
        } else if (!block.data.empty()) {
            // Compression failed, so the data goes out as it is. The flag must go too, or a reader
            // would try to inflate plain bytes. Empty data may keep it, because readers do not
            // inflate a block of size zero.
            flags &= ~PrayCompressedFlag;
        }
    }
    // Writes the low byte first, as loadU32le expects: 258 becomes 2, 1, 0, 0.
    auto put = [&](std::size_t at, std::uint64_t v) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    // Filled in only now, because the stored size and the flags depend on how the compression
    // went.
    put(132, stored.size());
    put(136, block.data.size());
    put(140, flags);
    return file.write(asChars(header), ec) && file.write(asChars(stored), ec);
}

std::string prayTooLargeText(const fs::Path& path) {
    const std::vector<PrayBlockHeader> headers = indexPrayFile(path);
    std::uint64_t held = 0;
    std::uint64_t parsed = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const PrayBlockHeader& h = headers[i];
        // The checks of a whole read, in its order: an unreadable block is skipped before any cap.
        if (!(h.flags & PrayCompressedFlag) && h.storedSize != h.size) continue;
        held += h.size;
        if (const std::uint64_t claimed = std::max(h.size, h.storedSize); claimed > prayBlockCap(h.type, h.name))
            return tooLargeText(h.name, claimed);
        if (held > MaxPrayArchiveSize) {
            // Adds the remaining blocks without any test, as declaredTotal does, so that both
            // texts name the same total.
            for (std::size_t j = i + 1; j < headers.size(); ++j) held += headers[j].size;
            return tooLargeText(path.filename().string(), held);
        }
        if (isParsedBlock(h.type, h.name) && (parsed += h.size) > MaxParsedArchiveSize) {
            for (std::size_t j = i + 1; j < headers.size(); ++j)
                if (isParsedBlock(headers[j].type, headers[j].name)) parsed += headers[j].size;
            return tooLargeText(path.filename().string(), parsed);
        }
    }
    return {};
}

// The target changes only at commit, so a failure while writing the blocks leaves the existing
// archive as it was.
bool writePrayFile(const fs::Path& path, const std::vector<PrayBlock>& blocks, std::error_code* reason) {
    fs::ReplacementFile file(path);
    std::error_code local;
    std::error_code& ec = reason ? *reason : local;
    if (!file.open(ec)) return false;
    if (!file.write("PRAY", ec)) return false;
    for (const PrayBlock& block : blocks)
        if (!writePrayBlock(file, block, ec)) return false;
    return file.commit(ec);
}

std::string describeUnreadableBlocks(const PrayReadResult& result) {
    const auto& list = result.unreadableBlocks;
    if (list.empty()) return {};
    std::string text = list.size() == 1 ? "unreadable data in block " : "unreadable data in blocks ";
    // Names three blocks at most: for five the text ends in "'a', 'b', 'c' and 2 more".
    const std::size_t shown = std::min<std::size_t>(3, list.size());
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += "'" + list[i].second + "'";
    }
    if (list.size() > shown) text += " and " + std::to_string(list.size() - shown) + " more";
    return text;
}

std::string blockName(const PrayBlock& block) { return displayName(block.name); }

// Text that is not well-formed UTF-8 is taken as Latin-1, where each byte is its own code point.
// This cannot fail, and it leaves valid UTF-8 unchanged.
std::string toUtf8(std::string_view bytes) {
    if (wellFormedUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            // A high byte becomes two: E9 gives C0 | 3 = C3 and 80 | 29 = A9, all in hex.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// The counterpart of toUtf8: gives a new UTF-8 name the encoding of the old raw one. An old name
// in plain ASCII counts as UTF-8, so the new name then stays as it is.
std::string encodeLike(std::string_view newName, std::string_view rawName) {
    if (wellFormedUtf8(rawName)) return std::string(newName);
    std::string out;
    for (std::size_t i = 0; i < newName.size(); ++i) {
        auto b = static_cast<std::uint8_t>(newName[i]);
        if (b < 0x80) {
            out.push_back(newName[i]);
            continue;
        }
        auto next = i + 1 < newName.size() ? static_cast<std::uint8_t>(newName[i + 1]) : 0;
        // The lead bytes C2 and C3 cover exactly U+0080 to U+00FF. C3 A9 turns back into (3 << 6)
        // | 29 = E9 in hex. A lead byte at the very end gets a next of 0 and fails the test.
        if ((b == 0xC2 || b == 0xC3) && next >= 0x80 && next <= 0xBF) {
            out.push_back(static_cast<char>(((b & 0x03) << 6) | (next & 0x3F)));
            ++i;
            continue;
        }
        // Gives up the whole conversion, so the result never mixes two encodings.
        return std::string(newName);  // a character outside Latin-1
    }
    return out;
}

// The pointers lead into result.blocks, so they hold only while result lives and its block list is
// not changed. The type must match exactly, case included.
std::vector<const PrayBlock*> blocksOfType(const PrayReadResult& result, std::string_view type) {
    std::vector<const PrayBlock*> out;
    for (const PrayBlock& b : result.blocks)
        if (b.type == type) out.push_back(&b);
    return out;
}

}  // namespace qv
