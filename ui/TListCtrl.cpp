#include "ui/TListCtrl.h"

#include <algorithm>

#include <gtk/gtk.h>

#include <wx/clipbrd.h>
#include <wx/control.h>
#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "lib/src/Tovan/Log.h"
#include "ui/Art.h"
#include "ui/DialogRunner.h"
#include "ui/ExportHost.h"
#include "ui/MainFrame.h"
#include "ui/MenuCommands.h"
#include "ui/PrintBackend.h"
#include "ui/SelectionDlgs.h"
#include "ui/WxText.h"
#include "ui/model/HyperLinkModel.h"

const wxStockCursor g_hHandCursor = wxCURSOR_HAND;

namespace {

constexpr int kTextMargin = 2;
// The header's sort arrow and the space either side of a caption, in device-independent pixels.
constexpr int kSortArrowWidth = 12;
constexpr int kHeaderMargin = 8;

wxColour UrlColour() {
    // Blue; on a dark theme the links' lighter blue, which stays readable.
    return wxSystemSettings::GetAppearance().IsDark() ? RgbColour(GetHyperlinkColour(false, true))
                                                      : RgbColour(0x0000FF);
}

class WxClipboard : public IListClipboard {
public:
    bool SetText(const CString& text) override {
        if (!wxTheClipboard->Open())
            return false;
        const bool ok = wxTheClipboard->SetData(new wxTextDataObject(ToWx(text)));
        // The text stays on the clipboard after the program ends.
        wxTheClipboard->Flush();
        wxTheClipboard->Close();
        return ok;
    }
};

// Draws one cell of a list: text by column type, a bar, or (check lists) a box before the text.
class CellRenderer : public wxGridCellRenderer {
public:
    CellRenderer(const CListCtrlModel& model, CListColInitParam column, int index)
        : m_model(model), m_column(column), m_index(index) {}

    void Draw(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col,
              bool isSelected) override {
        wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
        const CString text = m_model.GetItemText(row, m_index);
        wxRect area = rect;
        if (const int check = m_model.GetCheckState(row); check != 0 && m_index == 0) {
            const wxSize box = wxRendererNative::Get().GetCheckBoxSize(&grid);
            const wxRect boxRect(area.x + kTextMargin, area.y + (area.height - box.y) / 2, box.x, box.y);
            wxRendererNative::Get().DrawCheckBox(&grid, dc, boxRect,
                                                 check == 2 ? static_cast<int>(wxCONTROL_CHECKED) : 0);
            area.x += box.x + 2 * kTextMargin;
            area.width -= box.x + 2 * kTextMargin;
        }
        if (m_column.nColType == eColumnBar) {
            CListRect frame, fill;
            if (GetBarRects({area.x, area.y, area.width, area.height}, text, frame, fill)) {
                wxDCClipper clip(dc, rect);
                dc.SetPen(wxPen(RgbColour(0x999999)));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(frame.x, frame.y, frame.width, frame.height);
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(RgbColour(0xA4D0BB)));
                dc.DrawRectangle(fill.x, fill.y, fill.width, fill.height);
                return;
            }
        }
        wxFont font = attr.GetFont();
        font.SetUnderlined(IsColumnUnderlined(m_column.nColType));
        dc.SetFont(font);
        // Without focus the grid marks the selection in the button-shadow grey, on which the
        // highlight text colour is hard to read.
        if (isSelected && grid.HasFocus())
            dc.SetTextForeground(grid.GetSelectionForeground());
        else if (isSelected)
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        else if (GetColumnTextColour(m_column.nColType) == EListTextColour::Url)
            dc.SetTextForeground(UrlColour());
        else
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        wxRect textRect = area;
        textRect.Deflate(kTextMargin, 0);
        wxDCClipper clip(dc, rect);
        grid.DrawTextRectangle(dc, FitCellText(dc, ToWx(text), textRect.width), textRect,
                               m_column.nFormat == LVCFMT_RIGHT ? wxALIGN_RIGHT : wxALIGN_LEFT,
                               wxALIGN_CENTER_VERTICAL);
    }

    wxSize GetBestSize(wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, int row, int col) override {
        wxCoord w = 0, h = 0;
        dc.SetFont(attr.GetFont());
        dc.GetTextExtent(ToWx(m_model.GetItemText(row, m_index)), &w, &h);
        return wxSize(w + 2 * kTextMargin, h + 4);
    }

