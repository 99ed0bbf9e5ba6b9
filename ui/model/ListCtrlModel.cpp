#include "ui/model/ListCtrlModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

#include "lib/src/Tovan/Log.h"
#include "lib/src/Tovan/TextUtil.h"
#include "platform/Hooks.h"
#include "res/StringTable.h"

namespace {

// A range text's number x 100 as a sort key; clamped, so a huge number sorts last instead of
// wrapping into the negative keys.
int32_t RangeKey(const CString& text) {
    double value = ParseNumber(text) * 100.0;
    if (std::isnan(value))
        return 0;
    value = std::trunc(value);
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The leading decimal integer of a text, 0 without one; saturates instead of overflowing.
int LeadingInteger(const CString& text) {
    int i = 0;
    const int n = text.GetLength();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), std::numeric_limits<int>::max());
    return static_cast<int>(negative ? -value : value);
}

} // namespace

CListCtrlModel::CListCtrlModel() = default;

void CListCtrlModel::InitColumns(const CListColInitParam* table) {
    DeleteAllColumns();
    for (const CListColInitParam* row = table; row && !IsColumnTableEnd(*row); ++row) {
        m_arrColumns.push_back(*row);
        if (row->nColType == eColumnBar)
            m_bHasBar = true;
    }
    m_arrCopyColumns.assign(m_arrColumns.size(), 0);
    if (!m_arrCopyColumns.empty())
        m_arrCopyColumns[0] = 1;
    for (Row& row : m_rows)
        row.cells.resize(m_arrColumns.size());
    if (m_pView)
        m_pView->OnColumnsChanged();
}

void CListCtrlModel::DeleteAllColumns() {
    m_arrColumns.clear();
    m_bHasBar = false;
    for (Row& row : m_rows)
        row.cells.clear();
    if (m_pView)
        m_pView->OnColumnsChanged();
}

CString CListCtrlModel::GetColumnCaption(int column) const {
    if (column < 0 || column >= GetColumnCount())
        return CString();
    return LoadResString(m_arrColumns[static_cast<size_t>(column)].nTitleId);
}

int CListCtrlModel::InsertItem(int index, const CString& text) {
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    Row row;
    row.cells.resize(std::max<size_t>(m_arrColumns.size(), 1));
    row.cells[0] = text;
    row.check = NewRowCheck();
    m_rows.insert(m_rows.begin() + index, std::move(row));
    m_bRowsInSortOrder = false;
    if (m_pView)
        m_pView->OnRowsChanged();
    OnRowCheckChanged();
    return index;
}

bool CListCtrlModel::SetItemText(int row, int column, const CString& text) {
    if (row < 0 || row >= GetItemCount() || column < 0)
        return false;
    auto& cells = m_rows[static_cast<size_t>(row)].cells;
    if (column >= static_cast<int>(cells.size())) {
        if (column >= std::max(GetColumnCount(), 1))
            return false;
        cells.resize(static_cast<size_t>(column) + 1);
    }
    cells[static_cast<size_t>(column)] = text;
    m_bRowsInSortOrder = false;
    if (m_pView)
        m_pView->OnRowsChanged();
    return true;
}

CString CListCtrlModel::GetItemText(int row, int column) const {
    if (row < 0 || row >= GetItemCount() || column < 0)
        return CString();
    const auto& cells = m_rows[static_cast<size_t>(row)].cells;
    return column < static_cast<int>(cells.size()) ? cells[static_cast<size_t>(column)] : CString();
}

bool CListCtrlModel::SetItemData(int row, intptr_t data) {
    if (row < 0 || row >= GetItemCount())
        return false;
    m_rows[static_cast<size_t>(row)].data = data;
    return true;
}

intptr_t CListCtrlModel::GetItemData(int row) const {
    return row >= 0 && row < GetItemCount() ? m_rows[static_cast<size_t>(row)].data : 0;
}

bool CListCtrlModel::DeleteItem(int row) {
    if (row < 0 || row >= GetItemCount())
        return false;
    const bool wasSelected = m_rows[static_cast<size_t>(row)].selected;
    m_rows.erase(m_rows.begin() + row);
    if (m_pView)
        m_pView->OnRowsChanged();
    if (wasSelected)
        NotifyDeletedSelection();
    OnRowCheckChanged();
    return true;
}

