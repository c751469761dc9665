#include "app/label_tooltip.h"

#include <wx/control.h>
#include <wx/window.h>

namespace qv {

void SetLabelWithTooltip(wxWindow* window, const wxString& label, const wxString& fullText) {
    if (!window) return;
    window->SetLabel(label);
    wxString tip;
    // A tooltip shows its text as it is, so a label's escaped "&&" is shown as one "&".
    if (window->GetBestSize().GetWidth() > window->GetMinWidth())
        tip = fullText.empty() ? wxControl::RemoveMnemonics(label) : fullText;
    window->SetToolTip(tip);
}

}  // namespace qv