    wxGridCellRenderer* Clone() const override { return new CellRenderer(m_model, m_column, m_index); }

private:
    const CListCtrlModel& m_model;
    CListColInitParam m_column;
    int m_index;
};

} // namespace

wxString FitCellText(wxDC& dc, const wxString& text, int width) {
    // Each line on its own, as the grid draws them; '&' is text here, no mnemonic.
    return wxControl::Ellipsize(text, dc, wxELLIPSIZE_END, std::max(width, 0), wxELLIPSIZE_FLAGS_NONE);
}

// The grid's view of the model: rows and columns read on demand, nothing copied.
class CTListCtrl::Table : public wxGridTableBase {
public:
    explicit Table(CListCtrlModel& model) : m_model(model) {}
    int GetNumberRows() override { return m_model.GetItemCount(); }
    int GetNumberCols() override { return m_model.GetColumnCount(); }
    wxString GetValue(int row, int col) override { return ToWx(m_model.GetItemText(row, col)); }
    void SetValue(int, int, const wxString&) override {}
    bool IsEmptyCell(int row, int col) override { return m_model.GetItemText(row, col).IsEmpty(); }
    wxString GetColLabelValue(int col) override { return ToWx(m_model.GetColumnCaption(col)); }
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) override {
        if (col < 0 || col >= m_model.GetColumnCount())
            return nullptr;
        if (m_attrs.size() != static_cast<size_t>(m_model.GetColumnCount()))
            RebuildAttrs();
        wxGridCellAttr* attr = m_attrs[static_cast<size_t>(col)];
        attr->IncRef();
        return attr;
    }
    void RebuildAttrs() {
        ClearAttrs();
        for (int c = 0; c < m_model.GetColumnCount(); ++c) {
            auto* attr = new wxGridCellAttr();
            attr->SetRenderer(new CellRenderer(m_model, m_model.m_arrColumns[static_cast<size_t>(c)], c));
            attr->SetReadOnly();
            m_attrs.push_back(attr);
        }
    }
    ~Table() override { ClearAttrs(); }

private:
    void ClearAttrs() {
        for (wxGridCellAttr* attr : m_attrs)
            attr->DecRef();
        m_attrs.clear();
    }
    CListCtrlModel& m_model;
    std::vector<wxGridCellAttr*> m_attrs;
};

CTListCtrl::CTListCtrl(wxWindow* parent, wxWindowID id, std::unique_ptr<CListCtrlModel> model, long style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style),
      m_pModel(model ? std::move(model) : std::make_unique<CListCtrlModel>()),
      m_pClipboard(std::make_unique<WxClipboard>()) {
    m_pModel->SetView(this);
    m_pModel->SetClipboard(m_pClipboard.get());
    m_pGrid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE);
    m_pTable = new Table(*m_pModel);
    m_pGrid->SetTable(m_pTable, true, wxGrid::wxGridSelectRows);
    m_pGrid->EnableEditing(false);
    m_pGrid->HideRowLabels();
    m_pGrid->EnableGridLines(false);
    m_pGrid->SetCellHighlightPenWidth(0);
    m_pGrid->SetCellHighlightROPenWidth(0);
    m_pGrid->SetTabBehaviour(wxGrid::Tab_Leave);
    m_pGrid->UseNativeColHeader(true);
    m_pGrid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_pGrid->DisableDragRowSize();
    m_pGrid->SetDefaultCellBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    m_pGrid->SetDefaultCellTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { LayOutGrid(); });

    // The grid would select the column; a label click sorts instead.
    m_pGrid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
        if (e.GetCol() >= 0 && e.GetRow() < 0) {
            m_pGrid->SetFocus();
            m_pModel->OnColumnClick(e.GetCol());
        }
    });
    m_pGrid->Bind(wxEVT_GRID_RANGE_SELECTED, [this](wxGridRangeSelectEvent&) {
        if (m_bSyncingSelection)
            return;
        m_bSyncingSelection = true;
        const wxArrayInt rows = m_pGrid->GetSelectedRows();
        std::vector<bool> selected(static_cast<size_t>(m_pModel->GetItemCount()), false);
        for (int r : rows)
            if (r >= 0 && r < m_pModel->GetItemCount())
                selected[static_cast<size_t>(r)] = true;
        for (int r = 0; r < m_pModel->GetItemCount(); ++r)
            m_pModel->SetSelected(r, selected[static_cast<size_t>(r)]);
        m_bSyncingSelection = false;
    });
    m_pGrid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        OnCellClick(e.GetRow(), e.GetCol(), GridWindowPoint(e));
        e.Skip();
    });
    m_pGrid->GetGridWindow()->Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& e) {
        int row = -1, column = -1;
        const bool over = HitTestLink(wxPoint(e.GetX(), e.GetY()), row, column);
        const bool ctrl = wxGetKeyState(WXK_CONTROL) || wxGetKeyState(WXK_RAW_CONTROL);
        if (m_pModel->UpdateLinkHit(row, column, over, ctrl))
            e.SetCursor(wxCursor(g_hHandCursor));
        else
            e.Skip();
    });
    m_pGrid->Bind(wxEVT_KEY_DOWN, &CTListCtrl::OnKeyDown, this);
    m_pGrid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
        if (!m_pModel->IsSelected(e.GetRow())) {
            m_pModel->DeselectAll();
            m_pModel->SetSelected(e.GetRow(), true);
        }
        ShowContextMenu(m_pGrid->GetGridWindow()->ClientToScreen(GridWindowPoint(e)));
    });
    // The Menu key and Shift+F10 open the menu at the selection.
    m_pGrid->GetGridWindow()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
        wxPoint at = e.GetPosition();
        if (at == wxDefaultPosition) {
            const int row = std::max(m_pModel->GetFirstSelected(), 0);
            const wxRect cell = m_pGrid->CellToRect(row, 0);
            at = m_pGrid->GetGridWindow()->ClientToScreen(m_pGrid->CalcScrolledPosition(cell.GetBottomLeft()));
        }
        ShowContextMenu(at);
    });
    Bind(wxEVT_MENU, &CTListCtrl::OnMenuCommand, this);
}

