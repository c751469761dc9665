/*
 * Takes one delete from the chosen grid cell to the final report. runDeleteFlow first settles
 * which slot stands for the breed, then gathers texts, file rows and a plan, and shows them in
 * confirmDelete, where the user picks linked slots and extra files. Those picks decide which slots
 * the worlds and exports are scanned for, so the scan and its second question can only come
 * afterwards. BreedReslotter::deleteBreed runs last, once both questions have been accepted;
 * leaving at an earlier point skips it.
 */
#include "dialogs/delete_flow.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/collpane.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "app/fit_to_contents.h"
#include "app/text_colours.h"
#include "dialogs/delete_affected_creatures.h"
#include "dialogs/delete_texts.h"
#include "dialogs/dialog_helpers.h"
#include "formats/exported_creature_scan.h"
#include "formats/name_helpers.h"
#include "formats/saved_world_scan.h"
#include "scan/breed_file_lists.h"
#include "reslot/breed_reslotter.h"
#include "scan/breed_scanner.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

constexpr int ConfirmDeleteMinWidth = 400;

// Everything the confirmation shows, taken once before it opens.
struct ConfirmDeleteContent {
    std::string header;
    // The header again with its names in full, offered as the tooltip of the shortened one.
    std::string wholeHeader;
    std::string summary;
    std::vector<ReslotPlanEntry> preview;
    // The list rows are built from this plan and the checked ones are copied out of it by index,
    // so it must stay unchanged while the dialog is open.
    DeletePlan plan;
    bool backupEnabled = true;
};

// Copies of the plan rows left checked. Filled only when the user confirms; after a cancel both
// lists stay as they were.
struct ConfirmDeleteChoices {
    std::vector<UninstallExtra> extras;
    std::vector<UninstallLinkedSlot> linkedSlots;
};

// The text is used without escaping "&", which suits the fixed wording passed in here; a text with
// breed or file names would need EscapeMnemonics first. The control is returned so that callers
// can name it.
wxStaticText* addNote(wxDialog& dialog, wxSizer* sizer, const wxString& text, const wxColour& colour) {
    auto* note = new wxStaticText(&dialog, wxID_ANY, text);
    SetFixedTextColour(note, colour);
    sizer->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    return note;
}

wxCheckListBox* addCheckList(wxWindow* parent, wxSizer* sizer, const wxString& name, const wxSize& size) {
    auto* list = new wxCheckListBox(parent, wxID_ANY, wxDefaultPosition, size);
    list->SetName(name);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    return list;
}

// Relies on list row i showing rows[i], so the list must be filled in the order of rows and never
// sorted. A null list stands for a section that was not shown and gives no choices.
template <typename T>
std::vector<T> checkedRows(const wxCheckListBox* list, const std::vector<T>& rows) {
    std::vector<T> chosen;
    if (!list) return chosen;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (list->IsChecked(static_cast<unsigned int>(i))) chosen.push_back(rows[i]);
    return chosen;
}

void refuse(const std::string& text) { wxMessageBox(toWx(text), "Error", wxOK | wxICON_ERROR, nullptr); }

