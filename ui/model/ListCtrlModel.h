// Everything of the program's list control that is not drawing: columns from a column table,
// rows and their selection, the header-click sort, the copy text, the saved state for the
// history, the link-cursor rule, keys and the context menu's rules. The wx control shows it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/String.h"
#include "report/ListColumns.h"
#include "ui/model/BrowseRecords.h"

// Command ids of the list's context menu (menu 319) and its owner's commands.
constexpr int ID_LIST_DELETE = 31000;
constexpr int ID_LIST_OWNER_FIRST = 31000;
constexpr int ID_LIST_OWNER_LAST = 31020;
constexpr int ID_LIST_COPY = 32803;
constexpr int ID_LIST_CUSTOM_COPY = 32804;
constexpr int ID_LIST_SELECT_ALL = 32808;
constexpr int ID_LIST_REVERSE_SELECTION = 32809;
constexpr int ID_LIST_EXPORT_CSV = 32810;
constexpr int ID_LIST_EXPORT_HTML = 32811;
constexpr int ID_LIST_PRINT = 32816;
constexpr unsigned IDR_LIST_MENU = 319;

// The clipboard as the list needs it; SetText is false when the clipboard cannot be opened.
class IListClipboard {
public:
    virtual ~IListClipboard() = default;
    virtual bool SetText(const CString& text) = 0;
};

// What the model asks of the window that shows it. The defaults fit a list with no window.
class IListView {
public:
    virtual ~IListView() = default;
    virtual void OnColumnsChanged() {}
    virtual void OnRowsChanged() {}
    virtual void OnSelectionChanged() {}
    virtual void OnSortMarkChanged(int /*column*/, bool /*ascending*/) {}
    virtual bool HasHeader() const { return true; }
    virtual int GetHorzScroll() const { return 0; }
    virtual int GetVertScroll() const { return 0; }
    virtual int GetTopRow() const { return -1; }
    virtual int GetRowsPerPage() const { return 0; }
    virtual void SetScroll(int /*horz*/, int /*vert*/) {}
    virtual void EnsureVisible(int /*row*/) {}
    // Off while a list is refilled, on again after it.
    virtual void SetRedraw(bool /*on*/) {}
    // The owner's side: commands 31000-31020 and Delete are posted on to it; false without one.
    virtual bool PostToOwner(int /*commandId*/) { return false; }
};

// Keys the list reacts to before the grid sees them.
enum class EListKey { Delete, A, C, R, Space, Other };

class CListCtrlModel {
public:
    CListCtrlModel();
    virtual ~CListCtrlModel() = default;

    void SetView(IListView* view) { m_pView = view; }
    void SetClipboard(IListClipboard* clipboard) { m_pClipboard = clipboard; }

    // Columns.
    void InitColumns(const CListColInitParam* table);
    void DeleteAllColumns();
    int GetColumnCount() const { return static_cast<int>(m_arrColumns.size()); }
    CString GetColumnCaption(int column) const;

    // Rows.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    int InsertItem(int index, const CString& text);
    bool SetItemText(int row, int column, const CString& text);
    CString GetItemText(int row, int column) const;
    bool SetItemData(int row, intptr_t data);
    intptr_t GetItemData(int row) const;
    bool DeleteItem(int row);
    void DeleteAllItems();
    // Appends whole rows at once (a refill of thousands of rows tells the view once).
    void AppendRows(std::vector<std::vector<CString>>&& rows);
    void SetRedraw(bool on) {
        if (m_pView)
            m_pView->SetRedraw(on);
    }

    // Selection.
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    int GetSelectedCount() const;
    int GetFirstSelected() const;
    void SelectItemByText(const CString& text);
    // Selects the first row whose first cell is exactly text (case-sensitive) and scrolls it
    // into view; false without one.
    bool SelectExactItem(const CString& text);
    void DeselectAll();
    void SelectAll();
    void ReverseSelection();

    // Sorting.
    virtual bool SortByColumn(int column, bool ascending);
    void SetSortArrow(int column, bool ascending);
    // Unsorted again: ascending, no sort column and no sort mark.
    void ResetSort();
    // A click on a header column: ascending for a new column, the other way for the same one.
    virtual void OnColumnClick(int column);
    int GetSortMarkColumn() const { return m_nSortMarkColumn; }
    bool GetSortMarkAscending() const { return m_bSortMarkAscending; }

