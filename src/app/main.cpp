// The program's entry point: quiet toolkit diagnostics, then the toolkit's own main loop.
#include <wx/app.h>
#include <wx/log.h>

#include "app/quorvane_app.h"
#include "services/cpu_check.h"

// Runs before every static initialiser, so an unsuitable processor never reaches code that needs AVX2.
[[gnu::used, gnu::section(".preinit_array")]] static void (*preinitCpuCheck)(int, char**, char**) = qv::cpuFeatureCheck;

wxIMPLEMENT_APP_NO_MAIN(qv::QuorvaneApp);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
