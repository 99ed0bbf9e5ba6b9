// The program's list control: the list model shown in a wxGrid over a virtual table, one cell
// renderer per column type (links underlined, URLs blue, bars), a hand cursor over link text,
// header-click sorting with the native sort mark, keys, the context menu and the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/grid.h>
#include <wx/panel.h>

#include "report/ListCtrlPrintJob.h"
#include "report/ListSource.h"
#include "ui/model/ListCtrlModel.h"

class wxMenu;

// A cell's text as drawn in a cell this many pixels wide: cut with "..." where it does not fit,
// so that a cut text never passes for the whole one.
wxString FitCellText(wxDC& dc, const wxString& text, int width);

// An owner that adds items to a list's context menu before it opens.
class IListOwner {
public:
    virtual ~IListOwner() = default;
    virtual void OnListContextMenu(int listId, wxMenu* menu) = 0;
};

class CTListCtrl : public wxPanel, public IListView, public IListSource, public IListPrintSource {
public:
    CTListCtrl(wxWindow* parent, wxWindowID id, std::unique_ptr<CListCtrlModel> model = nullptr,
               long style = wxTAB_TRAVERSAL);
    ~CTListCtrl() override;

    CListCtrlModel& Model() { return *m_pModel; }
    const CListCtrlModel& Model() const { return *m_pModel; }
    wxGrid* GetGrid() const { return m_pGrid; }

    // Receives Delete, commands 31000-31020 and the context-menu call.
    wxWindow* m_pOwner = nullptr;
    // Receives the context menu's other commands; null means the list itself.
    wxWindow* m_pCommandTarget = nullptr;

    // The cell under a point of the grid window, and whether the point is over its link text.
    bool HitTestLink(const wxPoint& gridWindowPoint, int& row, int& column) const;
    void ShowContextMenu(const wxPoint& screenPoint);
    // Where a cell event of the grid happened, in the grid window's coordinates.
    wxPoint GridWindowPoint(const wxGridEvent& event) const;
    // Brings the grid up to the model now instead of when the event loop next runs.
    void SyncNow();

    // IListView
    void OnColumnsChanged() override;
    void OnRowsChanged() override;
    void OnSelectionChanged() override;
    void OnSortMarkChanged(int column, bool ascending) override;
    int GetHorzScroll() const override;
    int GetVertScroll() const override;
    int GetTopRow() const override;
    int GetRowsPerPage() const override;
    void SetScroll(int horz, int vert) override;
    void EnsureVisible(int row) override;
    bool PostToOwner(int commandId) override;

    // IListSource and IListPrintSource: the exports and the printout read the list as shown.
    const std::vector<CListColInitParam>& GetColumns() const override { return m_pModel->m_arrColumns; }
    int GetItemCount() const override { return m_pModel->GetItemCount(); }
    CString GetItemText(int row, int column) const override { return m_pModel->GetItemText(row, column); }
    EListTitleKind GetTitleKind() const override { return static_cast<EListTitleKind>(m_pModel->m_nTitleKind); }
    int GetColumnCount() const override { return m_pModel->GetColumnCount(); }
    int GetColumnWidth(int column) const override;
    void LayOutGrid();
    // Runs change, which sets column widths or the sort mark; newWidth: the columns' width after it.
    void ChangeHeader(int newWidth, const std::function<void()>& change);
    // The width that shows the whole caption of column in the header's font.
    int GetCaptionWidth(int column) const;
    CString GetColumnHeading(int column) const override { return m_pModel->GetColumnCaption(column); }

    void OnCustomCopy();
    void OnExportListCsv();
    void OnExportListHtml();
    void OnPrintList();

protected:
    virtual void OnCellClick(int row, int column, const wxPoint& gridWindowPoint);

private:
    class Table;
    void ScheduleSync();
    void SyncShape();
    void SyncSelection();
    void OnKeyDown(wxKeyEvent& event);
    void OnMenuCommand(wxCommandEvent& event);

    std::unique_ptr<CListCtrlModel> m_pModel;
    std::unique_ptr<IListClipboard> m_pClipboard;
    wxGrid* m_pGrid = nullptr;
    Table* m_pTable = nullptr;
    int m_nShownRows = 0;
    int m_nShownCols = 0;
    // The caption and width of each column the grid was last given.
    std::vector<std::pair<uint32_t, int32_t>> m_shownColumns;
    bool m_bSyncingSelection = false;
    bool m_bSyncPending = false;
};

// The cursor of every list's link cells.
extern const wxStockCursor g_hHandCursor;
