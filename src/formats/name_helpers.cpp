/*
 * Splits file names into stem and extension, reads breed slots out of them and builds genome
 * names. The extension tests compare exact lower-case text, so they expect the output of
 * lowerExtension. Part letters and the slot inventory both rest on parseBreedFileName, and a name
 * it rejects counts for nothing. Only findFileAnyCase looks at the disk.
 */
#include "formats/name_helpers.h"

#include <system_error>

#include "base/text.h"
#include "formats/breed_file_name.h"

namespace qv {
namespace {

bool isBodyPartLetter(char c) { return c >= 'a' && c <= 'q'; }

}  // namespace

std::string fileStem(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string lowerExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : toLowerAscii(name.substr(dot));
}

bool isAgentExtension(std::string_view lowerExtension) {
    return lowerExtension == ".agent" || lowerExtension == ".agents";
}

bool isInstallableFileExtension(std::string_view lowerExtension) {
    return lowerExtension == ".zip" || isAgentExtension(lowerExtension);
}

// 'r' - 'a' is 17, so the bit index of that part with all else zero is the exclusive end of both
// bit loops, and parts 0 to 16 are tested.
bool hasBodyPartFiles(const BreedFileSet& set) {
    // Bits are ordered by part letter, so the parts a-q are the low positions.
    for (std::size_t bit = 0; bit < spriteBit('r' - 'a', 0, 0, 0); ++bit)
        if (set.sprites.test(bit)) return true;
    for (std::size_t bit = 0; bit < bodyDataBit('r' - 'a', 0, 0); ++bit)
        if (set.bodyData.test(bit)) return true;
    // Names kept as text have to be parsed. One that does not parse yields '\0', which lies
    // outside a-q and cannot match.
    for (const auto* list : {&set.otherSpriteNames, &set.otherBodyDataNames})
        for (const std::string& name : *list)
            if (isBodyPartLetter(toLowerAsciiChar(breedFilePartLetter(name)))) return true;
    return false;
}

char breedFilePartLetter(std::string_view name) {
    const std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name);
    return parsed ? parsed->partLetter : '\0';
}

void appendNamesIgnoringCase(std::vector<std::string>& destination, const std::vector<std::string>& source) {
    std::set<std::string> present;
    for (const std::string& name : destination) present.insert(toLowerAscii(name));
    // One insert both tests and records the name: A.gen followed by a.GEN adds only A.gen to an
    // empty destination.
    for (const std::string& name : source)
        if (present.insert(toLowerAscii(name)).second) destination.push_back(name);
}

void addToSlotInventory(SlotInventory& inventory, std::string_view name) {
    const std::string e = lowerExtension(name);
    if (!isSpriteExtension(e) && !isBodyDataExtension(e)) return;
    const std::optional<ParsedBreedFileName> parsed = parseBreedFileName(name);
    if (!parsed) return;
    const Genus genus = decodeGenusSexDigit(parsed->genusSexDigit).genus;
    SlotInventoryEntry& entry = inventory[{genus, parsed->slotNumber}];
    // Counted before the overlay and region checks, so a file that adds no part still shows in the
    // total.
    ++entry.fileCount;
    if (!parsed->overlayPrefix.empty()) return;
    const char letter = toLowerAsciiChar(parsed->partLetter);
    const std::optional<BodyRegion> region = bodyRegionOfPart(letter);  // none outside a-q
    if (!region) return;
    if (isBodyDataExtension(parsed->extension)) {
        entry.bodyDataRegions.insert(*region);
        entry.bodyDataParts.insert(letter);
    } else if (e == ".c16" || e == ".s32") {
        entry.spriteRegions.insert(*region);
        entry.spriteParts.insert(letter);
    } else {
        entry.s16Parts.insert(letter);
    }
}

std::string numberedGenomeStem(Genus genus, std::uint8_t slot, unsigned n) {
    // A genus value at or past Count gets 'u' without asking genusName.
    std::string out(1, genus < genus::Count ? toLowerAsciiChar(genusName(genus)[0]) : 'u');
    out += std::to_string(slot);
    // An n of 0 gives the same bare stem as 1; suffixes start at 2.
    if (n > 1) {
        out += '-';
        out += std::to_string(n);
    }
    return out;
}

// Only the last extension moves behind the slot part: a.b.GEN for Ettin slot 120 gives
// a.b.ettin120.gen. A name without a dot just gains the slot part.
std::string defaultGenomeName(std::string_view name, Genus genus, std::uint8_t slot) {
    return fileStem(name) + "." + toLowerAscii(genusName(genus)) + std::to_string(slot) + lowerExtension(name);
}

std::vector<std::string> defaultGenomeNames(const std::vector<std::string>& names, Genus genus, std::uint8_t slot) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) out.push_back(defaultGenomeName(name, genus, slot));
    return out;
}

fs::Path findFileAnyCase(const fs::Path& folder, std::string_view name, CaseMatch match) {
    // An empty folder is one that is not set; folder / name would then look in the working directory.
    if (folder.empty() || !isPlainFileName(name)) return {};
    std::error_code ec;
    // This probe needs no listing. On a case-insensitive file system it can succeed for another
    // spelling, and the path then keeps the caller's letters, not the folder's.
    if (match == CaseMatch::ExactFirst) {
        fs::Path direct = folder / fs::Path(std::string(name));
        if (fs::status(direct, ec).exists()) return direct;
    }
    const std::vector<fs::DirEntry> entries = fs::listDirectory(folder, ec);
    if (ec) return {};
    const std::string wanted = toLowerAscii(name);
    for (const fs::DirEntry& entry : entries)
        if (toLowerAscii(entry.name) == wanted) return folder / entry.name;
    return {};
}

}  // namespace qv
