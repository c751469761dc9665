#include "dialogs/dialog_helpers.h"

#include <wx/collpane.h>
#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/stattext.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <map>

namespace qv {

wxString WrapTextToWidth(wxDC& dc, const wxString& text, int maxWidth) {
    wxArrayInt widths;
    if (!dc.GetPartialTextExtents(text, widths) || widths.size() != text.length()) return text;

    wxString result;
    std::size_t lineStart = 0;
    int base = 0;
    for (std::size_t i = 0; i < text.length(); ++i) {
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
    dc.SetFont(control->GetFont());
    wxString result;
    wxString word;
    auto flush = [&] {
        if (word.empty()) return;
        result += dc.GetTextExtent(word).GetWidth() > width ? WrapTextToWidth(dc, word, width) : word;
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
    flush();
    control->SetLabel(result);
    control->Wrap(width);
}

void SetLabelWithTooltip(wxWindow* window, const wxString& label, const wxString& fullText) {
    if (!window) return;
    window->SetLabel(label);
    wxString tip;
    if (window->GetBestSize().GetWidth() > window->GetMinWidth()) tip = fullText.empty() ? label : fullText;
    window->SetToolTip(tip);
}

wxString FormatAffectedFiles(const std::vector<ReslotPlanEntry>& entries) {
    if (entries.empty()) return "No files affected.";

    // std::string orders by unsigned bytes, which is the order the headings are listed in.
    std::map<std::string, std::vector<const std::string*>> groups;
    for (const ReslotPlanEntry& entry : entries) groups[entry.folder].push_back(&entry.file);

    std::string text;
    bool first = true;
    for (const auto& [heading, files] : groups) {
        if (!first) text += '\n';
        first = false;
        text += "[" + heading + "]\n";
        for (const std::string* file : files) text += "  " + *file + "\n";
    }
    return utf8ToWx(text);
}

void ShowAffectedFiles(wxCollapsiblePane* pane, const std::vector<ReslotPlanEntry>& entries) {
    if (!pane) return;
    for (wxWindow* child : pane->GetPane()->GetChildren()) {
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) {
            text->SetValue(FormatAffectedFiles(entries));
            return;
        }
    }
}

wxString utf8ToWx(std::string_view bytes) {
    if (bytes.empty()) return {};
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (!text.empty()) return text;
    wxMBConvUTF8 lenient(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL);
    return wxString(bytes.data(), lenient, bytes.size());
}

}  // namespace qv
