// Shared scaffolding of the GUI tests: every test process owns one wx application, a private home
// and configuration folder, and a modal hook that records every dialog and answers it.
#pragma once

#include <wx/choice.h>
#include <wx/collpane.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/string.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

namespace qv {
class SlotGridPanel;
}

namespace qv::test {

// One message box as the program asked for it.
struct ShownMessage {
    wxString caption;
    wxString text;
    long style = 0;
};

// Answers modal dialogs without showing them. Message boxes are recorded and answered with the
// next queued answer (wxID_OK when none is queued); any other dialog goes to the handler, whose
// result is the dialog's result (wxID_CANCEL when no handler is set; wxID_NONE shows the dialog
// modally for real).
class DialogRecorder {
public:
    static DialogRecorder& instance();
    std::vector<ShownMessage> messages;
    std::deque<int> messageAnswers;
    std::function<int(wxDialog*)> onDialog;
    std::vector<wxString> otherDialogTitles;
    void reset();
};

// The temporary home folder of this test process (HOME, XDG_CONFIG_HOME and XDG_STATE_HOME lie inside).
const std::filesystem::path& testHome();
// Pumps events until pred holds or timeoutMs passes; returns pred's last answer.
bool waitFor(const std::function<bool()>& pred, long timeoutMs = 3000);
// The width the toolkit asks for to show the choice's longest item whole.
int widestItemWidth(wxChoice* choice);
// What the grid panel draws of its top 800 pixel rows, from its own painting.
wxImage drawnGrid(SlotGridPanel* panel);
// Opens or closes the pane as a click on it does, with the event that follows.
void setCollapsed(wxCollapsiblePane* pane, bool collapsed);
// What is wrong with where the shown window's controls (buttons, choices, lists, texts) lie: one
// line for each that reaches outside its screen's work area or the window's client area, and for
// each two that draw over each other. Empty when every control shows whole.
std::vector<std::string> controlsOffScreen(wxWindow* window);
// The first static text labelled label inside window, depth first; null when there is none.
wxWindow* findLabel(wxWindow* window, const wxString& label);

}  // namespace qv::test
