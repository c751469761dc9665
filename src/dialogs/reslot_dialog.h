// The dialog that moves one installed custom breed to other slots: a target genus and slot per
// source slot, a live preview of the files the move would change, and the run with its report.
// Refusals and failures are message boxes; the dialog then stays open with the user's choices.
// MainFrame::DoReslot (reslot_command.cpp) is the one place that opens it.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <set>
#include <vector>

#include "dialogs/dialog_helpers.h"
#include "dialogs/reslot_plan.h"
#include "formats/genus.h"
#include "records/operation_result.h"

class wxChoice;
class wxCollapsiblePane;
class wxFlexGridSizer;
class wxStaticText;

namespace qv {

class MainFrame;

// Window ids of the rows' target choices: base + row index.
enum ReslotDialogId {
    ID_ReslotTargetGenus = 6400,
    ID_ReslotTargetSlot = 6500,
};

struct ReslotSource {
    Genus genus = genus::Norn;
    std::uint8_t slot = 0;
};

struct ReslotRow {
    Genus sourceGenus = genus::Norn;
    std::uint8_t sourceSlot = 0;
    wxStaticText* label = nullptr;
    wxChoice* genusChoice = nullptr;
    wxChoice* slotChoice = nullptr;
    bool referencedOnly = false;
};

class ReslotDialog : public wxDialog {
public:
    static constexpr int ReslotMinWidth = 480;

    ReslotDialog(MainFrame* frame, Genus genus, unsigned char slot);
    ~ReslotDialog() override;

    void FillSlotChoice(std::size_t row);
    std::vector<GenusSlotMapping> GetMappings() const;
    std::vector<ReslotPlanEntry> BuildFilePlan() const;
    void UpdatePreview();

    void OnTargetGenusChanged(wxCommandEvent& event);
    void OnTargetSlotChanged(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    // The checks, the saved-world question, the reslot and its report; true after a reslot that
    // succeeded (the dialog is then to end with wxID_OK).
    bool RunReslot();

    bool m_updateWorldGenomes = false;
    MainFrame* m_mainFrame = nullptr;
    Genus m_genus = genus::Norn;
    std::uint8_t m_slot = 0;
    std::vector<ReslotSource> m_sources;
    std::vector<std::vector<AppearanceRef>> m_exportRefs;
    bool m_exportsUnreadable = false;
    ReslotFolderFacts m_folderFacts;  // read when the dialog is built; see UpdatePreview
    std::vector<ReslotRow> m_rows;
    wxFlexGridSizer* m_mappingGrid = nullptr;
    wxStaticText* m_summaryLabel = nullptr;
    wxStaticText* m_messageLabel = nullptr;
    wxCollapsiblePane* m_filesPane = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

// The "Reslot Complete" report of a successful reslot, shown modally on parent.
void ShowReslotComplete(wxWindow* parent, const ReslotResult& result);

}  // namespace qv
