/*
 * Turns the scan record of one slot into a plain text list of files and shows it in a modal,
 * read-only window. The record keeps sprites and body data as bit sets, so their names are
 * composed again from part, age, sex and slot, while the other sections print names the record
 * stores. A section with nothing in it is left out. The text needs no window, so
 * slotFilesReportText can be called without the dialog.
 */
#include "app/slot_files_report.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <cstddef>
#include <vector>

#include "formats/breed_file_name.h"
#include "formats/breed_file_set.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// Bounds of the loops below: 26 x 10 x 2 = 520 combinations for body data, and that many again for
// each sprite extension. They must agree with the layout behind spriteBit and bodyDataBit.
constexpr int Parts = 26, Ages = 10, Sexes = 2;

void addLine(std::string& text, const std::string& name) { text += "  " + name + "\n"; }

void addGenome(std::string& text, const std::string& name, bool inDS) {
    text += "  " + name + (inDS ? " (DS)\n" : " (C3)\n");
}

// "[Images (DS & C3)]", "[DS Images]" or "[C3 Images]": a slot with no game flag at all counts as C3.
std::string heading(const std::string& kind, const BreedInfo& info) {
    if (info.presentInDS && info.presentInC3) return "[" + kind + " (DS & C3)]\n";
    return (info.presentInDS ? "[DS " : "[C3 ") + kind + "]\n";
}

// The nesting of the loops sets the order of the list: by part letter, then age, then sex, then
// extension, whatever order the scan met the files in.
std::vector<std::string> spriteNames(const BreedInfo& info, Genus genus, std::uint8_t slot) {
    std::vector<std::string> names;
    const std::vector<std::string>& extensions = spriteExtensions();
    // Part 0 becomes 'a' and part 25 'z'. Sex is folded into the genus number by adding 4, so a
    // genus of value 1 is written as 1 for sex 0 and 5 for sex 1. substr(1) drops the first
    // character of the listed extension, to give the bare form that body data passes as "att".
    for (int part = 0; part < Parts; ++part)
        for (int age = 0; age < Ages; ++age)
            for (int sex = 0; sex < Sexes; ++sex)
                for (std::size_t kind = 0; kind < extensions.size(); ++kind)
                    if (info.files.sprites.test(spriteBit(part, age, sex, static_cast<int>(kind))))
                        names.push_back(composeBreedFileName(
                            static_cast<char>('a' + part), static_cast<std::uint8_t>(genus + 4 * sex),
                            static_cast<std::uint8_t>(age), slot, extensions[kind].substr(1)));
    // Names held as text rather than as bits follow the composed ones, in the order the record has
    // them.
    names.insert(names.end(), info.files.otherSpriteNames.begin(), info.files.otherSpriteNames.end());
    return names;
}

std::vector<std::string> bodyDataNames(const BreedInfo& info, Genus genus, std::uint8_t slot) {
    std::vector<std::string> names;
    for (int part = 0; part < Parts; ++part)
        for (int age = 0; age < Ages; ++age)
            for (int sex = 0; sex < Sexes; ++sex)
                if (info.files.bodyData.test(bodyDataBit(part, age, sex)))
                    names.push_back(composeBreedFileName(static_cast<char>('a' + part),
                                                         static_cast<std::uint8_t>(genus + 4 * sex),
                                                         static_cast<std::uint8_t>(age), slot, "att"));
    names.insert(names.end(), info.files.otherBodyDataNames.begin(), info.files.otherBodyDataNames.end());
    return names;
}

}  // namespace

std::string slotFilesReportText(const BreedInfo& info, Genus genus, std::uint8_t slot) {
    std::string text;

    // Also tells the image section whether a blank line is needed above it. Notes do not count
    // here, because a notes file is listed only beneath its genome.
    const bool genetics = !info.dsGenome.empty() || !info.c3Genome.empty() || !info.extraGenomes.empty();
    if (genetics) {
        text += "[Genetics]\n";
        if (!info.dsGenome.empty()) {
            addGenome(text, info.dsGenome, true);
            if (!info.dsGenomeNotes.empty()) addGenome(text, info.dsGenomeNotes, true);
        }
        // One genome file shared by both games is listed once.
        if (!info.c3Genome.empty() && info.c3Genome != info.dsGenome) {
            addGenome(text, info.c3Genome, false);
            if (!info.c3GenomeNotes.empty()) addGenome(text, info.c3GenomeNotes, false);
        }
        for (const GenomeFileEntry& extra : info.extraGenomes) {
            addGenome(text, extra.fileName, extra.inDS);
            if (!extra.notesName.empty()) addGenome(text, extra.notesName, extra.inDS);
        }
    }

    const std::vector<std::string> images = spriteNames(info, genus, slot);
    if (!images.empty()) {
        if (genetics) text += "\n";
        text += heading("Images", info);
        for (const std::string& name : images) addLine(text, name);
    }

    if (!info.files.overlayNames.empty()) {
        text += "\n" + heading("Overlays", info);
        for (const std::string& name : info.files.overlayNames) addLine(text, name);
    }

    const std::vector<std::string> bodyData = bodyDataNames(info, genus, slot);
    if (!bodyData.empty()) {
        text += "\n" + heading("Body Data", info);
        for (const std::string& name : bodyData) addLine(text, name);
    }

    if (!info.agentFiles.empty()) {
        text += "\n[My Agents]\n";
        for (const AgentFileEntry& agent : info.agentFiles) addLine(text, agent.fileName);
    }

    if (!info.creatureFiles.empty()) {
        text += "\n[My Creatures]\n";
        for (const std::string& name : info.creatureFiles) addLine(text, name);
    }

    return text.empty() ? "No files found." : text;
}

void ShowSlotFilesReport(wxWindow* parent, const SlotGrid& grid, Genus genus, int slot) {
    // Must come before the cast: as an 8-bit number 256 would wrap to 0 and show another slot's
    // files. 255 is refused as well.
    if (slot < 0 || slot > 254) return;
    const auto slotNumber = static_cast<std::uint8_t>(slot);
    const SlotGrid::Cell& cell = grid.at(genus, slotNumber);
    // An empty cell has no record to read, and the lines below dereference it.
    if (!cell) return;

    // The dialog lives on the stack until ShowModal returns. It owns its child controls and, after
    // SetSizer, the sizer, so nothing made with new here is deleted by hand.
    wxDialog dialog(parent, wxID_ANY, "Files for " + toWx(displayNameOf(*cell)), wxDefaultPosition, wxSize(500, 400),
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // File names are bytes from disk: a name that is not valid UTF-8 must not blank the whole report.
    auto* text = new wxTextCtrl(&dialog, wxID_ANY, toWx(slotFilesReportText(*cell, genus, slotNumber)),
                                wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    sizer->Add(text, 1, wxEXPAND | wxALL, 10);
    // The wxID_OK identifier is what closes the dialog: wxDialog ends its modal loop for that
    // button without a handler of ours.
    sizer->Add(new wxButton(&dialog, wxID_OK, "Close"), 0, wxALIGN_CENTER | wxBOTTOM, 10);
    dialog.SetSizer(sizer);
    dialog.ShowModal();
}

}  // namespace qv
