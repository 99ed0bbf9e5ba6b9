#include "ui/SelectionDlgs.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "engine/QuillaryDataManager.h"
#include "platform/Hooks.h"
#include "ui/CheckListCtrl.h"
#include "ui/DialogRunner.h"

namespace {

CCheckListCtrl* MakeList(wxWindow* parent, int id, const CListColInitParam* columns, const wxSize& size) {
    auto* list = new CCheckListCtrl(parent, id);
    list->SetMinSize(size);
    list->CheckModel().InitColumns(columns);
    list->InitCheckHeader();
    return list;
}

void FillRows(CCheckListCtrl& list, const std::vector<CSelectionRow>& rows) {
    CCheckListModel& model = list.CheckModel();
    model.DeleteAllItems();
    for (const CSelectionRow& row : rows) {
        const int i = model.InsertItem(model.GetItemCount(), row.cells.empty() ? CString() : row.cells[0]);
        for (size_t c = 1; c < row.cells.size(); ++c)
            model.SetItemText(i, static_cast<int>(c), row.cells[c]);
        model.SetItemData(i, row.data);
        model.SetCheck(i, row.checked);
    }
}

std::vector<bool> ReadChecks(CCheckListCtrl& list) {
    std::vector<bool> checks;
    for (int i = 0; i < list.CheckModel().GetItemCount(); ++i)
        checks.push_back(list.CheckModel().GetCheck(i));
    return checks;
}

wxSizer* Buttons(wxWindow* parent, std::initializer_list<std::pair<int, const wchar_t*>> buttons) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->AddStretchSpacer();
    bool first = true;
    for (const auto& [id, label] : buttons) {
        auto* button = new wxButton(parent, id, label);
        if (first)
            button->SetDefault();
        first = false;
        sizer->Add(button, 0, wxLEFT, 6);
    }
    return sizer;
}

// The check list takes Enter for itself (its grid moves the cursor down), so the dialog presses
// its default button, unless a button has the focus and takes Enter itself.
void PressDefaultOnEnter(wxDialog& dialog) {
    dialog.Bind(wxEVT_CHAR_HOOK, [&dialog](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        auto* button = dynamic_cast<wxButton*>(dialog.GetDefaultItem());
        if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers() || !button ||
            !button->IsEnabled() || dynamic_cast<wxButton*>(wxWindow::FindFocus())) {
            event.Skip();
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    });
}

void Arrange(wxDialog& dialog, const wchar_t* label, CCheckListCtrl* list, wxSizer* buttons) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(&dialog, wxID_ANY, label), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(list, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    dialog.SetSizerAndFit(sizer);
    dialog.CentreOnParent();
    PressDefaultOnEnter(dialog);
}

} // namespace

