// Tag blocks inside PRAY block data ("AGNT", "DSAG", "EGGS", "DSEX", "EXPC", "SFAM"): integer and
// string tags read and written byte for byte, and the egg questions asked of them. Malformed data
// gives ok false with the tags read so far; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/bytes.h"
#include "formats/pray.h"

namespace qv {

struct TagBlock {
    bool ok = false;
    std::vector<std::pair<std::string, std::uint32_t>> integerTags;
    std::vector<std::pair<std::string, std::string>> stringTags;  // raw bytes, no encoding conversion
};

struct EggFiles {
    std::vector<std::string> glyphFiles;
    std::vector<std::string> galleryFiles;
};

TagBlock parseTagBlock(ByteView data);
Bytes serializeTagBlock(const TagBlock& tags);
void appendLengthPrefixed(Bytes& out, std::string_view s);
bool isGeneticsTag(std::string_view name);
EggFiles eggFileNames(const PrayBlock& block);
// Adds the UTF-8 file name held by the last string tag of that name, unless blank or already listed.
void collectFileTag(const TagBlock& tags, std::string_view tagName, std::vector<std::string>& list);

}  // namespace qv
