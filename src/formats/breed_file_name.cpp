/*
 * Takes breed file names apart, decodes their slot codes and builds names from the same fields.
 * splitBreedFileName checks the syntax, and parseBreedFileName adds the decoding on top of it.
 * slotCode is the opposite direction and serves both composeBreedFileName and the display text.
 * The remaining functions translate digits, letters and numbers into genus, sex, body region and
 * names.
 */
#include "formats/breed_file_name.h"

#include <cstdio>
#include <stdexcept>

#include "base/text.h"

namespace qv {
namespace {

// Plain comparisons do not depend on the locale and, unlike std::isdigit, are defined for negative
// char values, which bytes above 127 can be.
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One letter (either case) or two hexadecimal digits giving 0-254.
std::optional<std::uint8_t> decodeSlotCode(std::string_view code) {
    // A single character has to be a letter: "c" and "C" give 2, while "5" is refused although it
    // is a hexadecimal digit.
    if (code.size() == 1) {
        const char c = toLowerAsciiChar(code[0]);
        if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a');
        return std::nullopt;
    }
    if (code.size() == 2) {
        // Hexadecimal digits from the first character on, stopping at the first other character
        // ("0g" is 0). Unlike scanf, no white space, sign or "0x" is taken before the digits.
        int value = 0;
        std::size_t read = 0;
        for (; read < code.size(); ++read) {
            const int digit = hexDigitValue(code[read]);
            if (digit < 0) break;
            // "1a" gives 1 * 16 + 10 = 26, the first slot after "z". "05" is accepted as well and
            // gives 5, which slotCode writes as "f", so decoding and composing does not always
            // return the original spelling.
            value = value * 16 + digit;
        }
        // "g0" stops before any digit was read and is refused, as is "ff", whose 255 lies above
        // the highest slot.
        if (read == 0 || value > 254) return std::nullopt;
        return static_cast<std::uint8_t>(value);
    }
    return std::nullopt;
}

}  // namespace

std::string overlayPrefix(std::string_view name) {
    // The digits are optional: "over_a00a.c16" has the prefix "over_" and "over12_a00a.c16" has
    // "over12_". Without the underscore there is no prefix, and the name is split from its first
    // character.
    if (name.size() <= 4 || !startsWithIgnoringAsciiCase(name, "over")) return {};
    std::size_t i = 4;
    while (i < name.size() && isAsciiDigit(name[i])) ++i;
    if (i < name.size() && name[i] == '_') return std::string(name.substr(0, i + 1));
    return {};
}

std::optional<BreedFileName> splitBreedFileName(std::string_view name) {
    // Without this, "a001/.c16" would read as slot 1 through its two-character code "1/".
    if (!isPlainFileName(name)) return std::nullopt;
    BreedFileName out;
    out.overlayPrefix = overlayPrefix(name);
    const std::string_view rest = name.substr(out.overlayPrefix.size());
    // The last dot starts the extension, so a slot code may itself hold dots: "a00a.b.c16" splits
    // with the code "a.b", which parseBreedFileName then refuses for its length.
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot < 3) return std::nullopt;
    const std::string_view stem = rest.substr(0, dot);
    // Three characters are fixed and the slot code needs at least one more, so "a00.c16" is
    // refused.
    if (stem.size() < 4) return std::nullopt;
    if (!isAsciiLetter(stem[0]) && !isAsciiDigit(stem[0])) return std::nullopt;
    // Limiting the digit to 0-7 here means that decodeGenusSexDigit does not throw for the digit
    // of a split name.
    if (stem[1] < '0' || stem[1] > '7') return std::nullopt;
    if (!isAsciiDigit(stem[2])) return std::nullopt;
    out.partLetter = stem[0];
    out.genusSexDigit = static_cast<std::uint8_t>(stem[1] - '0');
    out.ageDigit = static_cast<std::uint8_t>(stem[2] - '0');
    out.slotCodeText = std::string(stem.substr(3));
    out.extension = std::string(rest.substr(dot + 1));
    return out;
}

