/*
 * Builds the modal install window for one breed package and keeps its controls in step with the
 * analysis behind them. The constructor prepares a ZIP or folder, analyses the package and then
 * lays out the boxes that the result calls for. AnalysePackage turns the source and the chosen
 * versions into m_package, m_plan and m_sharedFiles, which the summary and the install step read
 * later. The choice handlers first change the selections, refill the slot lists that depend on
 * them, and then call UpdateSummary. That method writes to the labels without null tests, so the
 * source and target boxes and the status text must exist before it first runs.
 */
#include "dialogs/install_dialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/fit_to_contents.h"
#include "app/label_tooltip.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "install/package_source_analysis.h"
#include "dialogs/install_texts.h"
#include "dialogs/install_wx.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

const wxColour kGrey(100, 100, 100);
const wxColour kOrange(150, 90, 0);
// The first note is the initial text, because "Install breed files now" starts selected;
// OnInstallMode swaps between the two.
const char* const kFilesNowNote = "Extract all sprite, genome, and attachment files to game directories.";
const char* const kAgentOnlyNote = "Creatures will extract the breed files when you first use the egg.";

// The second column takes the spare width, so captions keep their size while values and choices
// stretch with the dialog. The gaps are 10 pixels between rows and 5 between columns.
wxFlexGridSizer* twoColumnGrid() {
    auto* grid = new wxFlexGridSizer(2, 10, 5);
    grid->AddGrowableCol(1);
    return grid;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(InstallDialog, wxDialog)
    EVT_BUTTON(wxID_OK, InstallDialog::OnInstall)
    EVT_RADIOBUTTON(ID_InstallFilesNow, InstallDialog::OnInstallMode)
    EVT_RADIOBUTTON(ID_InstallAgentOnly, InstallDialog::OnInstallMode)
    EVT_BUTTON(ID_InstallSwitchGenus, InstallDialog::OnSwitchGenus)
wxEND_EVENT_TABLE()
    // clang-format on

    InstallDialog::InstallDialog(MainFrame* mainFrame, const fs::Path& sourcePath, bool isPray, Genus preferredGenus,
                                 int preferredSlot)
    : wxDialog(mainFrame, wxID_ANY, "Install Breed", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_mainFrame(mainFrame),
      m_sourcePath(sourcePath),
      m_isPray(isPray),
      m_preferredGenus(preferredGenus),
      m_preferredSlot(preferredSlot) {
    // The extension wins over the caller's flag: a ZIP is treated as a prepared source even if
    // isPray was passed as true. The comparison is on the lowered text, so "Breed.ZIP" counts too.
    if (asciiLower(m_sourcePath.extension().string()) == ".zip") {
        m_isZip = true;
        m_isPray = false;
    }
    // A PreparedSource is created for every source that is not PRAY, even when the preparation
    // fails, because OnInstall dereferences the pointer on that path. On failure m_workFolder
    // stays empty and the object still carries the issues that UpdateSummary looks at.
    if (!m_isPray) {
        m_preparedSource = std::make_unique<PreparedSource>(preparePackageSource(m_sourcePath));
        if (m_preparedSource->ok) m_workFolder = m_preparedSource->folder;
    }
    // This has to come before the boxes are built: whether the version and creature boxes appear
    // at all depends on what the analysis put into m_package.
    AnalysePackage();

    auto* top = new wxBoxSizer(wxVERTICAL);
    BuildSourceBox(top);
    BuildTargetBox(top);
    if (!m_package.variantGroups.empty()) BuildVariantBox(top);
    if (m_isPray) BuildModeBox(top);
    if (!m_package.creatureFiles.empty()) BuildCreatureBox(top);
    // Created empty but before UpdateSummary, which reaches this label through SetStatus.
    m_statusText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    SetFixedTextColour(m_statusText, *wxRED);
    top->Add(m_statusText, 0, wxLEFT | wxRIGHT, 10);
    auto* buttons = new wxStdDialogButtonSizer();
    auto* install = new wxButton(this, wxID_OK, "Install");
    install->SetDefault();
    buttons->AddButton(install);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);

    SetSizer(top);
    // The rows come first because the summary reads their selections for its notes and for
    // enabling "Install". The fit follows both, when the row controls and the wrapped status text
    // have their final size, and centring needs that final size.
    RebuildTargetRows();
    UpdateSummary();
    FitDialog();
    CentreOnParent();
    FocusFirstChoice(this);
}

// Destroying the dialog releases m_preparedSource, so the prepared source lives through the whole
// modal run, from the first analysis to the install.
InstallDialog::~InstallDialog() = default;

// When this is false, the shared-file check and the installers get a null pointer in place of the
// second set of game directories.
bool InstallDialog::CreaturesThreeConfigured() const { return MainFrame::NamesRequiredFolders(m_mainFrame->m_c3Dirs); }

// The radio buttons exist only for a PRAY source, so a null pointer here simply means a full
// install.
bool InstallDialog::AgentOnlySelected() const { return m_agentOnlyRadio && m_agentOnlyRadio->GetValue(); }

// Lays out the source values with "-" as placeholders; UpdateSummary fills in the genomes, the
// file count and the file list. The type and the path are set once, since neither changes while
// the dialog is open.
void InstallDialog::BuildSourceBox(wxSizer* top) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Source");
    wxWindow* parent = box->GetStaticBox();
    auto* grid = twoColumnGrid();
    const char* type = m_isZip ? "ZIP Archive" : m_isPray ? "PRAY Archive" : "Directory";
    grid->Add(new wxStaticText(parent, wxID_ANY, "Type:"));
    grid->Add(new wxStaticText(parent, wxID_ANY, type));
    grid->Add(new wxStaticText(parent, wxID_ANY, (m_isZip || m_isPray) ? "File:" : "Folder:"));
    m_pathLabel =
        new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_MIDDLE);
    // A fixed minimum keeps a long path from dictating the dialog's width; the middle is shortened
    // instead, so the drive or root and the file name stay readable. It is set before the label
    // because the tooltip rule compares the text with this width.
    m_pathLabel->SetMinSize(wxSize(200, -1));
    SetLabelWithTooltip(m_pathLabel, wxControl::EscapeMnemonics(pathToWx(m_sourcePath)), wxEmptyString);
    grid->Add(m_pathLabel, 0, wxEXPAND);
    m_genomesCaption = new wxStaticText(parent, wxID_ANY, "Genomes:");
    grid->Add(m_genomesCaption);
    m_genomesValue = new wxStaticText(parent, wxID_ANY, "-", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    m_genomesValue->SetMinSize(wxSize(200, -1));
    grid->Add(m_genomesValue, 0, wxEXPAND);
    grid->Add(new wxStaticText(parent, wxID_ANY, "Total Files:"));
    m_totalFilesValue = new wxStaticText(parent, wxID_ANY, "-");
    grid->Add(m_totalFilesValue);
    box->Add(grid, 0, wxEXPAND | wxALL, 5);

    // The dialog fits itself when the pane opens or closes: GTK's own resize keeps the open height.
    m_filesPane = new wxCollapsiblePane(parent, wxID_ANY, "Show all files...", wxDefaultPosition, wxDefaultSize,
                                        wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
    // Contents of a collapsible pane must be children of its inner window, not of the pane itself,
    // or they would not fold away with it.
    wxWindow* pane = m_filesPane->GetPane();
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(new wxTextCtrl(pane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(450, 180),
                                  wxTE_READONLY | wxTE_MULTILINE | wxHSCROLL),
                   1, wxEXPAND | wxALL, 5);
    pane->SetSizer(paneSizer);
    m_filesPane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED, &InstallDialog::OnPaneChanged, this);
    box->Add(m_filesPane, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 10);
}

