// What the scan learns from install records: which record slot installed a genome file (by name
// and content), and which slots one install fills, linked together in the grid. Unreadable
// records add and link nothing; nothing is reported.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "base/fs.h"
#include "formats/genus.h"
#include "records/install_manifest.h"
#include "records/install_records.h"
#include "scan/slot_grid.h"
#include "services/settings.h"

namespace qv {

// The primary slots of the records that list one genome file name.
struct InstalledGenome {
    std::map<std::string, SlotSet> slotsBySha1;  // lower-cased recorded sha1 -> primary slots
    SlotSet slotsWithoutSha1;                    // primary slots of records that kept no hash
};

// Keyed by (in the Docking Station genetics folder, lower-cased file name).
using InstalledGenomes = std::map<std::pair<bool, std::string>, InstalledGenome>;

// Adds the genome files the record wrote to either game's Genetics folder.
void addInstalledGenomes(InstalledGenomes& table, const InstallManifest& record);

// The one record slot that installed this genome file, if exactly one did.
std::optional<SlotKey> installRecordSlotOf(const InstalledGenomes& table, const fs::Path& genome, bool inDS);

// Links each installed breed's slots to its record's slot and to each other, creates the target
// slots that have no record yet, and names unnamed member slots after the breed.
void applyInstallRecords(SlotGrid& grid, const fs::Path& recordsRoot, const AppSettings& settings = appSettings());

}  // namespace qv
