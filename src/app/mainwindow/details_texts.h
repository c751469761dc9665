// What the details panel shows for one slot and which slots its commands act on, worked out
// from the slot grid alone so it can be checked without a window. Nothing here fails.
#pragma once

#include <wx/string.h>

#include <set>
#include <vector>

#include "formats/genus.h"
#include "scan/slot_grid.h"

namespace qv {

struct DetailsTexts {
    wxString slot = "-";
    wxString genus = "-";
    wxString genusTooltip;
    wxString type = "-";
    wxString status = "-";
    wxString statusTooltip;
    wxString name;
    bool nameEnabled = false;
    wxString genome = "-";  // names joined by ", "
    wxString genomeFull;    // names one per line: the tooltip when the label is cut; empty for none
    wxString sprites = "-";
    wxString attachments = "-";
    wxString overlays = "-";
    wxString agents = "-";
};

// The texts of the slot, as part of a selection of selectionSize slots.
DetailsTexts detailsTexts(const SlotGrid& grid, Genus genus, unsigned char slot, std::size_t selectionSize);

// The selected slots, ascending, that hold third-party breeds.
std::vector<int> thirdPartySlots(const SlotGrid& grid, Genus genus, const std::set<int>& selection);
// "Reslot..." for fewer than two breeds, else "Reslot %zu Breeds...".
wxString reslotButtonLabel(std::size_t breeds);

// The slot a breed's custom name is kept under: the shown slot when it carries the breed's agent
// or has no other slots, else the first of its other slots that does, else the shown slot.
SlotKey nameKeySlot(const SlotGrid& grid, Genus genus, unsigned char slot);

}  // namespace qv