// refusalFor: why the chosen linked slots cannot be deleted (empty when they can); it is said
// while the dialog stays open with the user's choices.
bool confirmDelete(wxWindow* parent, const ConfirmDeleteContent& content, ConfirmDeleteChoices& choices,
                   const std::function<std::string(const std::vector<UninstallLinkedSlot>&)>& refusalFor) {
    const DeletePlan& plan = content.plan;
    wxDialog dialog(parent, wxID_ANY, "Confirm Delete", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    auto* header = new wxStaticText(&dialog, wxID_ANY, wxControl::EscapeMnemonics(toWx(content.header)));
    WrapLabel(header, 420);
    // Takes the unescaped texts, unlike the label itself, where "&" has to be escaped.
    SetWholeTextTooltip(header, toWx(content.header), toWx(content.wholeHeader));
    sizer->Add(header, 0, wxALL, 10);

    auto* filesBox = new wxStaticBoxSizer(wxVERTICAL, &dialog, "Files to delete");
    auto* summary = new wxStaticText(filesBox->GetStaticBox(), wxID_ANY, toWx(content.summary));
    summary->SetName("summary");
    filesBox->Add(summary, 0, wxALL, 5);
    // The dialog fits itself when the pane opens or closes: GTK's own resize keeps the open height.
    auto* pane = new wxCollapsiblePane(filesBox->GetStaticBox(), wxID_ANY, "Show all files...", wxDefaultPosition,
                                       wxDefaultSize, wxCP_DEFAULT_STYLE | wxCP_NO_TLW_RESIZE);
    pane->SetName("files");
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(new wxTextCtrl(pane->GetPane(), wxID_ANY, "", wxDefaultPosition, wxSize(450, 180),
                                  wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL),
                   1, wxEXPAND | wxALL, 5);
    pane->GetPane()->SetSizer(paneSizer);
    ShowAffectedFiles(pane, content.preview);
    // Capturing the dialog by reference works because the pane is its child and cannot outlive it.
    pane->Bind(wxEVT_COLLAPSIBLEPANE_CHANGED,
               [&dialog](wxCollapsiblePaneEvent&) { FitToContents(&dialog, wxSize(ConfirmDeleteMinWidth, -1)); });
    filesBox->Add(pane, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    sizer->Add(filesBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    // Stays null when the plan has no linked slots; checkedRows turns that into an empty choice,
    // both in the button handler and after the dialog closes.
    wxCheckListBox* linkedList = nullptr;
    if (!plan.linkedSlots.empty()) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, &dialog, "Other slots this breed uses");
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                  "Choose which other slots to delete. Slots start checked only if\nthe install record "
                                  "links them to this package, their files are\nunchanged, and no other install "
                                  "claims them."),
                 0, wxALL, 5);
        linkedList = addCheckList(box->GetStaticBox(), box, "linkedSlots", wxSize(450, 100));
        std::vector<wxString> wholeRows;
        for (const UninstallLinkedSlot& linked : plan.linkedSlots) {
            const int row = linkedList->Append(toWx(linkedSlotRowText(linked)));
            // Append returns the new row's index, which is used at once to set its initial state.
            // The user can still change every row.
            linkedList->Check(static_cast<unsigned int>(row), linkedSlotStartsChecked(linked));
            wholeRows.push_back(toWx(linkedSlotRowText(linked, true)));
        }
        // wholeRows was filled in the same loop as the list, so entry i is the full text of row i.
        ShowWholeRowOnSelection(linkedList, std::move(wholeRows));
        sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }

    if (!plan.artworkUsers.empty()) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, &dialog, "Breeds That Use This Artwork");
        auto* text = new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                      wxControl::EscapeMnemonics(toWx(artworkUsersText(plan.artworkUsers))));
        text->SetName("artworkUsers");
        SetFixedTextColour(text, wxColour(160, 80, 0));
        WrapLabel(text, 420);
        SetWholeTextTooltip(text, toWx(artworkUsersText(plan.artworkUsers)),
                            toWx(artworkUsersText(plan.artworkUsers, true)));
        box->Add(text, 0, wxALL, 5);
        sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }

    wxCheckListBox* extrasList = nullptr;
    // A missing record is mentioned only when there are no extras to offer. With a record but no
    // extras, neither the note nor the box appears.
    if (plan.extras.empty()) {
        if (!plan.recordFound)
            addNote(dialog, sizer,
                    "No install record was found. Other files from the same package will\nbe left in place.",
                    wxColour(100, 100, 100))
                ->SetName("noRecord");
    } else {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, &dialog, "Also installed with this breed");
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                  "Choose which extra files to remove. Agents already injected into a\nworld may lose "
                                  "their sprites if you delete the files they use."),
                 0, wxALL, 5);
        extrasList = addCheckList(box->GetStaticBox(), box, "extras", wxSize(450, 140));
        for (const UninstallExtra& extra : plan.extras) {
            const int row = extrasList->Append(toWx(extraRowText(extra)));
            // As with the linked slots, this is only a starting state; what counts is what is
            // checked when the user confirms.
            extrasList->Check(static_cast<unsigned int>(row), extraStartsChecked(extra));
        }
        sizer->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }

    // Independent of the section above: the warning can follow a list of extras or stand without
    // one.
    if (plan.recordIncomplete)
        addNote(dialog, sizer,
                "The install record is incomplete.\nSome files may remain after deletion,\nand overwritten files may "
                "not be restored.",
                wxColour(160, 80, 0));

    // The user learns before agreeing whether the delete can be undone, so the flag must be set in
    // content before the dialog is built.
    if (content.backupEnabled) {
        auto* note = new wxStaticText(&dialog, wxID_ANY, "A backup will be created before deletion.");
        note->SetName("backupNote");
        sizer->Add(note, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    } else {
        addNote(dialog, sizer, "Backups are off. You can't restore files deleted here.", wxColour(255, 0, 0))
            ->SetName("backupNote");
    }

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(&dialog, wxID_OK, "Delete"));
    // Runs before the dialog's own handling of the OK button. event.Skip() passes the click on,
    // which closes the dialog; without it the click ends here and the dialog stays open with its
    // checks as they are.
    dialog.Bind(
        wxEVT_BUTTON,
        [&](wxCommandEvent& event) {
            const std::string refusal = refusalFor(checkedRows(linkedList, plan.linkedSlots));
            if (refusal.empty())
                event.Skip();
            else
                refuse(refusal);
        },
        wxID_OK);
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    // Enter answers with the default button wherever the focus is; for a delete that is the
    // answer that removes nothing.
    cancel->SetDefault();
    buttons->AddButton(cancel);
    buttons->Realize();
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);

    dialog.SetSizer(sizer);
    FitToContents(&dialog, wxSize(ConfirmDeleteMinWidth, -1));
    dialog.Centre(wxBOTH);
    FocusFirstChoice(&dialog);
    // Closing the window or pressing Escape counts as a cancel too, since only wxID_OK goes on.
    if (dialog.ShowModal() != wxID_OK) return false;

    // Read while the dialog still exists: the lists are its children and are destroyed with it on
    // return.
    choices.extras = checkedRows(extrasList, plan.extras);
    choices.linkedSlots = checkedRows(linkedList, plan.linkedSlots);
    return true;
}

