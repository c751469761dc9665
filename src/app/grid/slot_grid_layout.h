// Cell geometry, colours and label fitting of the slot grid, free of any window type so it can be
// checked directly. Nothing here fails: out-of-range slots give an empty rectangle and -1 hits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct GridRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool operator==(const GridRect&) const = default;
};

struct GridPoint {
    int x = 0;
    int y = 0;
    bool operator==(const GridPoint&) const = default;
};

// The normal layout of one genus: 26 classic cells under one heading, 229 extended cells under
// another, 14 columns each. Coordinates are unscrolled panel coordinates.
class SlotGridLayout {
public:
    static constexpr int Columns = 14;
    static constexpr int Margin = 10;
    static constexpr int ClassicTop = 30;
    static constexpr int HeadingY = 10;
    static constexpr int ClassicSlots = 26;
    static constexpr int ShownSlots = 255;

    // cellSizeSetting: 0 small, 2 large, anything else medium.
    SlotGridLayout(int cellSizeSetting, int clientWidth);

    int cellWidth() const { return cellWidth_; }
    int cellHeight() const { return cellHeight_; }
    int columnPitch() const { return cellWidth_ + 2; }
    int rowPitch() const { return cellHeight_ + 2; }
    int extendedTop() const { return extendedTop_; }
    int extendedHeadingY() const { return extendedTop_ - 20; }
    int virtualHeight() const { return extendedTop_ + 17 * rowPitch() + 10; }

    // The slot's cell in the normal layout; an empty rectangle for slots outside 0-254.
    GridRect cellRect(int slot) const;
    // Where the index-th search match sits in the packed result layout.
    GridPoint resultPosition(int index) const;
    // The slot whose normal-layout cell holds the point, or -1.
    int slotAt(int x, int y) const;

private:
    int cellWidth_;
    int cellHeight_;
    int extendedTop_;
};

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// What a cell shows, for choosing its fill colour. state: 0 empty, 1 official, 2 third-party.
struct CellLook {
    int state = 0;
    bool dark = false;
    bool hovered = false;
    bool dropTarget = false;
    bool searchResult = false;
    bool notScanned = false;  // no scan has filled the grid: a neutral grey that claims no state
};
Rgb cellFillColour(const CellLook& look);

// Smoothstep easing of the 300 ms layout animation; elapsedMs beyond the end gives 1.
float layoutAnimationProgress(float elapsedMs);
inline constexpr float LayoutAnimationMs = 300.0f;

// A label fitted into a cell: the lines to draw, and whether they are laid out as a wrapped
// block (centred on lineHeight x lines) or as one label centred on its own height.
struct FittedLabel {
    std::vector<std::string> lines;
    bool wrapped = false;
};

// Fits a UTF-8 label into maxWidth pixels, wrapping names over up to maxLines lines and cutting
// with "..." what still does not fit. width measures a UTF-8 text in pixels.
FittedLabel fitCellLabel(const std::string& label, bool isName, int maxWidth, int maxLines,
                         const std::function<int(const std::string&)>& width);

}  // namespace qv
