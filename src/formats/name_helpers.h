// Small file-name and file-set helpers shared by the scan, the install planning and the
// installers: stems and extensions, case-insensitive name merges, per-slot inventories of
// breed files and default genome names. Pure and thread-safe; findFileAnyCase only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs.h"
#include "formats/breed_file_set.h"
#include "formats/genus.h"

namespace qv {

// The text before the last "."; the whole name when it has none.
std::string fileStem(std::string_view name);
// From the last "." of the whole text to its end, dot included, ASCII lower-cased; "" without a dot.
std::string lowerExtension(std::string_view name);
// Exactly ".agent" or ".agents" (pass the output of lowerExtension).
bool isAgentExtension(std::string_view lowerExtension);
// ".zip", ".agent" or ".agents": a file the install commands open (pass lowerExtension's output).
bool isInstallableFileExtension(std::string_view lowerExtension);

// The set holds a sprite or body-data file of one of the body parts a-q; overlays do not count.
bool hasBodyPartFiles(const BreedFileSet& set);
// The part letter as written when the name parses as a breed file name, otherwise '\0'.
char breedFilePartLetter(std::string_view name);

// Appends, in order, each source name the destination does not yet hold ignoring ASCII case;
// names appended by the same call count for the later ones.
void appendNamesIgnoringCase(std::vector<std::string>& destination, const std::vector<std::string>& source);

// The breed files a package or archive carries for one slot.
struct SlotInventoryEntry {
    std::set<BodyRegion> spriteRegions;    // of ".c16" and ".s32" sprites, overlays excluded
    std::set<BodyRegion> bodyDataRegions;  // of ".att" files, overlays excluded
    std::size_t fileCount = 0;             // every breed file name added, overlays and ".s16" included
    std::set<char> spriteParts;            // lower-case letters a-q of those sprites
    std::set<char> bodyDataParts;          // lower-case letters a-q of those ".att" files
    std::set<char> s16Parts{};             // lower-case letters a-q of ".s16" sprites, which give no region
    bool operator==(const SlotInventoryEntry&) const = default;
};
using SlotInventory = std::map<SlotKey, SlotInventoryEntry>;

// Records one name; names that are not breed sprite or body-data files are ignored.
void addToSlotInventory(SlotInventory& inventory, std::string_view name);

// "e120", "e120-2", ... for Ettin slot 120 and n = 1, 2, ...
std::string numberedGenomeStem(Genus genus, std::uint8_t slot, unsigned n);
// MyBreed.GEN for Ettin slot 120 gives MyBreed.ettin120.gen.
std::string defaultGenomeName(std::string_view name, Genus genus, std::uint8_t slot);
std::vector<std::string> defaultGenomeNames(const std::vector<std::string>& names, Genus genus, std::uint8_t slot);

// Which entry wins when several names of a folder differ only in case.
enum class CaseMatch {
    ExactFirst,   // folder / name itself when it exists, else the first listed match
    FirstListed,  // the first listed match, the exact name no better than another
};
// The first entry of the folder equal to the name ignoring ASCII case (see CaseMatch), as
// folder / entry; an empty path when there is none: also on a listing error, for an empty folder
// path (not set), and for a name that is not a plain file name (it could only point outside).
fs::Path findFileAnyCase(const fs::Path& folder, std::string_view name, CaseMatch match = CaseMatch::ExactFirst);

}  // namespace qv
