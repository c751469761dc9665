#include "app/fit_to_contents.h"

#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace qv {

void FitToContents(wxWindow* window, const wxSize& atLeast) {
    if (!window || !window->GetSizer()) return;
    // The old minimum would hold the window at its earlier, larger size.
    window->SetMinSize(wxDefaultSize);
    window->Layout();
    window->GetSizer()->SetSizeHints(window);
    const wxSize fitted = window->GetSize();
    const wxSize size(std::max(fitted.x, atLeast.x), std::max(fitted.y, atLeast.y));
    window->SetMinSize(size);
    window->SetSize(size);
    window->Layout();
}

void WidenToItems(wxWindow* control, int width) {
    if (!control) return;
    control->InvalidateBestSize();
    const int best = control->GetBestSize().GetWidth();
    control->SetMinSize(wxSize(std::max(width, best), -1));
}

void FitStatusField(wxStatusBar* bar, int field) {
    if (!bar || field < 0 || field >= bar->GetFieldsCount()) return;
    std::vector<int> widths(static_cast<std::size_t>(bar->GetFieldsCount()));
    for (int i = 0; i < bar->GetFieldsCount(); ++i) widths[static_cast<std::size_t>(i)] = bar->GetStatusWidth(i);
    // The text's margins on both sides and, in the last field, the size grip, about as wide as
    // the bar is high.
    int padding = 2 * bar->GetBorderX() + 8;
    if (field == bar->GetFieldsCount() - 1) padding += bar->GetClientSize().GetHeight();
    widths[static_cast<std::size_t>(field)] = bar->GetTextExtent(bar->GetStatusText(field)).GetWidth() + padding;
    bar->SetStatusWidths(bar->GetFieldsCount(), widths.data());
}

}  // namespace qv
