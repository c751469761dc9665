// The grid panel's interaction: hit testing, selection, hover, arrow keys, double-click, the
// context menu and drops. Every change of breeds is handed to a command of the main window.
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/grid/slot_grid_interaction.h"
#include "app/grid/slot_grid_panel.h"
#include "app/mainwindow/details_panel.h"
#include "app/mainwindow/details_texts.h"
#include "app/mainwindow/main_frame.h"
#include "services/settings.h"
#include "services/text_paths.h"

namespace qv {

namespace {

int stateOf(const SlotGrid::Cell& entry) { return entry ? static_cast<int>(entry->state) : 0; }

bool isShownSlot(int slot) { return slot >= 0 && slot <= 254; }

// Counts the modal dialogs on screen, message boxes and choosers included: their input grab
// does not reach a drop from another program.
class OpenModalDialogs : public wxModalDialogHook {
public:
    int count = 0;

protected:
    int Enter(wxDialog*) override {
        ++count;
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {
        if (count > 0) --count;
        // The grid saw nothing of the pointer while the dialog was open.
        if (count == 0 && wxTheApp) wxTheApp->CallAfter([] { followPointerInGrids(); });
    }

    static void followPointerInGrids() {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* frame = dynamic_cast<MainFrame*>(top);
            if (!frame || frame->IsBeingDeleted()) continue;
            for (SlotGridPanel* panel : frame->m_gridPanels)
                if (panel) panel->FollowPointer();
        }
    }
};

OpenModalDialogs& openModalDialogs() {
    static OpenModalDialogs* hook = [] {
        auto* h = new OpenModalDialogs;  // lives as long as the process, as the hook list does
        h->Register();
        return h;
    }();
    return *hook;
}

// Registered before any window exists, so it sees every modal dialog of the program.
const bool modalDialogsCounted = (openModalDialogs(), true);

}  // namespace

int SlotGridPanel::HitTest(int x, int y) const {
    const wxPoint p = CalcUnscrolledPosition(wxPoint(x, y));
    if (!m_filter.empty()) {
        const SlotGridLayout layout = CurrentLayout();
        for (const AnimatedCell& c : m_cells) {
            const GridRect r{static_cast<int>(c.currentX), static_cast<int>(c.currentY), layout.cellWidth(),
                             layout.cellHeight()};
            if (r.contains(p.x, p.y)) return c.slot;
        }
        return -1;
    }
    return CurrentLayout().slotAt(p.x, p.y);
}

// The tooltip always describes the hovered cell, so it can never outlive the cell it named.
void SlotGridPanel::SetHover(int slot) {
    const int old = m_hoverSlot;
    m_hoverSlot = slot;
    if (isShownSlot(old)) RefreshCell(old);
    if (isShownSlot(slot)) RefreshCell(slot);
    UpdateTooltip();
}

void SlotGridPanel::ClearHover() {
    if (m_hoverSlot < 0) return;
    const int old = m_hoverSlot;
    m_hoverSlot = -1;
    RefreshCell(old);
    UpdateTooltip();
}

void SlotGridPanel::FollowPointer() {
    const wxPoint p = ScreenToClient(wxGetMousePosition());
    const wxSize size = GetClientSize();
    const bool inside = IsShownOnScreen() && openModalDialogs().count == 0 && p.x >= 0 && p.y >= 0 &&
                        p.x < size.GetWidth() && p.y < size.GetHeight();
    const int slot = inside ? HitTest(p.x, p.y) : -1;
    if (slot != m_hoverSlot) SetHover(slot);
}

void SlotGridPanel::OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    const int slot = HitTest(event.GetX(), event.GetY());
    if (slot < 0) {
        event.Skip();
        return;
    }
    const GridSelection before{m_selection, m_anchorSlot};
    const GridSelection after = clickSelection(before, slot, event.ControlDown(), event.ShiftDown());
    const int oldFocus = FocusSlot();
    m_selection = after.slots;
    m_anchorSlot = after.anchor;
    if (FocusSlot() != oldFocus) {
        RefreshCell(oldFocus);  // the focus ring moves with the anchor
        RefreshCell(FocusSlot());
    }
    for (int s : before.slots) {
        if (!after.slots.count(s)) RefreshCell(s);
    }
    for (int s : after.slots) {
        if (!before.slots.count(s)) RefreshCell(s);
    }
    if (m_frame->m_detailsPanel) {
        const int shown = m_anchorSlot >= 0 ? m_anchorSlot : slot;
        m_frame->m_detailsPanel->ShowSlot(m_genus, static_cast<unsigned char>(shown), &m_selection);
    }
    event.Skip();
}

void SlotGridPanel::OnMotion(wxMouseEvent& event) {
    const int slot = HitTest(event.GetX(), event.GetY());
    if (slot == m_hoverSlot) {
        event.Skip();
        return;
    }
    SetHover(slot);
    event.Skip();
}

