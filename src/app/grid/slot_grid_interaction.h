// The decisions behind clicks, arrow keys, tooltips, context menus and drops on the slot grid,
// free of any window so they can be checked directly. Slots are 0-254, -1 for none; nothing fails.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace qv {

// Window ids of the grid's context menu.
enum SlotGridMenuId {
    ID_ReslotThis = 6100,
    ID_ReslotSelected = 6101,
    ID_DeleteBreed = 6102,
    ID_InstallFile = 6103,
    ID_InstallFolder = 6104,
};

// The code a cell shows: "A" to "Z" for the classic slots, "1A" to "FE" for the extended ones.
std::string cellCodeText(int slot);

struct GridSelection {
    std::set<int> slots;
    int anchor = -1;
    bool operator==(const GridSelection&) const = default;
};

// A left click on slot with the Control or Shift key held (or neither).
GridSelection clickSelection(const GridSelection& before, int slot, bool control, bool shift);

enum class ArrowKey { Left, Up, Right, Down };
// The slot an arrow key moves the keyboard cursor to from cur (-1: no cursor yet); cur itself when
// the key leads nowhere.
int arrowKeyTarget(int cur, ArrowKey key);

// The first vertical scroll unit that brings a cell into a view of viewHeight pixels starting at
// unit viewStart, or -1 when the cell is in view already.
int scrollUnitToShow(int cellY, int cellHeight, int viewStart, int pixelsPerUnit, int viewHeight);

// The tooltip of a hovered cell (UTF-8): the slot label when the cell shows the name, the name
// when it shows the code; empty for empty and unknown slots.
std::string cellTooltip(int slot, bool present, int state, const std::string& displayName, bool showNameInGrid);

struct GridMenuItem {
    int id = 0;  // 0 for a separator; -1 for an item with an id of its own
    std::string label;
    bool enabled = true;
    bool operator==(const GridMenuItem&) const = default;
};
// The context menu of slot (state 0, 1 or 2): selectedCount is the number of selected slots holding
// third-party breeds, slotSelected whether the clicked slot is one of the selection.
std::vector<GridMenuItem> contextMenuItems(int state, bool slotSelected, std::size_t selectedCount);

enum class DoubleClickAction { None, Reslot, InstallFile };
DoubleClickAction doubleClickAction(bool present, int state);

// What a drop of these paths does; only the first counts.
enum class DropAction { Nothing, Install, Unsupported };
// isFolder tells whether the first path is an existing folder.
DropAction dropAction(const std::vector<std::string>& names, bool isFolder);

}  // namespace qv
