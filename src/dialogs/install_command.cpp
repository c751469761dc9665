// The main window's install entry point once a path is classified: one modal install dialog.
#include "app/mainwindow/main_frame.h"
#include "dialogs/install_dialog.h"

namespace qv {

int MainFrame::RunInstallDialog(const fs::Path& path, bool isPray, Genus genus, int slot) {
    InstallDialog dialog(this, path, isPray, genus, slot);
    return dialog.ShowModal();
}

}  // namespace qv
