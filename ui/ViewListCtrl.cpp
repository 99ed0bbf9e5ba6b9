#include "ui/ViewListCtrl.h"

#include <wx/grid.h>

CViewListCtrl::CViewListCtrl(wxWindow* parent, wxWindowID id) : CTListCtrl(parent, id) {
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
