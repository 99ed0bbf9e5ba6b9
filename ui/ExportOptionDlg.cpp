#include "ui/ExportOptionDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "platform/Hooks.h"
#include "ui/DialogRunner.h"
#include "ui/WxText.h"

namespace {

wxCheckBoxState ToWxState(int state) {
    switch (state) {
        case 1: return wxCHK_CHECKED;
        case 2: return wxCHK_UNDETERMINED;
        default: return wxCHK_UNCHECKED;
    }
}

void FillCombo(wxComboBox* combo, const std::vector<CString>& items, const CString& text) {
    // The model sorts the items; the control keeps that order.
    for (const CString& item : items)
        combo->Append(ToWx(item));
    combo->SetValue(ToWx(text));
}

} // namespace

bool CWxExportBrowser::BrowseForFolder(CString& folder) {
    wxDirDialog dialog(m_pParent, wxDirSelectorPromptStr, ToWx(folder), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    folder = FromWx(dialog.GetPath());
    return true;
}

bool CWxExportBrowser::BrowseForCsvFile(const CString& folder, const CString& name, CString& path) {
    wxFileDialog dialog(m_pParent, wxFileSelectorPromptStr, ToWx(folder), ToWx(name),
                        L"CSV Files (*.csv)|*.csv|All Files|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (RunModalDialog(dialog) != wxID_OK)
        return false;
    path = FromWx(dialog.GetPath());
    return true;
}

CExportOptionDlg::CExportOptionDlg(wxWindow* parent, CExportOptionModel& model)
    : wxDialog(parent, wxID_ANY, L"Export Option"), m_model(model) {
    m_model.OnInitDialog();

    auto* location = new wxStaticBoxSizer(wxHORIZONTAL, this, L"Export location");
    m_pLocation = new wxTextCtrl(location->GetStaticBox(), IDC_EXPORT_LOCATION, ToWx(m_model.m_strLocationText));
    location->Add(m_pLocation, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    location->Add(new wxButton(location->GetStaticBox(), IDC_EXPORT_BROWSE, L"Browse"), 0, wxALL, 4);

    auto* content = new wxStaticBoxSizer(wxHORIZONTAL, this, L"Content");
    wxWindow* contentBox = content->GetStaticBox();
    m_pTree =
        new wxTreeListCtrl(contentBox, IDC_CONTENT_TREE, wxDefaultPosition, ConvertDialogToPixels(wxSize(146, 155)),
                           wxTL_SINGLE | wxTL_CHECKBOX | wxTL_3STATE | wxTL_NO_HEADER);
    m_pTree->AppendColumn(wxString());
    content->Add(m_pTree, 1, wxEXPAND | wxALL, 4);
    auto* treeButtons = new wxBoxSizer(wxVERTICAL);
    const struct {
        int id;
        const wchar_t* text;
        int gapAfter;
    } buttons[] = {
        {IDC_CHECK_ALL, L"Check All", 0},           {IDC_CLEAR_ALL, L"Clear", 0},
        {IDC_TOGGLE_ALL, L"Toggle All", 8},         {IDC_CHECK_KEYWORDS, L"Keywords", 0},
        {IDC_CHECK_COMPETITORS, L"Competitors", 0}, {IDC_CHECK_SUMMARY, L"Summary", 0},
        {IDC_CHECK_ADWORDS, L"AdWords", 0},         {IDC_CHECK_RESULTS, L"Search result", 8},
        {IDC_EXPAND_ALL, L"Expand All", 0},         {IDC_COLLAPSE_ALL, L"Collapse All", 0},
    };
    for (const auto& b : buttons) {
        treeButtons->Add(new wxButton(contentBox, b.id, b.text), 0, wxEXPAND | wxBOTTOM, b.gapAfter);
        Bind(
            wxEVT_BUTTON,
            [this, id = b.id](wxCommandEvent&) {
                m_model.OnTreeButton(id);
                ShowTreeState();
            },
            b.id);
    }
    content->Add(treeButtons, 0, wxALL, 4);

    auto* range = new wxStaticBoxSizer(wxVERTICAL, this, L"Item range to export");
    wxWindow* rangeBox = range->GetStaticBox();
    m_pRangeAll = new wxRadioButton(rangeBox, IDC_RANGE_ALL, L"All", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pRangeFirst = new wxRadioButton(rangeBox, IDC_RANGE_FIRST, L"From 1 to ");
    m_pCount = new wxTextCtrl(rangeBox, IDC_RANGE_COUNT, ToWx(m_model.m_strCountText), wxDefaultPosition, wxDefaultSize,
                              wxTE_RIGHT, wxTextValidator(wxFILTER_DIGITS));
    m_pSpin =
        new wxSpinButton(rangeBox, IDC_RANGE_SPIN, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_pSpin->SetRange(CExportOptionModel::kSpinMin, CExportOptionModel::kSpinMax);
    (m_model.m_nRadio == 0 ? m_pRangeAll : m_pRangeFirst)->SetValue(true);
    range->Add(m_pRangeAll, 0, wxALL, 4);
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(m_pRangeFirst, 0, wxALIGN_CENTER_VERTICAL);
    first->Add(m_pCount, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    first->Add(m_pSpin, 0, wxEXPAND);
    range->Add(first, 0, wxEXPAND | wxALL, 4);

    auto* format = new wxStaticBoxSizer(wxVERTICAL, this, L"Format");
    wxWindow* formatBox = format->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 4));
    grid->AddGrowableCol(1);
    m_pTemplate = new wxComboBox(formatBox, IDC_TEMPLATE, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                 wxCB_READONLY);
    for (const CString& name : m_model.m_arrTemplates)
        m_pTemplate->Append(ToWx(name));
    m_pTemplate->SetStringSelection(ToWx(m_model.m_strTemplateText));
    m_pExtension = new wxComboBox(formatBox, IDC_EXTENSION, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                  wxCB_DROPDOWN);
    FillCombo(m_pExtension, m_model.m_arrExtensions, m_model.m_strExtensionText);
    m_pDefaultPage = new wxComboBox(formatBox, IDC_DEFAULT_PAGE, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                    nullptr, wxCB_DROPDOWN);
    FillCombo(m_pDefaultPage, m_model.m_arrDefaultPages, m_model.m_strDefaultPageText);
    const std::pair<const wchar_t*, wxComboBox*> rows[] = {
        {L"Template:", m_pTemplate}, {L"Extension:", m_pExtension}, {L"Default page:", m_pDefaultPage}};
    for (const auto& [label, combo] : rows) {
        grid->Add(new wxStaticText(formatBox, wxID_ANY, label), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
        grid->Add(combo, 1, wxEXPAND);
    }
    format->Add(grid, 1, wxEXPAND | wxALL, 4);

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(range, 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(format, 0, wxEXPAND);
    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(content, 1, wxEXPAND | wxRIGHT, 6);
    middle->Add(right, 0, wxEXPAND);

    auto* okCancel = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    ok->SetDefault();
    okCancel->Add(ok, 0, wxRIGHT, 24);
    okCancel->Add(new wxButton(this, wxID_CANCEL, L"Cancel"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(location, 0, wxEXPAND | wxALL, 8);
    sizer->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(okCancel, 0, wxALIGN_CENTRE_HORIZONTAL | wxALL, 8);
    SetSizerAndFit(sizer);

    FillTree();
    UpdateEnabled();
    SyncSpin();

    Bind(wxEVT_TREELIST_ITEM_CHECKED, &CExportOptionDlg::OnItemChecked, this);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_EXPORT_BROWSE);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& e) {
        m_model.OnRadio(e.GetId() == IDC_RANGE_ALL ? 0 : 1);
        UpdateEnabled();
    });
    m_pSpin->Bind(wxEVT_SPIN,
                  [this](wxSpinEvent& e) { m_pCount->ChangeValue(wxString::Format(L"%d", e.GetPosition())); });
    // The arrows go on from what was typed.
    m_pCount->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { SyncSpin(); });
    CentreOnParent();
}

void CExportOptionDlg::SyncSpin() {
    long count = 0;
    if (m_pCount->GetValue().ToLong(&count) && count >= CExportOptionModel::kSpinMin &&
        count <= CExportOptionModel::kSpinMax)
        m_pSpin->SetValue(static_cast<int>(count));
}

int CExportOptionDlg::DoModal() { return RunModalDialog(*this) == wxID_OK ? IDOK : IDCANCEL; }

void CExportOptionDlg::FillTree() {
    m_pTree->DeleteAllItems();
    const CExportContentTree& tree = m_model.m_tree;
    m_items.assign(static_cast<size_t>(tree.GetCount()), wxTreeListItem());
    // Parents come before their children in the walk.
    for (int item : tree.Walk()) {
        const int parent = tree.GetParent(item);
        const wxTreeListItem parentItem =
            parent == CExportContentTree::kRoot ? m_pTree->GetRootItem() : m_items[static_cast<size_t>(parent)];
        m_items[static_cast<size_t>(item)] = m_pTree->AppendItem(parentItem, ToWx(tree.GetItemText(item)));
    }
    ShowTreeState();
}

void CExportOptionDlg::ShowTreeState() {
    const CExportContentTree& tree = m_model.m_tree;
    for (int item : tree.Walk()) {
        const wxTreeListItem& shown = m_items[static_cast<size_t>(item)];
        m_pTree->CheckItem(shown, ToWxState(tree.GetCheckState(item)));
        if (tree.HasChildren(item)) {
            if (tree.IsExpanded(item))
                m_pTree->Expand(shown);
            else
                m_pTree->Collapse(shown);
        }
    }
}

int CExportOptionDlg::IndexOf(const wxTreeListItem& item) const {
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == item)
            return static_cast<int>(i);
    return -1;
}

void CExportOptionDlg::OnItemChecked(wxTreeListEvent& event) {
    const wxTreeListItem item = event.GetItem();
    const int index = IndexOf(item);
    if (index < 0)
        return;
    const bool checked = m_pTree->GetCheckedState(item) == wxCHK_CHECKED;
    m_model.m_tree.SetCheck(index, checked);
    // The control changed this one box only: its children and parents follow.
    m_pTree->CheckItemRecursively(item, checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
    m_pTree->UpdateItemParentStateRecursively(item);
}

void CExportOptionDlg::UpdateEnabled() {
    m_pTree->Enable(m_model.m_bTreeEnabled);
    for (int id : kContentTreeButtons)
        if (wxWindow* button = FindWindow(id))
            button->Enable(m_model.m_bTreeEnabled);
    m_pTemplate->Enable(m_model.m_bCombosEnabled);
    m_pExtension->Enable(m_model.m_bCombosEnabled);
    m_pDefaultPage->Enable(m_model.m_bCombosEnabled);
    m_pCount->Enable(m_model.m_bCountEnabled);
    m_pSpin->Enable(m_model.m_bCountEnabled);
}

void CExportOptionDlg::ReadControls() {
    m_model.m_strLocationText = FromWx(m_pLocation->GetValue());
    m_model.m_nRadio = m_pRangeAll->GetValue() ? 0 : 1;
    m_model.m_strCountText = FromWx(m_pCount->GetValue());
    m_model.m_strTemplateText = FromWx(m_pTemplate->GetValue());
    m_model.m_strExtensionText = FromWx(m_pExtension->GetValue());
    m_model.m_strDefaultPageText = FromWx(m_pDefaultPage->GetValue());
}

void CExportOptionDlg::OnBrowse() {
    m_model.m_strLocationText = FromWx(m_pLocation->GetValue());
    CWxExportBrowser browser(this);
    if (m_model.OnBrowse(browser))
        m_pLocation->ChangeValue(ToWx(m_model.m_strLocationText));
}

void CExportOptionDlg::OnOK() {
    ReadControls();
    if (m_model.OnOK()) {
        // Modal or answered through the dialog runner alike.
        SetReturnCode(wxID_OK);
        EndDialog(wxID_OK);
        return;
    }
    if (wxWindow* control = FindWindow(m_model.m_nFocusControl))
        control->SetFocus();
}
