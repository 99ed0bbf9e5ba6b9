#include "ui/ViewListCtrl.h"

#include <wx/grid.h>

#include "ui/ControlVariants.h"
#include "ui/WxText.h"
#include "ui/model/PrjDataListModel.h"

namespace {
bool MovesTheCursor(int key) {
    switch (key) {
        case WXK_UP:
        case WXK_DOWN:
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_HOME:
        case WXK_END:
        case WXK_NUMPAD_UP:
        case WXK_NUMPAD_DOWN:
        case WXK_NUMPAD_PAGEUP:
        case WXK_NUMPAD_PAGEDOWN: return true;
        default: return false;
    }
}
} // namespace

CViewListCtrl::CViewListCtrl(wxWindow* parent, wxWindowID id) : CTListCtrl(parent, id) {
    // The grid moves its cursor on these keys and drops the selection; browsing a list by
    // keyboard selects the row the cursor lands on, so its details follow at once.
    GetGrid()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        e.Skip();
        if (MovesTheCursor(e.GetKeyCode()) && !e.ShiftDown() && !e.ControlDown())
            CallAfter([this] { SelectCursorRow(); });
    });
    GetGrid()->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) {
        if (m_onDoubleClick)
            m_onDoubleClick();
        e.Skip();
    });
}

CViewListCtrl::~CViewListCtrl() = default;

void CViewListCtrl::OnSelectionChanged() {
    CTListCtrl::OnSelectionChanged();
    if (m_onSelectionChanged && !Model().IsDeletingRows())
        m_onSelectionChanged();
}

void CViewListCtrl::SetRedraw(bool on) {
    if (on)
        m_pRedrawLock.reset();
    else if (!m_pRedrawLock)
        m_pRedrawLock = std::make_unique<wxGridUpdateLocker>(GetGrid());
}

void CViewListCtrl::OnCellClick(int row, int column, const wxPoint& gridWindowPoint) {
    CTListCtrl::OnCellClick(row, column, gridWindowPoint);
    if (Model().m_nHitColumn >= 0 && m_onLinkClick)
        m_onLinkClick();
}

bool CListPairTabs::Rebuild(int32_t mode) {
    // The notebook selects the first list put on it, which takes the focus; the lower pane
    // opens without taking it from the list the user is in.
    CKeepFocus keep;
    while (tabs->GetPageCount() > 0)
        tabs->RemoveTab(static_cast<int>(tabs->GetPageCount()) - 1);
    for (CViewListCtrl* list : lists)
        list->Hide();
    CViewListSetup setup;
    if (!GetViewListSetup(mode, setup))
        return false;
    for (int i = 0; i < 2; ++i) {
        lists[i]->Model().InitColumns(setup.columns[i]);
        lists[i]->Model().m_nTitleKind = setup.titleKind[i];
        tabText[i] = setup.tabText[i];
        // GTK neither shows nor selects the page of a hidden window.
        lists[i]->Show();
        tabs->AddPage(lists[i], ResText(setup.tabText[i]), i == 0);
    }
    return true;
}

void CListPairTabs::SetTabTexts() {
    for (int i = 0; i < 2 && i < static_cast<int>(tabs->GetPageCount()); ++i)
        tabs->SetItemText(i, FormatTabCaption(tabText[i], lists[i]->Model().GetItemCount()));
}

CListCtrlModel* CListPairTabs::GetList(int index) {
    return index == 0 || index == 1 ? &lists[index]->Model() : nullptr;
}

void CViewListCtrl::SelectCursorRow() {
    CListCtrlModel& model = Model();
    const int row = GetGrid()->GetGridCursorRow();
    if (row < 0 || row >= model.GetItemCount() || (model.GetSelectedCount() == 1 && model.IsSelected(row)))
        return;
    model.DeselectAll();
    model.SetSelected(row, true);
}
