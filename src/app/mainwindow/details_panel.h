// The panel below the grids that describes the selected slot. For now it only holds its place in
// the layout; ShowSlot and Clear are where its contents will be filled.
#pragma once

#include <wx/panel.h>

#include <set>

namespace qv {

class MainFrame;

class DetailsPanel : public wxPanel {
public:
    DetailsPanel(wxWindow* parent, MainFrame* frame);
    void ShowSlot(int genus, int slot, const std::set<int>& selection);
    void Clear();

private:
    MainFrame* m_frame;
};

}  // namespace qv
