// A panel that only arranges or shows other things (a column of texts, a colour swatch). It is
// never a Tab stop of its own, where a plain panel without a focusable child would be one that
// shows no focus; Tab still reaches any control inside it.
#pragma once

#include <wx/panel.h>

namespace qv {

class HolderPanel : public wxPanel {
public:
    HolderPanel(wxWindow* parent, const wxSize& size = wxDefaultSize)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL | wxNO_BORDER, "panel") {
        m_container.DisableSelfFocus();
    }
};

}  // namespace qv
