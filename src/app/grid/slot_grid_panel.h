// One genus' 255 breed slots as a grid of coloured cells (classic block A-Z, extended block
// 1A-FE), or, while a search text is set, its matches packed into a result layout that glides
// into place. Reads the main window's slot grid and never changes it.
#pragma once

#include <wx/colour.h>
#include <wx/dnd.h>
#include <wx/font.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/grid/slot_grid_layout.h"
#include "formats/genus.h"

class wxDC;
class wxMenu;

namespace qv {

class MainFrame;

inline constexpr int ID_GridAnimationTimer = 9999;

inline wxColour toWxColour(const Rgb& c) {
    return wxColour(static_cast<unsigned char>(c.red), static_cast<unsigned char>(c.green),
                    static_cast<unsigned char>(c.blue));
}

class SlotGridPanel : public wxScrolledWindow {
public:
    SlotGridPanel(wxWindow* parent, MainFrame* frame, Genus genus);
    ~SlotGridPanel() override;

    // Geometry of the current cell-size setting and client width.
    SlotGridLayout CurrentLayout() const;
    void UpdateVirtualSize();
    wxRect CellRect(int slot) const;
    void RefreshCell(int slot);
    void SetSearchFilter(const wxString& text);
    // After the main window's grid changed (a scan, install, reslot, delete or rename): the search
    // matches are found again and the tooltip names what the hovered slot holds now.
    void GridChanged();
    // Selects slot alone (as its anchor), or nothing for -1.
    void SelectOnly(int slot);
    // Draws headings and the cells that meet `visible` (unscrolled coordinates) onto a prepared DC.
    void PaintGrid(wxDC& dc, const wxRect& visible);
    void DrawCell(wxDC& dc, int slot, const wxRect& rect, bool hovered, bool selected, bool search);

    Genus GetGenus() const { return m_genus; }
    int AnchorSlot() const { return m_anchorSlot; }
    const std::set<int>& Selection() const { return m_selection; }
    int HoverSlot() const { return m_hoverSlot; }
    int ContextSlot() const { return m_contextSlot; }
    int DropSlot() const { return m_dropSlot; }

    // The slot whose cell holds the window point, or -1 (also between cells).
    int HitTest(int x, int y) const;
    // Makes slot the context slot and builds its menu, which PopupMenu then shows.
    std::unique_ptr<wxMenu> PrepareContextMenu(int slot);
    // The drop handler: the first name is installed (queued, so the drag source is released
    // first); true when the drop was taken.
    bool HandleDrop(const wxArrayString& names);
    // Moves the drag highlight to the slot under the point (-1: none).
    void SetDropSlot(int slot);
    // Drops are refused while a modal dialog or an application-modal progress window is open.
    bool DropsBlocked() const;
    // The cell the keyboard works on: the anchor, or A before there is one.
    int FocusSlot() const { return m_anchorSlot >= 0 ? m_anchorSlot : 0; }
    // The context menu of the focused cell, shown at that cell (the Menu key and Shift+F10).
    void ShowKeyboardContextMenu();
    // Hovers the cell under the pointer as it is now, or none when the pointer is elsewhere: for
    // times the grid was told nothing of it (a scroll, a drop, a dialog).
    void FollowPointer();

    struct AnimatedCell {
        int slot = 0;
        float startX = 0, startY = 0;
        float currentX = 0, currentY = 0;
        float targetX = 0, targetY = 0;
    };
    const std::vector<AnimatedCell>& ResultCells() const { return m_cells; }
    bool IsAnimating() const { return m_animating; }

    static bool IsDarkTheme();
    static wxColour TextColourForTheme();

private:
    // A cell label font with the widths of the texts measured in it, kept across repaints:
    // measuring text is the dearest part of painting the grid.
    struct LabelFont {
        wxFont font;
        int lineHeight = 0;
        std::unordered_map<std::string, int> widths;
    };
    LabelFont& LabelFontFor(bool names, wxDC& dc);
    int TextWidth(LabelFont& font, wxDC& dc, const std::string& text);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnAnimationTimer(wxTimerEvent& event);

    void LayOutMatches();
    void UpdateTooltip();
    void SetHover(int slot);
    void ClearHover();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void ScrollCellIntoView(int slot);
    void OnScroll(wxScrollWinEvent& event);
    void OnReslotThis(wxCommandEvent& event);
    void OnReslotSelected(wxCommandEvent& event);
    void OnDeleteBreed(wxCommandEvent& event);
    void OnInstallFile(wxCommandEvent& event);
    void OnInstallFolder(wxCommandEvent& event);

    MainFrame* m_frame;
    Genus m_genus;
    int m_hoverSlot = -1;
    std::set<int> m_selection;
    int m_anchorSlot = -1;
    int m_contextSlot = -1;
    std::string m_filter;
    int m_dropSlot = -1;
    wxTimer m_animTimer;
    std::vector<AnimatedCell> m_cells;
    std::chrono::steady_clock::time_point m_animStart{};
    bool m_animating = false;
    LabelFont m_nameFont;
    LabelFont m_codeFont;

    wxDECLARE_EVENT_TABLE();
};

// Files and folders dragged over a grid panel: highlights the cell under the pointer and hands
// the drop to the panel.
class SlotGridDropTarget : public wxFileDropTarget {
public:
    explicit SlotGridDropTarget(SlotGridPanel* panel) : m_panel(panel) {}
    ~SlotGridDropTarget() override = default;
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    void OnLeave() override;
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

private:
    SlotGridPanel* m_panel;
};

}  // namespace qv
