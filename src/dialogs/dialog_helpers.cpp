/*
 * Keeps dialog text within its width and puts shared behaviour on wxWidgets controls. Names are
 * cut by code points with ShortenedName, while labels are broken by measured pixels: WrapLabel
 * splits at blanks and hands each word that is too wide to WrapTextToWidth. The tooltip helpers
 * give back the whole text of what was cut, and the list version does so again on every selection.
 * FormatAffectedFiles builds the grouped listing that ShowAffectedFiles puts into a pane.
 */
#include "dialogs/dialog_helpers.h"

#include <wx/collpane.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/toplevel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <map>

#include "base/text.h"
#include "services/text_paths.h"

namespace qv {

std::string ShortenedName(std::string_view utf8, std::size_t maxLetters) {
    static constexpr const char* Ellipsis = "\xE2\x80\xA6";  // U+2026 in UTF-8
    // UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a code point, so
    // counting those counts letters rather than bytes.
    auto startsLetter = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    std::size_t letters = 0;
    std::size_t cut = utf8.size();  // where the letter that ends the kept part begins
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (!startsLetter(utf8[i])) continue;
        ++letters;
        if (maxLetters > 0 && letters == maxLetters) cut = i;
        // The cut waits until one letter too many is seen, so a name of exactly maxLetters stays
        // whole. With a limit of 3, "abc" comes back unchanged and "abcde" becomes "ab" plus the
        // ellipsis, three letters in all.
        if (letters > maxLetters) return std::string(utf8.substr(0, maxLetters == 0 ? 0 : cut)) + Ellipsis;
    }
    return std::string(utf8);
}

void SetWholeTextTooltip(wxWindow* window, const wxString& shown, const wxString& whole) {
    if (!window) return;
    // The tooltip is removed rather than left alone, since the window may still carry the one set
    // for an earlier text.
    if (whole == shown || whole.empty())
        window->UnsetToolTip();
    else
        window->SetToolTip(whole);
}

namespace {

// Searches depth first, in the order of the child list. A hidden or disabled child is skipped with
// everything inside it, and so is a child that is a window of its own, such as another dialog.
wxWindow* firstChoiceIn(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled()) continue;
        if (dynamic_cast<wxChoice*>(child) || dynamic_cast<wxCheckListBox*>(child) ||
            dynamic_cast<wxRadioButton*>(child))
            return child;
        if (wxWindow* found = firstChoiceIn(child)) return found;
    }
    return nullptr;
}

}  // namespace

void FocusFirstChoice(wxWindow* dialog) {
    if (!dialog) return;
    wxWindow* target = firstChoiceIn(dialog);
    if (!target) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(dialog);
        // Only top-level windows have a default item. If there is none, or it cannot take the
        // focus, the focus stays where it is.
        wxWindow* byDefault = top ? top->GetDefaultItem() : nullptr;
        if (byDefault && byDefault->IsShown() && byDefault->IsEnabled()) target = byDefault;
    }
    if (target) target->SetFocus();
}

void ShowWholeRowOnSelection(wxListBox* list, std::vector<wxString> wholeRows) {
    if (!list) return;
    // The handler owns the rows but holds the list as a bare pointer; that works because it is
    // bound to the list itself and goes away with it. Rows are matched by index, so the list must
    // keep its order after this call.
    list->Bind(wxEVT_LISTBOX, [list, rows = std::move(wholeRows)](wxCommandEvent& event) {
        const int row = list->GetSelection();
        if (row != wxNOT_FOUND && static_cast<std::size_t>(row) < rows.size())
            SetWholeTextTooltip(list, list->GetString(static_cast<unsigned>(row)), rows[static_cast<std::size_t>(row)]);
        else
            list->UnsetToolTip();
        // Lets the event travel on, so other handlers of the same selection still run.
        event.Skip();
    });
}

