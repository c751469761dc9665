#include "app/grid/slot_grid_interaction.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(GridClicks, CellCodesAreUpperCase) {
    EXPECT_EQ(cellCodeText(0), "A");
    EXPECT_EQ(cellCodeText(25), "Z");
    EXPECT_EQ(cellCodeText(26), "1A");
    EXPECT_EQ(cellCodeText(254), "FE");
}

TEST(GridClicks, ControlShiftAndPlain) {
    const GridSelection one{{5}, 5};
    // Ctrl-clicking the only selected slot empties the selection and drops the anchor.
    EXPECT_EQ(clickSelection(one, 5, true, false), (GridSelection{{}, -1}));
    // Ctrl-clicking the anchor of several hands the anchor to the largest slot left.
    EXPECT_EQ(clickSelection(GridSelection{{2, 5, 9}, 5}, 5, true, false), (GridSelection{{2, 9}, 9}));
    EXPECT_EQ(clickSelection(GridSelection{{2, 5, 9}, 2}, 9, true, false), (GridSelection{{2, 5}, 2}));
    EXPECT_EQ(clickSelection(one, 7, true, false), (GridSelection{{5, 7}, 7}));
    // Shift adds the range (either direction) and keeps the anchor; without an anchor it is a plain click.
    EXPECT_EQ(clickSelection(GridSelection{{5, 20}, 5}, 2, false, true), (GridSelection{{2, 3, 4, 5, 20}, 5}));
    EXPECT_EQ(clickSelection(GridSelection{{}, -1}, 8, false, true), (GridSelection{{8}, 8}));
    EXPECT_EQ(clickSelection(GridSelection{{1, 2, 3}, 3}, 40, false, false), (GridSelection{{40}, 40}));
}

TEST(GridClicks, ArrowKeys) {
    using K = ArrowKey;
    struct Case {
        int cur;
        K key;
        int want;
    };
    const Case cases[] = {
        {-1, K::Left, 0},   {-1, K::Up, 0},     {-1, K::Right, 1},  {-1, K::Down, 14},  // no anchor yet
        {0, K::Left, 0},    {14, K::Left, 14},  {13, K::Right, 14}, {25, K::Right, 25}, // Z is the end
        {3, K::Up, 3},      {17, K::Up, 3},     {3, K::Down, 17},   {12, K::Down, 25},
        {13, K::Down, 25},  {14, K::Down, 26},  {25, K::Down, 37},  {26, K::Left, 26},
        {27, K::Left, 26},  {39, K::Right, 40}, {253, K::Right, 254}, {254, K::Right, 254},
        {26, K::Up, 14},    {37, K::Up, 25},    {38, K::Up, 25},    {39, K::Up, 25},
        {40, K::Up, 26},    {40, K::Down, 54},  {240, K::Down, 254}, {241, K::Down, 254},
        {254, K::Down, 254}, {250, K::Up, 236},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.cur << " key " << static_cast<int>(c.key));
        EXPECT_EQ(arrowKeyTarget(c.cur, c.key), c.want);
    }
}

TEST(GridClicks, ScrollIntoView) {
    // View of 100 pixels starting at unit 10 (pixel 100), 10 pixels per unit.
    EXPECT_EQ(scrollUnitToShow(150, 32, 10, 10, 100), -1);  // inside
    EXPECT_EQ(scrollUnitToShow(95, 32, 10, 10, 100), 9);    // above: its top edge
    EXPECT_EQ(scrollUnitToShow(180, 32, 10, 10, 100), 12);  // below: its bottom edge just in view
    EXPECT_EQ(scrollUnitToShow(169, 32, 10, 10, 100), -1);  // bottom pixel 200 is the last shown
}

TEST(GridClicks, Tooltips) {
    EXPECT_EQ(cellTooltip(26, true, 2, "Spotty", true), "1A (26)");
    EXPECT_EQ(cellTooltip(26, true, 2, "Spotty", false), "Spotty");
    EXPECT_EQ(cellTooltip(26, true, 2, "", true), "");
    EXPECT_EQ(cellTooltip(0, true, 1, "Bruin", false), "Bruin");
    EXPECT_EQ(cellTooltip(3, true, 0, "Leftover", false), "");
    EXPECT_EQ(cellTooltip(3, false, 0, "", false), "");
    EXPECT_EQ(cellTooltip(-1, true, 2, "x", false), "");
}

TEST(GridClicks, ContextMenus) {
    using V = std::vector<GridMenuItem>;
    EXPECT_EQ(contextMenuItems(1, false, 0), (V{{-1, "Official Breed (Protected)", false}}));
    EXPECT_EQ(contextMenuItems(2, true, 1),
              (V{{ID_ReslotThis, "Reslot..."},
                 {ID_DeleteBreed, "Delete..."},
                 {0, ""},
                 {ID_InstallFile, "Install File into This Slot..."},
                 {ID_InstallFolder, "Install Folder into This Slot..."}}));
    EXPECT_EQ(contextMenuItems(0, false, 3),
              (V{{ID_InstallFile, "Install from File..."}, {ID_InstallFolder, "Install from Folder..."}}));
    EXPECT_EQ(contextMenuItems(2, true, 2), (V{{ID_ReslotSelected, "Reslot 2 Selected Breeds..."},
                                               {0, ""},
                                               {ID_ReslotThis, "Reslot This Breed..."},
                                               {ID_DeleteBreed, "Delete This Breed..."}}));
    // An official slot inside a selection of breeds offers only the batch.
    EXPECT_EQ(contextMenuItems(1, true, 3), (V{{ID_ReslotSelected, "Reslot 3 Selected Breeds..."}, {0, ""}}));
    // Right-clicking outside the selection is about the clicked slot alone.
    EXPECT_EQ(contextMenuItems(2, false, 4).front().label, "Reslot...");
}

TEST(GridClicks, DoubleClickAndDrops) {
    EXPECT_EQ(doubleClickAction(true, 2), DoubleClickAction::Reslot);
    EXPECT_EQ(doubleClickAction(true, 1), DoubleClickAction::None);
    EXPECT_EQ(doubleClickAction(true, 0), DoubleClickAction::InstallFile);
    EXPECT_EQ(doubleClickAction(false, 0), DoubleClickAction::InstallFile);

    struct Case {
        std::vector<std::string> names;
        bool folder;
        DropAction want;
    };
    const Case cases[] = {
        {{}, false, DropAction::Nothing},
        {{"/x/Breed.AGENTS"}, false, DropAction::Install},
        {{"/x/b.agent"}, false, DropAction::Install},
        {{"/x/b.Zip"}, false, DropAction::Install},
        {{"/x/b.rar"}, false, DropAction::Unsupported},
        {{"/x/readme"}, false, DropAction::Unsupported},
        {{"/x/folder.d"}, true, DropAction::Install},
        {{"/x/b.txt", "/x/a.agent"}, false, DropAction::Unsupported},  // only the first counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.empty() ? std::string("(none)") : c.names.front());
        EXPECT_EQ(dropAction(c.names, c.folder), c.want);
    }
}

}  // namespace
}  // namespace qv
