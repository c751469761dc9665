#include "app/grid/slot_grid_layout.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SlotGridLayout, CellSizesAndBlocks) {
    struct Case {
        int setting, height, extendedTop, virtualHeight;
    };
    for (const Case& c : {Case{0, 24, 112, 564}, Case{1, 32, 128, 716}, Case{2, 44, 152, 944}, Case{7, 32, 128, 716},
                          Case{-1, 32, 128, 716}}) {
        SCOPED_TRACE(c.setting);
        const SlotGridLayout layout(c.setting, 800);
        EXPECT_EQ(layout.cellHeight(), c.height);
        EXPECT_EQ(layout.extendedTop(), c.extendedTop);
        EXPECT_EQ(layout.extendedHeadingY(), c.extendedTop - 20);
        EXPECT_EQ(layout.virtualHeight(), c.virtualHeight);
    }
}

TEST(SlotGridLayout, CellRectangles) {
    const SlotGridLayout layout(1, 200);  // W = 11, column pitch 13, row pitch 34
    EXPECT_EQ(layout.cellWidth(), 11);
    EXPECT_EQ(layout.cellRect(0), (GridRect{10, 30, 11, 32}));
    EXPECT_EQ(layout.cellRect(13), (GridRect{179, 30, 11, 32}));  // N ends row 0
    EXPECT_EQ(layout.cellRect(14), (GridRect{10, 64, 11, 32}));   // O starts row 1
    EXPECT_EQ(layout.cellRect(25), (GridRect{10 + 11 * 13, 64, 11, 32}));
    EXPECT_EQ(layout.cellRect(26), (GridRect{10, 128, 11, 32}));  // 1A
    EXPECT_EQ(layout.cellRect(40), (GridRect{10, 128 + 34, 11, 32}));
    EXPECT_EQ(layout.cellRect(250), (GridRect{10, 128 + 16 * 34, 11, 32}));  // FA opens the last row
    EXPECT_EQ(layout.cellRect(254), (GridRect{10 + 4 * 13, 128 + 16 * 34, 11, 32}));
    EXPECT_EQ(layout.cellRect(255), GridRect{});
    EXPECT_EQ(layout.cellRect(-1), GridRect{});
    // The last row ends inside the virtual height.
    EXPECT_LT(layout.cellRect(254).y + 32, layout.virtualHeight());
    EXPECT_EQ(SlotGridLayout(1, 10).cellWidth(), 0);
}

TEST(SlotGridLayout, ResultPositionsAndHits) {
    const SlotGridLayout layout(0, 46 + 14 * 30);  // W = 30
    EXPECT_EQ(layout.resultPosition(0), (GridPoint{10, 30}));
    EXPECT_EQ(layout.resultPosition(15), (GridPoint{10 + 32, 30 + 26}));
    EXPECT_EQ(layout.slotAt(10, 30), 0);
    EXPECT_EQ(layout.slotAt(39, 53), 0);
    EXPECT_EQ(layout.slotAt(40, 30), -1);  // the gap between columns
    EXPECT_EQ(layout.slotAt(42, 30), 1);
    EXPECT_EQ(layout.slotAt(10, 112), 26);
    EXPECT_EQ(layout.slotAt(5, 5), -1);
}

TEST(SlotGridLayout, FillColours) {
    EXPECT_EQ(cellFillColour({1, false}), (Rgb{111, 168, 220}));
    EXPECT_EQ(cellFillColour({2, false}), (Rgb{246, 178, 107}));
    EXPECT_EQ(cellFillColour({0, false}), (Rgb{147, 196, 125}));
    EXPECT_EQ(cellFillColour({9, true}), (Rgb{60, 94, 75}));
    EXPECT_EQ(cellFillColour({1, true, true}), (Rgb{78, 109, 135}));
    EXPECT_EQ(cellFillColour({1, false, true}), (Rgb{141, 198, 250}));
    EXPECT_EQ(cellFillColour({0, false, true, false, true}), (Rgb{255, 255, 183}));  // capped at 255
    EXPECT_EQ(cellFillColour({2, false, true, true, true}), (Rgb{64, 224, 208}));    // drop wins, no lift
    EXPECT_EQ(cellFillColour({2, true, false, true}), (Rgb{0, 180, 180}));
}