void CListCtrlModel::DeleteAllItems() {
    const bool hadSelection = GetSelectedCount() > 0;
    m_rows.clear();
    m_nHitRow = m_nHitColumn = -1;
    if (m_pView)
        m_pView->OnRowsChanged();
    if (hadSelection)
        NotifyDeletedSelection();
}

void CListCtrlModel::AppendRows(std::vector<std::vector<CString>>&& rows) {
    const size_t width = std::max<size_t>(m_arrColumns.size(), 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (auto& cells : rows) {
        Row row;
        row.cells = std::move(cells);
        row.cells.resize(width);
        row.check = NewRowCheck();
        m_rows.push_back(std::move(row));
    }
    m_bRowsInSortOrder = false;
    if (m_pView)
        m_pView->OnRowsChanged();
    OnRowCheckChanged();
}

bool CListCtrlModel::IsSelected(int row) const {
    return row >= 0 && row < GetItemCount() && m_rows[static_cast<size_t>(row)].selected;
}

void CListCtrlModel::SetSelected(int row, bool selected) {
    if (row < 0 || row >= GetItemCount() || m_rows[static_cast<size_t>(row)].selected == selected)
        return;
    m_rows[static_cast<size_t>(row)].selected = selected;
    NotifySelection();
}

int CListCtrlModel::GetSelectedCount() const {
    return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
}

int CListCtrlModel::GetFirstSelected() const {
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].selected)
            return static_cast<int>(i);
    return -1;
}

void CListCtrlModel::SelectItemByText(const CString& text) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].cells.empty() && m_rows[i].cells[0].CompareNoCase(text) == 0) {
            SetSelected(static_cast<int>(i), true);
            if (m_pView)
                m_pView->EnsureVisible(static_cast<int>(i));
            return;
        }
    }
}

bool CListCtrlModel::SelectExactItem(const CString& text) {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].cells.empty() && m_rows[i].cells[0] == text) {
            SetSelected(static_cast<int>(i), true);
            if (m_pView)
                m_pView->EnsureVisible(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void CListCtrlModel::DeselectAll() {
    bool changed = false;
    for (Row& row : m_rows)
        changed |= std::exchange(row.selected, false);
    if (changed)
        NotifySelection();
}

void CListCtrlModel::SelectAll() {
    bool changed = false;
    for (Row& row : m_rows)
        changed |= !std::exchange(row.selected, true);
    if (changed)
        NotifySelection();
}

void CListCtrlModel::ReverseSelection() {
    for (Row& row : m_rows)
        row.selected = !row.selected;
    if (!m_rows.empty())
        NotifySelection();
}

void CListCtrlModel::NotifySelection() {
    if (m_pView)
        m_pView->OnSelectionChanged();
}

void CListCtrlModel::NotifyDeletedSelection() {
    m_bDeletingRows = true;
    NotifySelection();
    m_bDeletingRows = false;
}

int CListCtrlModel::CompareRows(size_t a, size_t b, const std::vector<const CString*>& texts,
                                const std::vector<int32_t>& first, const std::vector<int32_t>& second) const {
    const int sign = m_bAscending ? 1 : -1;
    if (m_bSameColumn)
        return a < b ? 1 : (a > b ? -1 : 0);
    int result = 0;
    const int32_t type = m_arrColumns[static_cast<size_t>(m_nSortColumn)].nColType;
    if (m_bNumericSort && (type == eColumnRange || type == eColumnRange2)) {
        if (first[a] != first[b])
            return first[a] > first[b] ? sign : -sign;
        if (second[a] != second[b])
            return second[a] > second[b] ? sign : -sign;
        return 0;
    }
    if (m_bNumericSort) {
        const int la = texts[a]->GetLength(), lb = texts[b]->GetLength();
        if (la != lb)
            return la > lb ? sign : -sign;
        result = texts[a]->Compare(*texts[b]);
    } else {
        result = CompareStringsNoCase(texts[a], texts[b]);
    }
    if (result != 0)
        return (result > 0 ? 1 : -1) * sign;
    return a > b ? sign : (a < b ? -sign : 0);
}

namespace {

// A row's text where the sort reads it, beside the row's old position.
struct SortKey {
    const char16_t* text;
    uint32_t length;
    uint32_t row;
};

char16_t FoldAscii(char16_t c) { return static_cast<char16_t>(c - u'A') < 26 ? static_cast<char16_t>(c + 32) : c; }

bool SameFourUnits(const char16_t* a, const char16_t* b) {
    uint64_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x == y;
}

// CompareStringsNoCase, then the old position. Equal units need no folding, so runs of them
// are skipped four at a time.
bool TextBefore(const SortKey& a, const SortKey& b) {
    const uint32_t n = std::min(a.length, b.length);
    for (uint32_t i = 0; i < n;) {
        if (i + 4 <= n && SameFourUnits(a.text + i, b.text + i)) {
            i += 4;
            continue;
        }
        if (a.text[i] != b.text[i]) {
            const char16_t x = FoldAscii(a.text[i]), y = FoldAscii(b.text[i]);
            if (x != y)
                return x < y;
        }
        ++i;
    }
    return a.length != b.length ? a.length < b.length : a.row < b.row;
}

// The shorter number first, then by code unit, then the old position.
bool NumberBefore(const SortKey& a, const SortKey& b) {
    if (a.length != b.length)
        return a.length < b.length;
    for (uint32_t i = 0; i < a.length; ++i)
        if (a.text[i] != b.text[i])
            return a.text[i] < b.text[i];
    return a.row < b.row;
}

} // namespace

// The order CompareRows gives a text or number column. Every tie is broken by the old
// position, so no two rows compare equal and an unstable sort gives that same order; a
// descending sort is the ascending order with the two rows swapped, tie-break included.
void CListCtrlModel::SortByText(const std::vector<const CString*>& texts, std::vector<size_t>& order) const {
    std::vector<SortKey> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        keys[i] =
            SortKey{texts[i]->GetString(), static_cast<uint32_t>(texts[i]->GetLength()), static_cast<uint32_t>(i)};
    auto sortBy = [&](auto before) {
        if (m_bAscending)
            std::sort(keys.begin(), keys.end(), before);
        else
            std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) { return before(b, a); });
    };
    // Lambdas, so that the sort inlines the comparison.
    if (m_bNumericSort)
        sortBy([](const SortKey& a, const SortKey& b) { return NumberBefore(a, b); });
    else
        sortBy([](const SortKey& a, const SortKey& b) { return TextBefore(a, b); });
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
}

