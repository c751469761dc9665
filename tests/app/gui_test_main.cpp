/*
 * Runs the GUI tests inside one real wx application and gives them helpers for pumping events,
 * drawing the grid and measuring controls. main() first lets gtest take its arguments, then sets
 * the locale variables, home folders and theme, and only then starts the toolkit, which reads
 * them. While the tests run, a modal hook passes dialogs to the shared DialogRecorder, which tests
 * fill with answers beforehand and inspect afterwards. Shutdown goes in reverse: hook,
 * application, toolkit, home folder.
 */
#include "gui_test_main.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/modalhook.h>
#include <wx/dcmemory.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "app/fit_to_contents.h"
#include "app/grid/slot_grid_panel.h"
#include "services/text_paths.h"
#include "support/temp_dir.h"

namespace qv::test {

DialogRecorder& DialogRecorder::instance() {
    static DialogRecorder recorder;
    return recorder;
}

// The recorder lives as long as the process, so without this call queued answers, the handler and
// recorded texts carry over into the next test.
void DialogRecorder::reset() {
    messages.clear();
    messageAnswers.clear();
    onDialog = nullptr;
    otherDialogTitles.clear();
}

namespace {

// Filled by main() before the toolkit starts and released after its cleanup; testHome()
// dereferences it and must not be called outside that span.
std::unique_ptr<TempDir> g_home;

class RecordingHook : public wxModalDialogHook {
protected:
    // wx calls this before a modal dialog is shown; a result other than wxID_NONE becomes the
    // dialog's result and it never appears.
    int Enter(wxDialog* dialog) override {
        DialogRecorder& r = DialogRecorder::instance();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            r.messages.push_back({box->GetTitle(), box->GetMessage(), box->GetMessageDialogStyle()});
            if (r.messageAnswers.empty()) return wxID_OK;
            const int answer = r.messageAnswers.front();
            r.messageAnswers.pop_front();
            return answer;
        }
        // Recorded before the handler runs, so the title is there even while the handler is at
        // work, and dialogs it opens are listed after this one.
        r.otherDialogTitles.push_back(dialog->GetTitle());
        return r.onDialog ? r.onDialog(dialog) : wxID_CANCEL;
    }
};

class TestApp : public wxApp {
public:
    // The program's first start-up step; the base class would parse gtest's arguments.
    bool OnInit() override {
        selectUserLocale();
        return true;
    }
};

}  // namespace

const std::filesystem::path& testHome() { return g_home->path(); }

// The condition is tested before anything is pumped, so one that already holds returns at once
// without handling events. The limit is checked between rounds, so a slow event handler can
// overrun it.
bool waitFor(const std::function<bool()>& pred, long timeoutMs) {
    wxStopWatch watch;
    while (!pred()) {
        if (watch.Time() > timeoutMs) return pred();
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(5);
    }
    return true;
}

// A choice's best size covers its longest item, so a throwaway choice holding one item gives that
// item's own width. An empty choice gives 0.
int widestItemWidth(wxChoice* choice) {
    int widest = 0;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        const wxString item = choice->GetString(i);
        auto* probe = new wxChoice(choice->GetParent(), wxID_ANY, wxDefaultPosition, wxDefaultSize, 1, &item);
        widest = std::max(widest, probe->GetBestSize().GetWidth());
        probe->Destroy();
    }
    return widest;
}

wxImage drawnGrid(SlotGridPanel* panel) {
    const wxSize size = panel->GetClientSize();
    wxBitmap bitmap(size.GetWidth(), 800);
    {
        // The inner block destroys the device context first, which releases the bitmap before it
        // is converted.
        wxMemoryDC dc(bitmap);
        panel->PaintGrid(dc, wxRect(0, 0, size.GetWidth(), 800));
    }
    return bitmap.ConvertToImage();
}

void setCollapsed(wxCollapsiblePane* pane, bool collapsed) {
    pane->Collapse(collapsed);
    // Collapse() called from code sends no event, so the one a click would send is made here to
    // run the program's handlers.
    wxCollapsiblePaneEvent event(pane, pane->GetId(), collapsed);
    pane->ProcessWindowEvent(event);
    // The condition never holds, so this pumps events for the full 300 ms.
    waitFor([] { return false; }, 300);  // the toolkit's own resizing arrives later
}

