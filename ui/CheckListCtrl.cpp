#include "ui/CheckListCtrl.h"

#include <wx/dc.h>
#include <wx/renderer.h>

namespace {

// The first column's header with a box before its caption. The grid's own header is used, as the
// native one cannot show a box.
class CheckHeaderRenderer : public wxGridColumnHeaderRendererDefault {
public:
    explicit CheckHeaderRenderer(const CCheckListModel& model) : m_model(model) {}
    void DrawLabel(const wxGrid& grid, wxDC& dc, const wxString& value, const wxRect& rect, int horizAlign,
                   int vertAlign, int textOrientation) const override {
        wxRect text = rect;
        if (m_model.IsHeaderReady()) {
            const wxSize box = wxRendererNative::Get().GetCheckBoxSize(const_cast<wxGrid*>(&grid));
            const wxRect boxRect(rect.x + 4, rect.y + (rect.height - box.y) / 2, box.x, box.y);
            wxRendererNative::Get().DrawCheckBox(const_cast<wxGrid*>(&grid), dc, boxRect,
                                                 m_model.IsHeaderChecked() ? static_cast<int>(wxCONTROL_CHECKED) : 0);
            text.x += box.x + 6;
            text.width -= box.x + 6;
        }
        wxGridColumnHeaderRendererDefault::DrawLabel(grid, dc, value, text, horizAlign, vertAlign, textOrientation);
    }

private:
    const CCheckListModel& m_model;
};

class CheckAttrProvider : public wxGridCellAttrProvider {
public:
    explicit CheckAttrProvider(const CCheckListModel& model) : m_first(model) {}
    const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override {
        return col == 0 ? static_cast<const wxGridColumnHeaderRenderer&>(m_first) : m_other;
    }

private:
    CheckHeaderRenderer m_first;
    wxGridColumnHeaderRendererDefault m_other;
};

} // namespace

CCheckListCtrl::CCheckListCtrl(wxWindow* parent, wxWindowID id)
    : CTListCtrl(parent, id, std::make_unique<CCheckListModel>(), wxTAB_TRAVERSAL | wxBORDER_SUNKEN) {
    // A dialog's list in a sunken edge, its rows ruled.
    GetGrid()->EnableGridLines(true);
    GetGrid()->UseNativeColHeader(false);
    GetGrid()->GetTable()->SetAttrProvider(new CheckAttrProvider(CheckModel()));
}

bool CCheckListCtrl::InitCheckHeader() {
    const bool ok = CheckModel().InitCheckHeader();
    GetGrid()->GetGridColLabelWindow()->Refresh();
    return ok;
}

void CCheckListCtrl::OnCellClick(int row, int column, const wxPoint& point) {
    CTListCtrl::OnCellClick(row, column, point);
    if (column != 0)
        return;
    // A click on the row's box toggles it.
    const wxPoint logical = GetGrid()->CalcUnscrolledPosition(point);
    const wxRect cell = GetGrid()->CellToRect(row, 0);
    const wxSize box = wxRendererNative::Get().GetCheckBoxSize(GetGrid());
    if (logical.x >= cell.x && logical.x < cell.x + box.x + 4)
        CheckModel().ToggleCheck(row);
}
