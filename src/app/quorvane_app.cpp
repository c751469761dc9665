/*
 * Brings the program up and saves its settings at the end. The steps share one AppSettings
 * instance: OnInit has it loaded by attachConfiguration before createMainWindow runs, because the
 * window's geometry, game folders and last genus page are read from it. The window is filled and
 * scanned before it is shown. Its icons, and those of the About box when the caller has none, come
 * from the installed icon theme or are drawn in the grid's cell colours.
 */
#include "app/quorvane_app.h"

#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/stdpaths.h>

#include <algorithm>

#include "app/fit_to_contents.h"
#include "app/grid/slot_grid_layout.h"
#include "app/mainwindow/main_frame.h"
#include "app/settings_save.h"
#include "app/window_geometry.h"
#include "services/crash_report.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

// The menu bar owns its menus, and the frame owns the bar once SetMenuBar has taken it, so nothing
// here is deleted by hand. The text after a tab is the item's keyboard shortcut.
wxMenuBar* buildMenuBar() {
    auto* file = new wxMenu;
    file->Append(ID_Refresh, "&Refresh\tF5", "Rescan game directories");
    file->AppendSeparator();
    file->Append(wxID_EXIT, "E&xit\tAlt+F4", "Exit the application");
    auto* edit = new wxMenu;
    edit->Append(wxID_PREFERENCES, "Settings...", "Configure application settings");
    auto* install = new wxMenu;
    install->Append(ID_InstallFromFile, "From &File...", "Install a breed from an agent file or ZIP archive");
    install->Append(ID_InstallFromFolder, "From &Folder...", "Install a breed from a folder");
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT, "&About...", "About Quorvane");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(edit, "&Edit");
    bar->Append(install, "&Install");
    bar->Append(help, "&Help");
    return bar;
}

}  // namespace

wxString aboutDescription() {
    return wxString("A tool for managing creature breed slots in Creatures 3 and Docking Station.\n\n") +
           appWebPageAddress;
}

wxAboutDialogInfo aboutInfo(const wxIconBundle& windowIcons) {
    wxAboutDialogInfo info;
    info.SetName(appProductNameText);
    info.SetVersion(appVersionText);
    info.SetDescription(aboutDescription());
    // Without an icon of its own GTK's About box shows a broken-image one.
    const wxIconBundle icons = windowIcons.IsEmpty() ? applicationIcons() : windowIcons;
    // When the bundle has no 64-pixel icon, the fallback takes another size, a larger one first.
    info.SetIcon(icons.GetIcon(wxSize(64, 64), wxIconBundle::FALLBACK_NEAREST_LARGER));
    return info;
}

void attachConfiguration() {
    AppSettings& settings = AppSettings::instance();
    if (settings.hasConfig()) return;
    // Without an application object the product name stands in, so the older configuration folders
    // can still be looked up.
    const std::string appName = wxTheApp ? toUtf8(wxTheApp->GetAppName()) : std::string(appProductNameText);
    settings.openConfig(prepareConfigFile(legacyConfigFolders(appName)));
    settings.load();
    // A failed read is only reported; start-up goes on with the values the settings hold.
    if (settings.readFailed()) {
        wxMessageBox(wxString::Format("Settings could not be read from %s (%s); changes will not be saved",
                                      pathToWx(settings.configFile()), toWx(settings.readProblem())),
                     "Settings Not Read", wxOK | wxICON_WARNING);
    }
}

