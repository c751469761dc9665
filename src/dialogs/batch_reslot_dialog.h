// The Batch Reslot command and its dialog: several third-party breeds of one genus move to free
// slots of a chosen genus in one run, breed after breed. Problems before the run show as the red
// status line or a message box; a breed that fails is reported and the others still move.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "base/progress.h"
#include "dialogs/batch_reslot_texts.h"
#include "formats/genus.h"
#include "formats/machine_config.h"
#include "records/backup_policy.h"
#include "records/operation_result.h"
#include "scan/slot_grid.h"

class wxChoice;
class wxCollapsiblePane;
class wxCommandEvent;
class wxListBox;
class wxStaticText;

namespace qv {

class MainFrame;

// The main window's Batch Reslot command for the selected slots of one genus (MainFrame::DoBatchReslot
// with DoReslot as reslotOne). An empty list does nothing; a single slot goes to reslotOne (the
// single-breed reslot command) instead. Returns when the dialog has closed; after a run that moved
// a breed the grids are repainted and the details panel cleared.
void RunBatchReslotCommand(MainFrame& frame, Genus genus, const std::vector<int>& slots,
                           const std::function<void(Genus, std::uint8_t)>& reslotOne);

// The reslot each breed of a run goes through; tests put a stand-in here.
using BatchReslotFunction = std::function<ReslotResult(
    std::uint8_t sourceSlot, Genus sourceGenus, const std::vector<GenusSlotMapping>& mappings,
    const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup, SlotGrid& grid,
    const ProgressCallback& progress, bool updateWorlds)>;
// An empty function restores BreedReslotter::reslotBreed.
void setBatchReslotFunction(BatchReslotFunction reslot);

class BatchReslotDialog : public wxDialog {
public:
    static wxSize MinimumSize() { return wxSize(400, 300); }

    BatchReslotDialog(MainFrame* mainFrame, Genus genus, std::vector<std::uint8_t> slots);
    ~BatchReslotDialog() override;

    // Reads the selection's slots and files again, then shows the plan.
    void UpdatePlan();
    // Summary, file list, status line and "Reslot All" for the current target genus. Only the free
    // slots depend on the genus, so a change of genus reads no folder again.
    void ShowPlan();
    void OnTargetGenusChanged(wxCommandEvent& event);
    // "Reslot All": the run.
    void OnOK(wxCommandEvent& event);

    MainFrame* m_mainFrame;
    Genus m_genus;
    std::vector<std::uint8_t> m_slots;
    Genus m_targetGenus;
    wxChoice* m_targetChoice = nullptr;
    wxStaticText* m_summaryLabel = nullptr;
    wxStaticText* m_messageLabel = nullptr;
    wxListBox* m_breedList = nullptr;
    wxCollapsiblePane* m_filesPane = nullptr;

private:
    const GameDirectories* c3Folders() const;
    void ShowCompletion(const BatchRunTally& tally);
    // Ends the modal loop, or only sets the result when the dialog is not shown modally.
    void Finish(int id);

    // What the selection needs, as the last plan found it; the constructor's gives the breed list.
    BatchReslotPreview m_preview;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qv
