// The application object: start-up builds the main window from the saved settings, shutdown
// saves them. Nothing here throws; a failed toolkit start ends the program with false.
#pragma once

#include <wx/app.h>

namespace qv {

class QuorvaneApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;
};

}  // namespace qv
