/*
 * Checks the shared dialog helpers that wrap, list and shorten text. The fixture gives its tests
 * an unshown frame to parent real wxWidgets controls, and the longer wrapping cases take their
 * width from measured sample text, so they hold for whatever font is in use. Wrapping is judged by
 * its properties: nothing lost, lines within the width, pairs of "&" kept together. File lists and
 * shortened names are compared with exact strings.
 */
#include <gtest/gtest.h>
#include <wx/collpane.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include "dialogs/dialog_helpers.h"
#include "gui_test_main.h"

namespace qv {
namespace {

class DialogHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "helpers"); }
    // Destroy only queues a top-level window for deletion, so the wait keeps this frame and its
    // child controls from living on into the next test.
    void TearDown() override {
        frame->Destroy();
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    // Every line of the text fits the width in the control's font (a single character may not).
    void expectLinesFit(wxWindow* control, const wxString& text, int width) {
        wxClientDC dc(control);
        dc.SetFont(control->GetFont());
        // The '\0' turns off wxSplit's escape character; with the default, a backslash before a
        // line break would join two lines.
        for (const wxString& line : wxSplit(text, '\n', '\0')) {
            if (line.length() > 1) {
                EXPECT_LE(dc.GetTextExtent(line).GetWidth(), width) << line;
            }
        }
    }

    // Wrapping may turn a space into a line break or add a break inside a long word, so texts are
    // compared with blanks removed from both sides.
    static wxString withoutWhiteSpace(wxString text) {
        for (const char* blank : {" ", "\n", "\t"}) text.Replace(blank, "");
        return text;
    }

    wxFrame* frame = nullptr;
};

TEST_F(DialogHelpersTest, WrapTextToWidthBreaksAtAnyCharacter) {
    wxClientDC dc(frame);
    dc.SetFont(frame->GetFont());
    EXPECT_EQ(WrapTextToWidth(dc, "", 10), "");
    // A width too small for one letter must still put a letter on each line, or wrapping could
    // never reach the end.
    EXPECT_EQ(WrapTextToWidth(dc, "abc", 1), "a\nb\nc");
    EXPECT_EQ(WrapTextToWidth(dc, "abcdef", 10000), "abcdef");

    const wxString path = "/games/Docking Station/Images/a04a.c16/and/more/folders/below/it";
    const int width = dc.GetTextExtent("/games/Dock").GetWidth();
    const wxString wrapped = WrapTextToWidth(dc, path, width);
    EXPECT_GT(wrapped.Freq('\n'), 2);
    wxString joined = wrapped;
    joined.Replace("\n", "");
    EXPECT_EQ(joined, path);
    for (const wxString& line : wxSplit(wrapped, '\n', '\0')) EXPECT_LE(dc.GetTextExtent(line).GetWidth(), width);
    // Each line is as long as the width allows: the next character would not have fitted.
    const wxArrayString lines = wxSplit(wrapped, '\n', '\0');
    // The last line is skipped because no character follows it; i + 1 < size() also avoids the
    // unsigned wrap of size() - 1 on an empty list.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GT(dc.GetTextExtent(lines[i] + lines[i + 1][0]).GetWidth(), width);
}

TEST_F(DialogHelpersTest, WrapLabelBreaksOnlyOverlongWords) {
    const wxString longPath = "/home/user/.local/share/Docking Station/Body Data/a04a.att";
    auto* label = new wxStaticText(frame, wxID_ANY, "Could not move " + longPath + " because the disk is full.");
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    // Wide enough for each ordinary word, yet too narrow for a path piece such as
    // "/home/user/.local/share/Docking", which therefore has to be cut.
    const int width = dc.GetTextExtent("because the disk").GetWidth();

    WrapLabel(label, width);
    const wxString result = label->GetLabel();
    EXPECT_EQ(withoutWhiteSpace(result),
              withoutWhiteSpace("Could not move " + longPath + " because the disk is full."));
    expectLinesFit(label, result, width);
    // Short words are never cut.
    for (const char* word : {"Could", "because", "disk", "full."}) EXPECT_TRUE(result.Contains(word)) << word;

    auto* empty = new wxStaticText(frame, wxID_ANY, "");
    WrapLabel(empty, 50);
    EXPECT_EQ(empty->GetLabel(), "");
    WrapLabel(nullptr, 50);
}

TEST_F(DialogHelpersTest, WrapLabelNeverSplitsAnEscapedAmpersand) {
    // A long file name of a breed called "Tom & Jerry": the label holds each "&" as "&&".
    const wxString shown = "/games/Tom&Jerry&&&&&&Co/&Friends&&.agents";
    auto* label = new wxStaticText(frame, wxID_ANY, wxControl::EscapeMnemonics("Installing " + shown));
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    // Three "&" are one and a half escaped pairs, so a cut made by counting characters alone would
    // land inside a pair.
    WrapLabel(label, dc.GetTextExtent("&&&").GetWidth());

    const wxString result = label->GetLabel();
    EXPECT_GT(result.Freq('\n'), 3);
    for (const wxString& line : wxSplit(result, '\n', '\0')) {
        // An odd run of "&" would take the next character as a mnemonic and hide an "&".
        std::size_t run = 0;
        // The added space ends a run that reaches the end of the line, so a pair cut in two by the
        // break is caught as well.
        for (wxUniChar c : line + " ") {
            if (c == '&') {
                ++run;
                continue;
            }
            EXPECT_EQ(run % 2, 0u) << line;
            run = 0;
        }
    }
    // GetLabelText turns each "&&" back into "&", so the match is against the unescaped text.
    EXPECT_EQ(withoutWhiteSpace(label->GetLabelText()), withoutWhiteSpace("Installing " + shown));
}