CTListCtrl::~CTListCtrl() { m_pModel->SetView(nullptr); }

wxPoint CTListCtrl::GridWindowPoint(const wxGridEvent& event) const {
    // A cell event's point is in the grid's coordinates, which include the label areas.
    return event.GetPosition() - wxPoint(m_pGrid->GetRowLabelSize(), m_pGrid->GetColLabelSize());
}

bool CTListCtrl::HitTestLink(const wxPoint& point, int& row, int& column) const {
    const wxPoint logical = m_pGrid->CalcUnscrolledPosition(point);
    row = m_pGrid->YToRow(logical.y);
    column = m_pGrid->XToCol(logical.x);
    if (row < 0 || column < 0)
        return false;
    const wxRect cell = m_pGrid->CellToRect(row, column);
    wxFont font = m_pGrid->GetDefaultCellFont();
    int width = 0, height = 0;
    m_pGrid->GetGridWindow()->GetTextExtent(ToWx(m_pModel->GetItemText(row, column)), &width, &height, nullptr, nullptr,
                                            &font);
    const CListRect text = GetLinkTextRect({cell.x, cell.y + 2, cell.width, cell.height}, width);
    return RectContains(text, logical.x, logical.y);
}

void CTListCtrl::OnCellClick(int row, int column, const wxPoint& point) {
    int hitRow = -1, hitColumn = -1;
    const bool over = HitTestLink(point, hitRow, hitColumn) && hitRow == row && hitColumn == column;
    m_pModel->UpdateLinkHit(row, column, over, wxGetKeyState(WXK_CONTROL));
}

void CTListCtrl::OnKeyDown(wxKeyEvent& event) {
    EListKey key = EListKey::Other;
    switch (event.GetKeyCode()) {
        case WXK_DELETE: key = EListKey::Delete; break;
        case 'A': key = EListKey::A; break;
        case 'C': key = EListKey::C; break;
        case 'R': key = EListKey::R; break;
        case WXK_SPACE: key = EListKey::Space; break;
        default: break;
    }
    // Caught before the grid, which would copy its own block on Ctrl+C.
    if (key != EListKey::Other && m_pModel->OnKeyDown(key, event.ControlDown()))
        return;
    event.Skip();
}