bool CListCtrlModel::SortByColumn(int column, bool ascending) {
    if (column < 0 || column >= GetColumnCount()) {
        LogError("SortByColumn: column %d outside the %d columns", column, GetColumnCount());
        return false;
    }
    m_bSameColumn = column == m_nSortColumn;
    m_bAscending = ascending;
    m_nSortColumn = column;
    if (!m_bSameColumn)
        m_bNumericSort = m_arrColumns[static_cast<size_t>(column)].nFormat == LVCFMT_RIGHT;

    const size_t n = m_rows.size();
    // The keys point into the rows, which stay where they are until the order is known.
    static const CString kEmpty;
    std::vector<const CString*> texts(n);
    std::vector<int32_t> first, second;
    for (size_t i = 0; i < n; ++i) {
        const auto& cells = m_rows[i].cells;
        texts[i] = static_cast<size_t>(column) < cells.size() ? &cells[static_cast<size_t>(column)] : &kEmpty;
    }
    const int32_t type = m_arrColumns[static_cast<size_t>(column)].nColType;
    if (type == eColumnRange || type == eColumnRange2) {
        first.resize(n);
        second.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const CString& text = *texts[i];
            const int dash = text.Find(u'-');
            if (!text.IsEmpty() && dash >= 0) {
                first[i] = RangeKey(text.Left(dash));
                second[i] = RangeKey(text.Mid(dash + 1));
            } else {
                first[i] = second[i] = RangeKey(text);
            }
        }
    }
    std::vector<size_t> order(n);
    if (m_bSameColumn || (m_bNumericSort && (type == eColumnRange || type == eColumnRange2))) {
        std::iota(order.begin(), order.end(), size_t{0});
        // Stable, so rows whose range keys are equal keep their order too.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CompareRows(a, b, texts, first, second) < 0; });
    } else {
        SortByText(texts, order);
    }
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (size_t i : order)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    m_bRowsInSortOrder = true;
    if (m_pView)
        m_pView->OnRowsChanged();
    return true;
}

