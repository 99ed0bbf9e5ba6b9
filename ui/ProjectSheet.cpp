#include "ui/ProjectSheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "lib/src/Tovan/Utf8.h"
#include "platform/Hooks.h"
#include "ui/SelectionDlgs.h"
#include "ui/WxText.h"
#include "ui/model/MakerSite.h"

namespace {

constexpr int IDC_REGION_LABEL = 1010;
constexpr int IDC_CITY_LABEL = 1011;

void FillChoice(wxChoice* choice, const std::vector<CComboItem>& items, int selection) {
    choice->Clear();
    for (const CComboItem& item : items)
        choice->Append(ToWx(item.text));
    choice->SetSelection(selection >= 0 && selection < static_cast<int>(items.size()) ? selection : wxNOT_FOUND);
}

wxStaticText* Label(wxWindow* parent, int id, const wchar_t* text) { return new wxStaticText(parent, id, text); }

} // namespace

CString GetKeywordToolUrl() { return MakerSiteUrl(u"/varnolt/keyword-tool.html"); }

// ---------------------------------------------------------------------------------------------

CKeywordsEdit::CKeywordsEdit(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_PROCESS_ENTER | wxVSCROLL) {
    Bind(wxEVT_TEXT_PASTE, &CKeywordsEdit::OnPaste, this);
    Bind(wxEVT_KEY_DOWN, &CKeywordsEdit::OnKeyDown, this);
}

void CKeywordsEdit::OnPaste(wxClipboardTextEvent&) {
    // Unicode text only; anything else on the clipboard is not pasted.
    if (!wxTheClipboard->Open())
        return;
    wxString text;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    }
    wxTheClipboard->Close();
    if (!text.empty())
        WriteText(ToWx(FilterPastedKeywords(FromWx(text))));
}

void CKeywordsEdit::OnKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == 'A' && event.GetModifiers() == wxMOD_CONTROL) {
        SelectAll();
        ShowPosition(GetInsertionPoint());
        return;
    }
    event.Skip();
}

// ---------------------------------------------------------------------------------------------

CQuillaryProjectGeneralPage::CQuillaryProjectGeneralPage(wxWindow* parent, CProjectGeneralModel& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    m_editName = new wxTextCtrl(this, IDC_PROJECT_NAME, ToWx(model.m_strName));
    m_cbGoogleDomain = new wxChoice(this, IDC_GOOGLE_DOMAIN);
    m_cbLanguage = new wxChoice(this, IDC_LANGUAGE);
    m_cbCountry = new wxChoice(this, IDC_COUNTRY);
    m_stcRegion = Label(this, IDC_REGION_LABEL, L"Region:");
    m_cbRegion = new wxChoice(this, IDC_REGION);
    m_stcCity = Label(this, IDC_CITY_LABEL, L"City:");
    m_cbCity = new wxChoice(this, IDC_CITY);
    const auto row = [&](wxWindow* label, wxWindow* control) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT);
        grid->Add(control, 1, wxEXPAND);
    };
    row(Label(this, wxID_ANY, L"&Project name:"), m_editName);
    row(Label(this, wxID_ANY, L"&Google domain:"), m_cbGoogleDomain);
    row(Label(this, wxID_ANY, L"&Language:"), m_cbLanguage);
    row(Label(this, wxID_ANY, L"C&ountry:"), m_cbCountry);
    row(m_stcRegion, m_cbRegion);
    row(m_stcCity, m_cbCity);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND | wxALL, 12);
    SetSizer(sizer);

    model.InitSelection();
    FillChoice(m_cbGoogleDomain, model.GetDomainItems(), model.m_nDomain);
    FillChoice(m_cbLanguage, model.GetLanguageItems(), model.m_nLanguage);
    FillChoice(m_cbCountry, model.GetCountryItems(), model.m_nCountry);
    FillRegionCombo();
    FillCityCombo();
    m_cbCountry->Bind(wxEVT_CHOICE, &CQuillaryProjectGeneralPage::OnCountrySelChange, this);
    m_cbRegion->Bind(wxEVT_CHOICE, &CQuillaryProjectGeneralPage::OnRegionSelChange, this);
}

void CQuillaryProjectGeneralPage::FillRegionCombo() {
    const auto items = m_model.GetRegionItems();
    FillChoice(m_cbRegion, items, m_model.m_nRegion);
    m_cbRegion->Show(!items.empty());
    m_stcRegion->Show(!items.empty());
    if (!items.empty())
        m_stcRegion->SetLabel(ToWx(m_model.GetRegionLabel()));
    Layout();
}

void CQuillaryProjectGeneralPage::FillCityCombo() {
    const auto items = m_model.GetCityItems();
    FillChoice(m_cbCity, items, m_model.m_nCity);
    m_cbCity->Show(!items.empty());
    m_stcCity->Show(!items.empty());
    Layout();
}

void CQuillaryProjectGeneralPage::OnCountrySelChange(wxCommandEvent&) {
    m_model.OnCountrySelChange(m_cbCountry->GetSelection());
    FillRegionCombo();
    FillCityCombo();
}

void CQuillaryProjectGeneralPage::OnRegionSelChange(wxCommandEvent&) {
    m_model.OnRegionSelChange(m_cbRegion->GetSelection());
    FillCityCombo();
}