std::optional<ParsedBreedFileName> parseBreedFileName(std::string_view name) {
    std::optional<BreedFileName> split = splitBreedFileName(name);
    if (!split) return std::nullopt;
    const std::optional<std::uint8_t> slot = decodeSlotCode(split->slotCodeText);
    if (!slot) return std::nullopt;
    ParsedBreedFileName out;
    // Moves the common fields into the base part of the result. This empties split's strings, so
    // the slot code has to be decoded beforehand.
    static_cast<BreedFileName&>(out) = std::move(*split);
    out.slotNumber = *slot;
    return out;
}

std::optional<ParsedBreedFileName> parseBreedFileName(std::string_view name, std::string& slotCodeText) {
    std::optional<ParsedBreedFileName> out = parseBreedFileName(name);
    if (out) slotCodeText = out->slotCodeText;
    return out;
}

// For example, 5 gives genus 5 % 4 = 1 and female, and 1 gives the same genus and male.
GenusAndSex decodeGenusSexDigit(std::uint8_t digit) {
    if (digit > 7) throw std::invalid_argument("Invalid genus+sex digit");
    return {static_cast<Genus>(digit % 4), digit >= 4};
}

// ('a', 4, 2, 26, "c16") gives "a421a.c16". Each digit is simply added to '0', so a value above 9
// would yield a character that is not a digit; callers have to keep the ranges.
std::string composeBreedFileName(char partLetter, std::uint8_t genusSexDigit, std::uint8_t ageDigit, std::uint8_t slot,
                                 std::string_view extension, std::string_view overlayPrefix) {
    std::string out(overlayPrefix);
    out += partLetter;
    out += static_cast<char>('0' + genusSexDigit);
    out += static_cast<char>('0' + ageDigit);
    out += slotCode(slot, false);
    out += '.';
    out += extension;
    return out;
}

std::string slotCode(std::uint8_t slot, bool upperCase) {
    // 0 gives "a", 25 gives "z" and 26 gives "1a". A std::uint8_t never needs more than two
    // hexadecimal digits, so three characters hold the code and its closing zero.
    if (slot < 26) return std::string(1, static_cast<char>('a' + slot));
    char buf[3];
    std::snprintf(buf, sizeof buf, upperCase ? "%02X" : "%02x", static_cast<unsigned>(slot));
    return buf;
}

std::string slotDisplayText(std::uint8_t slot) {
    // The upperCase flag leaves single letters in lower case, so the finished code is raised here
    // instead.
    return toUpperAscii(slotCode(slot, false)) + " (" + std::to_string(slot) + ")";
}

bool isReservedSlotFile(std::string_view name) {
    // Uses the split and not the parse, because "ff" is 255 and decodes to no slot;
    // parseBreedFileName would give nothing for exactly these names.
    std::optional<BreedFileName> split = splitBreedFileName(name);
    return split && equalsIgnoringAsciiCase(split->slotCodeText, "ff");
}

std::optional<BodyRegion> bodyRegionOfPart(char partLetter) {
    switch (toLowerAsciiChar(partLetter)) {
        case 'a':
        case 'o':
        case 'p':
            return region::Head;
        case 'b':
            return region::Body;
        case 'c':
        case 'd':
        case 'e':
        case 'f':
        case 'g':
        case 'h':
            return region::Legs;
        case 'i':
        case 'j':
        case 'k':
        case 'l':
            return region::Arms;
        case 'm':
        case 'n':
            return region::Tail;
        case 'q':
            return region::Hair;
        // Part characters may also be digits or letters after "q" in a name that splits, so
        // callers have to expect an empty result.
        default:
            return std::nullopt;
    }
}

std::string genusName(Genus genus) {
    switch (genus) {
        case genus::Norn:
            return "Norn";
        case genus::Grendel:
            return "Grendel";
        case genus::Ettin:
            return "Ettin";
        case genus::Geat:
            return "Geat";
        // A Genus can hold numbers other than the four named ones, so this branch keeps the text
        // defined for them.
        default:
            return "Unknown";
    }
}

std::string bodyRegionName(BodyRegion r) {
    switch (r) {
        case region::Head:
            return "Head";
        case region::Body:
            return "Body";
        case region::Legs:
            return "Legs";
        case region::Arms:
            return "Arms";
        case region::Tail:
            return "Tail";
        case region::Hair:
            return "Hair";
        default:
            return "Unknown";
    }
}

}  // namespace qv