TEST(SlotGridLayout, AnimationEasing) {
    EXPECT_FLOAT_EQ(layoutAnimationProgress(0), 0.0f);
    EXPECT_FLOAT_EQ(layoutAnimationProgress(150), 0.5f);
    EXPECT_FLOAT_EQ(layoutAnimationProgress(75), 0.15625f);
    EXPECT_FLOAT_EQ(layoutAnimationProgress(900), 1.0f);
    EXPECT_FLOAT_EQ(layoutAnimationProgress(-5), 0.0f);
}

// Every byte is 10 pixels wide, so widths are easy to follow.
int tenPerByte(const std::string& s) { return static_cast<int>(s.size()) * 10; }

TEST(SlotGridLayout, LabelFitting) {
    struct Case {
        const char* label;
        bool isName;
        int maxWidth, maxLines;
        std::vector<std::string> lines;
        bool wrapped;
    };
    const Case cases[] = {
        {"Bruin", true, 50, 1, {"Bruin"}, false},
        {"Treehugger", true, 60, 1, {"Tre..."}, false},
        {"1A", false, 10, 3, {"1..."}, false},              // codes are never wrapped
        {"Desert Ettin", true, 60, 2, {"Desert", "Ettin"}, true},
        {"a  b\tc", true, 30, 3, {"a b", "c"}, true},        // runs of white space are one break
        {"one two three four", true, 50, 2, {"one", "tw..."}, true},  // the last line takes the rest
        {"Supercalifragilistic x", true, 50, 3, {"Su...", "x"}, true},
        {"ab", true, 5, 1, {"a..."}, false},                // at least one character stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const FittedLabel fitted = fitCellLabel(c.label, c.isName, c.maxWidth, c.maxLines, tenPerByte);
        EXPECT_EQ(fitted.lines, c.lines);
        EXPECT_EQ(fitted.wrapped, c.wrapped);
    }
}

TEST(SlotGridLayout, CuttingKeepsWholeUtf8Characters) {
    // "Ééé" in UTF-8: a cut must remove both bytes of a character.
    const std::string name = "\xC3\x89\xC3\xA9\xC3\xA9";
    const FittedLabel fitted = fitCellLabel(name, false, 55, 1, tenPerByte);
    ASSERT_EQ(fitted.lines.size(), 1u);
    EXPECT_EQ(fitted.lines[0], "\xC3\x89...");
}

// A 4,000-character name is fitted with a handful of measurements, not one per character, and
// the cut still keeps the longest prefix that fits.
TEST(SlotGridLayout, LongNamesAreFittedWithFewMeasurements) {
    std::string spaced;
    for (int i = 0; i < 800; ++i) spaced += "Norn ";
    for (const std::string& name : {std::string(4000, 'x'), spaced, std::string(2000, 'y') + "\xC3\xA9"}) {
        int calls = 0;
        const auto counted = [&calls](const std::string& text) {
            ++calls;
            return static_cast<int>(text.size()) * 10;
        };
        for (int lines : {1, 3}) {
            calls = 0;
            const FittedLabel fitted = fitCellLabel(name, true, 95, lines, counted);
            EXPECT_LT(calls, 60) << lines;
            ASSERT_FALSE(fitted.lines.empty());
            const std::string& last = fitted.lines.back();
            EXPECT_LE(counted(last), 95);
            EXPECT_EQ(last.substr(last.size() - 3), "...");
            EXPECT_GT(counted(last.substr(0, last.size() - 3) + "x..."), 95);  // one more would not fit
        }
    }
}

}  // namespace
}  // namespace qv
