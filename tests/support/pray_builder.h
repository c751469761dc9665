// Builds PRAY archives block by block from the byte layout: "PRAY", then per block a 144-byte
// header (type 4, name 128, stored size, size, flags) and the stored bytes. Tag blocks are built
// with TagBlockBuilder. Everything is raw bytes, so a test can break any single field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/bytes.h"

namespace qv::test {

// zlib stream of the bytes (level 9).
std::string zlibCompress(std::string_view data);
// zlib stream of `size` zero bytes, built a window at a time: a few KB per MiB, for archive bombs.
std::string zlibOfZeros(std::uint64_t size);
// An egg agent for the slot with a genome, an egg and one sprite block that inflates to `bombSize` bytes.
std::string bombAgent(std::string_view genomeName, std::string_view genome, std::string_view spriteName,
                      std::uint64_t bombSize);

// zlib stream of head followed by unit repeated, size bytes in all (the last unit may be cut).
std::string zlibOfRepeated(std::string_view head, std::string_view unit, std::uint64_t size);

// Blocks that a reader keeps, each just under the block cap of old (64 MiB) and made of what its
// kind holds, in small files: four such blocks fill an archive. A genome of appearance genes for
// Norn slot 40, a tag block of empty string tags. Each gives its blocks without the "PRAY" in front;
// genome blocks are named stem + index (+ ".gen" for FILE blocks).
inline constexpr std::uint64_t NearOldBlockCap = (std::uint64_t{64} << 20) - 4096;
std::string nearCapGenomeBlocks(std::string_view type, std::string_view stem, int count);
std::string nearCapEggBlocks(int count);

class PrayBuilder {
public:
    PrayBuilder();  // starts with "PRAY"
    // A block whose sizes agree with its data; compressed blocks get flag bit 0 and a zlib stream.
    PrayBuilder& block(std::string_view type, std::string_view name, std::string_view data, bool compressed = false);
    // A header with every field given; name is zero-padded (or cut) to 128 bytes.
    PrayBuilder& header(std::string_view type, std::string_view name, std::uint32_t storedSize, std::uint32_t size,
                        std::uint32_t flags);
    PrayBuilder& raw(std::string_view bytes);
    const std::string& str() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

class TagBlockBuilder {
public:
    TagBlockBuilder& integer(std::string_view name, std::uint32_t value);
    TagBlockBuilder& string(std::string_view name, std::string_view value);
    // Declared counts other than the number of tags added, for broken blocks.
    TagBlockBuilder& declareIntegers(std::uint32_t n);
    TagBlockBuilder& declareStrings(std::uint32_t n);
    std::string str() const;

private:
    std::string ints_, strings_;
    std::uint32_t intCount_ = 0, stringCount_ = 0;
    bool intOverride_ = false, stringOverride_ = false;
};

std::string u32le(std::uint32_t v);

}  // namespace qv::test