// The exported creatures of every export folder, concatenated in folder order.
GenomeSourceScan scanAllExports(const std::vector<fs::Path>& folders) {
    GenomeSourceScan all;
    for (const fs::Path& folder : folders) {
        // An empty path means that no such folder is set, so it is passed over without a warning.
        if (folder.empty()) continue;
        GenomeSourceScan one = scanExportedCreatures(folder);
        // The sources are moved out of the temporary scan, while the warnings are copied and the
        // three counters summed, so the result reads like a single scan.
        for (GenomeSource& source : one.sources) all.sources.push_back(std::move(source));
        all.warnings.insert(all.warnings.end(), one.warnings.begin(), one.warnings.end());
        all.genomeCount += one.genomeCount;
        all.sourcesScanned += one.sourcesScanned;
        all.sourcesFailed += one.sourcesFailed;
    }
    return all;
}

// All three folders are required. With genetics and images set but bodyData empty, the game counts
// as not configured and the flow works on Docking Station alone.
bool creatures3Configured(const GameDirectories& dirs) {
    return !dirs.genetics.empty() && !dirs.images.empty() && !dirs.bodyData.empty();
}

}  // namespace

// Returns what the caller has to repaint and for which slot. Refusals, cancels and errors before
// the delete all return early, ahead of deleteBreed.
DeleteFlowOutcome runDeleteFlow(wxWindow* parent, Genus genus, unsigned char slot, const DeleteFlowContext& context) {
    SlotGrid& grid = context.grid;
    const GameDirectories& ds = context.dsDirs;
    // From here on a null c3 stands for "not configured"; context.c3Dirs is not used directly
    // again.
    const GameDirectories* c3 = creatures3Configured(context.c3Dirs) ? &context.c3Dirs : nullptr;

    SlotGrid::Cell* cell = &grid.at(genus, slot);
    // Only third-party breeds can be deleted; an empty cell or any other state ends the command
    // without a message.
    if (!*cell || (*cell)->state != BreedState::ThirdParty) return {};

    // A breed spread over several slots is deleted from the slot that carries its agent.
    if (!(*cell)->isPrimarySlot) {
        // genus, slot and cell have to change together, because everything below uses them as one
        // target. If the user picked slot 5 and the linked slot 8 is the primary one, the flow
        // goes on with 8. If no linked cell is primary, it stays with the slot that was picked.
        for (const LinkedSlot& linked : (*cell)->linkedSlots) {
            SlotGrid::Cell& other = grid.at(linked.genus, linked.slot);
            if (other && other->isPrimarySlot) {
                genus = linked.genus;
                slot = linked.slot;
                cell = &other;
                break;
            }
        }
    }
    // A reference into the grid, not a copy: the lists assigned by the rescan below are therefore
    // also what planDelete finds in grid.
    BreedInfo& target = **cell;

    const AppSettings& settings = AppSettings::instance();
    const BackupPolicy backup{settings.backupDirectory, settings.backupEnabled};
    // Install records are looked up under the backup folder whether or not backups are enabled.
    const fs::Path& recordsRoot = backup.folder;

    // What the reads before the delete throw (std::bad_alloc included) ends the command with a
    // message; nothing has been changed then, on disk or in the grid.
    const auto stopped = [](const std::string& reason) {
        wxMessageBox(toWx(deleteStoppedBeforeRunText(reason)), "Error", wxOK | wxICON_ERROR, nullptr);
        return DeleteFlowOutcome{};
    };
    ConfirmDeleteContent content;
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            // A breed known only from its agents has no file lists yet.
            // The cell takes the new lists only when the rescan went through whole.
            if (target.dsGenome.empty() && target.c3Genome.empty() && target.extraGenomes.empty() &&
                !hasBodyPartFiles(target.files) && !target.agentFiles.empty()) {
                BreedInfo rescanned = target;
                BreedScanner::rescanSlotFiles(genus, slot, ds, c3, rescanned, recordsRoot);
                target = std::move(rescanned);
            }

            // The same slot set feeds the file preview and the count in the summary, so both
            // describe the same slots.
            const std::vector<SlotKey> slotSet = deleteSlotSet(target, genus, slot);
            content.header = deleteHeaderText(target, genus, slot);
            content.wholeHeader = deleteHeaderText(target, genus, slot, true);
            content.preview = deletePreview(
                target, listBreedFiles(ds, c3, std::set<SlotKey>(slotSet.begin(), slotSet.end()), recordsRoot));
            content.summary = deleteSummaryText(countDeleteFiles(target, slotSet, grid));
            // Comes after the rescan because the plan is made from the grid, whose cell may only
            // just have received its file lists.
            content.plan = BreedReslotter::planDelete(genus, slot, ds, c3, recordsRoot, grid);
        }))
        return stopped(*thrown);
    content.backupEnabled = backup.enabled;

    // Said before the user is asked, not after the delete refused.
    if (!content.plan.refusal.empty()) {
        refuse(content.plan.refusal);
        return {};
    }
    // Runs in the dialog's button handler, so nothing it throws may leave it.
    auto refusalFor = [&](const std::vector<UninstallLinkedSlot>& linked) {
        std::string refusal;
        if (const std::optional<std::string> thrown = ThrownBy([&] {
                std::vector<SlotKey> keys;
                for (const UninstallLinkedSlot& slotChosen : linked)
                    keys.emplace_back(slotChosen.genus, slotChosen.slot);
                refusal = deleteRecordsRefusal(recordsRoot, keys);
            }))
            refusal = deleteStoppedBeforeRunText(*thrown);
        return refusal;
    };
    ConfirmDeleteChoices choices;
    if (!confirmDelete(parent, content, choices, refusalFor)) return {};

    // The breed's own slot plus the linked slots the user chose. Creatures that use an unchecked
    // linked slot are not reported, because that slot is not part of this delete.
    std::vector<SlotKey> scanSlots{{genus, slot}};
    for (const UninstallLinkedSlot& linked : choices.linkedSlots) scanSlots.emplace_back(linked.genus, linked.slot);

    GenomeSourceScan worlds, exports;
    if (const std::optional<std::string> thrown = ThrownBy([&] {
            worlds = scanWorldGenomes(ds, c3 ? std::optional<GameDirectories>(*c3) : std::nullopt, settings.dsDirectory,
                                      settings.c3Directory, context.userWorldFolders);
            // Docking Station's folder comes first, then that of Creatures 3 if configured, then
            // the user's own; the exports are listed in this order.
            std::vector<fs::Path> exportFolders{ds.exportedCreatures};
            if (c3) exportFolders.push_back(c3->exportedCreatures);
            exportFolders.insert(exportFolders.end(), context.userExportFolders.begin(),
                                 context.userExportFolders.end());
            exports = scanAllExports(exportFolders);
        }))
        return stopped(*thrown);
    // With a null answer there is no checkbox: a delete offers no genome update, so the user sees
    // a plain yes or no question, or none if there is nothing to report.
    if (!ConfirmAffectedCreatures(parent, worlds, scanSlots, ConfirmMode::Delete, nullptr, backup.enabled, &exports))
        return {};

    const DeleteResult result = BreedReslotter::deleteBreed(genus, slot, ds, c3, backup, grid, ProgressCallback{},
                                                            choices.extras, choices.linkedSlots);
    const DeleteReport report = deleteReport(result);
    // Failure outranks warnings: a delete that failed and also has warnings shows the error icon.
    const long icon = report.failed ? wxICON_ERROR : report.hasWarnings ? wxICON_WARNING : wxICON_INFORMATION;
    wxMessageBox(toWx(report.message), toWx(report.title), wxOK | icon, nullptr);
    // genus and slot may differ from the ones passed in if the flow switched to the primary slot.
    // After a failure the grids are still refreshed, but the caller is not told to select the
    // slot.
    return {report.failed ? DeleteRefresh::Grids : DeleteRefresh::GridsAndSlot, genus, slot};
}

}  // namespace qv
