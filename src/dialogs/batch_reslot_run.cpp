// "Reslot All": the plan, the questions before anything changes, one reslot per breed under a
// progress dialog, and the report of the whole run.
#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <optional>

#include "app/fit_to_contents.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/batch_reslot_dialog.h"
#include "dialogs/delete_affected_creatures.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/reslot_report.h"
#include "formats/breed_file_name.h"
#include "formats/saved_world_scan.h"
#include "plan/batch_reslot_plan.h"
#include "reslot/breed_reslotter.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// The static is built on first use, so a replacement can be set at any time without depending on
// the order in which files initialise their globals.
BatchReslotFunction& reslotOverride() {
    static BatchReslotFunction reslot;
    return reslot;
}

ReslotResult reslotOneBreed(std::uint8_t sourceSlot, Genus sourceGenus, const std::vector<GenusSlotMapping>& mappings,
                            const GameDirectories& ds, const GameDirectories* c3, const BackupPolicy& backup,
                            SlotGrid& grid, bool updateWorlds) {
    // An empty function converts to false and falls through to the real reslotter. Both calls pass
    // an empty progress callback, because OnOK reports progress once per breed.
    if (const BatchReslotFunction& reslot = reslotOverride())
        return reslot(sourceSlot, sourceGenus, mappings, ds, c3, backup, grid, {}, updateWorlds);
    return BreedReslotter::reslotBreed(sourceSlot, sourceGenus, mappings, ds, c3, backup, grid, {}, updateWorlds);
}

}  // namespace

void setBatchReslotFunction(BatchReslotFunction reslot) { reslotOverride() = std::move(reslot); }

