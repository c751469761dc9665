/*
 * Turns the list of breeds affected by a move into warning texts, with a separate text for each
 * moved breed and a single combined one for all the others.
 */
#include "reslot/reslot_appearance.h"

#include "plan/slot_mappings.h"

namespace qv {

namespace {

constexpr std::size_t DescribedOtherBreeds = 5;

}  // namespace

std::vector<std::string> appearanceChangeWarnings(const std::vector<AffectedBreed>& affected, const SlotGrid& grid) {
    std::vector<std::string> texts;
    // Holds pointers into affected, which therefore has to outlive this list.
    std::vector<const AffectedBreed*> others;
    for (const AffectedBreed& breed : affected) {
        if (breed.isMovedBreed)
            texts.push_back("This breed will look different after the move." + fallbackDescription(breed, grid));
        else
            others.push_back(&breed);
    }
    if (others.empty()) return texts;
    std::string text = others.size() == 1
                           ? std::string("Another installed breed will also look different.")
                           : std::to_string(others.size()) + " other installed breeds will also look different.";
    // With seven other breeds the text opens with "7 other installed breeds", describes five and
    // ends with "2 more."; with exactly five there is no closing count.
    for (std::size_t i = 0; i < others.size() && i < DescribedOtherBreeds; ++i) {
        const AffectedBreed& breed = *others[i];
        std::string label = genusSlotLabel(breed.genus, breed.slot);
        // A breed without a name is shown by its genus and slot label alone.
        text +=
            "\n\n" + (breed.name.empty() ? label : breed.name + " (" + label + ")") + fallbackDescription(breed, grid);
    }
    if (others.size() > DescribedOtherBreeds)
        text += "\n\n" + std::to_string(others.size() - DescribedOtherBreeds) + " more.";
    texts.push_back(text);
    return texts;
}

std::vector<std::string> reslotAppearanceTexts(const SlotGrid& grid, const SlotInventory& currentArt,
                                               const std::vector<GenusSlotMapping>& regionMappings) {
    return appearanceChangeWarnings(appearanceFallbacks(grid, currentArt, regionMappings), grid);
}

}  // namespace qv
