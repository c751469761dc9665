/*
 * The message comes from the settings object and not from the save's result, so a failed save that
 * left no text to take shows no box.
 */
#include "app/settings_save.h"

#include <wx/msgdlg.h>

#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

bool saveSettings(wxWindow* parent) {
    const bool saved = AppSettings::instance().save();
    if (!saved) sayUnsaidSettingsFailure(parent);
    return saved;
}

void sayUnsaidSettingsFailure(wxWindow* parent) {
    const std::string text = AppSettings::instance().takeUnsaidSaveFailure();
    if (!text.empty()) wxMessageBox(toWx(text), "Settings Not Saved", wxOK | wxICON_WARNING, parent);
}

}  // namespace qv