void CListCtrlModel::SetSortArrow(int column, bool ascending) {
    m_nSortMarkColumn = column >= 0 && column < GetColumnCount() ? column : -1;
    m_bSortMarkAscending = ascending;
    if (m_pView)
        m_pView->OnSortMarkChanged(m_nSortMarkColumn, ascending);
}

void CListCtrlModel::ResetSort() {
    m_bAscending = true;
    m_nSortColumn = -1;
    SetSortArrow(-1, true);
}

void CListCtrlModel::OnColumnClick(int column) {
    const bool ascending = column != m_nSortColumn ? true : !m_bAscending;
    SortByColumn(column, ascending);
    SetSortArrow(m_nSortColumn, m_bAscending);
}

bool CListCtrlModel::BuildSelectionText(const std::vector<int32_t>& flags, CString& text) const {
    if (static_cast<int>(flags.size()) != GetColumnCount()) {
        LogError("BuildSelectionText: %d copy flags for %d columns", static_cast<int>(flags.size()), GetColumnCount());
        return false;
    }
    const int selected = GetSelectedCount();
    if (selected == 0) {
        ShowMessageBox(LoadResString(143), LoadResString(57344), MB_OK);
        return false;
    }
    text.Empty();
    text.str().reserve(static_cast<size_t>(selected) * 100);
    bool firstRow = true;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (!m_rows[r].selected)
            continue;
        if (!firstRow)
            text += u'\n';
        firstRow = false;
        bool firstCell = true;
        for (size_t c = 0; c < m_arrColumns.size(); ++c) {
            if (flags[c] == 0)
                continue;
            if (!firstCell)
                text += u'\t';
            firstCell = false;
            CString cell = GetItemText(static_cast<int>(r), static_cast<int>(c));
            if (m_arrColumns[c].nFormat == LVCFMT_RIGHT)
                cell.Remove(u',');
            text += cell;
        }
    }
    return true;
}

bool CListCtrlModel::CopySelectionToClipboard(const std::vector<int32_t>& flags) {
    if (static_cast<int>(flags.size()) != GetColumnCount()) {
        LogError("CopySelectionToClipboard: %d copy flags for %d columns", static_cast<int>(flags.size()),
                 GetColumnCount());
        return false;
    }
    CString text;
    if (!BuildSelectionText(flags, text)) {
        LogError("CopySelectionToClipboard: no text to copy");
        return false;
    }
    if (!m_pClipboard || !m_pClipboard->SetText(text)) {
        LogError("CopySelectionToClipboard: the clipboard could not be opened");
        return false;
    }
    return true;
}

void CListCtrlModel::OnCopy() {
    if (GetSelectedCount() == 0)
        return;
    CopySelectionToClipboard(std::vector<int32_t>(m_arrColumns.size(), 1));
}

void CListCtrlModel::SaveListStatus(CListStatus& status) const {
    if (!m_pView || !m_pView->HasHeader()) {
        status.nSortColumn = -1;
        status.bDescending = true;
        status.nHorzScroll = status.nVertScroll = 0;
        status.nTopRow = -1;
        status.nSelectedRow = -1;
        status.arrIntegers.clear();
        return;
    }
    status.nSortColumn = m_nSortColumn;
    status.bDescending = !m_bAscending;
    status.nHorzScroll = m_pView->GetHorzScroll();
    status.nVertScroll = m_pView->GetVertScroll();
    status.nTopRow = m_pView->GetTopRow();
    status.nSelectedRow = GetFirstSelected();
    status.strSelectedKey = GetItemText(status.nSelectedRow, 0);
}

