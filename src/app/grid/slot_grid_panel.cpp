/*
 * Draws the slot grid of one genus and keeps the state its event handlers share: filter, matches,
 * selection, hover and animation. With an empty m_filter the cells sit at fixed places. Otherwise
 * m_cells holds the matches in slot order, and painting, RefreshCell and hit testing read their
 * current positions from it. SetSearchFilter and GridChanged lead to LayOutMatches, which sets the
 * targets, and OnAnimationTimer moves the cells there. Positions are kept unscrolled and converted
 * where client coordinates are needed.
 */
#include "app/grid/slot_grid_panel.h"

#include <wx/dcbuffer.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include <algorithm>

#include "app/grid/slot_grid_interaction.h"
#include "app/mainwindow/main_frame.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

// The menu entries reach this panel because the context menu is popped up on it.
wxBEGIN_EVENT_TABLE(SlotGridPanel, wxScrolledWindow)
    EVT_PAINT(SlotGridPanel::OnPaint)
    EVT_SIZE(SlotGridPanel::OnSize)
    EVT_LEFT_DOWN(SlotGridPanel::OnLeftDown)
    EVT_LEFT_DCLICK(SlotGridPanel::OnLeftDClick)
    EVT_RIGHT_DOWN(SlotGridPanel::OnRightDown)
    EVT_MOTION(SlotGridPanel::OnMotion)
    EVT_LEAVE_WINDOW(SlotGridPanel::OnLeaveWindow)
    EVT_ENTER_WINDOW(SlotGridPanel::OnEnterWindow)
    EVT_KEY_DOWN(SlotGridPanel::OnKeyDown)
    EVT_KILL_FOCUS(SlotGridPanel::OnKillFocus)
    EVT_SET_FOCUS(SlotGridPanel::OnSetFocus)
    EVT_CONTEXT_MENU(SlotGridPanel::OnContextMenu)
    EVT_SCROLLWIN(SlotGridPanel::OnScroll)
    EVT_MENU(ID_ReslotThis, SlotGridPanel::OnReslotThis)
    EVT_MENU(ID_ReslotSelected, SlotGridPanel::OnReslotSelected)
    EVT_MENU(ID_DeleteBreed, SlotGridPanel::OnDeleteBreed)
    EVT_MENU(ID_InstallFile, SlotGridPanel::OnInstallFile)
    EVT_MENU(ID_InstallFolder, SlotGridPanel::OnInstallFolder)
    EVT_TIMER(ID_GridAnimationTimer, SlotGridPanel::OnAnimationTimer)
wxEND_EVENT_TABLE()

namespace {

wxRect toWxRect(const GridRect& r) { return wxRect(r.x, r.y, r.width, r.height); }

}  // namespace

// wxWANTS_CHARS lets the arrow keys arrive in OnKeyDown instead of being used for moving between
// controls.
SlotGridPanel::SlotGridPanel(wxWindow* parent, MainFrame* frame, Genus genus)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(100, 100), wxVSCROLL | wxWANTS_CHARS),
      m_frame(frame),
      m_genus(genus),
      m_animTimer(this, ID_GridAnimationTimer) {
    // Created at a real size: GTK lays out the scrollbar once before the page sizer sizes the panel,
    // and a default-sized panel is smaller than the scrollbar's own minimum.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(IsDarkTheme() ? wxColour(30, 30, 30) : *wxWHITE);
    // No horizontal scrolling, and vertical steps of 10 pixels; ScrollCellIntoView reads this unit
    // back to work out its target.
    SetScrollRate(0, 10);
    UpdateVirtualSize();
    // The window takes ownership of the drop target and deletes it.
    SetDropTarget(new SlotGridDropTarget(this));
}

// The timer sends its events to this panel, so no tick may come once destruction has begun.
SlotGridPanel::~SlotGridPanel() { m_animTimer.Stop(); }

bool SlotGridPanel::IsDarkTheme() { return wxSystemSettings::GetAppearance().IsUsingDarkBackground(); }

