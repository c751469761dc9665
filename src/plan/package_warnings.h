// What will look wrong once a package is installed: body parts with positioning but no sprites,
// missing sprites or attachment points, and files meant for an official slot. Each function
// gives one text per source slot concerned, in source-slot order; nothing is refused here.
#pragma once

#include <string>
#include <vector>

#include "formats/name_helpers.h"
#include "plan/target_slots.h"

namespace qv {

std::vector<std::string> attachmentsWithoutSpritesWarnings(const std::vector<PackageSourceSlot>& slots,
                                                           const SlotInventory& inventory);
std::vector<std::string> missingSpriteWarnings(const std::vector<PackageSourceSlot>& slots,
                                               const SlotInventory& inventory);
std::vector<std::string> missingAttachmentWarnings(const std::vector<PackageSourceSlot>& slots,
                                                   const SlotInventory& inventory);
std::vector<std::string> officialSlotFileWarnings(const std::vector<PackageSourceSlot>& slots,
                                                  const SlotInventory& inventory);

}  // namespace qv