void CListCtrlModel::RestoreListStatus(const CListStatus& status) {
    // Rows already in the saved sort are not sorted again: a second descending sort would
    // reverse the rows with equal keys, and the user would come back to another order.
    const bool inSavedOrder = m_bRowsInSortOrder && status.nSortColumn >= 0 && m_nSortColumn == status.nSortColumn &&
                              m_bAscending == !status.bDescending;
    ResetSort();
    if (status.nSortColumn >= 0) {
        // Otherwise the sort column was reset first, so this is a fresh sort in the saved
        // direction, never a reversal.
        if (inSavedOrder && status.nSortColumn < GetColumnCount()) {
            m_bSameColumn = false;
            m_bAscending = !status.bDescending;
            m_nSortColumn = status.nSortColumn;
            m_bNumericSort = m_arrColumns[static_cast<size_t>(status.nSortColumn)].nFormat == LVCFMT_RIGHT;
        } else {
            SortByColumn(status.nSortColumn, !status.bDescending);
        }
        SetSortArrow(status.nSortColumn, !status.bDescending);
    }
    if (m_pView) {
        m_pView->SetScroll(status.nHorzScroll, status.nVertScroll);
        if (status.nTopRow >= 0) {
            m_pView->EnsureVisible(status.nTopRow + std::max(m_pView->GetRowsPerPage(), 1) - 1);
            m_pView->EnsureVisible(status.nTopRow);
        }
    }
    RestoreSelection(status);
}

void CListCtrlModel::RestoreSelection(const CListStatus& status) {
    if (status.nSelectedRow < 0)
        return;
    // A status saved without its key (a list with no first cell) selects by row number.
    if (status.strSelectedKey.IsEmpty() || GetItemText(status.nSelectedRow, 0) == status.strSelectedKey) {
        SetSelected(status.nSelectedRow, true);
        return;
    }
    SelectExactItem(status.strSelectedKey);
}

bool CListCtrlModel::UpdateLinkHit(int row, int column, bool overText, bool ctrlDown) {
    const bool hit = row >= 0 && row < GetItemCount() && column >= 0 && column < GetColumnCount() &&
                     m_arrColumns[static_cast<size_t>(column)].nColType != eColumnText && overText && !ctrlDown;
    m_nHitRow = hit ? row : -1;
    m_nHitColumn = hit ? column : -1;
    return hit;
}

bool CListCtrlModel::OnKeyDown(EListKey key, bool ctrlDown) {
    switch (key) {
        case EListKey::Delete:
            if (m_pView)
                m_pView->PostToOwner(ID_LIST_DELETE);
            return true;
        case EListKey::A:
            if (!ctrlDown)
                return false;
            SelectAll();
            return true;
        case EListKey::R:
            if (!ctrlDown)
                return false;
            ReverseSelection();
            return true;
        case EListKey::C:
            if (!ctrlDown)
                return false;
            OnCopy();
            return true;
        default: return false;
    }
}

bool CListCtrlModel::IsCommandEnabled(int commandId) const {
    switch (commandId) {
        case ID_LIST_COPY: return GetSelectedCount() > 0;
        case ID_LIST_PRINT: return !m_rows.empty();
        default: return true;
    }
}

bool CListCtrlModel::OnCommand(int commandId) {
    if (commandId >= ID_LIST_OWNER_FIRST && commandId <= ID_LIST_OWNER_LAST) {
        if (m_pView)
            m_pView->PostToOwner(commandId);
        return true;
    }
    switch (commandId) {
        case ID_LIST_COPY: CopySelectionToClipboard(std::vector<int32_t>(m_arrColumns.size(), 1)); return true;
        case ID_LIST_SELECT_ALL: SelectAll(); return true;
        case ID_LIST_REVERSE_SELECTION: ReverseSelection(); return true;
        default: return false;
    }
}

EListTextColour GetColumnTextColour(int32_t colType) {
    return colType == eColumnUrl ? EListTextColour::Url : EListTextColour::Text;
}

bool GetBarRects(const CListRect& cell, const CString& text, CListRect& frame, CListRect& fill) {
    if (cell.width < 7)
        return false;
    frame = {cell.x + 1, cell.y + 3, cell.width - 2, cell.height - 6};
    fill = {frame.x + 1, frame.y + 1, std::max(frame.width - 2, 0), std::max(frame.height - 2, 0)};
    const int value = std::clamp(LeadingInteger(text), 0, 40);
    fill.width = static_cast<int>(static_cast<int64_t>(fill.width) * value / 40);
    return true;
}

CListRect GetLinkTextRect(const CListRect& cell, int textWidth) {
    CListRect r{cell.x + 2, cell.y - 2, cell.width - 4, cell.height};
    if (r.width > textWidth)
        r.width = textWidth + 1;
    return r;
}