    // Copying.
    bool BuildSelectionText(const std::vector<int32_t>& flags, CString& text) const;
    bool CopySelectionToClipboard(const std::vector<int32_t>& flags);
    void OnCopy(); // every column of the selected rows; nothing without a selected row

    // History state.
    void SaveListStatus(CListStatus& status) const;
    void RestoreListStatus(const CListStatus& status);

    // The link cursor: a cell of a non-plain column whose text the pointer is over, with no
    // Ctrl key down, becomes the hit cell; anything else clears it. True when it is a hit.
    bool UpdateLinkHit(int row, int column, bool overText, bool ctrlDown);

    // Keys, commands and the context menu. OnKeyDown is true when the key was used.
    virtual bool OnKeyDown(EListKey key, bool ctrlDown);
    bool CanShowContextMenu() const { return !m_rows.empty() && m_nMenuId != 0; }
    bool IsCommandEnabled(int commandId) const;
    // Runs the commands the list handles itself; true when it was one of them.
    bool OnCommand(int commandId);

    // 0 without a check box, 1 unchecked, 2 checked.
    int GetCheckState(int row) const {
        return row >= 0 && row < GetItemCount() ? m_rows[static_cast<size_t>(row)].check : 0;
    }

    bool IsAscending() const { return m_bAscending; }
    // True while the view hears of a selection that ended because its rows were deleted, which
    // is no change of any row's selected state.
    bool IsDeletingRows() const { return m_bDeletingRows; }
    int GetSortColumn() const { return m_nSortColumn; }

    int32_t m_nHitRow = -1;
    int32_t m_nHitColumn = -1;
    std::vector<CListColInitParam> m_arrColumns;
    std::vector<int32_t> m_arrCopyColumns;
    unsigned m_nMenuId = IDR_LIST_MENU;
    int32_t m_nTitleKind = 0;
    bool m_bNumericSort = false;
    bool m_bSameColumn = false;
    bool m_bHasBar = false;

protected:
    struct Row {
        std::vector<CString> cells;
        intptr_t data = 0;
        bool selected = false;
        int check = 0; // 0 no box, 1 unchecked, 2 checked
    };
    std::vector<Row> m_rows;
    IListView* m_pView = nullptr;
    virtual void OnRowCheckChanged() {}
    // The box a new row gets: none in a plain list.
    virtual int NewRowCheck() const { return 0; }

private:
    void SortByText(const std::vector<const CString*>& texts, std::vector<size_t>& order) const;
    int CompareRows(size_t a, size_t b, const std::vector<const CString*>& texts, const std::vector<int32_t>& first,
                    const std::vector<int32_t>& second) const;
    void NotifySelection();
    // The saved selection: the saved row when its first cell is still the key, else the first
    // row with that key; none when the key is gone.
    void RestoreSelection(const CListStatus& status);
    void NotifyDeletedSelection();

    bool m_bAscending = false;
    // The rows are in the order of the last sort (column m_nSortColumn, m_bAscending): no row
    // was added or changed since.
    bool m_bRowsInSortOrder = false;
    bool m_bDeletingRows = false;
    int32_t m_nSortColumn = -1;
    int m_nSortMarkColumn = -1;
    bool m_bSortMarkAscending = true;
    IListClipboard* m_pClipboard = nullptr;
};

// The text colour of a column type's cells: only URLs are blue.
enum class EListTextColour { Text, Url };
EListTextColour GetColumnTextColour(int32_t colType);
// Every type but plain text is drawn underlined.
inline bool IsColumnUnderlined(int32_t colType) { return colType != eColumnText; }

struct CListRect {
    int x = 0, y = 0, width = 0, height = 0;
};
// A bar cell: a frame inside the cell and a fill of value/40 of its inner width, the value being
// the text's leading decimal integer. The fill never leaves its cell. False when the cell is too
// narrow for a bar (it is then drawn as text).
bool GetBarRects(const CListRect& cell, const CString& text, CListRect& frame, CListRect& fill);
// The part of a cell the link text takes: the label rectangle narrowed to the text's width.
CListRect GetLinkTextRect(const CListRect& cell, int textWidth);
inline bool RectContains(const CListRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
