/*
 * Measures contrast by the WCAG formula and blends a text colour toward white in steps of a
 * twentieth until it reads on a dark background.
 */
#include "app/text_colours.h"

#include <wx/window.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double ReadableContrast = 4.5;

// Undoes the sRGB curve, because the weights in relativeLuminance hold for linear light only.
double linear(unsigned char channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const wxColour& c) {
    return 0.2126 * linear(c.Red()) + 0.7152 * linear(c.Green()) + 0.0722 * linear(c.Blue());
}

unsigned char toward(unsigned char from, unsigned char to, double t) {
    return static_cast<unsigned char>(std::lround(from + (to - from) * t));
}

}  // namespace

double contrastRatio(const wxColour& a, const wxColour& b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour readableTextColour(const wxColour& colour, const wxColour& background) {
    // The same test of a dark background as the toolkit's own.
    if (!colour.IsOk() || !background.IsOk() || background.GetLuminance() >= 0.5) return colour;
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const wxColour lifted(toward(colour.Red(), 255, t), toward(colour.Green(), 255, t),
                              toward(colour.Blue(), 255, t));
        if (contrastRatio(lifted, background) >= ReadableContrast) return lifted;
    }
    // Reached when even white falls short: on a grey of 127, still dark by the test above, white
    // has a contrast of about 4.0.
    return *wxWHITE;
}

void SetFixedTextColour(wxWindow* text, const wxColour& colour) {
    if (!text) return;
    text->SetForegroundColour(readableTextColour(colour, text->GetBackgroundColour()));
}

}  // namespace qv
