/*
 * Moves a breed file name to another genus and slot by parsing it, finding its mapping and putting
 * it together again from the parsed parts. The gallery and name-only variants go through
 * remapBreedFileName, while movingMappings only filters the list that such calls are given.
 */
#include "formats/remap_file_name.h"

#include <algorithm>
#include <iterator>

#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"

namespace qv {
namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }

}  // namespace

RemappedFileName remapBreedFileName(std::string_view name, const std::vector<GenusSlotMapping>& mappings) {
    RemappedFileName out{std::string(name), false, false};
    std::string code;
    const std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name, code);
    if (!parsed) return out;
    if (!isSpriteExtension(parsed->extension) && !isBodyDataExtension(parsed->extension)) return out;
    // The flags are set as the tests pass, so a caller can tell a foreign file, a breed file
    // without a mapping and a mapped one whose name stays.
    out.isBreedFile = true;
    const GenusAndSex gs = decodeGenusSexDigit(parsed->genusSexDigit);
    const auto it = std::find_if(mappings.begin(), mappings.end(), [&](const GenusSlotMapping& m) {
        return m.sourceGenus == gs.genus && m.sourceSlot == parsed->slotNumber;
    });
    if (it == mappings.end()) return out;
    out.mapped = true;
    const bool sameSlot = it->targetGenus == gs.genus && it->targetSlot == parsed->slotNumber;
    bool upperCode = false;
    if (code.size() == 1) {
        // An upper-case slot letter is always rewritten, so the name ends up with a lower-case one.
        if (!isUpper(code[0]) && sameSlot) return out;
    } else {
        if (sameSlot) return out;
        // In a two-character code the letter decides the case: "1B" starts with a digit, so 'B' is
        // looked at and the new code is asked for in upper case.
        const char first = isLetter(code[0]) ? code[0] : code[1];
        upperCode = isUpper(first);
    }
    std::string renamed = parsed->overlayPrefix;
    renamed += parsed->partLetter;
    // One digit holds genus and sex, females four above males: target genus 2 gives '2' for a male
    // and '6' for a female.
    renamed += static_cast<char>('0' + it->targetGenus + (gs.female ? 4 : 0));
    renamed += static_cast<char>('0' + parsed->ageDigit);
    renamed += slotCode(it->targetSlot, upperCode);
    renamed += '.';
    renamed += parsed->extension;
    out.name = std::move(renamed);
    return out;
}

std::string remapBreedFileNameOnly(std::string_view name, const std::vector<GenusSlotMapping>& mappings) {
    return remapBreedFileName(name, mappings).name;
}

std::vector<GenusSlotMapping> movingMappings(const std::vector<GenusSlotMapping>& mappings) {
    std::vector<GenusSlotMapping> moving;
    std::copy_if(mappings.begin(), mappings.end(), std::back_inserter(moving),
                 [](const GenusSlotMapping& m) { return !m.isIdentity(); });
    return moving;
}

std::string remapGalleryName(std::string_view name, const std::vector<GenusSlotMapping>& mappings) {
    if (name.find('.') != std::string_view::npos) return remapBreedFileName(name, mappings).name;
    // The name parser needs an extension, so one is lent for the call and cut off again below. An
    // unchanged result returns the name as it came in.
    const std::string extended = std::string(name) + ".c16";
    const std::string result = remapBreedFileName(extended, mappings).name;
    if (result == extended) return std::string(name);
    return result.substr(0, result.rfind('.'));
}

}  // namespace qv
