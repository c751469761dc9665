#include "reslot/reslot_appearance.h"

namespace qv {

std::vector<std::string> reslotAppearanceTexts(const SlotGrid& /*grid*/, const SlotInventory& /*currentArt*/,
                                               const std::vector<GenusSlotMapping>& /*regionMappings*/) {
    // Filled in from the appearance fallbacks once they are available.
    return {};
}

}  // namespace qv
