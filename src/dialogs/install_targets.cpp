// The "Install To" rows of the install dialog: one per source slot, the slots each row offers,
// and the mappings the rows describe.
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/install_dialog.h"
#include "dialogs/install_texts.h"
#include "dialogs/install_wx.h"
#include "formats/breed_file_name.h"
#include "plan/slot_mappings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// The client data of the selected item, or 0 when nothing is selected.
int selectedValue(const wxChoice* choice) {
    // Item values are stored one above the genus or slot they stand for, so 0 is left to mean
    // "nothing selected". Callers test for 0 first and then subtract 1: slot 0 is stored as 1 and
    // slot 4 as 5.
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return 0;
    return clientInt(choice->GetClientData(static_cast<unsigned>(choice->GetSelection())));
}

// The chosen item's whole text as the choice's tooltip, where the item cuts a breed's name.
void showWholeSlotText(wxChoice* slotChoice, const wxChoice* genusChoice, const SlotGrid& grid) {
    const int genusValue = selectedValue(genusChoice);
    const int slotValue = selectedValue(slotChoice);
    wxString shown, whole;
    if (genusValue != 0 && slotValue != 0) {
        const auto target = static_cast<Genus>(genusValue - 1);
        const auto slot = static_cast<std::uint8_t>(slotValue - 1);
        // Both texts stay empty unless the chosen slot holds a third-party breed.
        if (const SlotGrid::Cell& cell = grid.at(target, slot); cell && cell->state == BreedState::ThirdParty) {
            // Built as neither free nor referenced, so that targetSlotItemText takes its "in use
            // by" branch. The first call gives the shortened name as the list shows it, the second
            // the full one.
            const TargetSlotCandidate taken{slot, false, false};
            shown = toWx(targetSlotItemText(taken, displayNameOf(*cell)));
            whole = toWx(targetSlotItemText(taken, displayNameOf(*cell), true));
        }
    }
    SetWholeTextTooltip(slotChoice, shown, whole);
}

}  // namespace

// Builds the rows anew from m_plan, in the order of its source slots, so that an index into m_rows
// is also an index into sourceSlots. The first pass creates the controls and selects each genus;
// the slot lists are filled in a second pass.
void InstallDialog::RebuildTargetRows() {
    // The rows point at controls that Clear(true) destroys, so they are dropped first.
    m_rows.clear();
    m_targetGrid->Clear(true);
    // A package that could not be read has no slots to offer: no box, no headings, no choices.
    if (m_targetBox && GetSizer()) GetSizer()->Show(m_targetBox, m_package.ok, true);
    if (!m_package.ok) return;
    for (const char* heading : {"Source", "Target Genus", "Target Slot"})
        m_targetGrid->Add(new wxStaticText(m_targetParent, wxID_ANY, heading), 0, wxALIGN_CENTER);

    const std::vector<PackageSourceSlot>& slots = m_plan.sourceSlots;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        InstallTargetRow row;
        row.source = slots[i];
        const std::string reference = slotReference(row.source.genus, row.source.slot);
        row.label = new wxStaticText(m_targetParent, wxID_ANY, wxLabel(reference + " ->"));
        m_targetGrid->Add(row.label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        // Source slots from fileSlotCount on get two plain texts instead of choices and are not
        // marked active. With a count of 1 and three source slots, only row 0 can be changed.
        if (i >= m_plan.fileSlotCount) {
            const bool empty = m_plan.emptyReferencedSlots.count({row.source.genus, row.source.slot}) > 0;
            auto* what = new wxStaticText(m_targetParent, wxID_ANY,
                                          wxLabel((empty ? "nothing installed at " : "uses existing ") + reference));
            auto* none = new wxStaticText(m_targetParent, wxID_ANY, "(no sprites supplied)");
            const wxColour colour = empty ? wxColour(150, 90, 0) : wxColour(100, 100, 100);
            SetFixedTextColour(what, colour);
            SetFixedTextColour(none, colour);
            m_targetGrid->Add(what, 0, wxALIGN_CENTER_VERTICAL);
            m_targetGrid->Add(none, 0, wxALIGN_CENTER_VERTICAL);
        } else {
            row.active = true;
            const int id = static_cast<int>(i);
            row.genusChoice =
                new wxChoice(m_targetParent, ID_InstallTargetGenus + id, wxDefaultPosition, wxSize(100, -1));
            // Genera are appended in numeric order, so an item's index equals its genus. The
            // SetSelection(target) below relies on that.
            for (int g = 0; g < genus::Count; ++g)
                row.genusChoice->Append(toWx(genusName(static_cast<Genus>(g))), clientValue(g + 1));
            // A planned mapping wins over the source's own genus; the bounds test covers a plan
            // with fewer mappings than file slots.
            const Genus target = i < m_plan.mappings.size() ? m_plan.mappings[i].targetGenus : row.source.genus;
            // A genus outside the list selects nothing, and FillTargetSlotChoice then leaves the
            // slot list empty.
            if (target < genus::Count) row.genusChoice->SetSelection(target);
            row.genusChoice->Bind(wxEVT_CHOICE, &InstallDialog::OnTargetGenusChoice, this);
            m_targetGrid->Add(row.genusChoice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
            row.slotChoice = new wxChoice(m_targetParent, ID_InstallTargetSlot + id, wxDefaultPosition, wxSize(80, -1));
            // Captures the index and not the row, since row is a local that is copied into m_rows
            // and gone after this pass. The bounds check covers an event that arrives when the
            // rows have been cleared.
            row.slotChoice->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent& event) {
                if (i < m_rows.size())
                    showWholeSlotText(m_rows[i].slotChoice, m_rows[i].genusChoice, m_mainFrame->m_slotGrid);
                OnTargetSlotChoice(event);
            });
            m_targetGrid->Add(row.slotChoice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        }
        m_rows.push_back(row);
    }

    // A single file slot gets no hint; the empty label is then hidden.
    std::string hint;
    if (m_plan.fileSlotCount >= 2) {
        hint = "Choose a destination for each source slot.";
    } else if (m_plan.fileSlotCount == 0 && !slots.empty()) {
        hint = "The genome will keep its original slots.";
    }
    m_targetHint->SetLabel(toWx(hint));
    m_targetHint->Show(!hint.empty());

    // Filling waits until all rows exist because it reads the selections of the others. Row 0 is
    // filled while no slot is chosen yet, row 1 sees the pick of row 0, and so on. Rows without a
    // planned mapping pass -1, meaning no preference.
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const bool planned = i < m_plan.fileSlotCount && i < m_plan.mappings.size();
        FillTargetSlotChoice(i, planned ? m_plan.mappings[i].targetSlot : -1);
    }
}