wxColour SlotGridPanel::TextColourForTheme() { return IsDarkTheme() ? *wxWHITE : *wxBLACK; }

// Built anew on each call, so a changed cell size setting or window width counts at once. It costs
// only a little arithmetic.
SlotGridLayout SlotGridPanel::CurrentLayout() const {
    return SlotGridLayout(AppSettings::instance().gridCellSize, GetClientSize().GetWidth());
}

// The height is that of the normal layout for search results too: these start at ClassicTop and,
// even with 255 matches, fill 19 rows, which is less. For medium cells that is 676 against 716
// pixels.
void SlotGridPanel::UpdateVirtualSize() {
    const SlotGridLayout layout = CurrentLayout();
    SetVirtualSize(GetClientSize().GetWidth(), layout.virtualHeight());
}

wxRect SlotGridPanel::CellRect(int slot) const { return toWxRect(CurrentLayout().cellRect(slot)); }

// Repaints the cell where it is drawn now, which during a search is its current, possibly moving,
// position.
void SlotGridPanel::RefreshCell(int slot) {
    wxRect rect;
    if (m_filter.empty()) {
        rect = CellRect(slot);
    } else {
        const auto cell = std::find_if(m_cells.begin(), m_cells.end(), [slot](const AnimatedCell& c) { return c.slot == slot; });
        // A slot that is not among the matches isn't on screen, so there is nothing to repaint.
        if (cell == m_cells.end()) return;
        const SlotGridLayout layout = CurrentLayout();
        rect = wxRect(static_cast<int>(cell->currentX), static_cast<int>(cell->currentY), layout.cellWidth(),
                      layout.cellHeight());
    }
    // RefreshRect takes client coordinates, while the cell positions are unscrolled.
    rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
    // The 2 extra pixels on each side match the margin OnPaint adds. No background erase is asked
    // for, since PaintGrid clears its own background.
    RefreshRect(wxRect(rect.x - 2, rect.y - 2, rect.width + 4, rect.height + 4), false);
}

void SlotGridPanel::SetSearchFilter(const wxString& text) {
    // Folded the same way as the names in LayOutMatches, or the two would not compare. Typing that
    // leaves the folded text unchanged returns below without restarting the animation.
    const std::string filter = foldForSearch(toUtf8(text));
    if (filter == m_filter) return;
    m_filter = filter;
    if (m_filter.empty()) {
        m_animTimer.Stop();
        m_animating = false;
        // Dropping the old matches makes the next search start its animation from the normal
        // cells.
        m_cells.clear();
        Refresh();
        return;
    }
    LayOutMatches();
}

// To be called once the grid's data has changed: matches may have come or gone, and the hovered
// cell may hold another breed. Without a filter it asks for no repaint itself.
void SlotGridPanel::GridChanged() {
    if (!m_filter.empty()) LayOutMatches();
    UpdateTooltip();
}

// A slot of -1 clears the selection and the anchor. The context slot is reset as well, so the
// reslot and delete handlers do nothing until a new slot has been picked.
void SlotGridPanel::SelectOnly(int slot) {
    m_selection.clear();
    if (slot >= 0) m_selection.insert(slot);
    m_anchorSlot = slot;
    m_contextSlot = -1;
    Refresh(false);
}

