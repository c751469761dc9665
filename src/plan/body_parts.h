// The body parts of each region as breed file names spell them, their names in messages, and
// the "x, y and z" joining of those messages. Constant tables; safe on any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/genus.h"

namespace qv {

// The lower-case part letters of a region ("aop" for Head); empty for an unknown region.
std::string_view partLettersOfRegion(BodyRegion region);
// "head", "left thigh", ... for a to q; empty for any other letter.
std::string_view partName(char letter);
// "x", "x and y", "x, y and z".
std::string joinWithAnd(const std::vector<std::string>& items);

}  // namespace qv
