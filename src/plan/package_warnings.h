// What will look wrong once a package is installed: body parts with positioning but no sprites,
// missing sprites or attachment points, and files meant for an official slot. Each function
// gives one text per source slot concerned, in source-slot order; nothing is refused here.
#pragma once

#include <string>
#include <vector>

#include "formats/name_helpers.h"
#include "plan/target_slots.h"
#include "scan/slot_grid.h"

namespace qv {

std::vector<std::string> attachmentsWithoutSpritesWarnings(const std::vector<PackageSourceSlot>& slots,
                                                           const SlotInventory& inventory);
// Body parts whose only sprites are ".s16" ones keep pointing at the package's slot, so the text says
// which breed the grid (this machine's slots) has there.
std::vector<std::string> missingSpriteWarnings(const std::vector<PackageSourceSlot>& slots,
                                               const SlotInventory& inventory, const SlotGrid& grid);
std::vector<std::string> missingAttachmentWarnings(const std::vector<PackageSourceSlot>& slots,
                                                   const SlotInventory& inventory);
std::vector<std::string> officialSlotFileWarnings(const std::vector<PackageSourceSlot>& slots,
                                                  const SlotInventory& inventory);

}  // namespace qv
