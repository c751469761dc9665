// The install dialog's summary: the Source values, the genetics note and the button that
// switches the targets to the breed's own genus, the notes of the status line, and whether
// "Install" can run.
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include "app/label_tooltip.h"
#include "app/mainwindow/main_frame.h"
#include "app/text_colours.h"
#include "dialogs/dialog_helpers.h"
#include "dialogs/install_dialog.h"
#include "dialogs/install_texts.h"
#include "dialogs/install_wx.h"
#include "formats/breed_file_name.h"
#include "formats/stock_breeds.h"
#include "plan/body_parts.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// Reads a row's chosen target from the client data of its two choices and returns false, leaving
// target untouched, if the row is passive or either choice has no usable selection.
bool selectedTarget(const InstallTargetRow& row, SlotKey& target) {
    if (!row.active || !row.genusChoice || !row.slotChoice) return false;
    const int gi = row.genusChoice->GetSelection();
    const int si = row.slotChoice->GetSelection();
    if (gi == wxNOT_FOUND || si == wxNOT_FOUND) return false;
    const int g = clientInt(row.genusChoice->GetClientData(static_cast<unsigned>(gi)));
    const int s = clientInt(row.slotChoice->GetClientData(static_cast<unsigned>(si)));
    if (g == 0 || s == 0) return false;
    // The stored numbers are one higher than the values they stand for, which leaves 0 free to
    // mean "nothing stored". A stored 3 and 1 thus give genus 2 and slot 0.
    target = {static_cast<Genus>(g - 1), static_cast<std::uint8_t>(s - 1)};
    return true;
}

// Puts the separator before every item but the first, so "a" and "b" with ", " give "a, b", and an
// empty list gives an empty string.
std::string joinLines(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

}  // namespace

// Builds the note on slots that the package refers to without filling them and that are empty. No
// such slots means an empty string, which adds no text to the status line.
std::string InstallDialog::EmptySlotReferenceNote() const {
    if (m_plan.emptyReferencedSlots.empty()) return {};
    std::vector<std::string> items;
    // The plan lists the slots that have files first, so the scan starts behind them: with a
    // fileSlotCount of 2 and five source slots, entries 2, 3 and 4 are looked at.
    for (std::size_t i = m_plan.fileSlotCount; i < m_plan.sourceSlots.size(); ++i) {
        const PackageSourceSlot& s = m_plan.sourceSlots[i];
        if (!m_plan.emptyReferencedSlots.count({s.genus, s.slot})) continue;
        std::string item = slotReference(s.genus, s.slot);
        if (!s.regions.empty()) item += " (" + regionList(s.regions) + ")";
        items.push_back(item);
    }
    return emptySlotNote(items);
}

// Names the third-party breeds now sitting in the chosen targets. It reads the live selections and
// the main window's grid, so the note follows each change of genus or slot; rows without a
// complete target are passed over.
std::string InstallDialog::ReplaceFilesNote() const {
    std::vector<std::string> items;
    for (const InstallTargetRow& row : m_rows) {
        SlotKey target;
        if (!selectedTarget(row, target)) continue;
        const SlotGrid::Cell& cell = m_mainFrame->m_slotGrid.at(target.first, target.second);
        // Empty cells and breeds in any other state are left out of this note.
        if (!cell || cell->state != BreedState::ThirdParty) continue;
        std::string item = slotReference(target.first, target.second);
        const std::string name = displayNameOf(*cell);
        if (!name.empty()) item += " (" + name + ")";
        items.push_back(item);
    }
    return replaceFilesNote(items, AppSettings::instance().backupEnabled);
}

