// The fixed colours of notes, warnings and status lines, made to read on the theme. On a light
// background a text keeps exactly the colour it is given; on a dark one the colour is lifted
// toward white, keeping its hue, until it stands out from the background as body text needs.
#pragma once

#include <wx/colour.h>

class wxWindow;

namespace qv {

// The contrast of two colours, from 1 (alike) to 21 (black on white).
double contrastRatio(const wxColour& a, const wxColour& b);

// colour itself on a light background; on a dark one the first lighter shade of it that reaches a
// contrast of 4.5 with the background.
wxColour readableTextColour(const wxColour& colour, const wxColour& background);

// Gives a text its fixed colour, as it reads on the background it is drawn on.
void SetFixedTextColour(wxWindow* text, const wxColour& colour);

}  // namespace qv
