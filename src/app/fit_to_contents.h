// Sizes that follow what a window shows: dialogs fitted to their contents with a floor, controls
// never narrower than their longest item, a status field as wide as its text. Every top-level
// size stays inside the work area of its screen, which on a small display is less than the
// contents ask for.
#pragma once

#include <wx/gdicmn.h>

class wxStatusBar;
class wxWindow;

namespace qv {

// Fits the window to its sizer's contents, at least atLeast (-1: no floor), and makes that its
// minimum size, so rows that are hidden or collapsed give their space back. Where the contents
// are taller than the screen's work area, the lists and multi-line texts that scroll give up
// height first, then a dialog's contents go into a scrolled area above its buttons; the window
// never ends up larger than the work area, nor reaching past it. A collapsed pane's contents
// take no Tab stop.
void FitToContents(wxWindow* window, const wxSize& atLeast);

// The work area (the screen without panels) of the display that shows the window, else of the
// display of its parent, else of the first display.
wxRect WorkAreaOf(const wxWindow* window);

// The window's rectangle shrunk to the area's size and moved, as little as it takes, inside it.
wxRect KeptInside(const wxRect& window, const wxRect& area);

// Keeps a top-level window's size and position inside its work area (see KeptInside).
void KeepOnScreen(wxWindow* window);

// Makes the control at least width pixels wide and never narrower than its best width, which for
// a choice is the width of its longest item.
void WidenToItems(wxWindow* control, int width);

// Gives the status field the width of its current text; the other fields keep their widths.
void FitStatusField(wxStatusBar* bar, int field);

}  // namespace qv
