// A label that may be shown narrower than its text, with the whole text in its tooltip.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace qv {

// Sets the label; the tooltip shows fullText (or the label) only while the control is narrower
// than its text.
void SetLabelWithTooltip(wxWindow* window, const wxString& label, const wxString& fullText);

}  // namespace qv
