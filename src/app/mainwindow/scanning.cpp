// Scanning under a progress dialog, the status-bar texts, the scan-warnings box and the repaint
// that every changing command ends with.
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/progdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

#include "app/fit_to_contents.h"
#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/main_frame.h"
#include "app/mainwindow/status_texts.h"
#include "app/scan_runner.h"
#include "app/settings_save.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

void MainFrame::ScanBreeds() {
    AppSettings& settings = AppSettings::instance();
    auto busy = std::make_optional<wxBusyCursor>();
    auto progress = std::make_unique<wxProgressDialog>("Scanning", "Scanning for installed breeds...", 100, this,
                                                       wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_SMOOTH);
    wxProgressDialog* dialog = progress.get();
    const ProgressCallback report = [dialog](const std::string& message, int done, int total) {
        if (total <= 0) return;
        dialog->Update(progressPercent(done, total), toWx(message));
    };

    ScanOutcome result;
    std::string failure;
    try {
        result = runBreedScan(m_dsDirs, NamesRequiredFolders(m_c3Dirs) ? &m_c3Dirs : nullptr, report,
                              settings.backupDirectory);
        if (!result.ok) failure = result.error;
    } catch (const std::exception& e) {
        failure = e.what();
        result.ok = false;
    } catch (...) {
        failure = "unknown error";
        result.ok = false;
    }
    // Release both before any message box, so the box is not stuck behind a modal progress dialog.
    progress.reset();
    busy.reset();

    if (!result.ok) {
        // The old grid may belong to other folders: keeping it would let a command plan from one
        // game and write into another.
        ForgetGrid();
        wxMessageBox("Breed scan failed: " + toWx(failure), "Scan Error", wxOK | wxICON_ERROR);
        return;
    }
    AdoptScannedGrid(std::move(result.grid));
    saveSettings(this);
    m_scanWarnings = std::move(result.warnings);
    if (!m_scanWarnings.empty() && settings.showScanWarnings) ShowScanWarnings();
    RefreshGrids();
    UpdateStatusBar();
}

void MainFrame::AdoptScannedGrid(SlotGrid grid) {
    m_slotGrid.replaceWith(std::move(grid));
    m_gridScanned = true;
}

void MainFrame::ForgetGrid() {
    m_slotGrid.replaceWith(SlotGrid{});
    m_gridScanned = false;
    m_scanWarnings.clear();
    for (SlotGridPanel* panel : m_gridPanels) {
        if (panel) panel->SelectOnly(-1);
    }
    if (m_detailsPanel) m_detailsPanel->Clear();
    RefreshGrids();
    UpdateStatusBar();
}

void MainFrame::UpdateStatusBar() {
    wxStatusBar* bar = GetStatusBar();
    if (!bar) return;
    const AppSettings& settings = AppSettings::instance();
    bar->SetStatusText(dsStatusText(settings.dsDirectory), 0);
    bar->SetStatusText(c3StatusText(NamesRequiredFolders(m_c3Dirs) ? gameFolderOfGenetics(m_c3Dirs.genetics) : fs::Path()),
                       1);
    bar->SetStatusText(backupStatusText(settings.backupEnabled, m_scanWarnings.size()), 2);
    FitStatusField(bar, 2);
}

void MainFrame::ShowScanWarnings() {
    wxMessageBox(scanWarningsText(m_scanWarnings), "Scan Warnings", wxOK | wxICON_WARNING);
}

void MainFrame::RefreshGrids() {
    for (SlotGridPanel* panel : m_gridPanels) {
        if (panel) {
            panel->GridChanged();
            panel->Refresh(true);
        }
    }
    // Install, reslot and delete save the names they change; the window says it when that failed.
    sayUnsaidSettingsFailure(this);
    if (!m_detailsPanel || !m_notebook) return;
    const int page = m_notebook->GetSelection();
    if (page < 0 || page >= genus::Count) return;
    SlotGridPanel* panel = m_gridPanels[static_cast<std::size_t>(page)];
    if (panel && panel->AnchorSlot() >= 0) {
        // With the panel's whole selection, as a click shows it: the details and their buttons
        // act on what the grid shows selected.
        m_detailsPanel->ShowSlot(static_cast<Genus>(page), static_cast<unsigned char>(panel->AnchorSlot()),
                                 &panel->Selection());
    }
}

void MainFrame::SelectOnly(Genus genus, int slot) {
    SlotGridPanel* panel = genus < genus::Count ? m_gridPanels[genus] : nullptr;
    if (panel) panel->SelectOnly(slot);
    if (!m_detailsPanel) return;
    if (panel && slot >= 0) {
        m_detailsPanel->ShowSlot(genus, static_cast<unsigned char>(slot), &panel->Selection());
    } else {
        m_detailsPanel->Clear();
    }
}

}  // namespace qv
