// The application object and the start-up steps it runs: settings loaded from config.ini, the
// main window built and placed, the game folders loaded and scanned (or the settings dialog
// opened when they cannot be). Nothing here throws; a failed toolkit start ends with false.
#pragma once

#include <wx/app.h>

namespace qv {

class MainFrame;

inline constexpr const char* appProductNameText = "Quorvane";
inline constexpr const char* appVersionText = "1.0.1";
inline constexpr const char* appWebPageAddress = "https://quorvane.example/";

// The About box's description, with the program's web page after a blank line.
wxString aboutDescription();

class QuorvaneApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

// Places, migrates and attaches config.ini, then loads the settings; does nothing when a
// configuration is attached already.
void attachConfiguration();
// Gives every window the application icons found under <prefix>/share/icons/hicolor.
void installApplicationIcons(wxWindow* frame);
// Builds, places, fills and shows the main window.
MainFrame* createMainWindow();

}  // namespace qv