bool CQuillaryProjectGeneralPage::ReadControls() {
    m_model.m_nDomain = m_cbGoogleDomain->GetSelection();
    m_model.m_nLanguage = m_cbLanguage->GetSelection();
    m_model.m_nCountry = m_cbCountry->GetSelection();
    m_model.m_nRegion = m_cbRegion->GetSelection();
    m_model.m_nCity = m_cbCity->GetSelection();
    if (m_model.ReadSelection(FromWx(m_editName->GetValue())))
        return true;
    if (wxWindow* focus = FindWindow(m_model.m_nFocusId))
        focus->SetFocus();
    return false;
}

// ---------------------------------------------------------------------------------------------

CQuillaryProjectKeywordsPage::CQuillaryProjectKeywordsPage(wxWindow* parent, CProjectKeywordsModel& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxStaticText(this, wxID_ANY, L"Enter one keyword or phrase per line"), 1, wxALIGN_CENTER_VERTICAL);
    top->Add(new wxButton(this, IDC_KEYWORD_TOOL, L"Keyword Tool"));
    sizer->Add(top, 0, wxEXPAND | wxALL, 8);
    m_editKeywords = new CKeywordsEdit(this, IDC_KEYWORDS);
    m_editKeywords->SetMinSize(wxSize(360, 240));
    sizer->Add(m_editKeywords, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    m_stcLineCount = new wxStaticText(this, IDC_LINE_COUNT, L"1 lines");
    sizer->Add(m_stcLineCount, 0, wxALL, 8);
    // Sized to its controls at once: GTK complains of a scrolling edit laid out below its
    // minimum while the page waits, unselected, for the notebook's first layout.
    SetSizerAndFit(sizer);
    ShowKeywords();
    m_editKeywords->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateLineCount(); });
    Bind(wxEVT_BUTTON, &CQuillaryProjectKeywordsPage::OnKeywordTool, this, IDC_KEYWORD_TOOL);
}

void CQuillaryProjectKeywordsPage::ShowKeywords() {
    m_editKeywords->ChangeValue(ToWx(m_model.m_strKeywords));
    UpdateLineCount();
}

void CQuillaryProjectKeywordsPage::UpdateLineCount() {
    m_stcLineCount->SetLabel(ToWx(CProjectKeywordsModel::FormatLineCount(m_editKeywords->GetNumberOfLines())));
}

bool CQuillaryProjectKeywordsPage::ReadControls() {
    m_model.m_strKeywords = FromWx(m_editKeywords->GetValue());
    if (m_model.ParseKeywords())
        return true;
    m_editKeywords->SetFocus();
    return false;
}

void CQuillaryProjectKeywordsPage::OnSelectPresetKeyword() {
    // Searched in the control's own text: its positions count code points.
    CProjectKeywordsModel found;
    found.m_strKeywords = FromWx(m_editKeywords->GetValue());
    found.m_strPresetKeyword = m_model.m_strPresetKeyword;
    int length = 0;
    const int start = found.FindPresetKeyword(length);
    if (start < 0)
        return;
    m_editKeywords->SetFocus();
    m_editKeywords->SetSelection(start, start + length);
    m_editKeywords->ShowPosition(start);
}

void CQuillaryProjectKeywordsPage::OnKeywordTool(wxCommandEvent&) {
    ShellOpenTarget(ToUtf8String(GetKeywordToolUrl()));
}

// ---------------------------------------------------------------------------------------------

CQuillaryProjectSheet::CQuillaryProjectSheet(wxWindow* parent, CProjectSheetModel& model, bool wizard,
                                             const wxString& title)
    : CTovanPropertySheet(parent, wizard), m_model(model) {
    if (!title.empty())
        SetTitle(title);
    m_pageGeneral = new CQuillaryProjectGeneralPage(GetBook(), model.General());
    m_pageKeywords = new CQuillaryProjectKeywordsPage(GetBook(), model.Keywords());
    AddPage(m_pageGeneral, L"General");
    AddPage(m_pageKeywords, L"Keywords");
    FinishLayout();
    // OK, or Finish in the wizard: the checks decide whether the sheet closes.
    Bind(wxEVT_BUTTON, &CQuillaryProjectSheet::OnConfirm, this, wxID_OK);
    if (!model.m_strPresetKeyword.IsEmpty()) {
        model.Keywords().m_strPresetKeyword = model.m_strPresetKeyword;
        ShowPage(1);
        CallAfter([this] { m_pageKeywords->OnSelectPresetKeyword(); });
    }
    CentreOnParent();
}

void CQuillaryProjectSheet::ActivateKeywordsPage() { ShowPage(1); }

void CQuillaryProjectSheet::FocusPage(int page) {
    // The keyword list is what the Keywords page is for: typing goes straight into it.
    if (page >= 0 && page == GetBook()->FindPage(m_pageKeywords))
        m_pageKeywords->m_editKeywords->SetFocus();
    else
        CTovanPropertySheet::FocusPage(page);
}

void CQuillaryProjectSheet::OnConfirm(wxCommandEvent&) {
    CDupKeywordsPromptWx prompt(this);
    if (m_model.ValidateProject(*this, prompt))
        EndModal(wxID_OK);
}