// Rebuilds the match list from the grid and decides whether the cells have to move. Empty slots
// and breeds without a name never match.
void SlotGridPanel::LayOutMatches() {
    const SlotGridLayout layout = CurrentLayout();
    std::vector<AnimatedCell> cells;
    for (int slot = 0; slot < SlotGridLayout::ShownSlots; ++slot) {
        const auto& entry = m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(slot));
        if (!entry) continue;
        const std::string name = foldForSearch(displayNameOf(*entry));
        if (name.empty() || name.find(m_filter) == std::string::npos) continue;
        AnimatedCell cell;
        cell.slot = slot;
        const auto old = std::find_if(m_cells.begin(), m_cells.end(), [slot](const AnimatedCell& c) { return c.slot == slot; });
        // A slot that matched before goes on from where it is drawn, even in mid-animation, so it
        // doesn't jump; a new match sets out from its normal cell.
        if (old != m_cells.end()) {
            cell.startX = old->currentX;
            cell.startY = old->currentY;
        } else {
            const GridRect r = layout.cellRect(slot);
            cell.startX = static_cast<float>(r.x);
            cell.startY = static_cast<float>(r.y);
        }
        cell.currentX = cell.startX;
        cell.currentY = cell.startY;
        // The size before the push is this match's index, so the third match goes to position 2.
        const GridPoint target = layout.resultPosition(static_cast<int>(cells.size()));
        cell.targetX = static_cast<float>(target.x);
        cell.targetY = static_cast<float>(target.y);
        cells.push_back(cell);
    }
    // A grid change that moves no match (a rename of a linked breed) repaints once, without an animation.
    const bool sameMatches = std::equal(cells.begin(), cells.end(), m_cells.begin(), m_cells.end(),
                                        [](const AnimatedCell& a, const AnimatedCell& b) { return a.slot == b.slot; });
    // Exact comparison works here because a finished animation copies the targets into the current
    // positions.
    const bool anyMoves = std::any_of(cells.begin(), cells.end(), [](const AnimatedCell& c) {
        return c.startX != c.targetX || c.startY != c.targetY;
    });
    // Only now may the old list go: the start positions and sameMatches were taken from it.
    m_cells = std::move(cells);
    if (sameMatches && !anyMoves) {
        m_animTimer.Stop();
        m_animating = false;
        Refresh();
        return;
    }
    // The clock starts again from the positions just stored; a timer already running is kept and
    // serves the new animation.
    m_animStart = std::chrono::steady_clock::now();
    m_animating = true;
    if (!m_animTimer.IsRunning()) m_animTimer.Start(16, wxTIMER_CONTINUOUS);
    Refresh();
}

void SlotGridPanel::OnAnimationTimer(wxTimerEvent&) {
    // Also ends the animation started for a search without matches, at its first tick.
    if (!m_animating || m_cells.empty()) {
        m_animTimer.Stop();
        m_animating = false;
        return;
    }
    // Progress follows the clock and not the number of ticks, so late ticks make the movement
    // coarser but not longer.
    const float elapsed =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - m_animStart).count();
    if (elapsed >= LayoutAnimationMs) {
        // Set to the targets themselves, without interpolation, so that no rounding error is left
        // for LayOutMatches to take for a move.
        for (AnimatedCell& c : m_cells) {
            c.currentX = c.targetX;
            c.currentY = c.targetY;
        }
        m_animTimer.Stop();
        m_animating = false;
    } else {
        const float k = layoutAnimationProgress(elapsed);
        for (AnimatedCell& c : m_cells) {
            // Interpolated from the fixed start, not from the last position: from 10 to 110 with k
            // at 0.5 gives 60.
            c.currentX = c.startX + (c.targetX - c.startX) * k;
            c.currentY = c.startY + (c.targetY - c.startY) * k;
        }
    }
    Refresh();
}

void SlotGridPanel::OnSize(wxSizeEvent& event) {
    UpdateVirtualSize();
    if (!m_filter.empty() && !m_cells.empty()) {
        const SlotGridLayout layout = CurrentLayout();
        for (std::size_t j = 0; j < m_cells.size(); ++j) {
            // The place in m_cells is the result index, as LayOutMatches appended the cells in
            // that order.
            const GridPoint target = layout.resultPosition(static_cast<int>(j));
            m_cells[j].targetX = static_cast<float>(target.x);
            m_cells[j].targetY = static_cast<float>(target.y);
            // Resting cells jump to their new places. Moving ones only get a new target, and the
            // next tick steers them there.
            if (!m_animating) {
                m_cells[j].currentX = m_cells[j].targetX;
                m_cells[j].currentY = m_cells[j].targetY;
            }
        }
    }
    Refresh(true);
    // Lets the scrolled window's own size handling run too.
    event.Skip();
}

