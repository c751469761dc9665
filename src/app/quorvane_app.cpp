#include "app/quorvane_app.h"

namespace qv {

bool QuorvaneApp::OnInit() { return wxApp::OnInit(); }

int QuorvaneApp::OnExit() { return wxApp::OnExit(); }

}  // namespace qv
