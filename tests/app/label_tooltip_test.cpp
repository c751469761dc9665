/*
 * Checks when SetLabelWithTooltip gives a static text a tooltip and when it leaves it empty. The
 * fixture supplies a fresh, never shown frame that owns the labels, and the test compares label
 * and tooltip after each call, with and without a minimum width.
 */
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "app/label_tooltip.h"
#include "gui_test_main.h"

namespace qv {
namespace {

class LabelTooltipTest : public ::testing::Test {
protected:
    void SetUp() override { frame = new wxFrame(nullptr, wxID_ANY, "helpers"); }
    void TearDown() override {
        frame->Destroy();
        // Destroy() on a frame only schedules its deletion, so events are pumped until it is gone
        // and the next test starts without it.
        test::waitFor([] { return wxTopLevelWindows.IsEmpty(); }, 1000);
    }

    wxFrame* frame = nullptr;
};

TEST_F(LabelTooltipTest, SetLabelWithTooltipShowsFullTextOnlyWhenCut) {
    struct Case {
        const char* name;
        int minWidth;  // -1: not set; 0: at least the best width
        wxString fullText;
        wxString expectedTip;
    };
    const Case cases[] = {
        {"no minimum width", -1, "Norn 1A (26) Spotty", "Norn 1A (26) Spotty"},
        {"no minimum width, no full text", -1, "", "Spotty"},
        {"room for the text", 0, "Norn 1A (26) Spotty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* label = new wxStaticText(frame, wxID_ANY, "x");
        label->SetLabel("Spotty");
        // Measured after SetLabel() so that the best width is that of "Spotty"; 50 pixels more
        // leave clear room.
        if (c.minWidth == 0) label->SetMinSize(wxSize(label->GetBestSize().GetWidth() + 50, -1));
        SetLabelWithTooltip(label, "Spotty", c.fullText);
        EXPECT_EQ(label->GetLabel(), "Spotty");
        EXPECT_EQ(label->GetToolTipText(), c.expectedTip);
    }
    // A label keeps a shown "&" as "&&"; the tooltip shows it as it is.
    auto* escaped = new wxStaticText(frame, wxID_ANY, "");
    SetLabelWithTooltip(escaped, "/games/Tom && Jerry.agents", "");
    EXPECT_EQ(escaped->GetLabelText(), "/games/Tom & Jerry.agents");
    EXPECT_EQ(escaped->GetToolTipText(), "/games/Tom & Jerry.agents");
    // A cut label that gets room again loses its tooltip.
    auto* label = new wxStaticText(frame, wxID_ANY, "");
    SetLabelWithTooltip(label, "A rather long breed name", "");
    EXPECT_EQ(label->GetToolTipText(), "A rather long breed name");
    // A minimum width of exactly the best width already counts as room.
    label->SetMinSize(wxSize(label->GetBestSize().GetWidth(), -1));
    SetLabelWithTooltip(label, "A rather long breed name", "");
    EXPECT_EQ(label->GetToolTipText(), "");
    // A null label must be accepted; getting past this call is the whole check.
    SetLabelWithTooltip(nullptr, "x", "y");
}

}  // namespace
}  // namespace qv