void CTListCtrl::ShowContextMenu(const wxPoint& screenPoint) {
    if (!m_pModel->CanShowContextMenu())
        return;
    wxMenu menu;
    AppendCommand(menu, ID_LIST_COPY, L"Copy\tCtrl+C");
    AppendCommand(menu, ID_LIST_CUSTOM_COPY, L"Custom Copy");
    AppendCommand(menu, ID_LIST_EXPORT_CSV, L"Export list to CSV");
    AppendCommand(menu, ID_LIST_EXPORT_HTML, L"Export list to HTML");
    AppendCommand(menu, ID_LIST_PRINT, L"Print list");
    AppendCommand(menu, ID_LIST_SELECT_ALL, L"Select All\tCtrl+A");
    AppendCommand(menu, ID_LIST_REVERSE_SELECTION, L"Reverse Selection\tCtrl+R");
    if (auto* owner = dynamic_cast<IListOwner*>(m_pOwner))
        owner->OnListContextMenu(GetId(), &menu);
    for (int id : {ID_LIST_COPY, ID_LIST_PRINT})
        menu.Enable(MenuIdForCommand(id), m_pModel->IsCommandEnabled(id));
    RouteCommandMenu(*this, menu);
    PopupMenu(&menu, ScreenToClient(screenPoint));
}

void CTListCtrl::OnMenuCommand(wxCommandEvent& event) {
    if (m_pModel->OnCommand(event.GetId()))
        return;
    switch (event.GetId()) {
        case ID_LIST_CUSTOM_COPY: OnCustomCopy(); return;
        case ID_LIST_EXPORT_CSV: OnExportListCsv(); return;
        case ID_LIST_EXPORT_HTML: OnExportListHtml(); return;
        case ID_LIST_PRINT: OnPrintList(); return;
        default: break;
    }
    if (m_pCommandTarget && m_pCommandTarget != this) {
        wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
        forwarded.SetEventObject(this);
        m_pCommandTarget->GetEventHandler()->ProcessEvent(forwarded);
        return;
    }
    event.Skip();
}

void CTListCtrl::OnCustomCopy() {
    // The dialog edits a copy, so Cancel leaves the remembered columns as they were.
    std::vector<int32_t> states = m_pModel->m_arrCopyColumns;
    CColSelDlg dialog(this, m_pModel->m_arrColumns, states);
    if (RunModalDialog(dialog) != wxID_OK)
        return;
    m_pModel->m_arrCopyColumns = states;
    m_pModel->CopySelectionToClipboard(m_pModel->m_arrCopyColumns);
}

void CTListCtrl::SyncShape() {
    const int rows = m_pModel->GetItemCount();
    const int cols = m_pModel->GetColumnCount();
    m_pGrid->BeginBatch();
    if (cols != m_nShownCols) {
        // The grid keeps its sort column through a column deletion and asserts on it later.
        if (m_pGrid->GetSortingColumn() != wxNOT_FOUND)
            m_pGrid->UnsetSortingColumn();
        if (m_nShownCols > 0) {
            wxGridTableMessage msg(m_pTable, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, m_nShownCols);
            m_pGrid->ProcessTableMessage(msg);
        }
        if (cols > 0) {
            wxGridTableMessage msg(m_pTable, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols);
            m_pGrid->ProcessTableMessage(msg);
        }
        m_nShownCols = cols;
        m_pTable->RebuildAttrs();
    }
    // A new column table gets its widths; the same table keeps the widths the user dragged.
    std::vector<std::pair<uint32_t, int32_t>> columns;
    for (const CListColInitParam& column : m_pModel->m_arrColumns)
        columns.emplace_back(column.nTitleId, column.nWidth);
    if (columns != m_shownColumns) {
        std::vector<int> widths;
        int total = 0;
        for (int c = 0; c < cols; ++c) {
            widths.push_back(
                std::max(m_pGrid->FromDIP(m_pModel->m_arrColumns[static_cast<size_t>(c)].nWidth), GetCaptionWidth(c)));
            total += widths.back();
        }
        ChangeHeader(total, [&] {
            for (int c = 0; c < cols; ++c)
                m_pGrid->SetColSize(c, widths[static_cast<size_t>(c)]);
        });
        m_shownColumns = std::move(columns);
    }
    if (rows != m_nShownRows) {
        if (rows < m_nShownRows) {
            wxGridTableMessage msg(m_pTable, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, m_nShownRows - rows);
            m_pGrid->ProcessTableMessage(msg);
        } else {
            wxGridTableMessage msg(m_pTable, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, rows - m_nShownRows);
            m_pGrid->ProcessTableMessage(msg);
        }
        m_nShownRows = rows;
    }
    m_pGrid->EndBatch();
    m_pGrid->ForceRefresh();
    // Rows may have brought in the scroll bars, and with them a larger minimum.
    LayOutGrid();
}