CPrjSelDlg::CPrjSelDlg(wxWindow* parent, std::vector<uint32_t>& ids)
    : wxDialog(parent, wxID_ANY, L"Project select", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_arrIds(ids) {
    SetupColumns();
    Arrange(*this, L"Please select projects which you want analyze:", m_pList,
            Buttons(this, {{wxID_OK, L"OK"}, {wxID_CANCEL, L"Cancel"}}));
    FillProjects();
    Bind(wxEVT_BUTTON, &CPrjSelDlg::OnOk, this, wxID_OK);
}

void CPrjSelDlg::SetupColumns() {
    m_pList = MakeList(this, IDC_PRJSEL_LIST, g_PrjSelColumns, ConvertDialogToPixels(wxSize(368, 136)));
}

void CPrjSelDlg::FillProjects() {
    int first = -1;
    m_rows = BuildProjectRows(CQuillaryDataManager::GetInstance(), m_arrIds, first);
    FillRows(*m_pList, m_rows);
    if (first >= 0)
        m_pList->EnsureVisible(first);
}

void CPrjSelDlg::OnOk(wxCommandEvent&) {
    if (!ReadProjectIds(m_rows, ReadChecks(*m_pList), m_arrIds)) {
        m_pList->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

CColSelDlg::CColSelDlg(wxWindow* parent, const std::vector<CListColInitParam>& columns, std::vector<int32_t>& states)
    : wxDialog(parent, wxID_ANY, L"Field select", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_arrColumns(columns), m_arrStates(states) {
    SetupColumn();
    Arrange(*this, L"Please select fields:", m_pList, Buttons(this, {{wxID_OK, L"OK"}, {wxID_CANCEL, L"Cancel"}}));
    FillColumns();
    Bind(wxEVT_BUTTON, &CColSelDlg::OnOk, this, wxID_OK);
}

void CColSelDlg::SetupColumn() {
    m_pList = MakeList(this, IDC_COLSEL_LIST, g_ColSelColumns, ConvertDialogToPixels(wxSize(179, 103)));
    // The grid takes the column now, so that its table width never comes back over the fit below.
    m_pList->SyncNow();
    // The one column spans the list's client area, as the dialog and the scroll bar change it.
    wxGrid* grid = m_pList->GetGrid();
    grid->GetGridWindow()->Bind(wxEVT_SIZE, [grid](wxSizeEvent& event) {
        event.Skip();
        const int width = grid->GetGridWindow()->GetClientSize().x;
        if (grid->GetNumberCols() > 0 && width > 0 && grid->GetColSize(0) != width)
            grid->SetColSize(0, width);
    });
}

void CColSelDlg::FillColumns() { FillRows(*m_pList, BuildColumnRows(m_arrColumns, m_arrStates)); }

void CColSelDlg::OnOk(wxCommandEvent&) {
    if (!ReadColumnStates(ReadChecks(*m_pList), m_arrStates)) {
        m_pList->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

CDupKeywordsDlg::CDupKeywordsDlg(wxWindow* parent, std::vector<CDupKeywordItem>& items)
    : wxDialog(parent, wxID_ANY, L"Duplicated keywords", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_arrItems(items) {
    m_pList = MakeList(this, IDC_DUP_LIST, g_DupKeywordColumns, wxSize(280, 180));
    Arrange(*this,
            L"Below keywords are exist in other projects with same cofiguration. Do you want remove them from current "
            L"project?",
            m_pList, Buttons(this, {{ID_DUP_REMOVE, L"Remove"}, {wxID_OK, L"No"}, {wxID_CANCEL, L"Cancel"}}));
    FillList();
    Bind(wxEVT_BUTTON, &CDupKeywordsDlg::OnRemove, this, ID_DUP_REMOVE);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            ReadChecks();
            EndModal(wxID_OK);
        },
        wxID_OK);
}

void CDupKeywordsDlg::FillList() {
    std::vector<CSelectionRow> rows;
    for (const CDupKeywordRow& row : BuildDupKeywordRows(m_arrItems, CQuillaryDataManager::GetInstance()))
        rows.push_back({{row.keyword, row.project}, row.item, true});
    FillRows(*m_pList, rows);
}

void CDupKeywordsDlg::ReadChecks() {
    CCheckListModel& model = m_pList->CheckModel();
    for (int i = 0; i < model.GetItemCount(); ++i) {
        const intptr_t item = model.GetItemData(i);
        if (item >= 0 && static_cast<size_t>(item) < m_arrItems.size())
            m_arrItems[static_cast<size_t>(item)].m_bChecked = model.GetCheck(i);
    }
}

void CDupKeywordsDlg::OnRemove(wxCommandEvent&) {
    ReadChecks();
    EndModal(ID_DUP_REMOVE);
}

int CDupKeywordsPromptWx::Run(std::vector<CDupKeywordItem>& items) {
    CDupKeywordsDlg dialog(m_pParent, items);
    switch (RunModalDialog(dialog)) {
        case ID_DUP_REMOVE: return ID_DUP_REMOVE;
        case wxID_OK: return IDOK;
        case wxID_CANCEL: return IDCANCEL;
        default: return 0;
    }
}
