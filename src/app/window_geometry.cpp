/*
 * Keeps a window's rectangle and maximised flag in the configuration and puts them back later.
 * Restoring places the window first, then has correctedPlacement, which is pure arithmetic on
 * rectangles, judge where it really landed. The current path of the configuration object is shared
 * state, so both functions set it back to "/" before they leave.
 */
#include "app/window_geometry.h"

#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include <algorithm>

#include "app/fit_to_contents.h"
#include "services/settings.h"

namespace qv {

std::optional<GridRect> correctedPlacement(const GridRect& window, const std::vector<GridRect>& workAreas,
                                           int displayOfWindow) {
    for (const GridRect& area : workAreas) {
        // The overlap of window and area, zero or negative when they lie apart. A window at x
        // 1900, 800 wide, on an area from 0 to 1920 overlaps by 1920 - 1900 = 20, too little to
        // count. Overlaps with several displays are not added up.
        const int width = std::min(window.x + window.width, area.x + area.width) - std::max(window.x, area.x);
        const int height = std::min(window.y + window.height, area.y + area.height) - std::max(window.y, area.y);
        if (width >= 80 && height >= 24) return std::nullopt;
    }
    if (workAreas.empty()) return std::nullopt;
    int chosen = displayOfWindow;
    // Without a usable index the display holding the window's top left corner is taken, or the
    // first one when none does.
    if (chosen < 0 || chosen >= static_cast<int>(workAreas.size())) {
        chosen = 0;
        for (std::size_t i = 0; i < workAreas.size(); ++i) {
            if (workAreas[i].contains(window.x, window.y)) {
                chosen = static_cast<int>(i);
                break;
            }
        }
    }
    const GridRect& a = workAreas[static_cast<std::size_t>(chosen)];
    const int width = std::min(a.width, window.width);
    const int height = std::min(a.height, window.height);
    // Centred after shrinking: an 800 x 600 window on a 1920 x 1040 area at 0,0 goes to 560,220.
    return GridRect{a.x + (a.width - width) / 2, a.y + (a.height - height) / 2, width, height};
}

bool restoreWindowGeometry(AppSettings& settings, const wxString& name, wxWindow* window) {
    wxFileConfig* config = settings.config.get();
    if (!config) return false;
    const wxString group = "/Windows/" + name;
    // Asked before SetPath, which in wxFileConfig creates a group that is missing.
    if (!config->HasGroup(group)) return false;
    config->SetPath(group);
    // A maximised frame is often reported at -1,-1: that is a place, and only a missing entry
    // (or a size that is none) leaves the placement to the caller.
    const bool complete = config->HasEntry("X") && config->HasEntry("Y");
    const long x = config->ReadLong("X", -1);
    const long y = config->ReadLong("Y", -1);
    const long width = config->ReadLong("Width", -1);
    const long height = config->ReadLong("Height", -1);
    config->SetPath("/");
    if (!complete || width <= 0 || height <= 0) return false;

    // -1 is a position here, not "keep the current one".
    window->SetSize(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height),
                    wxSIZE_ALLOW_MINUS_ONE);
    // Only a top-level window is placed in screen coordinates; a child's position is relative to
    // its parent and cannot be compared with the displays.
    if (dynamic_cast<wxTopLevelWindow*>(window)) {
        const wxRect now(window->GetPosition(), window->GetSize());
        std::vector<GridRect> areas;
        // Index order matters: the index from GetFromWindow is used to pick from this list.
        for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
            const wxRect a = wxDisplay(i).GetClientArea();
            areas.push_back({a.x, a.y, a.width, a.height});
        }
        if (const auto placed = correctedPlacement({now.x, now.y, now.width, now.height}, areas, wxDisplay::GetFromWindow(window))) {
            window->SetSize(placed->x, placed->y, placed->width, placed->height, wxSIZE_AUTO);
        }
        // Visible is not enough: a size saved on a larger screen would reach past this one.
        KeepOnScreen(window);
    }
    if (auto* frame = dynamic_cast<wxFrame*>(window)) {
        config->SetPath(group);
        const bool maximized = config->ReadBool("Maximized", false);
        config->SetPath("/");
        // Maximised last, so that the rectangle set above is the one the frame returns to when it
        // is unmaximised.
        if (maximized) frame->Maximize();
    }
    return true;
}

void saveWindowGeometry(AppSettings& settings, const wxString& name, wxWindow* window) {
    wxFileConfig* config = settings.config.get();
    if (!config) return;
    config->SetPath("/Windows/" + name);
    const wxPoint position = window->GetPosition();
    const wxSize size = window->GetSize();
    config->Write("X", static_cast<long>(position.x));
    config->Write("Y", static_cast<long>(position.y));
    config->Write("Width", static_cast<long>(size.x));
    config->Write("Height", static_cast<long>(size.y));
    if (auto* frame = dynamic_cast<wxFrame*>(window)) config->Write("Maximized", frame->IsMaximized());
    config->SetPath("/");
    settings.flushConfig();
}

}  // namespace qv
