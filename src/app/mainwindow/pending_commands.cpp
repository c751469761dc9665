// Placeholders for breed commands whose dialogs are not in this build yet: each does nothing.
// A command's own source file replaces its placeholder here.
#include <wx/defs.h>

#include "app/mainwindow/main_frame.h"
#include "app/slot_files_report.h"

namespace qv {

}  // namespace qv
