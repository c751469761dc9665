/*
 * Classifies file names by extension and packs those of one (genus, slot) into bitsets, with lists
 * for names a bit cannot express. addBreedFiles fills the set; invalidBodyPartNames and
 * regionHasSprites read it back, the first by turning bits into names again. All of them rely on
 * the index layout of spriteBit and bodyDataBit, so a change to that layout must also reach the
 * divisors used for decoding here. The only state kept between calls is constant extension lists.
 */
#include "formats/breed_file_set.h"

#include <algorithm>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"

namespace qv {
namespace {

constexpr int FirstInvalidPart = 'r' - 'a';  // parts r-z are not body parts

std::string normalizedExtension(std::string_view extension) {
    std::string out = toLowerAscii(extension);
    // "C16" and ".c16" both end as ".c16". Empty text gets no dot, so it stays empty and matches
    // no extension.
    if (!out.empty() && out.front() != '.') out.insert(out.begin(), '.');
    return out;
}

bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool isBodyPartLetter(char c) { return c >= 'a' && c <= 'q'; }

void appendIfNewIgnoringCase(std::vector<std::string>& list, const std::string& name) {
    const bool present =
        std::any_of(list.begin(), list.end(), [&](const std::string& n) { return equalsIgnoringAsciiCase(n, name); });
    if (!present) list.push_back(name);
}

// The parsed name and its sex when it belongs to (genus, slot).
std::optional<std::pair<ParsedBreedFileName, bool>> parseForSlot(const std::string& name, Genus genus,
                                                                 std::uint8_t slot) {
    std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name);
    if (!parsed) return std::nullopt;
    const GenusAndSex gs = decodeGenusSexDigit(parsed->genusSexDigit);
    if (gs.genus != genus || parsed->slotNumber != slot) return std::nullopt;
    return std::make_pair(std::move(*parsed), gs.female);
}

const char* formatExtension(int format) {
    static constexpr const char* names[] = {"c16", "s16", "s32"};
    // There is no bounds check, so format must be 0 to 2. The order has to match
    // spriteFormatIndex, and the names carry no dot, like the "att" passed to composeBreedFileName
    // below.
    return names[format];
}

}  // namespace

const std::vector<std::string>& spriteExtensions() {
    static const std::vector<std::string> extensions = {".c16", ".s16", ".s32"};
    return extensions;
}

bool isSpriteExtension(std::string_view extension) {
    const std::string e = normalizedExtension(extension);
    const auto& all = spriteExtensions();
    return std::find(all.begin(), all.end(), e) != all.end();
}

bool isBodyDataExtension(std::string_view extension) { return normalizedExtension(extension) == ".att"; }

int spriteFormatIndex(std::string_view extension) {
    const std::string e = normalizedExtension(extension);
    if (e == ".s16") return 1;
    if (e == ".s32") return 2;
    return 0;
}

bool isBreedFileExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view e = fileName.substr(dot);
    return isSpriteExtension(e) || isBodyDataExtension(e);
}

void addBreedFiles(BreedFileSet& set, const std::vector<std::string>& spriteNames,
                   const std::vector<std::string>& overlayNames, const std::vector<std::string>& bodyDataNames,
                   Genus genus, std::uint8_t slot) {
    for (const std::string& name : spriteNames) {
        const auto p = parseForSlot(name, genus, slot);
        if (!p) continue;
        const ParsedBreedFileName& f = p->first;
        // Only a-z gives a usable bit index: 'A' - 'a' is -32, far outside the bitset. Such names
        // are kept as text instead, which also preserves their spelling.
        if (!isLowerLetter(f.partLetter)) {
            appendIfNewIgnoringCase(set.otherSpriteNames, name);
            continue;
        }
        // Part 'b', age 3, female, ".s32" becomes ((1 * 10 + 3) * 2 + 1) * 3 + 2 = 83. An
        // extension other than ".s16" or ".s32" lands on format 0, so the caller must have sorted
        // the names by kind already.
        set.sprites.set(spriteBit(f.partLetter - 'a', f.ageDigit, p->second, spriteFormatIndex(f.extension)));
    }
    // Overlay names go to the list even when their part letter is regular, because a bit has no
    // room for the prefix.
    for (const std::string& name : overlayNames)
        if (parseForSlot(name, genus, slot)) appendIfNewIgnoringCase(set.overlayNames, name);
    for (const std::string& name : bodyDataNames) {
        const auto p = parseForSlot(name, genus, slot);
        if (!p) continue;
        const ParsedBreedFileName& f = p->first;
        if (!isLowerLetter(f.partLetter)) {
            appendIfNewIgnoringCase(set.otherBodyDataNames, name);
            continue;
        }
        set.bodyData.set(bodyDataBit(f.partLetter - 'a', f.ageDigit, p->second));
    }
}