// Plans, asks and scans first, and only then moves breeds. Each return before the loop leaves the
// dialog open with no breed reslotted, so a new step that can be refused or can throw belongs
// before the progress dialog.
void BatchReslotDialog::OnOK(wxCommandEvent&) {
    const AppSettings& settings = AppSettings::instance();
    MainFrame& frame = *m_mainFrame;
    SlotGrid& grid = frame.m_slotGrid;
    const GameDirectories* c3 = c3Folders();

    // The plan is worked out afresh instead of being taken from m_preview, which dates from the
    // last reading and knows nothing of the chosen target genus.
    BatchReslotPlan plan;
    // An exception should not escape from an event handler into the wx loop, so the throwing work
    // runs inside ThrownBy and its text goes to a message box.
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            plan = planBatchReslot(grid, m_genus, m_slots, m_targetGenus, &frame.m_dsDirs, c3,
                                   settings.backupDirectory);
        })) {
        wxMessageBox(toWx(reslotStoppedBeforeRunText(*thrown, true)), "Error", wxOK | wxICON_ERROR);
        return;
    }
    if (!plan.ok) {
        wxMessageBox(toWx(plan.message), "Error", wxOK | wxICON_ERROR);
        return;
    }
    // Only an explicit Yes goes on. No is the default button, so pressing Enter by habit declines.
    if (!plan.referencedTargets.empty() &&
        wxMessageBox(toWx(referencedTargetsQuestion(plan.referencedTargets)), "Slot Used by Another Breed",
                     wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, this) != wxYES)
        return;

    const std::vector<BatchReslotEntry> jobs = plan.entries;
    bool updateWorldGenomes = false;
    const std::vector<SlotKey> moved = movedSlotsOf(jobs);
    const std::optional<GameDirectories> c3Worlds = c3 ? std::optional<GameDirectories>(*c3) : std::nullopt;
    // The worlds are scanned only after the plan has been accepted, so a refused plan costs no
    // search through them.
    GenomeSourceScan worlds;
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            worlds = scanWorldGenomes(frame.m_dsDirs, c3Worlds, settings.dsDirectory, settings.c3Directory,
                                      frame.UserWorldFolders());
        })) {
        wxMessageBox(toWx(reslotStoppedBeforeRunText(*thrown, true)), "Error", wxOK | wxICON_ERROR);
        return;
    }
    // updateWorldGenomes stays false unless this call sets it through the pointer; the one answer
    // then applies to every breed of the run.
    if (!ConfirmAffectedCreatures(this, worlds, moved, ConfirmMode::Reslot, &updateWorldGenomes, settings.backupEnabled,
                                  nullptr))
        return;

    // Built once before the loop, so all breeds of the run share the same backup settings.
    const BackupPolicy backup{settings.backupDirectory, settings.backupEnabled};
    // Declared outside the block because the report needs it after the progress dialog is gone.
    // The block's end destroys that dialog before a message box or the completion dialog opens.
    BatchRunTally tally;
    {
        wxGenericProgressDialog progress("Reslotting Breeds", "Preparing...", static_cast<int>(jobs.size()), this,
                                         wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME | wxPD_SMOOTH);
        // The bar shows the breeds already finished, while the text counts the current one: for
        // the second of three jobs, the value is 1 of 3 and the text gets 2 and 3. A failed breed
        // does not end the loop.
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const BatchReslotEntry& job = jobs[i];
            const std::string code = slotDisplayText(job.breedSlot);
            std::string label = code;
            // The name has to be read before the reslot, which is given the grid and moves the
            // breed out of this slot. An empty cell or name leaves the slot code as the label.
            if (const SlotGrid::Cell& cell = grid.at(m_genus, job.breedSlot)) {
                const std::string name = displayNameOf(*cell);
                if (!name.empty()) label = ShortenedName(name);  // a long name would widen the progress dialog
            }
            // The message is a static text, which would take an "&" of a name as a mnemonic.
            progress.Update(static_cast<int>(i),
                            wxControl::EscapeMnemonics(toWx(batchProgressText(label, i + 1, jobs.size()))));
            const ReslotResult result = reslotOneBreed(job.breedSlot, m_genus, job.mappings, frame.m_dsDirs, c3, backup,
                                                       grid, updateWorldGenomes);
            // Successes and failures both go into the tally, which alone decides below how the run
            // is reported and whether the dialog closes.
            tally.add(code, result);
        }
    }

    if (tally.failed == 0) {
        ShowCompletion(tally);
        grid.compact();
        Finish(wxID_OK);
        return;
    }
    wxMessageBox(toWx(batchIncompleteText(tally, jobs.size())), "Batch Reslot Incomplete", wxOK | wxICON_WARNING);
    // One moved breed is enough to finish with wxID_OK, the result on which RunBatchReslotCommand
    // repaints the grids. With one of three moved, the dialog closes after the warning; with none
    // moved, it stays open for another try.
    if (tally.succeeded > 0) {
        grid.compact();
        Finish(wxID_OK);
    } else {
        UpdatePlan();  // the dialog stays open on folders as the failed reslots left them
    }
}

void BatchReslotDialog::ShowCompletion(const BatchRunTally& tally) {
    wxDialog dialog(this, wxID_ANY, "Batch Reslot Complete", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* counts = new wxStaticText(&dialog, wxID_ANY, wxEmptyString);
    // The label is created empty and filled here because the constructor would read an "&" in the
    // text as a mnemonic.
    counts->SetLabelText(toWx(batchCompleteText(tally)));
    sizer->Add(counts, 0, wxALL, 10);
    AddReslotWarningsLabel(&dialog, sizer, tally.warningLines);
    auto* restart = new wxStaticText(&dialog, wxID_ANY, "Restart Creatures before using these breeds.");
    SetFixedTextColour(restart, *wxRED);
    sizer->Add(restart, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_CENTER, 10);
    dialog.SetSizer(sizer);
    // Fitting needs all the controls in the sizer, and centring needs the final size, so both come
    // last and in this order.
    FitToContents(&dialog, wxDefaultSize);
    dialog.Centre(wxBOTH);
    // Blocks until the user closes the report; OnOK then goes on to end the batch dialog itself.
    dialog.ShowModal();
}

}  // namespace qv
