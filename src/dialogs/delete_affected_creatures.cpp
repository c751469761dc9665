/*
 * Finds which scanned genomes draw on a set of slots and asks the user whether to go on.
 * ConfirmAffectedCreatures passes finished scans to composeAffectedCreaturesPrompt, which decides
 * without any window whether a question is needed, what it says and whether it has a checkbox; the
 * result then goes to one of two modal dialogs. Sources that could not be read are part of the
 * decision: they are enough to raise the question even when no affected genome was found. The
 * scans are only read, so the caller has to run them beforehand.
 */
#include "dialogs/delete_affected_creatures.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstddef>

#include "app/fit_to_contents.h"
#include "dialogs/dialog_helpers.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// One matching reference is enough, and both genus and slot have to match: a reference to the same
// slot number in another genus doesn't count.
bool referencesSlots(const GenomeAppearance& genome, const std::vector<SlotKey>& slots) {
    return std::any_of(genome.refs.begin(), genome.refs.end(), [&](const AppearanceRef& ref) {
        return std::find(slots.begin(), slots.end(), SlotKey{ref.genus, ref.slot}) != slots.end();
    });
}

// Counts genomes, not references: a genome that uses the slots for three body parts adds one.
std::size_t countReferencing(const GenomeSource& source, const std::vector<SlotKey>& slots) {
    return static_cast<std::size_t>(
        std::count_if(source.genomes.begin(), source.genomes.end(),
                      [&](const GenomeAppearance& g) { return referencesSlots(g, slots); }));
}

// Puts each export in at most one list. Readable exports that don't touch the slots appear in
// neither.
ExportsSection partitionExports(const GenomeSourceScan* exports, const std::vector<SlotKey>& slots, bool updated) {
    ExportsSection section;
    section.updated = updated;
    // Without a scan both lists stay empty, and AppendExportsSection then adds no text.
    if (!exports) return section;
    for (const GenomeSource& item : exports->sources) {
        // The order of the tests decides the list. An export that failed as a whole is unreadable
        // whatever genomes it holds; one with a known reference is affected even if other genomes
        // in it could not be read; only then do unreadable genomes alone count.
        if (!item.ok)
            section.unreadable.push_back(item.name);
        else if (countReferencing(item, slots) > 0)
            section.affected.push_back(item.name);
        else if (item.unreadableGenomes > 0)
            section.unreadable.push_back(item.name);
    }
    // Scan warnings share the list with export names, so a single warning is enough to bring up
    // the "could not be fully read" paragraph.
    section.unreadable.insert(section.unreadable.end(), exports->warnings.begin(), exports->warnings.end());
    return section;
}

void appendList(std::string& message, const std::vector<std::string>& names) {
    for (const std::string& name : names) message += "  - " + name + "\n";
}

bool askWithMessageBox(wxWindow* parent, const AffectedCreaturesPrompt& prompt, const wxString& verb) {
    // wxNO_DEFAULT makes the button labelled "Cancel" the default, so pressing Enter straight away
    // does not start the operation.
    wxMessageDialog box(parent, toWx(prompt.message), toWx(prompt.title), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
    box.SetYesNoLabels(verb, "Cancel");
    return box.ShowModal() == wxID_YES;
}

// Returns whether the user went on. *answer is written only in that case, so after a cancel it
// keeps the value the caller gave it. answer must not be null here.
bool askWithCheckbox(wxWindow* parent, const AffectedCreaturesPrompt& prompt, const wxString& verb, bool backupsOn,
                     bool* answer) {
    wxDialog dialog(parent, wxID_ANY, toWx(prompt.title));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // World and export names may contain "&", which a static text would otherwise take as a
    // keyboard mnemonic and not display.
    auto* text = new wxStaticText(&dialog, wxID_ANY, wxControl::EscapeMnemonics(toWx(prompt.message)));
    WrapLabel(text, 460);
    sizer->Add(text, 0, wxALL, 10);
    auto* update = new wxCheckBox(
        &dialog, wxID_ANY,
        backupsOn ? "Update saved creatures' genomes (keep backups)" : "Update saved creatures' genomes (no backups)");
    // Updating is the preset choice; the user has to clear the box to leave the saved genomes on
    // the old slot.
    update->SetValue(true);
    sizer->Add(update, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    wxStdDialogButtonSizer* buttons = dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    // The standard button keeps its wxID_OK id and changes only its label, so the ShowModal test
    // below works for either verb.
    if (wxButton* ok = buttons->GetAffirmativeButton()) ok->SetLabel(verb);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    dialog.SetSizer(sizer);
    FitToContents(&dialog, wxDefaultSize);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK) return false;
    *answer = update->GetValue();
    return true;
}

}  // namespace

void AppendExportsSection(const ExportsSection& section, std::string& message) {
    if (!section.affected.empty()) {
        // The number changes both noun and verb: "1 exported creature in My Creatures also uses",
        // "2 exported creatures in My Creatures also use".
        const std::size_t n = section.affected.size();
        message += "\n" + std::to_string(n) + " exported creature" + (n == 1 ? "" : "s") + " in My Creatures also use" +
                   (n == 1 ? "s" : "") + " this breed:\n";
        appendList(message, section.affected);
        message += section.updated
                       ? "These exports will be updated to the new slot.\n"
                       : "These exports will remain unchanged and may use different artwork when imported.\n";
    }
    if (!section.unreadable.empty()) {
        message += "\nMy Creatures could not be fully read. Some affected exports may not be listed.\n";
        appendList(message, section.unreadable);
    }
}

