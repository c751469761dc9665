/*
 * Shows one breed slot's details as two columns of values beside a column of buttons, all read
 * from the main window's slot grid. ShowSlot and Clear both end in ShowTexts and UpdateButtons,
 * and m_hasSlot records which of the two ran last. The button handlers pass the shown slot, or the
 * third-party part of the selection, on to the main window. A typed name takes its own path:
 * OnNameText puts it into the settings and the grid at once and marks it dirty, and FlushName
 * saves the settings later, on a pause, on Enter or when the field loses focus.
 */
#include "app/mainwindow/details_panel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_texts.h"
#include "app/mainwindow/holder_panel.h"
#include "app/label_tooltip.h"
#include "app/mainwindow/main_frame.h"
#include "app/settings_save.h"
#include "app/slot_files_report.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

wxBEGIN_EVENT_TABLE(DetailsPanel, wxPanel)
    EVT_BUTTON(ID_DetailsReslot, DetailsPanel::OnReslotButton)
    EVT_BUTTON(ID_DetailsDelete, DetailsPanel::OnDeleteButton)
    EVT_BUTTON(ID_DetailsShowFiles, DetailsPanel::OnShowFiles)
    EVT_BUTTON(ID_DetailsInstallFile, DetailsPanel::OnInstallFileButton)
    EVT_BUTTON(ID_DetailsInstallFolder, DetailsPanel::OnInstallFolderButton)
    EVT_TEXT(ID_DetailsName, DetailsPanel::OnNameText)
    EVT_TIMER(ID_DetailsNameTimer, DetailsPanel::OnNameTimer)
wxEND_EVENT_TABLE()

namespace {

// A column of label and value rows.
wxFlexGridSizer* valueGrid() {
    auto* grid = new wxFlexGridSizer(2, 5, 10);
    // Column 1 holds the values, so spare width goes to them and the labels keep their own width.
    grid->AddGrowableCol(1);
    return grid;
}

// Returns the value control, which starts as a dash, so the caller can keep it and change its text
// later. The parent must be the window the grid is set on.
wxStaticText* addRow(wxWindow* parent, wxFlexGridSizer* grid, const wxString& label, long style = 0) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* value = new wxStaticText(parent, wxID_ANY, "-", wxDefaultPosition, wxDefaultSize, style);
    grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    return value;
}

}  // namespace