void CTListCtrl::OnColumnsChanged() { ScheduleSync(); }

void CTListCtrl::OnRowsChanged() { ScheduleSync(); }

void CTListCtrl::OnSelectionChanged() {
    if (!m_bSyncingSelection)
        ScheduleSync();
}

void CTListCtrl::ScheduleSync() {
    // Filling a list changes it row by row; the grid catches up once, when the event loop runs.
    if (m_bSyncPending)
        return;
    m_bSyncPending = true;
    CallAfter([this] { SyncNow(); });
}

void CTListCtrl::SyncNow() {
    if (!m_bSyncPending)
        return;
    m_bSyncPending = false;
    // The grid adjusts its own selection to deleted rows; the model's selection stays the one
    // that counts.
    m_bSyncingSelection = true;
    SyncShape();
    m_bSyncingSelection = false;
    SyncSelection();
}

void CTListCtrl::SyncSelection() {
    m_bSyncingSelection = true;
    m_pGrid->ClearSelection();
    const int rows = std::min(m_pModel->GetItemCount(), m_pGrid->GetNumberRows());
    const int lastColumn = m_pGrid->GetNumberCols() - 1;
    for (int r = 0; r < rows && lastColumn >= 0; ++r) {
        if (!m_pModel->IsSelected(r))
            continue;
        int end = r;
        while (end + 1 < rows && m_pModel->IsSelected(end + 1))
            ++end;
        m_pGrid->SelectBlock(r, 0, end, lastColumn, true);
        r = end;
    }
    // The arrow keys move on from the grid's cursor: it stands on the selection the program
    // made (a restored one among them), not on a row left over from before.
    const int first = m_pModel->GetFirstSelected();
    if (first >= 0 && first < rows && lastColumn >= 0 && !m_pModel->IsSelected(m_pGrid->GetGridCursorRow()))
        m_pGrid->SetGridCursor(first, std::clamp(m_pGrid->GetGridCursorCol(), 0, lastColumn));
    m_bSyncingSelection = false;
}

void CTListCtrl::OnSortMarkChanged(int column, bool ascending) {
    // The grid may not have the model's columns yet, and wx asserts on a column it lacks.
    SyncNow();
    ChangeHeader(0, [&] {
        if (column < 0 || column >= m_pGrid->GetNumberCols())
            m_pGrid->UnsetSortingColumn();
        else
            m_pGrid->SetSortingColumn(column, ascending);
    });
}

void CTListCtrl::ChangeHeader(int newWidth, const std::function<void()>& change) {
    // A changed column repaints the header from that column's left edge to the header's right
    // edge: in a header narrower than its columns that area is negative, which GTK reports as a
    // bug on stderr. Such a header is changed while it is off screen.
    wxWindow* header = m_pGrid->GetGridColLabelWindow();
    int width = newWidth;
    for (int c = 0, total = 0; c < m_pGrid->GetNumberCols(); ++c)
        width = std::max(width, total += m_pGrid->GetColSize(c));
    const bool hide = header->IsShown() && header->GetClientSize().x < width;
    if (hide)
        header->Hide();
    change();
    if (hide)
        header->Show();
}

int CTListCtrl::GetHorzScroll() const { return m_pGrid->GetViewStart().x; }
int CTListCtrl::GetVertScroll() const { return m_pGrid->GetViewStart().y; }

int CTListCtrl::GetTopRow() const {
    if (m_pGrid->GetNumberRows() == 0)
        return -1;
    return std::max(m_pGrid->YToRow(m_pGrid->CalcUnscrolledPosition(wxPoint(0, 0)).y), 0);
}

int CTListCtrl::GetRowsPerPage() const {
    const int rowHeight = std::max(m_pGrid->GetDefaultRowSize(), 1);
    return std::max(m_pGrid->GetGridWindow()->GetClientSize().y / rowHeight, 1);
}

void CTListCtrl::SetScroll(int horz, int vert) {
    SyncNow();
    m_pGrid->Scroll(horz, vert);
}

