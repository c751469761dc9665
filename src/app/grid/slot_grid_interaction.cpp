/*
 * Works out, from plain values alone, what a click, arrow key, hover, menu request or drop on the
 * grid amounts to. The handlers of SlotGridPanel gather the state, call one of these functions,
 * then store the result, repaint or run a command. Nothing is kept between calls: the caller
 * passes in the present selection or cursor and takes back a new one.
 */
#include "app/grid/slot_grid_interaction.h"

#include <algorithm>
#include <cstdio>

#include "base/text.h"
#include "formats/breed_file_name.h"
#include "formats/name_helpers.h"
#include "services/text_paths.h"

namespace qv {

std::string cellCodeText(int slot) {
    // The file-name code keeps classic letters in lower case whatever its flag says.
    return toUpperAscii(slotCode(static_cast<std::uint8_t>(slot), true));
}

GridSelection clickSelection(const GridSelection& before, int slot, bool control, bool shift) {
    GridSelection after = before;
    if (control) {
        if (after.slots.erase(slot) > 0) {
            // When the anchor itself is toggled off, the highest slot left takes over, as the set
            // is ordered: removing 9 from {3, 5, 9} moves the anchor to 5.
            if (after.anchor == slot) after.anchor = after.slots.empty() ? -1 : *after.slots.rbegin();
        } else {
            after.slots.insert(slot);
            after.anchor = slot;
        }
    } else if (shift && after.anchor >= 0) {
        // Adds to the selection and keeps the anchor, so with anchor 5, clicks on 8 and then 3
        // select 3 to 8.
        for (int s = std::min(after.anchor, slot); s <= std::max(after.anchor, slot); ++s) after.slots.insert(s);
    } else {
        after.slots = {slot};
        after.anchor = slot;
    }
    return after;
}

int arrowKeyTarget(int cur, ArrowKey key) {
    // With no cursor yet the keys act from slot 0: Right gives 1, Down gives 14.
    const int p = std::max(cur, 0);
    if (cur <= 25) {
        switch (key) {
        case ArrowKey::Left: return p % 14 > 0 ? p - 1 : p;
        case ArrowKey::Right: return cur == 25 ? cur : p + 1;
        case ArrowKey::Up: return cur >= 14 ? p - 14 : p;
        // The second row leads into the extended block by column, 20 to 32. Below 13 the classic
        // block has no cell, so its last slot, 25, is taken.
        case ArrowKey::Down: return cur >= 14 ? 26 + p % 14 : std::min(p + 14, 25);
        }
    } else {
        switch (key) {
        case ArrowKey::Left: return (p - 26) % 14 > 0 ? p - 1 : p;
        case ArrowKey::Right: return cur <= 253 ? p + 1 : p;
        case ArrowKey::Up: return p - 26 >= 14 ? p - 14 : std::min(14 + (p - 26) % 14, 25);
        // 240 + 14 is 254, the last slot; from 241 on the sum would run past it.
        case ArrowKey::Down: return cur >= 241 ? 254 : p + 14;
        }
    }
    return cur;
}

int scrollUnitToShow(int cellY, int cellHeight, int viewStart, int pixelsPerUnit, int viewHeight) {
    if (pixelsPerUnit <= 0) return -1;
    const int top = viewStart * pixelsPerUnit;
    if (cellY < top) return cellY / pixelsPerUnit;
    // Rounds up so that the cell's last pixel shows: a cell at 300 of height 32 in a 200 pixel
    // view needs 131 pixels, which is unit 14 at 10 pixels each.
    if (top + viewHeight < cellY + cellHeight - 1) return (cellY + cellHeight - 1 - viewHeight) / pixelsPerUnit + 1;
    return -1;
}

std::string cellTooltip(int slot, bool present, int state, const std::string& displayName, bool showNameInGrid) {
    if (slot < 0 || slot > 254 || !present || state == 0) return {};
    // A breed without a name is drawn with its code already, so the label would only repeat it.
    if (showNameInGrid) return displayName.empty() ? std::string() : slotDisplayText(static_cast<std::uint8_t>(slot));
    return displayName;
}

std::vector<GridMenuItem> contextMenuItems(int state, bool slotSelected, std::size_t selectedCount) {
    std::vector<GridMenuItem> items;
    if (slotSelected && selectedCount >= 2) {
        char label[64];
        std::snprintf(label, sizeof label, "Reslot %zu Selected Breeds...", selectedCount);
        items.push_back({ID_ReslotSelected, label});
        items.push_back({0, {}});
        // The clicked slot can be selected without holding a third-party breed itself; the
        // single-breed commands are then left out.
        if (state == 2) {
            items.push_back({ID_ReslotThis, "Reslot This Breed..."});
            items.push_back({ID_DeleteBreed, "Delete This Breed..."});
        }
    } else if (state == 1) {
        items.push_back({-1, "Official Breed (Protected)", false});
    } else if (state == 2) {
        items.push_back({ID_ReslotThis, "Reslot..."});
        items.push_back({ID_DeleteBreed, "Delete..."});
        items.push_back({0, {}});
        items.push_back({ID_InstallFile, "Install File into This Slot..."});
        items.push_back({ID_InstallFolder, "Install Folder into This Slot..."});
    } else {
        items.push_back({ID_InstallFile, "Install from File..."});
        items.push_back({ID_InstallFolder, "Install from Folder..."});
    }
    return items;
}

DoubleClickAction doubleClickAction(bool present, int state) {
    if (present && state == 2) return DoubleClickAction::Reslot;
    if (present && state == 1) return DoubleClickAction::None;
    return DoubleClickAction::InstallFile;
}

DropAction dropAction(const std::vector<std::string>& names, bool isFolder) {
    if (names.empty()) return DropAction::Nothing;
    // Tested before the extension, so a folder named like an archive still counts as a folder.
    if (isFolder) return DropAction::Install;
    const std::string ext = asciiLower(fs::Path(names.front()).extension().native());
    if (isInstallableFileExtension(ext)) return DropAction::Install;
    return DropAction::Unsupported;
}

}  // namespace qv
