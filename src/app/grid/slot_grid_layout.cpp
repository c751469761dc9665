/*
 * Computes where cells sit, how they are coloured and how their labels are cut, from numbers and
 * strings only. SlotGridPanel builds a SlotGridLayout whenever it needs geometry and uses the same
 * rectangles for painting and hit testing, so the two agree. Text is measured through a function
 * the caller supplies, which keeps fonts and device contexts out of here.
 */
#include "app/grid/slot_grid_layout.h"

#include <algorithm>

namespace qv {

SlotGridLayout::SlotGridLayout(int cellSizeSetting, int clientWidth) {
    // Each extendedTop_ is ClassicTop, two classic rows and 30 pixels more, which hold the second
    // heading: for medium cells 30 + 2 * 34 + 30 = 128. A changed cell height needs a matching
    // top.
    switch (cellSizeSetting) {
    case 0:
        cellHeight_ = 24;
        extendedTop_ = 112;
        break;
    case 2:
        cellHeight_ = 44;
        extendedTop_ = 152;
        break;
    default:
        cellHeight_ = 32;
        extendedTop_ = 128;
        break;
    }
    // A window not yet sized reports a tiny client area; a negative width would be drawn inside out.
    cellWidth_ = std::max(0, (clientWidth - 46) / Columns);
}

GridRect SlotGridLayout::cellRect(int slot) const {
    // An empty rectangle contains no point, so such a slot can't be hit.
    if (slot < 0 || slot >= ShownSlots) return {};
    const bool classic = slot < ClassicSlots;
    // Both blocks count from their own first cell: slot 40 has index 14, the first column of the
    // second extended row.
    const int index = classic ? slot : slot - ClassicSlots;
    const int top = classic ? ClassicTop : extendedTop_;
    return {Margin + (index % Columns) * columnPitch(), top + (index / Columns) * rowPitch(), cellWidth_, cellHeight_};
}

GridPoint SlotGridLayout::resultPosition(int index) const {
    return {Margin + (index % Columns) * columnPitch(), ClassicTop + (index / Columns) * rowPitch()};
}

int SlotGridLayout::slotAt(int x, int y) const {
    // Goes through the same rectangles that are painted, so a point in the gap between two cells
    // hits nothing.
    for (int slot = 0; slot < ShownSlots; ++slot) {
        if (cellRect(slot).contains(x, y)) return slot;
    }
    return -1;
}

Rgb cellFillColour(const CellLook& look) {
    // The drop target wins over all other looks and returns before the hover lightening.
    if (look.dropTarget) return look.dark ? Rgb{0, 180, 180} : Rgb{64, 224, 208};
    Rgb fill;
    if (look.notScanned) {
        fill = look.dark ? Rgb{70, 70, 70} : Rgb{215, 215, 215};
    } else if (look.searchResult) {
        fill = look.dark ? Rgb{112, 101, 47} : Rgb{255, 229, 153};
    } else if (look.state == 1) {
        fill = look.dark ? Rgb{58, 89, 115} : Rgb{111, 168, 220};
    } else if (look.state == 2) {
        fill = look.dark ? Rgb{128, 94, 56} : Rgb{246, 178, 107};
    } else {
        fill = look.dark ? Rgb{60, 94, 75} : Rgb{147, 196, 125};
    }
    if (look.hovered) {
        const int lift = look.dark ? 20 : 30;
        // Capped per channel: 246 + 30 would leave the valid range.
        fill = {std::min(255, fill.red + lift), std::min(255, fill.green + lift), std::min(255, fill.blue + lift)};
    }
    return fill;
}

float layoutAnimationProgress(float elapsedMs) {
    // The clamp also holds a negative time at 0. At 75 ms e is 0.25 and the result about 0.156.
    const float e = std::clamp(elapsedMs / LayoutAnimationMs, 0.0f, 1.0f);
    return e * e * (3.0f - 2.0f * e);
}

namespace {

// These are all ASCII bytes, which never occur inside a multi-byte UTF-8 character, so splitting
// on them can't break one.
bool isBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isBreak(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before it is used
            // again.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Byte lengths of the prefixes that end on a UTF-8 character boundary, one per character.
std::vector<std::size_t> characterEnds(const std::string& s) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= s.size(); ++i) {
        if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ends.push_back(i);
    }
    return ends;
}

// The longest prefix (at least one character, never half of a multi-byte sequence) that fits
// with "..." after it. A binary search over the characters: a prefix is never wider than the
// text it starts, and measuring every shorter prefix in turn made long names quadratic.
std::string shortened(std::string line, int maxWidth, const std::function<int(const std::string&)>& width) {
    if (width(line) <= maxWidth) return line;
    const std::vector<std::size_t> ends = characterEnds(line);
    std::size_t lo = 0, hi = ends.size() - 1;  // indexes into ends; lo is taken even when it does not fit
    while (lo < hi) {
        // Rounds up: with hi one above lo, rounding down would give lo again and the loop would
        // not end.
        const std::size_t mid = lo + (hi - lo + 1) / 2;
        if (width(line.substr(0, ends[mid]) + "...") <= maxWidth) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    line.resize(ends[lo]);
    return line + "...";
}

}  // namespace

FittedLabel fitCellLabel(const std::string& label, bool isName, int maxWidth, int maxLines,
                         const std::function<int(const std::string&)>& width) {
    if (width(label) <= maxWidth) return {{label}, false};
    if (maxLines <= 1 || !isName) return {{shortened(label, maxWidth, width)}, false};

    const std::vector<std::string> words = splitWords(label);
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string candidate = current.empty() ? words[i] : current + " " + words[i];
        if (width(candidate) > maxWidth) {
            if (!current.empty()) lines.push_back(current);
            current = words[i];
            // The last allowed line takes all remaining words and is cut below. With two lines, if
            // "Alpha Beta" is too wide, the lines become "Alpha" and "Beta Gamma".
            if (static_cast<int>(lines.size()) >= maxLines - 1) {
                for (std::size_t rest = i + 1; rest < words.size(); ++rest) current += " " + words[rest];
                break;
            }
        } else {
            current = std::move(candidate);
        }
    }
    if (!current.empty()) lines.push_back(current);
    // Lines that fit come back unchanged; this also cuts a single word wider than the cell.
    for (std::string& line : lines) line = shortened(std::move(line), maxWidth, width);
    return {std::move(lines), true};
}

}  // namespace qv