namespace {

// The program's own picture, for a build run from where no icons were installed: a block of
// slot cells in the grid's fills.
wxIcon drawnIcon(int size) {
    wxImage image(size, size);
    // SetAlpha below needs an alpha channel, which a newly made wxImage does not have.
    image.InitAlpha();
    Rgb fills[3];
    for (int state = 0; state < 3; ++state) {
        CellLook look;
        look.state = (state + 1) % 3;  // official, third-party, empty
        fills[state] = cellFillColour(look);
    }
    // At size 16 a cell is 5 pixels and the gap 1: pixels 0 to 3 of each cell are filled, pixel 4
    // is transparent, and so is the leftover sixteenth row and column.
    const int cell = size / 3;
    const int gap = std::max(1, size / 16);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The clamp keeps leftover pixels past the third cell at index 2; the bounds test in
            // inside then makes them transparent.
            const int col = std::min(x / cell, 2), row = std::min(y / cell, 2);
            const bool inside = x % cell >= gap / 2 && x % cell < cell - (gap + 1) / 2 && y % cell >= gap / 2 &&
                                y % cell < cell - (gap + 1) / 2 && x < 3 * cell && y < 3 * cell;
            // Each row starts one colour later than the row above, so equal colours run along the
            // diagonals.
            const Rgb& c = fills[(row + col) % 3];
            image.SetRGB(x, y, static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                         static_cast<unsigned char>(c.blue));
            image.SetAlpha(x, y, inside ? 255 : 0);
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

}  // namespace

wxIconBundle applicationIcons() {
    wxIconBundle bundle;
    const std::string exe = toUtf8(wxStandardPaths::Get().GetExecutablePath());
    // The last "/bin/" marks the install prefix: "/opt/q/bin/app" gives
    // "/opt/q/share/icons/hicolor". A program run from elsewhere looks under /usr/local.
    const std::size_t bin = exe.rfind("/bin/");
    const fs::Path root = fs::Path(bin == std::string::npos ? std::string("/usr/local") : exe.substr(0, bin)) /
                          "share" / "icons" / "hicolor";
    std::error_code ec;
    if (fs::status(root, ec).isDirectory()) {
        // PNG files load only with this handler registered; the test avoids adding a second one.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        for (const fs::DirEntry& entry : fs::listDirectory(root, ec)) {
            const fs::Path folder = root / entry.name;
            if (!fs::status(folder, ec).isDirectory()) continue;
            const fs::Path icon = folder / "apps" / "Quorvane.png";
            if (fs::status(icon, ec).isRegular()) bundle.AddIcon(pathToWx(icon), wxBITMAP_TYPE_PNG);
        }
    }
    // Covers a missing theme folder as well as one that has no icon for this program.
    if (bundle.IsEmpty()) {
        for (int size : {16, 32, 48, 64, 128}) bundle.AddIcon(drawnIcon(size));
    }
    return bundle;
}

void installApplicationIcons(wxWindow* frame) {
    // wx 3.2 reaches GTK's default icon list only through a window; the dialogs are the frame's
    // transients and show its icons.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame)) top->SetIcons(applicationIcons());
}

MainFrame* createMainWindow() {
    auto* frame = new MainFrame(wxString::Format("%s v%s", appProductNameText, appVersionText));
    // The smallest size the layout is made for, and the first size, both within a small screen.
    const wxRect area = WorkAreaOf(frame);
    wxSize minimum(800, 600);
    wxSize first(1024, 768);
    // DecTo lowers each dimension separately: a work area of 1280 by 560 makes the sizes 800 by
    // 560 and 1024 by 560. An empty area leaves both as they are.
    if (!area.IsEmpty()) {
        minimum.DecTo(area.GetSize());
        first.DecTo(area.GetSize());
    }
    frame->SetMinSize(minimum);
    frame->SetMenuBar(buildMenuBar());
    wxStatusBar* status = frame->CreateStatusBar(3, wxSTB_DEFAULT_STYLE, 0, "status_line");
    // Negative widths are shares of the free space: two parts for each game folder, one for the
    // backup text.
    const int widths[] = {-2, -2, -1};
    frame->SetStatusWidths(3, widths);
    // Mouse events do not travel up to the parent window, so the frame has to bind to the bar
    // itself.
    status->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnStatusBarDoubleClick, frame);
    frame->BuildContents();
    installApplicationIcons(frame);

    AppSettings& settings = AppSettings::instance();
    if (!restoreWindowGeometry(settings, "MainFrame", frame)) {
        frame->SetSize(-1, -1, first.GetWidth(), first.GetHeight());
        frame->Centre(wxBOTH);
    }
    // When the folders cannot be loaded, the settings dialog takes over and does its own load and
    // scan after OK. Cancelling it leaves the grid unscanned.
    if (frame->LoadGameDirectories()) {
        frame->ScanBreeds();
    } else {
        frame->RunSettingsDialog();
    }
    frame->SelectGenusPage(settings.lastGenus);
    // Needed after a cancelled settings dialog, which returns before its own status update.
    frame->UpdateStatusBar();
    frame->Show();
    return frame;
}

bool QuorvaneApp::OnInit() {
    selectUserLocale();
    AppSettings::instance();
    // The crash report folder, file names and signal handlers are prepared here, before anything
    // else can fail.
    prepareCrashReport(appProductNameText, appVersionText);
    installCrashSignalHandlers();
    // Returning false makes wx end the program without calling OnExit.
    if (!wxApp::OnInit()) return false;
    SetVendorName("quorvane.example.org");
    attachConfiguration();
    createMainWindow();
    return true;
}

int QuorvaneApp::OnExit() {
    // wx calls OnExit after the windows are destroyed, so there is no parent to pass.
    saveSettings(nullptr);
    return wxApp::OnExit();
}

}  // namespace qv
