// Sizes that follow what a window shows: dialogs fitted to their contents with a floor, controls
// never narrower than their longest item, a status field as wide as its text.
#pragma once

#include <wx/gdicmn.h>

class wxStatusBar;
class wxWindow;

namespace qv {

// Fits the window to its sizer's contents, at least atLeast (-1: no floor), and makes that its
// minimum size, so rows that are hidden or collapsed give their space back.
void FitToContents(wxWindow* window, const wxSize& atLeast);

// Makes the control at least width pixels wide and never narrower than its best width, which for
// a choice is the width of its longest item.
void WidenToItems(wxWindow* control, int width);

// Gives the status field the width of its current text; the other fields keep their widths.
void FitStatusField(wxStatusBar* bar, int field);

}  // namespace qv