DetailsPanel::DetailsPanel(wxWindow* parent, MainFrame* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_frame(frame),
      m_nameTimer(this, ID_DetailsNameTimer) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Details");

    auto* left = new wxPanel(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    wxFlexGridSizer* leftGrid = valueGrid();
    leftGrid->Add(new wxStaticText(left, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL);
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER, and Enter would not
    // save the name.
    m_nameCtrl = new wxTextCtrl(left, ID_DetailsName, wxEmptyString, wxDefaultPosition, wxSize(150, -1), wxTE_PROCESS_ENTER);
    leftGrid->Add(m_nameCtrl, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    m_genusText = addRow(left, leftGrid, "Genus:");
    m_slotText = addRow(left, leftGrid, "Slot:");
    m_typeText = addRow(left, leftGrid, "Type:");
    m_statusText = addRow(left, leftGrid, "Status:");
    left->SetSizer(leftGrid);
    box->Add(left, 1, wxEXPAND | wxALL, 5);

    auto* middle = new HolderPanel(box->GetStaticBox());
    wxFlexGridSizer* middleGrid = valueGrid();
    // The blank first row is as tall as the name field, so both columns line up row for row.
    const int nameRowHeight = m_nameCtrl->GetBestSize().GetHeight();
    for (int column = 0; column < 2; ++column) {
        auto* blank = new wxStaticText(middle, wxID_ANY, " ");
        blank->SetMinSize(wxSize(-1, std::max(nameRowHeight, blank->GetBestSize().GetHeight())));
        middleGrid->Add(blank, 0, wxALIGN_CENTER_VERTICAL);
    }
    middleGrid->Add(new wxStaticText(middle, wxID_ANY, "Genome:"), 0, wxALIGN_CENTER_VERTICAL);
    m_genomeText = new wxStaticText(middle, wxID_ANY, "-", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    // This minimum is also what SetLabelWithTooltip compares with: a genome text whose best width
    // is 200 gets a tooltip, one of 90 gets none.
    m_genomeText->SetMinSize(wxSize(120, -1));
    middleGrid->Add(m_genomeText, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
    m_spritesText = addRow(middle, middleGrid, "Sprites:");
    m_attachmentsText = addRow(middle, middleGrid, "Attachments:");
    m_overlaysText = addRow(middle, middleGrid, "Overlays:");
    m_agentsText = addRow(middle, middleGrid, "Agents:");
    middle->SetSizer(middleGrid);
    box->Add(middle, 1, wxEXPAND | wxALL, 5);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    wxWindow* buttonParent = this;
    m_reslotButton = new wxButton(buttonParent, ID_DetailsReslot, "Reslot...");
    m_deleteButton = new wxButton(buttonParent, ID_DetailsDelete, "Delete...");
    m_showFilesButton = new wxButton(buttonParent, ID_DetailsShowFiles, "Show Files...");
    m_installFileButton = new wxButton(buttonParent, ID_DetailsInstallFile, "Install From File...");
    m_installFolderButton = new wxButton(buttonParent, ID_DetailsInstallFolder, "Install From Folder...");
    buttons->Add(m_reslotButton, 0, wxEXPAND | wxBOTTOM, 3);
    buttons->Add(m_deleteButton, 0, wxEXPAND | wxBOTTOM, 3);
    buttons->Add(m_showFilesButton, 0, wxEXPAND | wxBOTTOM, 3);
    buttons->Add(m_installFileButton, 0, wxEXPAND | wxBOTTOM, 3);
    buttons->Add(m_installFolderButton, 0, wxEXPAND, 0);
    // As wide as the widest label any button can carry, so the columns stay put when the set changes.
    int buttonWidth = 0;
    for (wxButton* button :
         {m_reslotButton, m_deleteButton, m_showFilesButton, m_installFileButton, m_installFolderButton})
        buttonWidth = std::max(buttonWidth, button->GetBestSize().GetWidth());
    {
        // Measures the button with the label for 255 breeds, a whole genus selected, then puts the
        // first label back.
        const wxString label = m_reslotButton->GetLabel();
        m_reslotButton->SetLabel(reslotButtonLabel(255));
        buttonWidth = std::max(buttonWidth, m_reslotButton->GetBestSize().GetWidth());
        m_reslotButton->SetLabel(label);
    }
    // A spacer, not a minimum: a sizer whose buttons are all hidden would count as hidden itself.
    buttons->Add(buttonWidth, 0);
    box->Add(buttons, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    m_nameCtrl->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        // Leaving the field saves at once instead of waiting for the timer. The event is skipped
        // so the text control still does its own focus handling.
        FlushName();
        event.Skip();
    });
    m_nameCtrl->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { FlushName(); });

    SetSizer(box);
    // Must come last, since it writes to the controls made above. With m_hasSlot false,
    // UpdateButtons hides the buttons without asking the frame anything.
    Clear();
}

DetailsPanel::~DetailsPanel() { m_nameTimer.Stop(); }

// SetLabelText shows an "&" literally. The name goes in through ChangeValue, which sends no text
// event, so filling the field never runs OnNameText and is not taken for an edit.
void DetailsPanel::ShowTexts(const DetailsTexts& t, bool keepName) {
    m_slotText->SetLabelText(t.slot);
    m_genusText->SetLabelText(t.genus);
    m_genusText->SetToolTip(t.genusTooltip);
    m_typeText->SetLabelText(t.type);
    m_statusText->SetLabelText(t.status);
    m_statusText->SetToolTip(t.statusTooltip);
    // Only a different value is written, so a repaint during typing keeps the caret where it is.
    // While the name is being edited the field keeps what was typed: an emptied name would come
    // back as the breed's fallback name, and the next keystroke would store that.
    if (!keepName && m_nameCtrl->GetValue() != t.name) m_nameCtrl->ChangeValue(t.name);
    m_nameCtrl->Enable(t.nameEnabled);
    // SetLabelWithTooltip uses SetLabel, which reads "&" as a mnemonic, so the text is escaped
    // first: "A & B" is passed as "A && B" and shown as "A & B".
    SetLabelWithTooltip(m_genomeText, wxControl::EscapeMnemonics(t.genome), t.genomeFull);
    m_spritesText->SetLabelText(t.sprites);
    m_attachmentsText->SetLabelText(t.attachments);
    m_overlaysText->SetLabelText(t.overlays);
    m_agentsText->SetLabelText(t.agents);
}

void DetailsPanel::ShowSlot(Genus genus, unsigned char slot, const std::set<int>* selection) {
    // Worked out before m_genus and m_slot are overwritten: the typed text is kept only if the
    // same slot is shown again while its edit is unsaved. For another slot the field takes that
    // slot's name.
    const bool editingName = m_hasSlot && m_nameDirty && m_genus == genus && m_slot == slot;
    m_genus = genus;
    m_slot = slot;
    m_hasSlot = true;
    // A null selection means the slot alone. A caller may also pass this panel's own m_selection,
    // which is then left as it is.
    if (selection && selection != &m_selection) {
        m_selection = *selection;
    } else if (!selection) {
        m_selection = {slot};
    }
    DetailsTexts texts = detailsTexts(m_frame->m_slotGrid, genus, slot, m_selection.size());
    if (!m_frame->GridScanned()) {
        texts.type = "Not Scanned";
        texts.nameEnabled = false;
    }
    ShowTexts(texts, editingName);
    UpdateButtons();
}

// m_genus, m_slot and m_selection keep their old values, so m_hasSlot has to be checked before the
// slot is used.
void DetailsPanel::Clear() {
    m_hasSlot = false;
    DetailsTexts empty;
    ShowTexts(empty, false);
    UpdateButtons();
}

void DetailsPanel::UpdateButtons() {
    if (!m_hasSlot || !m_frame->GridScanned()) {
        for (wxButton* b : {m_reslotButton, m_deleteButton, m_showFilesButton, m_installFileButton, m_installFolderButton}) {
            b->Hide();
        }
    } else {
        const SlotGrid::Cell& info = m_frame->m_slotGrid.at(m_genus, m_slot);
        // A cell without an entry counts as an empty slot, which offers the two install buttons
        // instead of the other three.
        const BreedState state = info ? info->state : BreedState::Empty;
        const bool occupied = state != BreedState::Empty;
        m_reslotButton->Show(occupied);
        m_deleteButton->Show(occupied);
        m_showFilesButton->Show(occupied);
        m_installFileButton->Show(!occupied);
        m_installFolderButton->Show(!occupied);
        if (occupied) {
            // A breed that is not third-party still shows Reslot and Delete, but greyed out; Show
            // Files stays usable.
            const bool thirdParty = state == BreedState::ThirdParty;
            m_reslotButton->Enable(thirdParty);
            m_deleteButton->Enable(thirdParty);
            // Counts only the third-party breeds selected: five selected slots with three such
            // breeds give the label for 3.
            m_reslotButton->SetLabel(
                thirdParty ? reslotButtonLabel(thirdPartySlots(m_frame->m_slotGrid, m_genus, m_selection).size())
                           : wxString("Reslot..."));
        }
    }
    if (wxWindow* parent = GetParent()) parent->Layout();
}

void DetailsPanel::OnReslotButton(wxCommandEvent&) {
    if (!m_hasSlot) return;
    // Fewer than two third-party breeds in the selection means the shown slot is reslotted alone;
    // from two on, the batch gets them all.
    const std::vector<int> breeds = thirdPartySlots(m_frame->m_slotGrid, m_genus, m_selection);
    if (m_selection.empty() || breeds.size() < 2) {
        m_frame->DoReslot(m_genus, m_slot);
    } else {
        m_frame->DoBatchReslot(m_genus, breeds);
    }
}

void DetailsPanel::OnDeleteButton(wxCommandEvent&) {
    // Deletes the shown slot only, however many are selected.
    if (m_hasSlot) m_frame->DoDelete(m_genus, m_slot);
}

void DetailsPanel::OnShowFiles(wxCommandEvent&) {
    if (m_hasSlot) ShowSlotFilesReport(this, m_frame->m_slotGrid, m_genus, m_slot);
}

void DetailsPanel::OnInstallFileButton(wxCommandEvent&) {
    // Without a shown slot, -1 is passed. The conditional has type int, so -1 is not squeezed into
    // an unsigned char.
    m_frame->InstallFromFile(m_genus, m_hasSlot ? m_slot : -1);
}

void DetailsPanel::OnInstallFolderButton(wxCommandEvent&) {
    m_frame->InstallFromFolder(m_genus, m_hasSlot ? m_slot : -1);
}

void DetailsPanel::OnNameText(wxCommandEvent&) {
    if (!m_hasSlot) return;
    SlotGrid& grid = m_frame->m_slotGrid;
    const SlotGrid::Cell& info = grid.at(m_genus, m_slot);
    if (!info || info->state == BreedState::Official) return;

    const std::string name = toUtf8(m_nameCtrl->GetValue());
    // The name may be kept under another slot than the shown one, so both the setting and the grid
    // entry are written through this key.
    const SlotKey key = nameKeySlot(grid, m_genus, m_slot);
    AppSettings& settings = AppSettings::instance();
    settings.setCustomName(key.first, key.second, name);

    SlotGrid::Cell& owner = grid.at(key.first, key.second);
    // Marked before the repaints below, so they leave the field as typed.
    m_nameDirty = true;
    // Each keystroke restarts the second: keys at 0, 0.4 and 0.9 s lead to one save at 1.9 s.
    m_nameTimer.StartOnce(1000);
    bool linked = false;
    if (owner) {
        owner->name = name;
        const std::vector<LinkedSlot> references = owner->linkedSlots;
        // Linked slots carry the same name, so each gets it in the settings and, where its cell
        // has an entry, in the grid.
        for (const LinkedSlot& r : references) {
            settings.setCustomName(r.genus, r.slot, name);
            SlotGrid::Cell& other = grid.at(r.genus, r.slot);
            if (other) other->name = name;
        }
        linked = !references.empty();
    }
    if (linked) {
        // A linked slot can belong to another genus, so refreshing this genus' panel would not be
        // enough.
        m_frame->RefreshGrids();
    } else {
        // A breed of one slot still shows its new name in its cell (and its tooltip) at once.
        SlotGridPanel* panel = m_genus < genus::Count ? m_frame->m_gridPanels[m_genus] : nullptr;
        if (panel) {
            panel->GridChanged();
            panel->Refresh(false);
        }
    }
}

void DetailsPanel::OnNameTimer(wxTimerEvent&) { FlushName(); }

void DetailsPanel::FlushName() {
    m_nameTimer.Stop();
    if (m_nameDirty) {
        // Cleared before saving, so a further FlushName during the save, such as one from a focus
        // change, does not save again.
        m_nameDirty = false;
        saveSettings(this);
    }
}

}  // namespace qv
