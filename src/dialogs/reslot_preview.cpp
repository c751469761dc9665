// The reslot dialog's preview: what a reslot with the current choices would change.
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/control.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "dialogs/reslot_dialog.h"
#include "services/text_paths.h"

namespace qv {

std::vector<ReslotPlanEntry> ReslotDialog::BuildFilePlan() const {
    return buildReslotFilePlan(m_mainFrame->m_slotGrid, {m_genus, m_slot}, GetMappings(), m_folderFacts);
}

// Works from the current choices and the data gathered at construction, so it can run after every
// change without reading the folders again. It has to come after the slot lists are refilled,
// since the messages and the button depend on their selections.
void ReslotDialog::UpdatePreview() {
    const SlotGrid& grid = m_mainFrame->m_slotGrid;
    const SlotGrid::Cell& record = grid.at(m_genus, m_slot);
    if (!record) {
        m_summaryLabel->SetLabel("No breed in this slot");
        ShowAffectedFiles(m_filesPane, {});
        return;
    }
    const std::vector<ReslotPlanEntry> plan = BuildFilePlan();
    const std::vector<GenusSlotMapping> mappings = GetMappings();
    ExportReferences exports{m_exportRefs, m_exportsUnreadable};
    m_summaryLabel->SetLabel(
        wxControl::EscapeMnemonics(toWx(reslotSummaryText(*record, plan, mappings, m_folderFacts, exports))));

    if (m_filesPane) {
        for (wxWindow* child : m_filesPane->GetPane()->GetChildren()) {
            if (auto* text = wxDynamicCast(child, wxTextCtrl)) {
                text->SetValue(toWx(reslotFileListText(plan)));
                break;
            }
        }
    }

    const bool slotMissing = std::any_of(m_rows.begin(), m_rows.end(), [](const ReslotRow& row) {
        return row.slotChoice->GetSelection() == wxNOT_FOUND;
    });
    wxWindow* reslot = FindWindow(wxID_OK);
    // Only a move with a slot chosen in every row enables the button; warnings do not block it. A
    // row without a slot is absent from the mappings, so slotMissing is tested before the moved
    // sources. Otherwise one movable row would enable the button and the other source would be
    // left out.
    bool enable = false;
    if (m_sources.empty()) {
        m_messageLabel->SetLabel("No third-party slots in this breed.");
    } else if (slotMissing) {
        m_messageLabel->SetLabel("There aren't enough free slots for this breed.\nChoose another target genus.");
    } else if (!movedSources(mappings).empty()) {
        const std::vector<std::string> warnings = reslotPreviewWarnings(grid, {m_genus, m_slot}, mappings, m_folderFacts);
        // Escaping keeps an ampersand in the text from being read as a shortcut marker. Wrapping
        // follows each new text; 460 is the minimum width of 480 less the label's border of 10 on
        // both sides.
        m_messageLabel->SetLabel(wxControl::EscapeMnemonics(toWx(joinWarningTexts(warnings))));
        WrapLabel(m_messageLabel, 460);
        enable = true;
    } else {
        m_messageLabel->SetLabel(wxEmptyString);
    }
    if (reslot) reslot->Enable(enable);

    Layout();
    const wxSize current = GetSize();
    const wxSize best = GetBestSize();
    // Each dimension grows on its own: 480 x 500 with a best size of 470 x 560 becomes 480 x 560.
    // A dialog that is already large enough is left alone, so a shorter message does not shrink
    // it.
    if (current.GetWidth() < best.GetWidth() || current.GetHeight() < best.GetHeight()) {
        wxSize grown(std::max(current.GetWidth(), best.GetWidth()), std::max(current.GetHeight(), best.GetHeight()));
        // It grows only as far as the screen has room.
        if (const wxRect area = WorkAreaOf(this); !area.IsEmpty()) grown.DecTo(area.GetSize());
        if (grown != current) {
            SetSize(grown);
            KeepOnScreen(this);
            Layout();
        }
    }
}

}  // namespace qv