void SlotGridPanel::UpdateTooltip() {
    std::string tip;
    if (m_hoverSlot >= 0 && m_frame->GridScanned()) {
        const SlotGrid::Cell& entry = m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(m_hoverSlot));
        tip = cellTooltip(m_hoverSlot, entry.has_value(), stateOf(entry), entry ? displayNameOf(*entry) : std::string(),
                          AppSettings::instance().showNameInGrid);
    }
    if (tip.empty()) {
        UnsetToolTip();
    } else {
        SetToolTip(toWx(tip));
    }
}

void SlotGridPanel::OnEnterWindow(wxMouseEvent& event) {
    // Also over a gap: a hover left from before a dialog must not stay on a cell the pointer is not on.
    const int slot = HitTest(event.GetX(), event.GetY());
    if (slot != m_hoverSlot) SetHover(slot);
    event.Skip();
}

void SlotGridPanel::OnLeaveWindow(wxMouseEvent& event) {
    ClearHover();
    event.Skip();
}

void SlotGridPanel::OnKillFocus(wxFocusEvent& event) {
    ClearHover();
    RefreshCell(FocusSlot());
    event.Skip();
}

void SlotGridPanel::OnSetFocus(wxFocusEvent& event) {
    RefreshCell(FocusSlot());
    event.Skip();
}

void SlotGridPanel::OnScroll(wxScrollWinEvent& event) {
    ClearHover();
    event.Skip();
    // Once the view has moved, the cell now under a still pointer is the hovered one.
    CallAfter([this] { FollowPointer(); });
}

void SlotGridPanel::OnKeyDown(wxKeyEvent& event) {
    const int code = event.GetKeyCode();
    if (code == WXK_MENU || code == WXK_WINDOWS_MENU || (code == WXK_F10 && event.GetModifiers() == wxMOD_SHIFT)) {
        ShowKeyboardContextMenu();
        return;
    }
    ArrowKey key;
    switch (code) {
    case WXK_LEFT: key = ArrowKey::Left; break;
    case WXK_UP: key = ArrowKey::Up; break;
    case WXK_RIGHT: key = ArrowKey::Right; break;
    case WXK_DOWN: key = ArrowKey::Down; break;
    default: event.Skip(); return;
    }
    const int cur = m_anchorSlot;
    const int n = arrowKeyTarget(cur, key);
    if (n == cur) return;
    ClearHover();
    for (int s : m_selection) RefreshCell(s);
    RefreshCell(FocusSlot());  // the old place of the focus ring
    m_selection = {n};
    m_anchorSlot = n;
    RefreshCell(n);

    ScrollCellIntoView(n);
    if (m_frame->m_detailsPanel) m_frame->m_detailsPanel->ShowSlot(m_genus, static_cast<unsigned char>(n), &m_selection);
}

void SlotGridPanel::ScrollCellIntoView(int slot) {
    const wxRect cell = CellRect(slot);
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    int viewX = 0, viewY = 0;
    GetViewStart(&viewX, &viewY);
    const int unit = scrollUnitToShow(cell.y, cell.height, viewY, unitY, GetClientSize().GetHeight());
    if (unit >= 0) {
        Scroll(-1, unit);
        Refresh();
    }
}

void SlotGridPanel::OnLeftDClick(wxMouseEvent& event) {
    const int slot = HitTest(event.GetX(), event.GetY());
    if (slot < 0) return;
    m_contextSlot = slot;
    if (!m_frame->GridScanned()) return;
    const SlotGrid::Cell& entry = m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(slot));
    wxCommandEvent unused;
    switch (doubleClickAction(entry.has_value(), stateOf(entry))) {
    case DoubleClickAction::Reslot: OnReslotThis(unused); break;
    case DoubleClickAction::InstallFile: OnInstallFile(unused); break;
    case DoubleClickAction::None: break;
    }
}

std::unique_ptr<wxMenu> SlotGridPanel::PrepareContextMenu(int slot) {
    m_contextSlot = slot;
    const int state = stateOf(m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(slot)));
    std::size_t count = 0;
    for (int s : m_selection) {
        if (isShownSlot(s) && stateOf(m_frame->m_slotGrid.at(m_genus, static_cast<unsigned char>(s))) == 2) ++count;
    }
    auto menu = std::make_unique<wxMenu>();
    if (!m_frame->GridScanned()) {
        // Nothing is known of the slot, so nothing is offered for it.
        menu->Append(wxID_ANY, "Not Scanned (Press Refresh)")->Enable(false);
        return menu;
    }
    for (const GridMenuItem& item : contextMenuItems(state, m_selection.count(slot) > 0, count)) {
        if (item.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        wxMenuItem* added = menu->Append(item.id < 0 ? wxID_ANY : item.id, toWx(item.label), wxEmptyString);
        if (!item.enabled) added->Enable(false);
    }
    return menu;
}

