#include "ui/model/CheckListModel.h"

#include <algorithm>

CCheckListModel::CCheckListModel() {
    // A check-box list has no context menu.
    m_nMenuId = 0;
}

bool CCheckListModel::InitCheckHeader() {
    if (m_bHeaderReady)
        return true;
    m_nHeaderImage = 1;
    m_bHeaderReady = true;
    if (m_pView)
        m_pView->OnColumnsChanged();
    return true;
}

bool CCheckListModel::GetCheck(int row) const {
    return row >= 0 && row < GetItemCount() && m_rows[static_cast<size_t>(row)].check == 2;
}

void CCheckListModel::SetCheck(int row, bool checked) {
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[static_cast<size_t>(row)].check = checked ? 2 : 1;
    if (m_pView)
        m_pView->OnRowsChanged();
    OnRowCheckChanged();
}

void CCheckListModel::ToggleCheck(int row) { SetCheck(row, !GetCheck(row)); }

void CCheckListModel::OnColumnClick(int column) {
    if (column != 0)
        return;
    m_nHeaderImage = m_nHeaderImage == 1 ? 2 : 1;
    for (Row& row : m_rows)
        row.check = m_nHeaderImage;
    if (m_pView) {
        m_pView->OnRowsChanged();
        m_pView->OnColumnsChanged();
    }
}

bool CCheckListModel::OnKeyDown(EListKey key, bool ctrlDown) {
    if (key != EListKey::Space)
        return CListCtrlModel::OnKeyDown(key, ctrlDown);
    for (int i = 0; i < GetItemCount(); ++i)
        if (IsSelected(i))
            ToggleCheck(i);
    return true;
}

void CCheckListModel::OnRowCheckChanged() {
    if (!m_bHeaderReady)
        return;
    // A row without a box does not count against the header.
    const bool all = std::none_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.check == 1; });
    const int image = all ? 2 : 1;
    if (image != m_nHeaderImage) {
        m_nHeaderImage = image;
        if (m_pView)
            m_pView->OnColumnsChanged();
    }
}