namespace {

void collectControls(wxWindow* window, std::vector<wxWindow*>& out) {
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
        // What lies in a scrolled area is reached by scrolling it: the area itself must show.
        if (dynamic_cast<wxButton*>(child) || dynamic_cast<wxChoice*>(child) || dynamic_cast<wxListBox*>(child) ||
            dynamic_cast<wxTextCtrl*>(child) || dynamic_cast<wxScrolledWindow*>(child)) {
            out.push_back(child);
            // Does not descend into a matched control: its inner windows lie within it and would
            // be reported as covering it.
            continue;
        }
        collectControls(child, out);
    }
}

std::string describe(wxWindow* w) {
    const wxRect r = w->GetScreenRect();
    wxString what = w->GetLabel();
    if (what.empty()) what = w->GetClassInfo()->GetClassName();
    return wxString::Format("%s at %d,%d %dx%d", what, r.x, r.y, r.width, r.height).utf8_string();
}

}  // namespace

std::vector<std::string> controlsOffScreen(wxWindow* window) {
    std::vector<std::string> problems;
    const wxRect area = WorkAreaOf(window);
    // Moved to screen coordinates, to be comparable with GetScreenRect().
    const wxRect client(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    std::vector<wxWindow*> controls;
    collectControls(window, controls);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const wxRect r = controls[i]->GetScreenRect();
        if (!area.Contains(r)) problems.push_back(describe(controls[i]) + " leaves the screen");
        if (!client.Contains(r)) problems.push_back(describe(controls[i]) + " leaves the window");
        // Comparing with earlier controls alone reports an overlapping pair once.
        for (std::size_t k = 0; k < i; ++k)
            if (r.Intersects(controls[k]->GetScreenRect()))
                problems.push_back(describe(controls[i]) + " covers " + describe(controls[k]));
    }
    return problems;
}

// The comparison uses GetLabel(), which keeps mnemonic marks, so a shown "&" has to be passed as
// "&&".
wxWindow* findLabel(wxWindow* window, const wxString& label) {
    for (wxWindow* child : window->GetChildren()) {
        if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == label) return child;
        if (wxWindow* found = findLabel(child, label)) return found;
    }
    return nullptr;
}

}  // namespace qv::test

// Registers TestApp as the class wxEntryStart() creates, without generating a main().
wxIMPLEMENT_APP_NO_MAIN(qv::test::TestApp);

namespace {

// --lang=unset removes LANG and every LC_ variable, --lang=<name> sets LANG alone; either way the
// flag is taken out of the arguments before the toolkit sees them.
void applyLangFlag(int& argc, char** argv) {
    constexpr std::string_view flag = "--lang=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with(flag)) continue;
        const std::string value(arg.substr(flag.size()));
        std::vector<std::string> names{"LANG"};
        // The names are copied out before any is removed, because unsetenv() changes the very
        // array this loop walks. LC_ variables must go as they take precedence over LANG.
        for (char** e = environ; *e; ++e) {
            const std::string_view entry = *e;
            if (entry.starts_with("LC_")) names.emplace_back(entry.substr(0, entry.find('=')));
        }
        for (const std::string& name : names) unsetenv(name.c_str());
        if (value != "unset") setenv("LANG", value.c_str(), 1);
        // Closes the gap: with {prog, --lang=C, x} argv becomes {prog, x} followed by null, and
        // argc drops from 3 to 2.
        for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
        argv[--argc] = nullptr;
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests returns before the toolkit starts, so it works without a display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    applyLangFlag(argc, argv);

    qv::test::g_home = std::make_unique<qv::test::TempDir>();
    const std::string home = qv::test::g_home->path().string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // A light theme, whatever the machine prefers, unless the test run asks for another.
    const char* theme = std::getenv("QV_TEST_GTK_THEME");
    setenv("GTK_THEME", theme && *theme ? theme : "Adwaita", 1);

    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "wxEntryStart failed (DISPLAY?)\n");
        return 2;
    }
    // wxEntryStart() creates the application object but does not run OnInit(), so that is done
    // here.
    if (!wxTheApp || !wxTheApp->CallOnInit()) {
        wxEntryCleanup();
        return 2;
    }
    // A toolkit assertion becomes a test failure at the assertion's own file and line instead of a
    // dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond, const wxString& msg) {
        ADD_FAILURE_AT(file.utf8_string().c_str(), line) << "wx assert: " << cond.utf8_string() << " "
                                                         << msg.utf8_string();
    });
    int rc = 0;
    {
        // The block ends the hook's life, and with it its registration, before the toolkit is
        // cleaned up.
        qv::test::RecordingHook hook;
        hook.Register();
        rc = RUN_ALL_TESTS();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    qv::test::g_home.reset();
    return rc;
}