// Creates the frame of the target area but no rows. The grid and its parent window are kept in
// members because the rows are made later, and made again after each version change.
void InstallDialog::BuildTargetBox(wxSizer* top) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Install To");
    m_targetBox = box;
    m_targetParent = box->GetStaticBox();
    m_targetHint = new wxStaticText(m_targetParent, wxID_ANY, wxEmptyString);
    box->Add(m_targetHint, 0, wxALL, 5);
    // Three columns, of which the second and third share the spare width.
    m_targetGrid = new wxFlexGridSizer(3, 10, 5);
    m_targetGrid->AddGrowableCol(1);
    m_targetGrid->AddGrowableCol(2);
    box->Add(m_targetGrid, 0, wxEXPAND | wxALL, 5);
    m_geneticsNote = new wxStaticText(m_targetParent, wxID_ANY, wxEmptyString);
    SetFixedTextColour(m_geneticsNote, kOrange);
    box->Add(m_geneticsNote, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    // The button starts without a label; UpdateSummary names the genus on it and decides whether
    // it shows.
    m_switchGenusButton = new wxButton(m_targetParent, ID_InstallSwitchGenus, wxEmptyString);
    box->Add(m_switchGenusButton, 0, wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

// Adds one labelled choice per variant group. Position k in m_variantChoices, group k in
// m_package.variantGroups and window id ID_InstallVariant + k belong together, and OnVariantChoice
// relies on that to get from an event back to its group.
void InstallDialog::BuildVariantBox(wxSizer* top) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Alternative Versions");
    wxWindow* parent = box->GetStaticBox();
    box->Add(new wxStaticText(parent, wxID_ANY, "Choose which version to install for each group of files."), 0, wxALL,
             5);
    auto* grid = twoColumnGrid();
    for (std::size_t k = 0; k < m_package.variantGroups.size(); ++k) {
        const VariantGroup& group = m_package.variantGroups[k];
        auto* label = new wxStaticText(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                       wxST_ELLIPSIZE_END | wxALIGN_RIGHT);
        SetLabelWithTooltip(label, wxLabel(variantGroupLabel(group.names)), toWx(variantGroupTooltip(group.names)));
        // The width is capped at 200 pixels: a label that needs 260 gets 200 and an ellipsis,
        // while one that needs 120 keeps 120.
        label->SetMinSize(wxSize(std::min(label->GetBestSize().GetWidth(), 200), -1));
        // The tooltip rule compares against the minimum width, so it runs again once that is set.
        SetLabelWithTooltip(label, label->GetLabel(), toWx(variantGroupTooltip(group.names)));
        grid->Add(label, 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        auto* choice =
            new wxChoice(parent, ID_InstallVariant + static_cast<int>(k), wxDefaultPosition, wxSize(320, -1));
        for (const Variant& v : group.variants) choice->Append(toWx(variantAlternativeText(v)));
        // An index outside the list leaves the choice without a selection, a state that
        // OnVariantChoice ignores.
        if (group.selected < group.variants.size()) choice->SetSelection(static_cast<int>(group.selected));
        choice->Bind(wxEVT_CHOICE, &InstallDialog::OnVariantChoice, this);
        grid->Add(choice, 0, wxEXPAND);
        m_variantChoices.push_back(choice);
    }
    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

// Offers the two ways to install a PRAY source. wxRB_GROUP on the first button starts the group
// and the second joins it, so exactly one of them is selected at a time.
void InstallDialog::BuildModeBox(wxSizer* top) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Install Mode");
    wxWindow* parent = box->GetStaticBox();
    m_installFilesRadio = new wxRadioButton(parent, ID_InstallFilesNow, "Install breed files now", wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
    m_installFilesRadio->SetValue(true);
    box->Add(m_installFilesRadio, 0, wxALL, 5);
    m_agentOnlyRadio = new wxRadioButton(parent, ID_InstallAgentOnly, "Install agent only");
    box->Add(m_agentOnlyRadio, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    m_modeNote = new wxStaticText(parent, wxID_ANY, kFilesNowNote);
    SetFixedTextColour(m_modeNote, kGrey);
    box->Add(m_modeNote, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

// Tells how many exported creatures came with the breed and, if a folder for them is known, offers
// to copy them. Without that folder m_copyCreaturesCheck stays null, which OnInstall reads as "do
// not copy".
void InstallDialog::BuildCreatureBox(wxSizer* top) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Creature Files");
    wxWindow* parent = box->GetStaticBox();
    const std::size_t n = m_package.creatureFiles.size();
    box->Add(new wxStaticText(
                 parent, wxID_ANY,
                 wxString::Format("This breed includes %zu exported creature %s.", n, n == 1 ? "file" : "files")),
             0, wxALL, 5);
    if (!m_mainFrame->m_dsDirs.exportedCreatures.empty()) {
        m_copyCreaturesCheck = new wxCheckBox(parent, wxID_ANY, "Copy exported creatures to My Creatures");
        m_copyCreaturesCheck->SetValue(true);
        box->Add(m_copyCreaturesCheck, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    } else {
        auto* note =
            new wxStaticText(parent, wxID_ANY, "My Creatures is unavailable. Exported creatures will be skipped.");
        SetFixedTextColour(note, kGrey);
        box->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    top->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

// Recomputes everything derived from the package: the scan, the slot plan and the list of shared
// files. It touches no controls, so callers follow it with RebuildTargetRows and UpdateSummary.
void InstallDialog::AnalysePackage() {
    PackageSource source;
    source.isPray = m_isPray;
    source.isZip = m_isZip;
    source.sourcePath = m_sourcePath;
    source.workFolder = m_workFolder;
    source.prepared = m_preparedSource.get();
    // The previous groups go in with their selected indexes, which is how a version picked by the
    // user reaches the new scan. On the first call the list is empty.
    source.variantGroups = m_package.variantGroups;
    source.grid = &m_mainFrame->m_slotGrid;
    m_package = analysePackageSource(source);
    const AppSettings& settings = AppSettings::instance();
    // The slot plan reads install records and the shared-file check reads game files: what they
    // throw makes this package uninstallable, as a throw in the analysis does.
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            m_plan = assignArchiveSlots(m_package.sourceSlots, m_package.slotRegions, m_mainFrame->m_slotGrid,
                                        m_preferredGenus, m_preferredSlot, m_sourcePath, settings.backupDirectory);
            m_sharedFiles = sharedFilesToReplace(m_package, m_mainFrame->m_dsDirs,
                                                 CreaturesThreeConfigured() ? &m_mainFrame->m_c3Dirs : nullptr);
        })) {
        // The user's version choices and what the preparation found stay for the next analysis.
        PackageScan failed = unanalysedPackage(m_package.fromPray, m_package.fromArchive, *thrown);
        failed.variantGroups = std::move(m_package.variantGroups);
        failed.sourceIssues = std::move(m_package.sourceIssues);
        m_package = std::move(failed);
        // The throw may have come after the plan was filled, so both results are reset rather than
        // left describing a package that is now marked as failed.
        m_plan = {};
        m_sharedFiles.clear();
    }
}

void InstallDialog::SetStatus(const wxString& text) {
    // An unchanged text returns early and does not refit the window. The comparison uses
    // m_statusTextValue because the label itself holds the escaped form, in which "&" is doubled.
    if (text == m_statusTextValue) return;
    m_statusTextValue = text;
    m_statusText->SetLabel(wxControl::EscapeMnemonics(text));
    if (!text.empty()) WrapLabel(m_statusText, 440);
    FitDialog();
}

void InstallDialog::OnPaneChanged(wxCollapsiblePaneEvent&) { FitDialog(); }

// The width has a floor of InstallMinWidth, 480 pixels; -1 sets no floor for the height.
void InstallDialog::FitDialog() { FitToContents(this, wxSize(InstallMinWidth, -1)); }

// Stores the picked version, analyses the package again and rebuilds the rows, since another
// version may bring other files and slots. Id 6902, for example, is group 2.
void InstallDialog::OnVariantChoice(wxCommandEvent& event) {
    const int k = event.GetId() - ID_InstallVariant;
    if (k < 0 || static_cast<std::size_t>(k) >= m_package.variantGroups.size()) return;
    wxChoice* choice = static_cast<std::size_t>(k) < m_variantChoices.size() ? m_variantChoices[k] : nullptr;
    if (!choice || choice->GetSelection() == wxNOT_FOUND) return;
    m_package.variantGroups[k].selected = static_cast<std::size_t>(choice->GetSelection());
    AnalysePackage();
    // The new scan replaced the groups, so the controls are set again from its selections. The
    // choices themselves are not rebuilt, hence the bound on both sizes. SetSelection sends no
    // event, so this does not re-enter the handler.
    for (std::size_t i = 0; i < m_package.variantGroups.size() && i < m_variantChoices.size(); ++i)
        m_variantChoices[i]->SetSelection(static_cast<int>(m_package.variantGroups[i].selected));
    RebuildTargetRows();
    UpdateSummary();
    FitDialog();
}

// A new genus makes the row's old slot list meaningless, so that row is refilled first, and the
// other rows follow because the slots open to them can depend on it.
void InstallDialog::OnTargetGenusChoice(wxCommandEvent& event) {
    const int i = event.GetId() - ID_InstallTargetGenus;
    if (i < 0 || static_cast<std::size_t>(i) >= m_rows.size()) return;
    FillTargetSlotChoice(static_cast<std::size_t>(i), -1);
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (r != static_cast<std::size_t>(i)) FillTargetSlotChoice(r, -1);
    UpdateSummary();
}

// Refills every row but the one that changed, whose new selection must stay as the user set it.
void InstallDialog::OnTargetSlotChoice(wxCommandEvent& event) {
    const int i = event.GetId() - ID_InstallTargetSlot;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        if (static_cast<int>(r) != i) FillTargetSlotChoice(r, -1);
    UpdateSummary();
}

void InstallDialog::OnInstallMode(wxCommandEvent&) {
    if (m_modeNote) {
        m_modeNote->SetLabel(m_installFilesRadio && m_installFilesRadio->GetValue() ? kFilesNowNote : kAgentOnlyNote);
        // The two notes differ in length, so the box is laid out again for the new text.
        Layout();
    }
    // The note on shared files depends on the install mode, so the status line has to be rebuilt
    // too.
    UpdateSummary();
}

// Puts every active row into the breed's own genus. The genus value serves directly as the list
// index, so the genus choices must stay in the order of the enum.
void InstallDialog::OnSwitchGenus(wxCommandEvent&) {
    if (!m_package.singleGenus) return;
    for (InstallTargetRow& row : m_rows)
        if (row.active && row.genusChoice) row.genusChoice->SetSelection(m_package.packageGenus);
    // Setting a selection from code raises no event, so the slot lists are refilled by hand, and
    // only after all rows have their new genus.
    for (std::size_t r = 0; r < m_rows.size(); ++r) FillTargetSlotChoice(r, -1);
    UpdateSummary();
}

}  // namespace qv
