// Recognising breed file kinds by extension, and the compact record of the breed files present
// for one (genus, slot): a bit per regular sprite or body-data name plus lists of the rest.
// Pure functions over their arguments, safe on any thread; nothing here fails.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/genus.h"

namespace qv {

inline constexpr std::size_t SpriteBitCount = 1560;   // 26 parts x 10 ages x 2 sexes x 3 formats
inline constexpr std::size_t BodyDataBitCount = 520;  // 26 parts x 10 ages x 2 sexes

// part 0-25 (a-z), age 0-9, sex 0 male / 1 female, format 0 ".c16" / 1 ".s16" / 2 ".s32".
constexpr std::size_t spriteBit(int part, int age, int sex, int format) {
    return static_cast<std::size_t>(((part * 10 + age) * 2 + sex) * 3 + format);
}
constexpr std::size_t bodyDataBit(int part, int age, int sex) {
    return static_cast<std::size_t>((part * 10 + age) * 2 + sex);
}

// The breed files of one (genus, slot); the key it is kept under names the slot. A set bit is the
// name composeBreedFileName builds with a lower-case part letter and no prefix; the case of the
// slot code and extension on disk is not recorded. The lists hold no two names equal ignoring case.
struct BreedFileSet {
    std::bitset<SpriteBitCount> sprites;
    std::bitset<BodyDataBitCount> bodyData;
    std::vector<std::string> overlayNames;        // sprite names with an overlay prefix
    std::vector<std::string> otherSpriteNames;    // sprite names the bitset cannot hold
    std::vector<std::string> otherBodyDataNames;  // body-data names the bitset cannot hold
    bool operator==(const BreedFileSet&) const = default;
};

// ".c16", ".s16", ".s32"; the position is the sprite format index.
const std::vector<std::string>& spriteExtensions();

// The extension tests take the text with or without its dot, in any case.
bool isSpriteExtension(std::string_view extension);
bool isBodyDataExtension(std::string_view extension);
// 1 for ".s16", 2 for ".s32", 0 for anything else (".c16" included).
int spriteFormatIndex(std::string_view extension);
// The text from the name's last dot is a sprite or body-data extension.
bool isBreedFileExtension(std::string_view fileName);

// Adds the names that parse as breed files of (genus, slot); the others are skipped. Each list
// holds names of its own kind; extensions are not checked again.
void addBreedFiles(BreedFileSet& set, const std::vector<std::string>& spriteNames,
                   const std::vector<std::string>& overlayNames, const std::vector<std::string>& bodyDataNames,
                   Genus genus, std::uint8_t slot);

// The files of the set whose part letter is none of the body parts a-q: sprite bits, body-data
// bits, then the other sprite, other body-data and overlay names.
std::vector<std::string> invalidBodyPartNames(const BreedFileSet& set, Genus genus, std::uint8_t slot);

// The set holds a ".c16" or ".s32" sprite of one of the region's part letters.
bool regionHasSprites(const BreedFileSet& set, BodyRegion region);

}  // namespace qv
