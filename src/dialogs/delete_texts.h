// The words and lists of the delete confirmation and its result report, worked out without any
// window: the header, the file preview and counts, the rows of the linked-slot and extra-file
// lists, the artwork note and the report of a finished delete. Pure functions; nothing fails.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_helpers.h"
#include "records/operation_result.h"
#include "reslot/delete_plan.h"
#include "scan/slot_grid.h"

namespace qv {

// "Delete Norn 1A (26)?" or, for a named breed, "Delete Spotty (Norn 1A (26))?". Breed names in
// these texts are cut to a few dozen letters unless whole is asked for (the tooltips).
std::string deleteHeaderText(const BreedInfo& target, Genus genus, std::uint8_t slot, bool whole = false);

// The target slot, then each of its linked slots in order.
std::vector<SlotKey> deleteSlotSet(const BreedInfo& target, Genus genus, std::uint8_t slot);

// Genomes, the breed files found for the slot set (file name, folder label), agents, creatures;
// every entry with action "delete".
std::vector<ReslotPlanEntry> deletePreview(const BreedInfo& target,
                                           const std::vector<std::pair<std::string, std::string>>& breedFiles);

struct DeleteFileCounts {
    std::size_t genomes = 0;
    std::size_t sprites = 0;
    std::size_t attachments = 0;
    std::size_t overlays = 0;
    std::size_t agents = 0;
    std::size_t creatures = 0;
};

// Genomes, agents and creatures of the target; sprites, attachments and overlays over the slot set.
DeleteFileCounts countDeleteFiles(const BreedInfo& target, const std::vector<SlotKey>& slotSet, const SlotGrid& grid);
// One line per non-zero count; empty when every count is zero.
std::string deleteSummaryText(const DeleteFileCounts& counts);

std::string linkedSlotRowText(const UninstallLinkedSlot& linked, bool whole = false);
bool linkedSlotStartsChecked(const UninstallLinkedSlot& linked);
std::string extraRowText(const UninstallExtra& extra);
bool extraStartsChecked(const UninstallExtra& extra);

// The note on the breeds that draw their appearance from the deleted slots (the first eight).
std::string artworkUsersText(const std::vector<ArtworkUser>& users, bool whole = false);

struct DeleteReport {
    bool failed = false;       // "Error", error icon
    bool hasWarnings = false;  // "Deleted with warnings", warning icon; else "Deleted", information icon
    std::string title;
    std::string message;
};
DeleteReport deleteReport(const DeleteResult& result);

// The error shown when reading what the delete needs threw before anything was changed.
std::string deleteStoppedBeforeRunText(const std::string& reason);

}  // namespace qv
