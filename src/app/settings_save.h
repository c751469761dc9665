// Saving the settings from the window: a failed write of config.ini is said once, naming the file
// and the reason, and what the window shows stays as it is.
#pragma once

class wxWindow;

namespace qv {

// Saves the settings and says a failure that has not been said yet. True when they were saved.
bool saveSettings(wxWindow* parent);
// Says a failed save not said yet, such as one an install, reslot or delete made.
void sayUnsaidSettingsFailure(wxWindow* parent);

}  // namespace qv