// Headings are sorted, but files under one heading keep their given order: b.gen stays before
// a.gen. The action text is not shown. In the last case the literal is split after \xA4 because
// the hex escape would otherwise swallow the "f" and "e" of "fer".
TEST(FormatAffectedFiles, GroupsByHeadingInByteOrder) {
    EXPECT_EQ(FormatAffectedFiles({}), "No files affected.");
    EXPECT_EQ(FormatAffectedFiles({{"a04a.c16", "DS Images", "delete", ""},
                                   {"x.agents", "My Agents", "delete", ""},
                                   {"b04a.c16", "DS Images", "delete", ""}}),
              "[DS Images]\n  a04a.c16\n  b04a.c16\n\n[My Agents]\n  x.agents\n");
    EXPECT_EQ(FormatAffectedFiles({{"b.gen", "DS Genetics", "", ""}, {"a.gen", "DS Genetics", "", ""}}),
              "[DS Genetics]\n  b.gen\n  a.gen\n");
    EXPECT_EQ(FormatAffectedFiles({{"n.gen", "DS Genetics", "", ""}, {"m.c16", "C3 Images", "", ""}}),
              "[C3 Images]\n  m.c16\n\n[DS Genetics]\n  n.gen\n");
    // Names are UTF-8.
    EXPECT_EQ(FormatAffectedFiles({{"K\xC3\xA4"
                                    "fer.agents",
                                    "My Agents", "", ""}}),
              wxString::FromUTF8("[My Agents]\n  K\xC3\xA4"
                                 "fer.agents\n"));
}

TEST_F(DialogHelpersTest, ShowAffectedFilesWritesIntoThePanesTextControl) {
    auto* pane = new wxCollapsiblePane(frame, wxID_ANY, "Show all files...");
    auto* note = new wxStaticText(pane->GetPane(), wxID_ANY, "note");
    auto* text =
        new wxTextCtrl(pane->GetPane(), wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
    // The helper has to find the text control among the pane's children and pass over the static
    // text created before it. A pane without a text control is left as it was, and a null pane is
    // accepted.
    ShowAffectedFiles(pane, {{"a04a.c16", "DS/Images", "delete", ""}});
    EXPECT_EQ(text->GetValue(), "[DS/Images]\n  a04a.c16\n");
    EXPECT_EQ(note->GetLabel(), "note");

    auto* bare = new wxCollapsiblePane(frame, wxID_ANY, "Show all files...");
    auto* only = new wxStaticText(bare->GetPane(), wxID_ANY, "untouched");
    ShowAffectedFiles(bare, {{"a04a.c16", "DS/Images", "delete", ""}});
    EXPECT_EQ(only->GetLabel(), "untouched");
    ShowAffectedFiles(nullptr, {});
}

// Names are cut by letters, never inside one letter's bytes, the ellipsis counting as a letter;
// "&" and every other letter are kept as written.
TEST(ShortenedName, CutsByLettersAndKeepsWhatItKeepsAsWritten) {
    const struct {
        std::string name;
        std::size_t max;
        std::string shown;
    } cases[] = {
        {"", 5, ""},
        {"Spotty", 6, "Spotty"},                           // exactly the limit: whole
        {"Spotty & Co", 6, "Spott\u2026"},
        {"Zo\u00eb & \u00c6r\u00f8", 7, "Zo\u00eb & \u2026"},  // two-byte letters
        {"\u65e5\u672c\u8a9e\u306e\u540d\u524d", 4, "\u65e5\u672c\u8a9e\u2026"},  // three-byte letters
        {"\U0001F431\U0001F431\U0001F431", 2, "\U0001F431\u2026"},  // four-byte letters
        {"a&&b&c", 5, "a&&b\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortenedName(c.name, c.max), c.shown);
        // Whatever is cut, the result is still valid UTF-8 of at most max letters.
        const wxString shown = wxString::FromUTF8(ShortenedName(c.name, c.max));
        // FromUTF8 returns an empty string for invalid bytes, so a cut inside a letter would show
        // up here.
        EXPECT_EQ(shown.utf8_string(), c.shown);
        EXPECT_LE(shown.length(), c.max);
    }
    const std::string longName(200, 'x');
    // Without a second argument the limit is BreedNameShown, with the ellipsis counted in it.
    EXPECT_EQ(wxString::FromUTF8(ShortenedName(longName)).length(), BreedNameShown);
}

}  // namespace
}  // namespace qv