AffectedCreaturesPrompt composeAffectedCreaturesPrompt(const GenomeSourceScan& worlds,
                                                       const std::vector<SlotKey>& slots, ConfirmMode mode,
                                                       bool withAnswer, const GenomeSourceScan* exports) {
    const bool reslot = mode == ConfirmMode::Reslot;
    // Reslot mode doubles as the section's updated flag, which picks between the "will be updated"
    // and "will remain unchanged" sentences.
    const ExportsSection exportsSection = partitionExports(exports, slots, reslot);

    std::vector<std::pair<std::string, std::size_t>> affectedWorlds;
    std::size_t total = 0;
    std::vector<std::string> unreadableWorlds;
    std::size_t unreadableGenomes = 0;
    for (const GenomeSource& world : worlds.sources) {
        // The two tests are independent: a world with two matching genomes and one unreadable one
        // is listed as affected with 2 and also as unreadable.
        if (const std::size_t n = countReferencing(world, slots); n > 0) {
            affectedWorlds.emplace_back(world.name, n);
            total += n;
        }
        if (world.unreadableGenomes > 0 || !world.ok) {
            unreadableWorlds.push_back(world.name);
            unreadableGenomes += world.unreadableGenomes;
        }
    }
    const std::vector<std::string>& unreadableFolders = worlds.warnings;
    const std::string phrase = reslot ? "reslotting" : "deleting this breed";

    AffectedCreaturesPrompt prompt;
    std::string& m = prompt.message;
    // total adds up genomes over all worlds: 2 in one and 1 in another give "3 genomes", while the
    // list below shows 2 and 1.
    if (total > 0) {
        prompt.needed = true;
        const bool one = total == 1;
        m += one ? "1 genome in saved worlds references this breed slot. It may belong to a creature, an egg, or an "
                   "unborn creature.\n\n"
                 : std::to_string(total) +
                       " genomes in saved worlds reference this breed slot. They may belong to creatures, eggs, or "
                       "unborn creatures.\n\n";
        // The text about the checkbox is added only when there will be one. A reslot without an
        // answer to fill gets neither this paragraph nor the one for deletes.
        if (reslot && withAnswer) {
            m += one ? "The genome will point to the new slot so the creature keeps its appearance."
                     : "Their genomes will point to the new slot so they keep their appearance.";
            m += " Clear the checkbox to keep the old slot and use fallback artwork.\n\n";
        } else if (!reslot) {
            m += one ? "This creature will remain in its world and use fallback artwork.\n\n"
                     : "These creatures will remain in their worlds and use fallback artwork.\n\n";
        }
        m += "Affected worlds:\n";
        for (const auto& [name, n] : affectedWorlds) m += "  - " + name + ": " + std::to_string(n) + "\n";
        if (!unreadableWorlds.empty()) {
            m += "\n" + std::to_string(unreadableGenomes) + " genome " + (unreadableGenomes == 1 ? "file" : "files") +
                 " could not be read in " + (unreadableWorlds.size() == 1 ? "this world" : "these worlds") + ":\n";
            appendList(m, unreadableWorlds);
        }
        if (!unreadableFolders.empty()) {
            m += "\nA saved-worlds folder could not be read, so its worlds were not checked:\n";
            appendList(m, unreadableFolders);
        }
        AppendExportsSection(exportsSection, m);
        m += "\nContinue with " + phrase + "?";
        // This is the only place that turns the checkbox on. When no saved genome matches there is
        // nothing to update, so the branch further down leaves it off.
        prompt.withCheckbox = withAnswer;
        prompt.title = "Creatures Will Be Affected";
        return prompt;
    }

    // Silence requires that nothing was found and nothing was left unchecked, in worlds and
    // exports alike. The prompt goes back with needed still false.
    if (unreadableWorlds.empty() && unreadableFolders.empty() && exportsSection.affected.empty() &&
        exportsSection.unreadable.empty())
        return prompt;

    prompt.needed = true;
    m += "The scan found no affected creatures in the worlds it could check.\n";
    const bool worldsUnchecked = !unreadableWorlds.empty() || !unreadableFolders.empty();
    if (worldsUnchecked) {
        m += "\nSome worlds could not be checked:\n";
        appendList(m, unreadableWorlds);
        appendList(m, unreadableFolders);
    }
    AppendExportsSection(exportsSection, m);
    m += "\nContinue with " + phrase + "?";
    // Affected exports outrank unchecked worlds in the title. The last title remains for the case
    // where only exports could not be read.
    prompt.title = !exportsSection.affected.empty() ? "Creatures Will Be Affected"
                   : worldsUnchecked                ? "Some Worlds Could Not Be Checked"
                                                    : "Some Files Could Not Be Checked";
    return prompt;
}

bool ConfirmAffectedCreatures(wxWindow* parent, const GenomeSourceScan& worlds, const std::vector<SlotKey>& slots,
                              ConfirmMode mode, bool* answer, bool backupsOn, const GenomeSourceScan* exports) {
    // Cleared before anything else, so the early return, a cancel and the plain message box all
    // leave the caller with false.
    if (answer) *answer = false;
    const AffectedCreaturesPrompt prompt =
        composeAffectedCreaturesPrompt(worlds, slots, mode, answer != nullptr, exports);
    if (!prompt.needed) return true;
    const wxString verb = mode == ConfirmMode::Reslot ? "Reslot" : "Delete";
    // withCheckbox can be true only if withAnswer was, which means answer is not null;
    // askWithCheckbox relies on that when it writes through the pointer.
    if (prompt.withCheckbox) return askWithCheckbox(parent, prompt, verb, backupsOn, answer);
    return askWithMessageBox(parent, prompt, verb);
}

}  // namespace qv
