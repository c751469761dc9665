// The program's entry point: quiet toolkit diagnostics, then the toolkit's own main loop.
#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvane_app.h"

wxIMPLEMENT_APP_NO_MAIN(qv::QuorvaneApp);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