void CTListCtrl::EnsureVisible(int row) {
    SyncNow();
    if (row >= 0 && row < m_pGrid->GetNumberRows() && m_pGrid->GetNumberCols() > 0)
        m_pGrid->MakeCellVisible(row, 0);
}

bool CTListCtrl::PostToOwner(int commandId) {
    if (!m_pOwner)
        return false;
    auto* event = new wxCommandEvent(wxEVT_MENU, commandId);
    // The owner of two lists learns which one sent it.
    event->SetEventObject(this);
    wxQueueEvent(m_pOwner->GetEventHandler(), event);
    return true;
}

void CTListCtrl::LayOutGrid() {
    // GTK cannot fit the grid's scroll bars into less than their minimum and complains for every
    // try (a list is squeezed so while its parent is first laid out): a smaller list clips its
    // grid instead.
    // Only the bars' own minimum counts: the whole widget's minimum also holds the grid's inner
    // windows at their last size, so a grid once tall would never shrink to a shorter list.
    GtkRequisition minimum{};
    if (GTK_IS_SCROLLED_WINDOW(m_pGrid->GetHandle())) {
        GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(m_pGrid->GetHandle());
        for (GtkWidget* bar :
             {gtk_scrolled_window_get_hscrollbar(scrolled), gtk_scrolled_window_get_vscrollbar(scrolled)}) {
            GtkRequisition barMinimum{};
            if (bar)
                gtk_widget_get_preferred_size(bar, &barMinimum, nullptr);
            minimum.width += barMinimum.width;
            minimum.height += barMinimum.height;
        }
    }
    const wxSize client = GetClientSize();
    m_pGrid->SetSize(0, 0, std::max(client.x, minimum.width), std::max(client.y, minimum.height));
}

int CTListCtrl::GetCaptionWidth(int column) const {
    // The widths of the column tables were made for a narrow 8-point face; the header's font
    // (bold in the grid's labels) is wider, so a column is at least as wide as its whole caption
    // with the header's margins and the sort arrow that a click adds.
    wxWindow* header = m_pGrid->GetGridColLabelWindow();
    const wxString caption = ToWx(m_pModel->GetColumnCaption(column));
    int width = 0;
    for (const wxFont& font : {m_pGrid->GetLabelFont(), header->GetFont()}) {
        int w = 0, h = 0;
        header->GetTextExtent(caption, &w, &h, nullptr, nullptr, &font);
        width = std::max(width, w);
    }
    // GTK's renderer reports no margin; the header leaves some either side of the label.
    const int margin = std::max(wxRendererNative::Get().GetHeaderButtonMargin(header), m_pGrid->FromDIP(kHeaderMargin));
    return width + 2 * margin + m_pGrid->FromDIP(kSortArrowWidth);
}

int CTListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < m_pGrid->GetNumberCols() ? m_pGrid->GetColSize(column) : 0;
}

namespace {

// The list's exports run through the main window, which renumbers duplicate projects first; a
// list shown without one uses the desktop alone.
template <typename Command>
void RunListExport(wxWindow* list, Command command) {
    if (g_pMainFrame) {
        command(static_cast<IExportCommandHost&>(*g_pMainFrame));
        return;
    }
    CWxExportHost host(wxGetTopLevelParent(list));
    command(host);
}

} // namespace

void CTListCtrl::OnExportListCsv() {
    RunListExport(this, [this](IExportCommandHost& host) { RunExportListCsvCommand(host, *this); });
}

void CTListCtrl::OnExportListHtml() {
    RunListExport(
        this, [this](IExportCommandHost& host) { RunExportListHtmlCommand(host, *this, GetExportDocumentsFolder()); });
}

void CTListCtrl::OnPrintList() {
    CWxPrintBackend localBackend(wxGetTopLevelParent(this));
    IPrintBackend* previous = GetPrintBackend();
    if (!previous)
        SetPrintBackend(&localBackend);
    // Screen pixels per centimetre from the display's size in millimetres, which agrees with
    // the screen's pixels where the screen context's size does not.
    CListCtrlPrintJob job(*this, ScreenPixelsPerCm(wxGetDisplaySize().GetWidth(), wxGetDisplaySizeMM().GetWidth()));
    job.m_fnStamp = [] {
        const wxDateTime now = wxDateTime::Now();
        return CPrintStamp{FromWx(now.FormatDate()), FromWx(now.FormatTime())};
    };
    job.Print();
    if (!previous)
        SetPrintBackend(nullptr);
}
