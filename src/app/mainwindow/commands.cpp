// The main window's own commands: the search box, About, and the three install entry points
// every install goes through.
#include <wx/aboutdlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/install_paths.h"
#include "app/mainwindow/main_frame.h"
#include "app/quorvane_app.h"
#include "services/text_paths.h"

namespace qv {

void MainFrame::OnFocusSearch(wxCommandEvent&) {
    if (!m_searchCtrl) return;
    m_searchCtrl->SetFocus();
    m_searchCtrl->SelectAll();
}

void MainFrame::OnSearchKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // Clearing sends the text event, which puts every grid back to its normal layout.
    if (m_searchCtrl && !m_searchCtrl->GetValue().empty()) m_searchCtrl->Clear();
}

void MainFrame::OnSearchText(wxCommandEvent&) {
    if (!m_searchCtrl) return;
    // Each panel folds the text's case the same way as the names it matches.
    const wxString text = m_searchCtrl->GetValue();
    for (SlotGridPanel* panel : m_gridPanels) {
        if (panel) panel->SetSearchFilter(text);
    }
}

void MainFrame::FocusGrid() {
    if (!IsShown() || m_currentGenus < 0 || m_currentGenus >= static_cast<int>(m_gridPanels.size())) return;
    SlotGridPanel* panel = m_gridPanels[static_cast<std::size_t>(m_currentGenus)];
    if (!panel) return;
    if (!IsActive()) Raise();
    panel->SetFocus();
}

void MainFrame::OnAbout(wxCommandEvent&) {
    // The toolkit's About box is not modal here: it is still open when this returns, so focus is
    // not taken back (raising the window would cover the box).
    wxAboutBox(aboutInfo(GetIcons()), this);
}

void MainFrame::OnInstallMenu(wxCommandEvent& event) {
    if (event.GetId() == ID_InstallFromFile) {
        InstallFromFile(m_currentGenus, -1);
    } else if (event.GetId() == ID_InstallFromFolder) {
        InstallFromFolder(m_currentGenus, -1);
    }
}

namespace {

void showRefusal(const InstallPathDecision& decision) {
    wxMessageBox(decision.text, decision.caption, decision.style);
}

}  // namespace

void MainFrame::InstallFromFile(int genus, int slot) {
    const GridFocusReturn focus(*this);
    if (BreedChangesBlocked()) return;
    if (!NamesRequiredFolders(m_dsDirs)) {
        showRefusal(configurationRequired());
        return;
    }
    wxFileDialog chooser(this, "Select a Breed Package", wxEmptyString, wxEmptyString,
                         "Breed Files (*.agent;*.agents;*.zip)|*.agent;*.agents;*.zip|Agent Files "
                         "(*.agent;*.agents)|*.agent;*.agents|ZIP Archives (*.zip)|*.zip",
                         wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    InstallFromPath(toPath(chooser.GetPath()), genus, slot);
}

void MainFrame::InstallFromFolder(int genus, int slot) {
    const GridFocusReturn focus(*this);
    if (BreedChangesBlocked()) return;
    if (!NamesRequiredFolders(m_dsDirs)) {
        showRefusal(configurationRequired());
        return;
    }
    wxDirDialog chooser(this, "Select Folder with Breed Files", wxEmptyString, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (chooser.ShowModal() != wxID_OK) return;
    InstallFromPath(toPath(chooser.GetPath()), genus, slot);
}

void MainFrame::InstallFromPath(const fs::Path& path, int genus, int slot) {
    const GridFocusReturn focus(*this);
    if (BreedChangesBlocked()) return;
    const InstallPathDecision decision = classifyInstallPath(path, NamesRequiredFolders(m_dsDirs));
    if (!decision.opensDialog()) {
        showRefusal(decision);
        return;
    }
    if (RunInstallDialog(path, decision.isPray(), static_cast<Genus>(genus), slot) == wxID_OK) RefreshGrids();
}

}  // namespace qv