void SlotGridPanel::OnRightDown(wxMouseEvent& event) {
    const int slot = HitTest(event.GetX(), event.GetY());
    if (slot < 0) return;
    std::unique_ptr<wxMenu> menu = PrepareContextMenu(slot);
    PopupMenu(menu.get(), event.GetPosition());
}

void SlotGridPanel::ShowKeyboardContextMenu() {
    const int slot = FocusSlot();
    wxRect cell;
    if (m_filter.empty()) {
        ScrollCellIntoView(slot);
        cell = CellRect(slot);
    } else {
        const auto shown =
            std::find_if(m_cells.begin(), m_cells.end(), [slot](const AnimatedCell& c) { return c.slot == slot; });
        if (shown == m_cells.end()) return;  // the focused slot is not among the results
        const SlotGridLayout layout = CurrentLayout();
        cell = wxRect(static_cast<int>(shown->currentX), static_cast<int>(shown->currentY), layout.cellWidth(),
                      layout.cellHeight());
    }
    std::unique_ptr<wxMenu> menu = PrepareContextMenu(slot);
    PopupMenu(menu.get(), CalcScrolledPosition(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2)));
}

void SlotGridPanel::OnContextMenu(wxContextMenuEvent& event) {
    // Only the keyboard's request arrives here; a right click has opened its menu already.
    if (event.GetPosition() == wxDefaultPosition) ShowKeyboardContextMenu();
}

void SlotGridPanel::OnReslotThis(wxCommandEvent&) {
    if (m_contextSlot >= 0) m_frame->DoReslot(m_genus, static_cast<unsigned char>(m_contextSlot));
}

void SlotGridPanel::OnReslotSelected(wxCommandEvent&) {
    m_frame->DoBatchReslot(m_genus, thirdPartySlots(m_frame->m_slotGrid, m_genus, m_selection));
}

void SlotGridPanel::OnDeleteBreed(wxCommandEvent&) {
    if (m_contextSlot >= 0) m_frame->DoDelete(m_genus, static_cast<unsigned char>(m_contextSlot));
}

void SlotGridPanel::OnInstallFile(wxCommandEvent&) { m_frame->InstallFromFile(m_genus, m_contextSlot); }

void SlotGridPanel::OnInstallFolder(wxCommandEvent&) { m_frame->InstallFromFolder(m_genus, m_contextSlot); }

void SlotGridPanel::SetDropSlot(int slot) {
    if (slot == m_dropSlot) return;
    const int old = m_dropSlot;
    m_dropSlot = slot;
    if (isShownSlot(old)) RefreshCell(old);
    if (isShownSlot(slot)) RefreshCell(slot);
}

bool SlotGridPanel::DropsBlocked() const {
    // An application-modal progress window disables the main window instead.
    return openModalDialogs().count > 0 || !m_frame->IsEnabled();
}

bool SlotGridPanel::HandleDrop(const wxArrayString& names) {
    const int slot = m_dropSlot;
    if (slot >= 0) {
        m_dropSlot = -1;
        RefreshCell(slot);
    }
    if (names.empty() || DropsBlocked()) return false;
    const fs::Path path = toPath(names[0]);
    std::vector<std::string> paths{path.native()};
    // The modal install dialog and the refusal box wait until the drop has returned: shown from
    // inside it, they would hold the drag source's pointer grab for as long as they are open.
    switch (dropAction(paths, wxDirExists(names[0]))) {
    case DropAction::Install: {
        const Genus genus = m_genus;
        // Checked again when it runs: an earlier drop's dialog may have opened in between.
        CallAfter([this, path, genus, slot] {
            if (!DropsBlocked()) m_frame->InstallFromPath(path, genus, slot);
            FollowPointer();  // the drag gave the grid no motion, and the pointer may have moved on since
        });
        return true;
    }
    case DropAction::Unsupported:
        CallAfter([this] {
            if (DropsBlocked()) return;
            wxMessageBox("Drop an .agent, .agents, or .zip file, or a folder.", "Unsupported File", wxOK | wxICON_WARNING);
            FollowPointer();
        });
        return false;
    case DropAction::Nothing: break;
    }
    return false;
}

wxDragResult SlotGridDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult def) {
    return OnDragOver(x, y, def);
}

wxDragResult SlotGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def) {
    if (m_panel->DropsBlocked()) {
        m_panel->SetDropSlot(-1);
        return wxDragNone;
    }
    m_panel->SetDropSlot(m_panel->HitTest(x, y));
    return def;
}

void SlotGridDropTarget::OnLeave() { m_panel->SetDropSlot(-1); }

bool SlotGridDropTarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) {
    m_panel->SetDropSlot(m_panel->HitTest(x, y));
    return m_panel->HandleDrop(names);
}

}  // namespace qv