void SlotGridPanel::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    // Shifts the origin by the scroll position, so PaintGrid can draw in unscrolled coordinates.
    DoPrepareDC(dc);
    // Only cells inside the invalidated area are drawn; hover and selection repaint one cell.
    wxRect visible = GetUpdateRegion().GetBox();
    // The update region comes in client coordinates and has to be brought to those of the cells
    // before they are compared.
    visible.SetPosition(CalcUnscrolledPosition(visible.GetPosition()));
    visible.Inflate(2);
    PaintGrid(dc, visible);
}

// visible is in unscrolled coordinates and only selects which cells are drawn; the headings are
// drawn each time.
void SlotGridPanel::PaintGrid(wxDC& dc, const wxRect& visible) {
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetTextForeground(TextColourForTheme());

    wxFont heading = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    heading.SetNumericWeight(700);
    dc.SetFont(heading);
    const SlotGridLayout layout = CurrentLayout();
    if (m_filter.empty()) {
        dc.DrawText("Classic Slots (A-Z)", SlotGridLayout::Margin, SlotGridLayout::HeadingY);
        dc.DrawText("Community Edition Extended Slots (1A-FE)", SlotGridLayout::Margin, layout.extendedHeadingY());
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        for (int slot = 0; slot < SlotGridLayout::ShownSlots; ++slot) {
            const wxRect rect = toWxRect(layout.cellRect(slot));
            if (!rect.Intersects(visible)) continue;
            DrawCell(dc, slot, rect, slot == m_hoverSlot, m_selection.count(slot) > 0, false);
        }
    } else {
        const std::size_t n = m_cells.size();
        dc.DrawText(wxString::Format("Search Results (%zu match%s):", n, n == 1 ? "" : "es"), SlotGridLayout::Margin,
                    SlotGridLayout::HeadingY);
        dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        for (const AnimatedCell& c : m_cells) {
            // Truncated to whole pixels just as in HitTest and RefreshCell, so the drawn, hit and
            // repainted rectangles are the same.
            const wxRect rect(static_cast<int>(c.currentX), static_cast<int>(c.currentY), layout.cellWidth(),
                              layout.cellHeight());
            if (!rect.Intersects(visible)) continue;
            DrawCell(dc, c.slot, rect, c.slot == m_hoverSlot, m_selection.count(c.slot) > 0, true);
        }
    }
}

