// The breed file-name grammar ([over<digits>_]<part><genus+sex><age><slot code>.<ext>) and the
// genus, body-region and slot-code vocabulary built on it. Pure functions, safe on any thread;
// a name that does not fit gives no result, and only decodeGenusSexDigit throws (for a bug).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/genus.h"

namespace qv {

// The fields of a breed file name as written, from splitBreedFileName.
struct BreedFileName {
    std::string overlayPrefix;       // "over", digits, "_" exactly as written; empty when absent
    char partLetter = 0;             // as written, not lower-cased
    std::uint8_t genusSexDigit = 0;  // 0-7
    std::uint8_t ageDigit = 0;       // 0-9
    std::string slotCodeText;        // everything between the age digit and the last dot
    std::string extension;           // after the last dot, without it; may be empty
    bool operator==(const BreedFileName&) const = default;
};

// A breed file name whose slot code decoded, from parseBreedFileName.
struct ParsedBreedFileName : BreedFileName {
    std::uint8_t slotNumber = 0;  // 0-254
    bool operator==(const ParsedBreedFileName&) const = default;
};

struct GenusAndSex {
    Genus genus = 0;
    bool female = false;
    bool operator==(const GenusAndSex&) const = default;
};

// "over" (any case), any run of decimal digits and "_" at the start of a name longer than four
// characters; empty when the name has no such prefix.
std::string overlayPrefix(std::string_view name);

// Syntax only: the slot code is neither decoded nor checked. A name that is not a plain file
// name (empty, ".", "..", or holding "/", "\" or NUL) is never a breed file name.
std::optional<BreedFileName> splitBreedFileName(std::string_view name);
// Split, then decode the slot code to 0-254.
std::optional<ParsedBreedFileName> parseBreedFileName(std::string_view name);
// The same, also handing back the slot code as written (set only on success).
std::optional<ParsedBreedFileName> parseBreedFileName(std::string_view name, std::string& slotCodeText);

// Genus = digit mod 4, female for 4-7. Throws std::invalid_argument("Invalid genus+sex digit") above 7.
GenusAndSex decodeGenusSexDigit(std::uint8_t digit);

// No argument is checked; the slot code is always written in lower case.
std::string composeBreedFileName(char partLetter, std::uint8_t genusSexDigit, std::uint8_t ageDigit, std::uint8_t slot,
                                 std::string_view extension, std::string_view overlayPrefix = {});

// "a"-"z" below 26 whatever the flag says; otherwise two hexadecimal digits in the chosen case.
std::string slotCode(std::uint8_t slot, bool upperCase = false);
// Such as "A (0)", "1A (26)", "FE (254)".
std::string slotDisplayText(std::uint8_t slot);
// The name splits and its slot code is "ff" in any case.
bool isReservedSlotFile(std::string_view name);

// Head a/o/p, Body b, Legs c-h, Arms i-l, Tail m/n, Hair q, either case; nothing otherwise.
std::optional<BodyRegion> bodyRegionOfPart(char partLetter);
// "Norn", "Grendel", "Ettin", "Geat", otherwise "Unknown".
std::string genusName(Genus genus);
// "Head", "Body", "Legs", "Arms", "Tail", "Hair", otherwise "Unknown".
std::string bodyRegionName(BodyRegion region);

}  // namespace qv
