// The modal dialog through which one breed package (an agent file, a ZIP archive or a folder) is
// installed: it prepares and analyses the package, offers target slots, versions and the install
// mode, and runs one installer. Nothing is written before "Install"; refusals and failures are
// message boxes that leave the dialog open with the user's choices.
#pragma once

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

#include "base/fs.h"
#include "formats/genus.h"
#include "install/install_result.h"
#include "install/install_sources.h"
#include "install/package_scan.h"
#include "plan/first_assignment.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCollapsiblePane;
class wxCollapsiblePaneEvent;
class wxFlexGridSizer;
class wxRadioButton;
class wxStaticText;

namespace qv {

class MainFrame;

// Window ids of the install dialog (rows and version groups add their index).
enum InstallDialogId {
    ID_InstallTargetGenus = 6600,
    ID_InstallTargetSlot = 6700,
    ID_InstallFilesNow = 6800,
    ID_InstallAgentOnly = 6801,
    ID_InstallVariant = 6900,
    ID_InstallSwitchGenus = 7000,
};

// One line of the "Install To" box: a source slot and, when the package supplies it, its target.
struct InstallTargetRow {
    PackageSourceSlot source;
    wxStaticText* label = nullptr;
    wxChoice* genusChoice = nullptr;  // null in a passive row
    wxChoice* slotChoice = nullptr;   // null in a passive row
    bool active = false;
};

class InstallDialog : public wxDialog {
public:
    static constexpr int InstallMinWidth = 480;

    // isPray: the source is an ".agent" or ".agents" file; preferredSlot -1 when no slot was chosen.
    // The caller shows the dialog modally and repaints its grids when it ends with wxID_OK.
    InstallDialog(MainFrame* mainFrame, const fs::Path& sourcePath, bool isPray, Genus preferredGenus,
                  int preferredSlot);
    ~InstallDialog() override;

    void AnalysePackage();
    void SetStatus(const wxString& text);

    void RebuildTargetRows();
    void FillTargetSlotChoice(std::size_t row, int preferredSlot);
    std::vector<GenusSlotMapping> GetTargetMappings() const;

    void UpdateSummary();
    std::string EmptySlotReferenceNote() const;
    std::string ReplaceFilesNote() const;

    void OnInstall(wxCommandEvent& event);
    void OnVariantChoice(wxCommandEvent& event);
    void OnTargetGenusChoice(wxCommandEvent& event);
    void OnTargetSlotChoice(wxCommandEvent& event);
    void OnInstallMode(wxCommandEvent& event);
    void OnSwitchGenus(wxCommandEvent& event);

    MainFrame* m_mainFrame = nullptr;
    fs::Path m_sourcePath;
    bool m_isPray = false;
    bool m_isZip = false;
    Genus m_preferredGenus = genus::Norn;
    int m_preferredSlot = -1;
    std::unique_ptr<PreparedSource> m_preparedSource;
    fs::Path m_workFolder;
    PackageScan m_package;
    ArchiveSlotAssignment m_plan;
    std::vector<ReplacedFile> m_sharedFiles;
    wxStaticText* m_pathLabel = nullptr;
    wxStaticText* m_genomesCaption = nullptr;
    wxStaticText* m_genomesValue = nullptr;
    wxStaticText* m_totalFilesValue = nullptr;
    std::vector<InstallTargetRow> m_rows;
    wxFlexGridSizer* m_targetGrid = nullptr;
    wxStaticText* m_targetHint = nullptr;
    std::vector<wxChoice*> m_variantChoices;
    wxRadioButton* m_installFilesRadio = nullptr;
    wxRadioButton* m_agentOnlyRadio = nullptr;
    wxStaticText* m_modeNote = nullptr;
    wxStaticText* m_geneticsNote = nullptr;
    wxButton* m_switchGenusButton = nullptr;
    wxStaticText* m_statusText = nullptr;
    wxString m_statusTextValue;
    wxCollapsiblePane* m_filesPane = nullptr;
    wxCheckBox* m_copyCreaturesCheck = nullptr;

private:
    wxWindow* m_targetParent = nullptr;  // the "Install To" box, parent of the row controls
    wxSizer* m_targetBox = nullptr;

    void BuildSourceBox(wxSizer* top);
    void BuildTargetBox(wxSizer* top);
    void BuildVariantBox(wxSizer* top);
    void BuildModeBox(wxSizer* top);
    void BuildCreatureBox(wxSizer* top);
    bool CreaturesThreeConfigured() const;
    bool AgentOnlySelected() const;
    void ReportFullInstall(const InstallResult& result);
    void ReportAgentOnly(const InstallResult& result);
    void Finish();
    void OnPaneChanged(wxCollapsiblePaneEvent& event);
    void FitDialog();

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qv
