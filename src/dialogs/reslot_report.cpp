/*
 * Turns a reslot run's row choices and its ReslotResult into message texts. checkReslotRows judges
 * the choices before a run. Afterwards the same result feeds either the failure text or the
 * completion summary, the warnings and the list of renamed files. The functions share no state and
 * leave their inputs unchanged; AddReslotWarningsLabel alone creates a window.
 */
#include "dialogs/reslot_report.h"

#include <wx/control.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <set>
#include <utility>

#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/failure_lists.h"
#include "plan/slot_mappings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// `one` already holds its number, while `many` ends in a space and gets n appended. Zero takes the
// plural form, as in "Files renamed: 0".
std::string countLine(std::uint64_t n, const char* one, const char* many) {
    return n == 1 ? std::string(one) : many + std::to_string(n);
}

}  // namespace

ReslotRowCheck checkReslotRows(const std::vector<ReslotRowChoice>& rows) {
    ReslotRowCheck check;
    std::set<std::pair<long, long>> chosen;
    for (const ReslotRowChoice& row : rows) {
        if (!row.genusChosen) {
            check.message = "Select a target genus for " + genusSlotLabel(row.sourceGenus, row.sourceSlot) + ".";
            return check;
        }
        if (!row.slotChosen) {
            check.message = "Select a target slot for " + genusSlotLabel(row.sourceGenus, row.sourceSlot) + ".";
            return check;
        }
        // Data 0 stops the run with an empty message, so the caller shows nothing. It must be
        // caught before the subtraction below, which would turn it into -1.
        if (row.genusData == 0 || row.slotData == 0) return check;
        // insert gives false in `second` when the pair is already in the set. Two rows with
        // genusData 1 and slotData 3 both become {0, 2}, so the second one is refused; the same
        // slot under another genus is a different pair.
        if (!chosen.insert({row.genusData - 1, row.slotData - 1}).second) {
            check.message = "Choose a different destination for each source slot.";
            return check;
        }
    }
    // Without rows there is nothing to run, and that too is refused with an empty message.
    check.proceed = !rows.empty();
    return check;
}

std::string reslotFailureText(const ReslotResult& result) {
    std::string text = "Reslot failed: " + result.message;
    if (result.failures.empty()) return text;
    // The result is const, so the folder keys are replaced by their labels in a copy before the
    // lines are built.
    std::vector<FileFailure> failures = result.failures;
    for (FileFailure& f : failures) f.folder = folderLabelOfKey(f.folder);
    return text + "\n" + cappedList(failureLines(failures));
}

std::string reslotStoppedBeforeRunText(const std::string& reason, bool severalBreeds) {
    if (severalBreeds) return "The reslot stopped (" + reason + "). No breed was moved.";
    return "Reslot failed: The reslot stopped (" + reason + "). The breed is still in its original slot.";
}

std::string reslotCompletionSummary(const ReslotResult& result) {
    std::string text = "Reslot complete.\n\n";
    text += countLine(result.genomesModified, "Genome modified: 1", "Genomes modified: ") + "\n";
    text += countLine(result.filesMoved, "File renamed: 1", "Files renamed: ") + "\n";
    text += countLine(result.agentFilesUpdated, "Agent file updated: 1", "Agent files updated: ") + "\n";
    text += countLine(result.exportedCreaturesUpdated, "Exported creature updated: 1", "Exported creatures updated: ");
    // Unlike the counts above, which also print a zero, this line appears only when a world
    // creature was updated.
    if (result.worldCreaturesUpdated != 0)
        text += "\nCreatures updated in saved worlds: " + std::to_string(result.worldCreaturesUpdated);
    return text;
}

std::string warningBulletLines(const std::vector<std::string>& warnings) {
    std::string text;
    for (const std::string& warning : warnings) {
        if (!text.empty()) text += "\n";
        text += "- " + warning;
    }
    return text;
}

void AddReslotWarningsLabel(wxWindow* dialog, wxSizer* sizer, const std::vector<std::string>& warnings) {
    if (warnings.empty()) return;
    // Warnings carry breed names and file names: an "&" in them is text, not a mnemonic.
    auto* label =
        new wxStaticText(dialog, wxID_ANY, wxControl::EscapeMnemonics(toWx(warningBulletLines(warnings))));
    SetFixedTextColour(label, wxColour(160, 80, 0));
    WrapLabel(label, 460);
    sizer->Add(label, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
}

std::string renamedFilesText(const ReslotResult& result) {
    std::string text, folder;
    for (const MovedFile& file : result.movedFiles) {
        const std::string label = folderLabelOfKey(file.folderKey);
        // A header is written when the label differs from the previous file's, so a folder whose
        // files are not adjacent in movedFiles gets several sections. `folder` is still empty at
        // the first header, which keeps a blank line from opening the text.
        if (label != folder) {
            if (!folder.empty()) text += "\n";
            text += "[" + label + "]\n";
            folder = label;
        }
        text += "  " + file.oldName + " -> " + file.currentName + "\n";
    }
    return text;
}

}  // namespace qv
