// Renaming breed file names for new slots through an install's or reslot's slot mappings,
// keeping prefix, part letter, sex, age, extension and where it can the slot code's case.
// Pure and thread-safe; a name that is not a breed file comes back unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/genus.h"

namespace qv {

struct RemappedFileName {
    std::string name;          // the input when nothing changed
    bool isBreedFile = false;  // parses as a breed file name with a sprite or ".att" extension
    bool mapped = false;       // a mapping matched its genus and slot, even one that changed nothing
};

// Uses the first mapping whose source is the name's (genus, slot); the mappings' regions play no part.
RemappedFileName remapBreedFileName(std::string_view name, const std::vector<GenusSlotMapping>& mappings);
std::string remapBreedFileNameOnly(std::string_view name, const std::vector<GenusSlotMapping>& mappings);
// The entries whose target differs from their source. A reslot rewrites through these only: an
// entry that stays in place moves nothing, not even a slot letter written in upper case.
std::vector<GenusSlotMapping> movingMappings(const std::vector<GenusSlotMapping>& mappings);
// For a sprite gallery name that may lack its extension (".c16" is assumed then).
std::string remapGalleryName(std::string_view name, const std::vector<GenusSlotMapping>& mappings);

}  // namespace qv
