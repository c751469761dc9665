/*
 * Serves part letters and names from constant tables, answering an empty view for anything out of
 * range, and joins lists for messages.
 */
#include "plan/body_parts.h"

#include <array>

namespace qv {

std::string_view partLettersOfRegion(BodyRegion region) {
    // The region's numeric value is the index, so these strings must stay in the order of the
    // BodyRegion values.
    static constexpr std::array<std::string_view, region::Count> letters = {"aop", "b", "cdefgh", "ijkl", "mn", "q"};
    return region < letters.size() ? letters[region] : std::string_view();
}

std::string_view partName(char letter) {
    static constexpr std::array<std::string_view, 17> names = {
        "head",       "body",       "left thigh",   "left shin",   "left foot",     "right thigh",
        "right shin", "right foot", "left humerus", "left radius", "right humerus", "right radius",
        "tail root",  "tail tip",   "left ear",     "right ear",   "hair"};
    return letter >= 'a' && letter <= 'q' ? names[static_cast<std::size_t>(letter - 'a')] : std::string_view();
}

std::string joinWithAnd(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // For three items, index 1 gets a comma and index 2, the last, gets "and".
        if (i > 0) out += i + 1 == items.size() ? " and " : ", ";
        out += items[i];
    }
    return out;
}

}  // namespace qv