void SlotGridPanel::DrawCell(wxDC& dc, int slot, const wxRect& rect, bool hovered, bool selected, bool search) {
    const auto& entry = m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(slot));
    CellLook look;
    look.state = entry ? static_cast<int>(entry->state) : 0;
    look.dark = IsDarkTheme();
    look.hovered = hovered;
    look.dropTarget = slot == m_dropSlot;
    look.searchResult = search;
    look.notScanned = !m_frame->GridScanned();
    const wxColour fill = toWxColour(cellFillColour(look));
    const wxColour text = TextColourForTheme();

    dc.SetBrush(wxBrush(fill));
    wxRect outline = rect;
    // Selection and drop target share the wide outline and differ by fill. The outline is moved
    // inwards so that the wider pen doesn't spill over the neighbours.
    if (look.dropTarget || selected) {
        dc.SetPen(wxPen(text, 3));
        outline.Deflate(1);
    } else if (hovered) {
        dc.SetPen(wxPen(text, 2));
        outline.Deflate(1);
    } else {
        dc.SetPen(wxPen(fill.ChangeLightness(80), 1));
    }
    dc.DrawRoundedRectangle(outline, 3.0);
    // The keyboard focus: a dotted ring inside the cell, apart from the solid selection and hover outlines.
    if (slot == FocusSlot() && HasFocus()) {
        wxPen focus(text, 1, wxPENSTYLE_DOT);
        dc.SetPen(focus);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // Works on a copy, because Deflate changes the rectangle it is called on.
        dc.DrawRectangle(wxRect(rect).Deflate(5));
    }

    // Empty slots and breeds without a name fall back to the code, so a cell is never left blank
    // in name mode.
    const bool nameMode = AppSettings::instance().showNameInGrid && entry && !displayNameOf(*entry).empty();
    // Through the conversion pair, so bytes that are not UTF-8 are drawn as U+FFFD.
    const std::string label = nameMode ? toUtf8(toWx(displayNameOf(*entry))) : cellCodeText(slot);
    LabelFont& labelFont = LabelFontFor(nameMode, dc);
    // TextWidth measures with the font the DC holds, so it must be selected before the label is
    // fitted; a width taken with another font would stay in the cache.
    dc.SetFont(labelFont.font);
    dc.SetTextForeground(text);

    const auto width = [&](const std::string& s) { return TextWidth(labelFont, dc, s); };
    // Straight to the graphics context where there is one: the DC's own DrawText measures every
    // text again, which doubles the cost of a repaint.
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    if (gc) gc->SetFont(labelFont.font, text);
    const auto draw = [&](const std::string& s, int x, int y) {
        if (gc) {
            gc->DrawText(toWx(s), x, y);
        } else {
            dc.DrawText(toWx(s), x, y);
        }
    };
    const int lineHeight = labelFont.lineHeight;
    // Whole lines that fit with 2 pixels free above and below: a 32 pixel cell and a line height
    // of 13 give 28 / 13 = 2.
    const int maxLines = lineHeight > 0 ? (rect.height - 4) / lineHeight : 1;
    const FittedLabel fitted = fitCellLabel(label, nameMode, rect.width - 4, maxLines, width);
    if (fitted.wrapped) {
        // Centres the lines as one block: two lines of 15 in a 44 pixel cell start 7 pixels down.
        const int y0 = rect.y + (rect.height - lineHeight * static_cast<int>(fitted.lines.size())) / 2;
        for (std::size_t k = 0; k < fitted.lines.size(); ++k) {
            const int w = width(fitted.lines[k]);
            draw(fitted.lines[k], rect.x + (rect.width - w) / 2, y0 + static_cast<int>(k) * lineHeight);
        }
    } else if (!fitted.lines.empty()) {
        const int w = width(fitted.lines.front());
        draw(fitted.lines.front(), rect.x + (rect.width - w) / 2, rect.y + (rect.height - lineHeight) / 2);
    }
}

// Creates each font on first use and keeps it with its line height and widths. The reference
// returned is to a member, so widths added through it last between paints.
SlotGridPanel::LabelFont& SlotGridPanel::LabelFontFor(bool names, wxDC& dc) {
    LabelFont& label = names ? m_nameFont : m_codeFont;
    if (!label.font.IsOk()) {
        wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        // The floors keep small system fonts readable: 10 points give 8 for names and 9 for codes,
        // while 8 points give 7 and 8.
        font.SetPointSize(names ? std::max(font.GetPointSize() - 2, 7) : std::max(font.GetPointSize() - 1, 8));
        font.SetNumericWeight(400);
        label.font = font;
        dc.SetFont(font);
        // "Ay" has a tall letter and one with a descender, so its height serves for any label.
        label.lineHeight = dc.GetTextExtent("Ay").GetHeight();
    }
    return label;
}

// The cache is keyed by text alone, which works because each LabelFont has its own map. Fitting
// asks for many prefixes of the same names on each repaint, and these are then found here.
int SlotGridPanel::TextWidth(LabelFont& font, wxDC& dc, const std::string& text) {
    const auto known = font.widths.find(text);
    if (known != font.widths.end()) return known->second;
    if (font.widths.size() > 50000) font.widths.clear();  // names of many scans; measuring again is cheap
    const int width = dc.GetTextExtent(toWx(text)).GetWidth();
    font.widths.emplace(text, width);
    return width;
}

}  // namespace qv
