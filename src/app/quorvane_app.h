// The application object and the start-up steps it runs: settings loaded from config.ini, the
// main window built and placed, the game folders loaded and scanned (or the settings dialog
// opened when they cannot be). Nothing here throws; a failed toolkit start ends with false.
#pragma once

#include <wx/aboutdlg.h>
#include <wx/app.h>
#include <wx/iconbndl.h>

namespace qv {

class MainFrame;

inline constexpr const char* appProductNameText = "Quorvane";
inline constexpr const char* appVersionText = "1.0.1";
inline constexpr const char* appWebPageAddress = "https://quorvane.example/";

// The About box's description, with the program's web page after a blank line.
wxString aboutDescription();
// The About box's name, version, description and program icon.
wxAboutDialogInfo aboutInfo(const wxIconBundle& windowIcons);

class QuorvaneApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

// Places, migrates and attaches config.ini, then loads the settings; does nothing when a
// configuration is attached already.
void attachConfiguration();
// The application icons found under <prefix>/share/icons/hicolor, or drawn ones when none are.
wxIconBundle applicationIcons();
// Gives every window the application icons.
void installApplicationIcons(wxWindow* frame);
// Builds, places, fills and shows the main window.
MainFrame* createMainWindow();

}  // namespace qv
