#include "app/mainwindow/details_panel.h"

namespace qv {

DetailsPanel::DetailsPanel(wxWindow* parent, MainFrame* frame) : wxPanel(parent, wxID_ANY), m_frame(frame) {
    Clear();
}

void DetailsPanel::ShowSlot(int, int, const std::set<int>&) {}

void DetailsPanel::Clear() {}

}  // namespace qv
