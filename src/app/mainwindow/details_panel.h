// The panel below the grids that describes the selected slot: labels, genus, type, install
// status, an editable breed name, genome names and file counts, and the buttons that act on it.
// A typed name goes into the settings and the slot grid at once; config.ini is written one second
// after the last keystroke, on Enter or when the field loses the focus.
#pragma once

#include <wx/panel.h>
#include <wx/timer.h>

#include <set>

#include "formats/genus.h"

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace qv {

class MainFrame;
struct DetailsTexts;

// Window ids of the details panel.
enum DetailsPanelId {
    ID_DetailsReslot = 6200,
    ID_DetailsDelete = 6201,
    ID_DetailsShowFiles = 6202,
    ID_DetailsName = 6203,
    ID_DetailsInstallFile = 6204,
    ID_DetailsInstallFolder = 6205,
    ID_DetailsNameTimer = 6206,
};

class DetailsPanel : public wxPanel {
public:
    DetailsPanel(wxWindow* parent, MainFrame* frame);
    ~DetailsPanel() override;

    // selection: the grid selection the slot belongs to; null stands for the slot alone.
    void ShowSlot(Genus genus, unsigned char slot, const std::set<int>* selection = nullptr);
    void Clear();
    void UpdateButtons();

    bool HasSlot() const { return m_hasSlot; }
    Genus ShownGenus() const { return m_genus; }
    unsigned char ShownSlot() const { return m_slot; }
    const std::set<int>& Selection() const { return m_selection; }
    bool NameDirty() const { return m_nameDirty; }

    MainFrame* m_frame;
    Genus m_genus = 0;
    unsigned char m_slot = 0;
    bool m_hasSlot = false;
    std::set<int> m_selection;
    wxStaticText* m_slotText = nullptr;
    wxStaticText* m_typeText = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxStaticText* m_genusText = nullptr;
    wxTextCtrl* m_nameCtrl = nullptr;
    wxTimer m_nameTimer;
    bool m_nameDirty = false;
    wxStaticText* m_genomeText = nullptr;
    wxStaticText* m_spritesText = nullptr;
    wxStaticText* m_attachmentsText = nullptr;
    wxStaticText* m_overlaysText = nullptr;
    wxStaticText* m_agentsText = nullptr;
    wxButton* m_reslotButton = nullptr;
    wxButton* m_deleteButton = nullptr;
    wxButton* m_showFilesButton = nullptr;
    wxButton* m_installFileButton = nullptr;
    wxButton* m_installFolderButton = nullptr;

private:
    void ShowTexts(const DetailsTexts& texts, bool keepName);
    void FlushName();

    void OnReslotButton(wxCommandEvent& event);
    void OnDeleteButton(wxCommandEvent& event);
    void OnShowFiles(wxCommandEvent& event);
    void OnInstallFileButton(wxCommandEvent& event);
    void OnInstallFolderButton(wxCommandEvent& event);
    void OnNameText(wxCommandEvent& event);
    void OnNameTimer(wxTimerEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qv
