#include "app/fit_to_contents.h"

#include <wx/collpane.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/scrolwin.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>
#include <vector>

namespace qv {

namespace {

// Lists and multi-line texts scroll their own contents, so they can be shorter than they ask.
// One inside a closed pane takes no room and is left alone.
void collectScrollers(wxWindow* window, std::vector<wxWindow*>& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        if (auto* pane = dynamic_cast<wxCollapsiblePane*>(child); pane && pane->IsCollapsed()) continue;
        auto* text = dynamic_cast<wxTextCtrl*>(child);
        if ((text && text->IsMultiLine()) || dynamic_cast<wxListBox*>(child)) {
            out.push_back(child);
            continue;
        }
        collectScrollers(child, out);
    }
}

// A closed pane's contents are out of sight, and Tab must not stop in them either.
void closePaneTabStops(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto* pane = dynamic_cast<wxCollapsiblePane*>(child)) {
            if (pane->GetPane()) pane->GetPane()->Enable(!pane->IsCollapsed());
            continue;
        }
        closePaneTabStops(child);
    }
}

// Every scrolled area asks for the whole of its contents, whose size may have changed (a pane
// opened inside it); its scroll range follows them.
void showWholeScrolledAreas(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(child); scrolled && scrolled->GetSizer()) {
            scrolled->SetMinSize(scrolled->GetSizer()->GetMinSize());
            scrolled->FitInside();
        }
        showWholeScrolledAreas(child);
    }
}

// Takes up to overflow pixels of height from the scrolled areas, which then scroll; room is
// made beside them for the scroll bar. Returns the pixels taken.
int shortenScrolledAreas(wxWindow* window, int overflow) {
    constexpr int Floor = 100;
    int taken = 0;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || taken >= overflow) continue;
        if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(child); scrolled && scrolled->GetSizer()) {
            const wxSize min = scrolled->GetMinSize();
            const int cut = std::min(overflow - taken, min.GetHeight() - Floor);
            if (cut <= 0) continue;
            scrolled->SetMinSize(
                wxSize(min.GetWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, scrolled), min.GetHeight() - cut));
            scrolled->FitInside();
            taken += cut;
            continue;
        }
        taken += shortenScrolledAreas(child, overflow - taken);
    }
    return taken;
}

// The size the contents ask for. The toolkit keeps a window it fits inside the screen, so the
// sizer's own minimum tells how much taller the contents are.
wxSize fittedSize(wxWindow* window) {
    // The old minimum would hold the window at its earlier, larger size.
    window->SetMinSize(wxDefaultSize);
    window->Layout();
    window->GetSizer()->SetSizeHints(window);
    wxSize fitted = window->GetSize();
    fitted.IncTo(window->ClientToWindowSize(window->GetSizer()->GetMinSize()));
    return fitted;
}

// The height a scrolling control asked for before it was first shortened, kept on the control so
// that every later fit starts from it again (a list shortened for an open pane grows back).
struct AskedHeight : wxClientData {
    explicit AskedHeight(int h) : height(h) {}
    int height;
};

AskedHeight* askedHeightOf(wxWindow* w) {
    return dynamic_cast<AskedHeight*>(static_cast<wxEvtHandler*>(w)->GetClientObject());
}

void restoreScrollers(wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (const AskedHeight* asked = askedHeightOf(child))
            child->SetMinSize(wxSize(child->GetMinSize().GetWidth(), asked->height));
        restoreScrollers(child);
    }
}

// Takes up to overflow pixels of height from the scrolling controls, in proportion to what each
// can give above a floor that still shows a few lines; returns the pixels taken.
int shortenScrollers(wxWindow* window, int overflow) {
    constexpr int Floor = 60;
    std::vector<wxWindow*> scrollers;
    collectScrollers(window, scrollers);
    int spare = 0;
    for (wxWindow* w : scrollers) spare += std::max(0, w->GetMinSize().GetHeight() - Floor);
    if (spare <= 0) return 0;
    const int wanted = std::min(overflow, spare);
    int taken = 0;
    for (wxWindow* w : scrollers) {
        const wxSize min = w->GetMinSize();
        const int give = std::max(0, min.GetHeight() - Floor);
        const int cut = std::min(give, (wanted * give + spare - 1) / spare);
        if (cut <= 0) continue;
        if (!askedHeightOf(w)) static_cast<wxEvtHandler*>(w)->SetClientObject(new AskedHeight(min.GetHeight()));
        w->SetMinSize(wxSize(min.GetWidth(), min.GetHeight() - cut));
        taken += cut;
    }
    return taken;
}

}  // namespace

wxRect KeptInside(const wxRect& window, const wxRect& area) {
    wxRect r = window;
    r.width = std::min(r.width, area.width);
    r.height = std::min(r.height, area.height);
    r.x = std::clamp(r.x, area.x, area.x + area.width - r.width);
    r.y = std::clamp(r.y, area.y, area.y + area.height - r.height);
    return r;
}

wxRect WorkAreaOf(const wxWindow* window) {
    if (wxDisplay::GetCount() == 0) return wxRect();
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND && window && window->GetParent()) index = wxDisplay::GetFromWindow(window->GetParent());
    if (index == wxNOT_FOUND) index = 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea();
}

void KeepOnScreen(wxWindow* window) {
    if (!window || !window->IsTopLevel()) return;
    const wxRect area = WorkAreaOf(window);
    if (area.IsEmpty()) return;
    const wxRect now(window->GetPosition(), window->GetSize());
    const wxRect kept = KeptInside(now, area);
    if (kept != now) window->SetSize(kept.x, kept.y, kept.width, kept.height, wxSIZE_ALLOW_MINUS_ONE);
}

void FitToContents(wxWindow* window, const wxSize& atLeast) {
    if (!window || !window->GetSizer()) return;
    closePaneTabStops(window);
    restoreScrollers(window);
    showWholeScrolledAreas(window);
    wxSize fitted = fittedSize(window);
    const wxRect area = window->IsTopLevel() ? WorkAreaOf(window) : wxRect();
    auto overflow = [&] { return area.IsEmpty() ? 0 : fitted.y - area.height; };
    if (overflow() > 0 && shortenScrollers(window, overflow()) > 0) fitted = fittedSize(window);
    // Still taller than the screen: the dialog's contents go into a scrolled area, its buttons
    // stay below it (the toolkit's own adaptation for small displays, done once).
    if (auto* dialog = dynamic_cast<wxDialog*>(window);
        dialog && overflow() > 0 && !dialog->GetLayoutAdaptationDone()) {
        // Moving a control to another parent takes the keyboard from it; it gets it back.
        wxWindow* focus = wxWindow::FindFocus();
        const bool focusInside = focus && wxGetTopLevelParent(focus) == window;
        dialog->SetLayoutAdaptationMode(wxDIALOG_ADAPTATION_MODE_ENABLED);
        if (dialog->DoLayoutAdaptation()) {
            showWholeScrolledAreas(window);
            fitted = fittedSize(window);
            if (focusInside) focus->SetFocus();
        }
    }
    if (overflow() > 0 && shortenScrolledAreas(window, overflow()) > 0) fitted = fittedSize(window);
    wxSize size(std::max(fitted.x, atLeast.x), std::max(fitted.y, atLeast.y));
    if (!area.IsEmpty()) size.DecTo(area.GetSize());
    window->SetMinSize(size);
    window->SetSize(size);
    KeepOnScreen(window);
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
