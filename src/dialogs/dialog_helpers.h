// Small helpers every operation dialog shares: breaking long labels to a pixel width, labels with
// a tooltip for when they are cut off, and the grouped "affected files" listing. They hold no
// state; a null window or pane is ignored rather than reported.
#pragma once

#include <wx/string.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class wxDC;
class wxStaticText;
class wxWindow;
class wxCollapsiblePane;
class wxListBox;

namespace qv {

// One file of a reslot, batch reslot or delete preview. Only file and folder are shown.
struct ReslotPlanEntry {
    std::string file;     // the file's current name
    std::string folder;   // the heading it is listed under ("DS Genetics", "DS/Images", "My Agents", ...)
    std::string action;   // "modify", "rename" or "delete"
    std::string newName;  // the name after a rename; empty otherwise
    bool operator==(const ReslotPlanEntry&) const = default;
};

// How many letters of a breed name a dialog's choice, list or title shows before it cuts the
// name: enough to tell breeds apart, short enough that a dialog stays near its own width.
inline constexpr std::size_t BreedNameShown = 32;

// The UTF-8 name cut to at most maxLetters code points, the last an ellipsis, when it is longer;
// a cut never falls inside a letter's bytes. Shorter names come back as they are.
std::string ShortenedName(std::string_view utf8, std::size_t maxLetters = BreedNameShown);

// The tooltip of a control whose item or label shows a shortened text: the whole text, or
// nothing when the shown one is already whole.
void SetWholeTextTooltip(wxWindow* window, const wxString& shown, const wxString& whole);

// Gives the list the tooltip of SetWholeTextTooltip for its selected row: wholeRows holds the
// whole text of every row, in row order.
void ShowWholeRowOnSelection(wxListBox* list, std::vector<wxString> wholeRows);

// Puts the keyboard on the first thing to choose in the dialog (a choice, a check list or a
// radio button that is shown and enabled, in creation order), else on its default button.
void FocusFirstChoice(wxWindow* dialog);

// The text with line feeds inserted so that no line is wider than maxWidth in the DC's font,
// breaking at any character; a line always keeps at least one character.
wxString WrapTextToWidth(wxDC& dc, const wxString& text, int maxWidth);

// Breaks the words of the label wider than width (paths, file names), then wraps it at blanks.
void WrapLabel(wxStaticText* control, int width);

// The entries grouped under "[heading]" lines, headings in byte order, groups split by an empty
// line; "No files affected." for none.
wxString FormatAffectedFiles(const std::vector<ReslotPlanEntry>& entries);

// Runs a step of a dialog (a read before an operation changes anything) so that nothing it throws
// (std::bad_alloc included) leaves the event handler: the text of what it threw, or none.
std::optional<std::string> ThrownBy(const std::function<void()>& step);

// Writes FormatAffectedFiles of the entries into the first text control of the pane.
void ShowAffectedFiles(wxCollapsiblePane* pane, const std::vector<ReslotPlanEntry>& entries);

}  // namespace qv