std::vector<std::string> invalidBodyPartNames(const BreedFileSet& set, Genus genus, std::uint8_t slot) {
    std::vector<std::string> out;
    // Parts r-z fill the tail of the bitset, so the scan starts at 17 * 60 = 1020 and runs to the
    // end without testing the part again.
    for (std::size_t bit = spriteBit(FirstInvalidPart, 0, 0, 0); bit < SpriteBitCount; ++bit) {
        if (!set.sprites.test(bit)) continue;
        // Undoes spriteBit: one part spans 60 bits, one age 6 and one sex 3. Bit 83 gives part 83
        // / 60 = 1, age 13 % 10 = 3, sex 27 % 2 = 1 and format 83 % 3 = 2.
        const int part = static_cast<int>(bit / 60);
        const int age = static_cast<int>(bit / 6 % 10);
        const int sex = static_cast<int>(bit / 3 % 2);
        const int format = static_cast<int>(bit % 3);
        // Genus and sex share one digit, with females 4 higher: genus 1 is written as 1 for a male
        // and 5 for a female.
        out.push_back(composeBreedFileName(static_cast<char>('a' + part), static_cast<std::uint8_t>(genus + 4 * sex),
                                           static_cast<std::uint8_t>(age), slot, formatExtension(format)));
    }
    // Without the format factor a part spans 20 bits, so this scan starts at 17 * 20 = 340.
    for (std::size_t bit = bodyDataBit(FirstInvalidPart, 0, 0); bit < BodyDataBitCount; ++bit) {
        if (!set.bodyData.test(bit)) continue;
        const int part = static_cast<int>(bit / 20);
        const int age = static_cast<int>(bit / 2 % 10);
        const int sex = static_cast<int>(bit % 2);
        out.push_back(composeBreedFileName(static_cast<char>('a' + part), static_cast<std::uint8_t>(genus + 4 * sex),
                                           static_cast<std::uint8_t>(age), slot, "att"));
    }
    // The letter is lowered before the test, so a name listed only for its upper-case 'A' is not
    // reported as invalid.
    for (const auto* list : {&set.otherSpriteNames, &set.otherBodyDataNames, &set.overlayNames})
        for (const std::string& name : *list)
            if (!isBodyPartLetter(toLowerAsciiChar(breedFilePartLetter(name)))) out.push_back(name);
    return out;
}

bool regionHasSprites(const BreedFileSet& set, BodyRegion region) {
    for (char letter = 'a'; letter <= 'q'; ++letter) {
        if (bodyRegionOfPart(letter) != region) continue;
        const int part = letter - 'a';
        for (int age = 0; age < 10; ++age)
            for (int sex = 0; sex < 2; ++sex)
                if (set.sprites.test(spriteBit(part, age, sex, 0)) || set.sprites.test(spriteBit(part, age, sex, 2)))
                    return true;
    }
    // ".s16" sprites do not count for a region.
    static const std::vector<std::string> counted = {".s32", ".c16"};
    // The list holds plain text, so each name is parsed again to recover its part letter and
    // extension.
    for (const std::string& name : set.otherSpriteNames) {
        const std::optional<ParsedBreedFileName> f = parseBreedFileName(name);
        if (!f) continue;
        const std::string e = normalizedExtension(f->extension);
        if (std::find(counted.begin(), counted.end(), e) == counted.end()) continue;
        const char letter = toLowerAsciiChar(f->partLetter);
        // The letter test comes first so that bodyRegionOfPart is asked only about a-q, as in the
        // loop above.
        if (isBodyPartLetter(letter) && bodyRegionOfPart(letter) == region) return true;
    }
    return false;
}

}  // namespace qv