wxString WrapTextToWidth(wxDC& dc, const wxString& text, int maxWidth) {
    wxArrayInt widths;
    // Without one extent per character the indexing below would be out of range, so the text is
    // returned unbroken.
    if (!dc.GetPartialTextExtents(text, widths) || widths.size() != text.length()) return text;

    wxString result;
    std::size_t lineStart = 0;
    int base = 0;
    for (std::size_t i = 0; i < text.length(); ++i) {
        // Extents run from the start of the text, so base, the width before the current line, is
        // subtracted. With characters 10 wide and maxWidth 25, "abcde" becomes "ab", "cd", "e".
        // Requiring lineStart < i keeps one character on each line and makes widths[i - 1] valid.
        if (widths[i] - base > maxWidth && lineStart < i) {
            result += text.Mid(lineStart, i - lineStart);
            result += '\n';
            lineStart = i;
            base = widths[i - 1];
        }
    }
    result += text.Mid(lineStart);
    return result;
}

void WrapLabel(wxStaticText* control, int width) {
    if (!control) return;
    const wxString label = control->GetLabel();
    if (label.empty()) {
        control->SetLabel(label);
        control->Wrap(width);
        return;
    }

    wxClientDC dc(control);
    // Measures in the control's own font, or the breaks would not fit the text as drawn.
    dc.SetFont(control->GetFont());
    wxString result;
    wxString word;
    auto flush = [&] {
        if (word.empty()) return;
        // A shown "&" is "&&" in the label: measure and break the shown text, so a line break
        // never falls between the two, then escape it again.
        const wxString shown = wxControl::RemoveMnemonics(word);
        // False for a word with a real mnemonic: "&File" strips to "File", which does not escape
        // back to "&File". Such a word is measured and broken as it stands, so its mnemonic
        // survives.
        const bool plain = wxControl::EscapeMnemonics(shown) == word;
        const wxString measured = plain ? shown : word;
        if (dc.GetTextExtent(measured).GetWidth() > width) {
            const wxString broken = WrapTextToWidth(dc, measured, width);
            result += plain ? wxControl::EscapeMnemonics(broken) : broken;
        } else {
            result += word;
        }
        word.clear();
    };
    for (wxUniChar c : label) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            flush();
            result += c;
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to flush it.
    flush();
    control->SetLabel(result);
    // Wraps the label just set, so it must come second. The breaks are now part of the label; a
    // later call with a larger width does not join them again.
    control->Wrap(width);
}

wxString FormatAffectedFiles(const std::vector<ReslotPlanEntry>& entries) {
    if (entries.empty()) return "No files affected.";

    // std::string orders by unsigned bytes, which is the order the headings are listed in.
    std::map<std::string, std::vector<const std::string*>> groups;
    // Stores pointers into entries, which outlives the map. Within a heading the files keep their
    // order from entries.
    for (const ReslotPlanEntry& entry : entries) groups[entry.folder].push_back(&entry.file);

    std::string text;
    bool first = true;
    for (const auto& [heading, files] : groups) {
        if (!first) text += '\n';
        first = false;
        text += "[" + heading + "]\n";
        for (const std::string* file : files) text += "  " + *file + "\n";
    }
    return toWx(text);
}

void ShowAffectedFiles(wxCollapsiblePane* pane, const std::vector<ReslotPlanEntry>& entries) {
    if (!pane) return;
    // Looks only at direct children of the pane; a text control nested deeper is not found and
    // nothing is written.
    for (wxWindow* child : pane->GetPane()->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            text->SetValue(FormatAffectedFiles(entries));
            return;
        }
    }
}

std::optional<std::string> ThrownBy(const std::function<void()>& step) {
    try {
        step();
        return std::nullopt;
    } catch (...) {
        // Must be called inside the handler, while the exception is still current. Callers should
        // test whether a value is present, since even an empty text means the step threw.
        return currentExceptionText();
    }
}

}  // namespace qv
