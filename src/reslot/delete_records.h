// After a delete removed a breed's install record, the installs that later overwrote one of its
// files inherit what the deleted install had replaced, so a later uninstall puts back the right
// content. Unreadable records are passed over; records that cannot be saved are named in failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "records/install_manifest.h"

namespace qv {

// "Norn A (0)": the genus name, a blank and the slot's display text.
std::string slotRecordLabel(Genus genus, std::uint8_t slot);

void updateInstallRecordsAfterDelete(const fs::Path& recordsRoot, Genus genus, std::uint8_t slot,
                                     const std::vector<InstalledFileRecord>& deletedEntries,
                                     const std::string& deletedInstalled, std::vector<std::string>& failed);

}  // namespace qv
