// What a reader may hold of one file or block, by kind. A size or count read from a file is
// checked against these before anything is allocated for it, so no file can claim more memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::uint64_t MiB = std::uint64_t{1} << 20;

// Real genomes are tens of KB: about a thousand genes of at most a few hundred bytes each. Real
// egg and creature tag blocks are a few KB, and an agent's scripts rarely pass a few hundred KB.
// Each cap below leaves a wide margin over those (forty times or more for genomes and egg blocks,
// about twenty for the largest scripts), and keeps one block and its parse within a few tens of MiB (a tag costs its parse about 64 bytes, a gene 24). Blocks of
// other kinds (sprites, sounds) are only counted or copied, never parsed, and have the wider
// block cap; the archive cap bounds all blocks of one read together.
inline constexpr std::uint64_t MaxGenomeSize = 4 * MiB;     // a genome file, FILE ".gen" or GENE block
inline constexpr std::uint64_t MaxGenomeGenes = 65536;      // gene markers one genome may hold
inline constexpr std::uint64_t MaxTagBlockSize = 8 * MiB;   // an EGGS, AGNT, DSAG, DSEX, EXPC or SFAM block
inline constexpr std::uint32_t MaxTagCount = 65536;         // integer or string tags of one block
inline constexpr std::uint64_t MaxPrayBlockSize = 64 * MiB; // any other block, once inflated
inline constexpr std::uint64_t MaxPrayArchiveSize = 256 * MiB;  // all blocks of one archive read
// The genomes and tag blocks of one archive together. A real breed agent or export holds a few
// genomes and a few tag blocks (well under 1 MiB); this bounds what one parse task keeps and
// parses of one file, whatever count of blocks just under their own caps the file declares, so
// eight tasks at once stay within a few hundred MiB.
inline constexpr std::uint64_t MaxParsedArchiveSize = 8 * MiB;

// Whether a PRAY block of this type and display name holds a genome or a tag list.
bool isGenomeBlock(std::string_view type, std::string_view name);
bool isTagBlock(std::string_view type);
// Either of the two: the blocks a reader parses, whose sum MaxParsedArchiveSize bounds.
bool isParsedBlock(std::string_view type, std::string_view name);
// The most the block may hold once inflated.
std::uint64_t prayBlockCap(std::string_view type, std::string_view name);

// "<name> is too large to read (N MiB)", N rounded up, so a size just past a cap never reads as the cap.
std::string tooLargeText(std::string_view name, std::uint64_t bytes);

}  // namespace qv