void InstallDialog::FillTargetSlotChoice(std::size_t index, int preferredSlot) {
    if (index >= m_rows.size()) return;
    InstallTargetRow& row = m_rows[index];
    if (!row.active || !row.genusChoice || !row.slotChoice) return;
    const int genusValue = selectedValue(row.genusChoice);
    if (genusValue == 0) return;
    const Genus target = static_cast<Genus>(genusValue - 1);
    // Read before Clear() drops the selection. With nothing selected this is 0 - 1 = -1, which
    // chooseTargetSlot takes as no previous slot.
    const int previous = selectedValue(row.slotChoice) - 1;
    row.slotChoice->Clear();

    std::set<SlotKey> taken;
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        // The row's own pick must not count as taken, or it would stand in its own way when the
        // list is refilled.
        if (r == index || !m_rows[r].active) continue;
        const int g = selectedValue(m_rows[r].genusChoice);
        const int s = selectedValue(m_rows[r].slotChoice);
        if (g != 0 && s != 0) taken.insert({static_cast<Genus>(g - 1), static_cast<std::uint8_t>(s - 1)});
    }
    const SlotGrid& grid = m_mainFrame->m_slotGrid;
    const std::vector<TargetSlotCandidate> candidates = targetSlotCandidates(grid, target, taken);
    for (const TargetSlotCandidate& c : candidates) {
        std::string occupant;
        if (!c.isFree && grid.at(target, c.slot)) occupant = displayNameOf(*grid.at(target, c.slot));
        row.slotChoice->Append(toWx(targetSlotItemText(c, occupant)), clientValue(c.slot + 1));
    }
    const int own = target == row.source.genus ? row.source.slot : -1;
    const int pick = chooseTargetSlot(candidates, previous, preferredSlot, own);
    // The pick is an index into candidates, and it fits the choice because the items were appended
    // in the same order. At -1 nothing is selected and GetTargetMappings leaves the row out.
    if (pick >= 0) row.slotChoice->SetSelection(pick);
    // SetSelection sends no wxEVT_CHOICE, so the handler bound in RebuildTargetRows does not run
    // and the tooltip is set here.
    showWholeSlotText(row.slotChoice, row.genusChoice, grid);
    WidenToItems(row.slotChoice, 80);
}

// Reads the choices back into mappings, undoing the offset of one. A row lacking a genus or slot
// is dropped, so there can be fewer mappings than rows.
std::vector<GenusSlotMapping> InstallDialog::GetTargetMappings() const {
    std::vector<GenusSlotMapping> mappings;
    for (const InstallTargetRow& row : m_rows) {
        if (!row.active) continue;
        const int g = selectedValue(row.genusChoice);
        const int s = selectedValue(row.slotChoice);
        if (g == 0 || s == 0) continue;
        mappings.push_back({row.source.genus, row.source.slot, static_cast<Genus>(g - 1),
                            static_cast<std::uint8_t>(s - 1), std::nullopt});
    }
    // When no row gave a mapping, the first source slot is mapped to itself, as happens when the
    // rows are all inactive.
    if (mappings.empty() && !m_rows.empty()) {
        const PackageSourceSlot& first = m_rows.front().source;
        mappings.push_back({first.genus, first.slot, first.genus, first.slot, std::nullopt});
    }
    // Runs after the fallback so that the fallback mapping takes part as well; the region field is
    // nullopt up to here.
    assignMappingRegions(mappings, m_package.slotRegions);
    return mappings;
}

}  // namespace qv
