#include "app/quorvane_app.h"

#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/stdpaths.h>

#include "app/mainwindow/main_frame.h"
#include "app/window_geometry.h"
#include "services/crash_report.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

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

void attachConfiguration() {
    AppSettings& settings = AppSettings::instance();
    if (settings.hasConfig()) return;
    const std::string appName = wxTheApp ? toUtf8(wxTheApp->GetAppName()) : std::string(appProductNameText);
    settings.openConfig(prepareConfigFile(legacyConfigFolders(appName)));
    settings.load();
}

void installApplicationIcons(wxWindow* frame) {
    const std::string exe = toUtf8(wxStandardPaths::Get().GetExecutablePath());
    const std::size_t bin = exe.rfind("/bin/");
    const fs::Path root = fs::Path(bin == std::string::npos ? std::string("/usr/local") : exe.substr(0, bin)) /
                          "share" / "icons" / "hicolor";
    std::error_code ec;
    if (!fs::status(root, ec).isDirectory()) return;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle bundle;
    for (const fs::DirEntry& entry : fs::listDirectory(root, ec)) {
        const fs::Path folder = root / entry.name;
        if (!fs::status(folder, ec).isDirectory()) continue;
        const fs::Path icon = folder / "apps" / "Quorvane.png";
        if (fs::status(icon, ec).isRegular()) bundle.AddIcon(pathToWx(icon), wxBITMAP_TYPE_PNG);
    }
    // wx 3.2 reaches GTK's default icon list only through a window; the dialogs are the frame's
    // transients and show its icons.
    if (!bundle.IsEmpty()) {
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame)) top->SetIcons(bundle);
    }
}

MainFrame* createMainWindow() {
    auto* frame = new MainFrame(wxString::Format("%s v%s", appProductNameText, appVersionText));
    frame->SetMinSize(wxSize(800, 600));
    frame->SetMenuBar(buildMenuBar());
    wxStatusBar* status = frame->CreateStatusBar(3, wxSTB_DEFAULT_STYLE, 0, "status_line");
    const int widths[] = {-2, -2, -1};
    frame->SetStatusWidths(3, widths);
    status->Bind(wxEVT_LEFT_DCLICK, &MainFrame::OnStatusBarDoubleClick, frame);
    frame->BuildContents();
    installApplicationIcons(frame);

    AppSettings& settings = AppSettings::instance();
    if (!restoreWindowGeometry(settings, "MainFrame", frame)) {
        frame->SetSize(-1, -1, 1024, 768);
        frame->Centre(wxBOTH);
    }
    if (frame->LoadGameDirectories()) {
        frame->ScanBreeds();
    } else {
        frame->RunSettingsDialog();
    }
    frame->SelectGenusPage(settings.lastGenus);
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
    if (!wxApp::OnInit()) return false;
    SetVendorName("quorvane.example.org");
    attachConfiguration();
    createMainWindow();
    return true;
}

int QuorvaneApp::OnExit() {
    AppSettings::instance().save();
    return wxApp::OnExit();
}

}  // namespace qv