// Brings every label, note and button in line with the current package, plan and row selections.
// It changes none of that data, so it can be called after any change, but the rows must be up to
// date by then. A failed package takes a short path that blanks the values, and otherwise the
// status branches at the end decide whether "Install" is enabled.
void InstallDialog::UpdateSummary() {
    wxWindow* install = FindWindow(wxID_OK);
    // A mode can only be chosen for a package that can be installed.
    for (wxRadioButton* mode : {m_installFilesRadio, m_agentOnlyRadio})
        if (mode) mode->Enable(m_package.ok);
    if (!m_package.ok) {
        m_genomesCaption->SetLabel("Genomes:");
        SetLabelWithTooltip(m_genomesValue, "-", wxEmptyString);
        m_totalFilesValue->SetLabel("-");
        std::string status = "Error: " + m_package.status;
        // The list of unpacking failures is added to the error only if at least one of them is
        // marked as required. A PRAY source has no prepared source and therefore skips this test.
        bool required = false;
        if (m_preparedSource)
            for (const SourceIssue& issue : m_preparedSource->issues) required = required || issue.required;
        if (required) status += "\n\n" + FormatUnpackFailures(m_package.sourceIssues);
        SetStatus(toWx(status));
        m_geneticsNote->Hide();
        m_switchGenusButton->Hide();
        ShowAffectedFiles(m_filesPane, {});
        if (install) install->Disable();
        // SetStatus does not refit when the text is unchanged, but the note and button hidden
        // above alter the height all the same.
        FitDialog();
        return;
    }

    const std::vector<std::string>& genomes = m_package.genomeFiles;
    m_genomesCaption->SetLabel(genomes.size() == 1 ? "Genome:" : "Genomes:");
    SetLabelWithTooltip(m_genomesValue, wxLabel(joinLines(genomes, ", ")), toWx(joinLines(genomes, "\n")));
    m_totalFilesValue->SetLabel(wxString::Format("%zu", m_package.fileCount));
    std::vector<ReslotPlanEntry> entries;
    for (const auto& [name, folder] : m_package.packageFiles) entries.push_back({name, folder, "", ""});
    ShowAffectedFiles(m_filesPane, entries);

    // The genetics note, and the button that puts every row into the breed's own genus.
    const bool buttonWasShown = m_switchGenusButton->IsShown();
    std::string genetics;
    bool offerSwitch = false;
    // The genetics note needs one definite genus; for a mixed package the text stays empty and
    // both note and button are hidden.
    if (m_package.singleGenus) {
        const std::string own = genusName(m_package.packageGenus);
        std::vector<std::string> others;
        for (const InstallTargetRow& row : m_rows) {
            if (!row.active || !row.genusChoice) continue;
            const int g = row.genusChoice->GetSelection();
            // Here the list index itself is taken as the genus, the same order that OnSwitchGenus
            // depends on. Rows without a selection say nothing about the genus and are skipped.
            if (g != wxNOT_FOUND && g != m_package.packageGenus) others.push_back(genusName(static_cast<Genus>(g)));
        }
        // If every selected genus matches the breed's own, the note is a grey statement of fact.
        // One differing row is enough to turn it orange and to offer the switch.
        if (others.empty()) {
            genetics = "Genetics: this breed is a " + own + ".";
            SetFixedTextColour(m_geneticsNote, wxColour(100, 100, 100));
        } else {
            genetics = "This breed's genus in Creatures is " + own + ". Its artwork will use " + joinWithAnd(others) +
                       " slots.";
            SetFixedTextColour(m_geneticsNote, wxColour(150, 90, 0));
            m_switchGenusButton->SetLabel(toWx("Install into " + own + " slots instead"));
            offerSwitch = true;
        }
    }
    m_geneticsNote->SetLabel(toWx(genetics));
    m_geneticsNote->Show(!genetics.empty());
    m_switchGenusButton->Show(offerSwitch);

    const std::string unpack = FormatUnpackFailures(m_package.sourceIssues);
    bool canInstall = false;
    bool requiredMissing = false;
    // One failure that names a required breed file is enough to block the install; the others are
    // merely listed in the status text.
    for (const std::string& failure : m_package.sourceIssues)
        requiredMissing = requiredMissing || namesRequiredBreedFile(failure);
    bool slotMissing = false;
    for (const InstallTargetRow& row : m_rows)
        slotMissing = slotMissing || (row.active && row.slotChoice && row.slotChoice->GetSelection() == wxNOT_FOUND);

    // The first matching branch wins, from the most basic obstacle to the least: missing files, no
    // slots at all, a row without a slot. Only the last branch sets canInstall, so each of the
    // other messages also means a disabled button.
    if (!unpack.empty() && requiredMissing) {
        SetStatus(toWx(unpack + "Required breed files are missing. Install from a fully extracted folder."));
    } else if (m_plan.sourceSlots.empty()) {
        SetStatus("No breed slots detected in this archive.");
    } else if (slotMissing) {
        SetStatus("There aren't enough free slots for this breed. Choose another target genus.");
    } else {
        // The notes are built from the bottom up, as each PrependLine puts its text above what is
        // already there. From the top, the status line therefore reads: unpacking failures,
        // package warnings, already installed, empty slot references, shared files, official
        // slots, replaced breeds.
        std::string notes = ReplaceFilesNote();

        std::vector<std::string> official;
        for (const GenusSlotMapping& m : GetTargetMappings())
            if (isStockBreedSlot(m.targetGenus, m.targetSlot))
                official.push_back(slotReference(m.targetGenus, m.targetSlot));
        notes = PrependLine(notes, officialSlotNote(official));

        std::vector<std::pair<std::string, std::string>> replaced, overrides;
        // Files in the secondary location are reported as overrides and the rest as replaced, so
        // each file lands in exactly one of the two lists.
        for (const ReplacedFile& f : m_sharedFiles)
            (f.inSecondary ? overrides : replaced).emplace_back(f.fileName, f.folderKey);
        notes = PrependLine(
            notes, sharedFilesNote(replaced, overrides, AgentOnlySelected(), AppSettings::instance().backupEnabled));
        notes = PrependLine(notes, EmptySlotReferenceNote());

        std::vector<std::string> installedAt;
        // Only targets the user has currently picked are compared with the earlier install's
        // slots, so the note disappears when the rows are moved elsewhere.
        if (!m_plan.existingInstallSlots.empty()) {
            for (const InstallTargetRow& row : m_rows) {
                SlotKey target;
                if (selectedTarget(row, target) && m_plan.existingInstallSlots.count(target))
                    installedAt.push_back(slotReference(target.first, target.second));
            }
        }
        notes = PrependLine(notes, alreadyInstalledNote(installedAt));
        notes = PrependLine(notes, packageWarningsNote(m_package.warnings));
        // Failures can still be present here, but none of them names a required file, so they are
        // shown as information and do not stop the install.
        notes = PrependLine(notes, unpack);
        SetStatus(toWx(notes));
        canInstall = true;
    }
    if (install) install->Enable(canInstall);
    // A button that appears or vanishes changes the height needed, so the window is refitted.
    // Otherwise arranging the controls inside the present size is enough, as SetStatus has already
    // refitted for a new status text.
    if (buttonWasShown != m_switchGenusButton->IsShown()) {
        FitDialog();
    } else {
        Layout();
    }
}

}  // namespace qv
