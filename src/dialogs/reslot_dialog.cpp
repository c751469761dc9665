// The dialog's construction, its target choices and the mappings they describe.
#include "dialogs/reslot_dialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "services/settings.h"
#include "formats/breed_file_name.h"
#include "services/text_paths.h"

namespace qv {

// Only the OK button goes through the table. The rows' choices get their ids at run time, one pair
// per source slot, so the constructor binds their handlers itself.
wxBEGIN_EVENT_TABLE(ReslotDialog, wxDialog)
    EVT_BUTTON(wxID_OK, ReslotDialog::OnOK)
wxEND_EVENT_TABLE()

namespace {

// The result points into the frame, so it is valid only as long as the frame is. Null stands for
// C3 not being set up, and the constructor passes it on as such.
const GameDirectories* configuredC3(const MainFrame& frame) {
    return MainFrame::NamesRequiredFolders(frame.m_c3Dirs) ? &frame.m_c3Dirs : nullptr;
}

long clientNumber(const wxChoice* choice, int item) {
    return reinterpret_cast<long>(choice->GetClientData(static_cast<unsigned>(item)));
}

// The number itself is kept in the pointer, with nothing allocated behind it and so nothing to
// free. Genus and slot are stored one higher because selectedNumber needs 0 for "no selection":
// slot 0 is stored as 1.
void* asClientData(long value) { return reinterpret_cast<void*>(value); }

// The item data of the choice's selection; 0 without one.
long selectedNumber(const wxChoice* choice) {
    const int item = choice->GetSelection();
    return item == wxNOT_FOUND ? 0 : clientNumber(choice, item);
}

}  // namespace

ReslotDialog::ReslotDialog(MainFrame* frame, Genus genus, unsigned char slot)
    : wxDialog(frame, wxID_ANY, "Reslot Breed", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_mainFrame(frame),
      m_genus(genus),
      m_slot(slot) {
    const GameDirectories* c3 = configuredC3(*frame);
    const ReslotSources found = findReslotSources(frame->m_slotGrid, genus, slot, frame->m_dsDirs, c3,
                                                  AppSettings::instance().backupDirectory);
    // The slot passed in may be one that the breed only links to. From here on the members hold
    // the slot found for it, and the folder facts and the preview look the breed up there.
    m_genus = found.genus;
    m_slot = found.slot;
    for (const SlotKey& key : found.sources) m_sources.push_back({key.first, key.second});

    std::vector<fs::Path> exportFolders{frame->m_dsDirs.exportedCreatures};
    if (c3) exportFolders.push_back(c3->exportedCreatures);
    for (const fs::Path& folder : frame->UserExportFolders()) exportFolders.push_back(folder);
    ExportReferences exports;
    // All folders add to one collection, limited to creatures that use a source slot, so this has
    // to follow findReslotSources. The result is kept in members so that UpdatePreview can recount
    // without another scan.
    for (const fs::Path& folder : exportFolders)
        if (!folder.empty()) addExportReferences(exports, scanExportedCreatures(folder), found.sources);
    m_exportRefs = std::move(exports.refs);
    m_exportsUnreadable = exports.unreadable;
    const AppSettings& settings = AppSettings::instance();
    m_folderFacts = readReslotFolderFacts(frame->m_slotGrid, {m_genus, m_slot}, frame->m_dsDirs, c3,
                                          {settings.backupDirectory, settings.backupEnabled});

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* warning = new wxStaticText(this, wxID_ANY, "Close Creatures before reslotting.");
    SetFixedTextColour(warning, wxColour(200, 0, 0));
    mainSizer->Add(warning, 0, wxALL, 10);

    auto* mappingBox = new wxStaticBoxSizer(wxVERTICAL, this, "Slot Mappings");
    mainSizer->Add(mappingBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    wxWindow* box = mappingBox->GetStaticBox();
    if (m_sources.size() >= 2)
        mappingBox->Add(new wxStaticText(box, wxID_ANY, "Choose a destination for each source slot."), 0, wxALL, 5);
    m_mappingGrid = new wxFlexGridSizer(3, 10, 5);
    m_mappingGrid->AddGrowableCol(1);
    m_mappingGrid->AddGrowableCol(2);
    mappingBox->Add(m_mappingGrid, 0, wxEXPAND | wxALL, 5);
    if (!found.referencedOnly.empty()) {
        auto* note = new wxStaticText(box, wxID_ANY,
                                      "(?) This breed references the slot, which may belong to another breed.\n"
                                      "Leave it in place unless you know it belongs to this breed.");
        SetFixedTextColour(note, wxColour(140, 90, 0));
        mappingBox->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }

    for (const char* heading : {"Source", "Target Genus", "Target Slot"})
        m_mappingGrid->Add(new wxStaticText(box, wxID_ANY, heading), 0, wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL,
                           0);
    // The order has to match the genus values: the index plus one becomes the item data, and
    // source.genus is used directly as the index to select.
    static const char* const genusNames[] = {"Norn", "Grendel", "Ettin", "Geat"};
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        const ReslotSource& source = m_sources[i];
        ReslotRow row;
        row.sourceGenus = source.genus;
        row.sourceSlot = source.slot;
        row.referencedOnly = found.referencedOnly.count({source.genus, source.slot}) != 0;
        const std::string text = genusName(source.genus) + " " + slotDisplayText(source.slot) +
                                 (row.referencedOnly ? " (?) ->" : " ->");
        row.label = new wxStaticText(box, wxID_ANY, toWx(text));
        const int id = static_cast<int>(i);
        // The handlers subtract the base to get the row back: id 6402 is the genus choice of row
        // 2. The two bases lie 100 apart, so the ids stay distinct for up to 100 rows.
        row.genusChoice = new wxChoice(box, ID_ReslotTargetGenus + id, wxDefaultPosition, wxSize(100, -1));
        for (int g = 0; g < genus::Count; ++g) row.genusChoice->Append(genusNames[g], asClientData(g + 1));
        if (source.genus < genus::Count) row.genusChoice->SetSelection(source.genus);
        row.slotChoice = new wxChoice(box, ID_ReslotTargetSlot + id, wxDefaultPosition, wxSize(80, -1));
        row.genusChoice->Bind(wxEVT_CHOICE, &ReslotDialog::OnTargetGenusChanged, this);
        row.slotChoice->Bind(wxEVT_CHOICE, &ReslotDialog::OnTargetSlotChanged, this);
        m_mappingGrid->Add(row.label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL, 0);
        m_mappingGrid->Add(row.genusChoice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
        m_mappingGrid->Add(row.slotChoice, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL, 0);
        m_rows.push_back(row);
    }

    auto* filesBox = new wxStaticBoxSizer(wxVERTICAL, this, "Files affected");
    mainSizer->Add(filesBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_summaryLabel = new wxStaticText(filesBox->GetStaticBox(), wxID_ANY, wxEmptyString);
    filesBox->Add(m_summaryLabel, 0, wxALL, 5);
    // The dialog fits itself when the pane opens or closes: GTK's own resize keeps the open height.
    m_filesPane = new wxCollapsiblePane(filesBox->GetStaticBox(), wxID_ANY, "Show all files...", wxDefaultPosition,
                                        wxDefaultSize, wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
    filesBox->Add(m_filesPane, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    wxWindow* pane = m_filesPane->GetPane();
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    // No member keeps this control. UpdatePreview takes the first wxTextCtrl among the pane's
    // children, so another one added before it would receive the file list instead.
    paneSizer->Add(new wxTextCtrl(pane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(450, 180),
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP),
                   1, wxEXPAND | wxALL, 5);
    pane->SetSizer(paneSizer);
    m_filesPane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED,
                      [this](wxCollapsiblePaneEvent&) { FitToContents(this, wxSize(ReslotMinWidth, -1)); });

    m_messageLabel = new wxStaticText(this, wxID_ANY, wxEmptyString);
    SetFixedTextColour(m_messageLabel, *wxRED);
    mainSizer->Add(m_messageLabel, 0, wxLEFT | wxRIGHT | wxTOP, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* reslot = new wxButton(this, wxID_OK, "Reslot");
    reslot->SetDefault();
    buttons->AddButton(reslot);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    mainSizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(mainSizer);

    // All rows have to exist first, since a fill looks at the other rows. Going from the top, a
    // row avoids the slots chosen above it, while those below have none yet. The preview reads the
    // finished choices and so comes after.
    for (std::size_t i = 0; i < m_rows.size(); ++i) FillSlotChoice(i);
    UpdatePreview();

    FitToContents(this, wxSize(ReslotMinWidth, -1));
    Centre(wxBOTH);
    FocusFirstChoice(this);
}

ReslotDialog::~ReslotDialog() = default;

// Refills one row's slot list for its target genus, leaving out the slots other rows hold, and
// tries to keep the slot chosen before. It changes no other row, so the handlers call it for each
// row a change can affect.
void ReslotDialog::FillSlotChoice(std::size_t row) {
    if (row >= m_rows.size()) return;
    ReslotRow& r = m_rows[row];
    const long genusData = selectedNumber(r.genusChoice);
    if (genusData == 0) return;
    const auto target = static_cast<Genus>(genusData - 1);
    // An optional, because slot 0 is a slot like the others: item data 1 gives slot 0, no
    // selection gives no value.
    std::optional<std::uint8_t> previous;
    if (const long slotData = selectedNumber(r.slotChoice); slotData != 0)
        previous = static_cast<std::uint8_t>(slotData - 1);

    std::set<std::uint8_t> taken;
    for (std::size_t j = 0; j < m_rows.size(); ++j) {
        // Only rows aimed at the same genus compete: slot 5 taken for Norn can still be offered
        // for Grendel.
        if (j == row || selectedNumber(m_rows[j].genusChoice) != genusData) continue;
        if (const long k = selectedNumber(m_rows[j].slotChoice); k != 0) taken.insert(static_cast<std::uint8_t>(k - 1));
    }
    const SlotChoiceFill fill = fillSlotChoiceItems(m_mainFrame->m_slotGrid, target, {r.sourceGenus, r.sourceSlot},
                                                    r.referencedOnly, previous, taken);
    r.slotChoice->Clear();
    for (const SlotChoiceItem& item : fill.items)
        r.slotChoice->Append(toWx(item.label), asClientData(item.slot + 1));
    // With nothing to offer the choice stays unselected, which UpdatePreview reports as too few
    // free slots.
    if (fill.selection >= 0) r.slotChoice->SetSelection(fill.selection);
    WidenToItems(r.slotChoice, 80);
}

void ReslotDialog::OnTargetGenusChanged(wxCommandEvent& event) {
    const int i = event.GetId() - ID_ReslotTargetGenus;
    if (i < 0 || static_cast<std::size_t>(i) >= m_rows.size()) return;
    // The changed row goes first and picks around the slots the others still hold; its old slot
    // number carries over if the new genus offers it. The others follow, because the slot it left
    // may return to their lists and its new one must disappear from them.
    FillSlotChoice(static_cast<std::size_t>(i));
    for (std::size_t j = 0; j < m_rows.size(); ++j)
        if (j != static_cast<std::size_t>(i)) FillSlotChoice(j);
    UpdatePreview();
}

void ReslotDialog::OnTargetSlotChanged(wxCommandEvent& event) {
    const int i = event.GetId() - ID_ReslotTargetSlot;
    // A row's list does not depend on its own selection, so only the others are refilled. Those
    // with the same target genus lose the slot just chosen and can regain the one given up.
    for (std::size_t j = 0; j < m_rows.size(); ++j)
        if (static_cast<int>(j) != i) FillSlotChoice(j);
    UpdatePreview();
}

// Takes the stored offset off again: genus data 2 and slot data 8 become genus 1, slot 7. Rows
// lacking either choice are left out, so an index into the result is not a row index. Rows that
// keep their slot are included.
std::vector<GenusSlotMapping> ReslotDialog::GetMappings() const {
    std::vector<GenusSlotMapping> mappings;
    for (const ReslotRow& row : m_rows) {
        const long g = selectedNumber(row.genusChoice);
        const long s = selectedNumber(row.slotChoice);
        if (g == 0 || s == 0) continue;
        GenusSlotMapping m;
        m.sourceGenus = row.sourceGenus;
        m.sourceSlot = row.sourceSlot;
        m.targetGenus = static_cast<Genus>(g - 1);
        m.targetSlot = static_cast<std::uint8_t>(s - 1);
        mappings.push_back(m);
    }
    return mappings;
}

}  // namespace qv
