#include "app/grid/slot_grid_layout.h"

#include <algorithm>

namespace qv {

SlotGridLayout::SlotGridLayout(int cellSizeSetting, int clientWidth) {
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
    if (slot < 0 || slot >= ShownSlots) return {};
    const bool classic = slot < ClassicSlots;
    const int index = classic ? slot : slot - ClassicSlots;
    const int top = classic ? ClassicTop : extendedTop_;
    return {Margin + (index % Columns) * columnPitch(), top + (index / Columns) * rowPitch(), cellWidth_, cellHeight_};
}

GridPoint SlotGridLayout::resultPosition(int index) const {
    return {Margin + (index % Columns) * columnPitch(), ClassicTop + (index / Columns) * rowPitch()};
}

int SlotGridLayout::slotAt(int x, int y) const {
    for (int slot = 0; slot < ShownSlots; ++slot) {
        if (cellRect(slot).contains(x, y)) return slot;
    }
    return -1;
}

Rgb cellFillColour(const CellLook& look) {
    if (look.dropTarget) return look.dark ? Rgb{0, 180, 180} : Rgb{64, 224, 208};
    Rgb fill;
    if (look.searchResult) {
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
        fill = {std::min(255, fill.red + lift), std::min(255, fill.green + lift), std::min(255, fill.blue + lift)};
    }
    return fill;
}

float layoutAnimationProgress(float elapsedMs) {
    const float e = std::clamp(elapsedMs / LayoutAnimationMs, 0.0f, 1.0f);
    return e * e * (3.0f - 2.0f * e);
}

namespace {

bool isBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (isBreak(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Drops the last UTF-8 character, so a cut never leaves half of a multi-byte sequence.
void dropLastCharacter(std::string& s) {
    while (!s.empty()) {
        const auto byte = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
}

std::size_t characterCount(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string shortened(std::string line, int maxWidth, const std::function<int(const std::string&)>& width) {
    if (width(line) <= maxWidth) return line;
    while (characterCount(line) > 1 && width(line + "...") > maxWidth) dropLastCharacter(line);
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
            if (static_cast<int>(lines.size()) >= maxLines - 1) {
                for (std::size_t rest = i + 1; rest < words.size(); ++rest) current += " " + words[rest];
                break;
            }
        } else {
            current = std::move(candidate);
        }
    }
    if (!current.empty()) lines.push_back(current);
    for (std::string& line : lines) line = shortened(std::move(line), maxWidth, width);
    return {std::move(lines), true};
}

}  // namespace qv
