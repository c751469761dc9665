/*
 * Builds a ZIP archive in a string. Each entry's local header, name and data go straight to the
 * output, while its central directory record collects in a second string that is appended after
 * the last entry; an end record then says where that directory starts. Fields present in both
 * records come from one lambda, so the two copies agree.
 */
#include "zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace qv::test {

namespace {

void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& s, std::uint32_t v) {
    // The low half goes first, so 0x04034b50 comes out as the bytes 50 4b 03 04.
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

std::string rawDeflate(const std::string& data) {
    z_stream z{};
    // Negative window bits give a raw stream without the zlib header and checksum, the form ZIP
    // method 8 expects.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
    // Room for the worst case lets a single Z_FINISH call end the stream.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

ZipEntry zipLink(std::string name, std::string target) {
    ZipEntry e{std::move(name), std::move(target)};
    e.unixMode = 0120777;
    return e;
}

std::string buildZip(const std::vector<ZipEntry>& entries) {
    std::string out, directory;
    for (const ZipEntry& e : entries) {
        // Taken before the header is written, since the directory must point at its first byte.
        const auto offset = static_cast<std::uint32_t>(out.size());
        const std::string stored = e.deflate ? rawDeflate(e.data) : e.data;
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // A declared size replaces only this field; the CRC and the compressed size still describe
        // the real data.
        const std::uint32_t size = e.declaredSize.value_or(static_cast<std::uint32_t>(e.data.size()));
        const std::uint16_t method = e.deflate ? 8 : 0;
        auto common = [&](std::string& h) {
            put16(h, 20);  // version needed
            put16(h, 0);   // flags
            put16(h, method);
            put32(h, 0);  // time and date
            put32(h, crc);
            put32(h, static_cast<std::uint32_t>(stored.size()));
            put32(h, size);
            put16(h, static_cast<std::uint32_t>(e.name.size()));
            put16(h, 0);  // extra field length
        };
        put32(out, 0x04034b50);
        common(out);
        out += e.name;
        out += stored;

        put32(directory, 0x02014b50);
        put16(directory, 0x0314);  // made by Unix, version 2.0
        common(directory);
        put16(directory, 0);  // comment length
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        // The mode fills the high 16 bits, the DOS directory flag sits in the low ones: 0100644
        // gives 0x81A40000, 0040755 gives 0x41ED0010.
        put32(directory, e.unixMode << 16 | ((e.unixMode & 0170000) == 0040000 ? 0x10 : 0));
        put32(directory, offset);
        directory += e.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then in total.
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

}  // namespace qv::test
