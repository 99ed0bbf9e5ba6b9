#include "ui/OptionsDlg.h"

#include <functional>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>

#include "lib/src/Tovan/Utf8.h"
#include "platform/Hooks.h"
#include "ui/WxText.h"

namespace {

// Number fields take digits only; editing keys pass.
void DigitsOnly(wxTextCtrl* edit) {
    edit->Bind(wxEVT_CHAR, [](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if ((key >= '0' && key <= '9') || key < WXK_SPACE || key == WXK_DELETE || key >= WXK_START ||
            event.HasAnyModifiers())
            event.Skip();
    });
}

wxTextCtrl* NumberEdit(wxWindow* parent, int id, const CString& value, int width) {
    auto* edit =
        new wxTextCtrl(parent, id, ToWx(value), wxDefaultPosition, parent->ConvertDialogToPixels(wxSize(width, -1)));
    DigitsOnly(edit);
    return edit;
}

// GTK takes Up and Down in a one-line field to the neighbouring control, where the next Up
// changes a choice unseen. In a number field they step it (when it has a step) and the focus stays.
void KeepArrowKeys(wxTextCtrl* edit, std::function<void(int)> step) {
    edit->Bind(wxEVT_KEY_DOWN, [step = std::move(step)](wxKeyEvent& event) {
        int delta = 0;
        switch (event.GetKeyCode()) {
            case WXK_UP:
            case WXK_NUMPAD_UP: delta = 1; break;
            case WXK_DOWN:
            case WXK_NUMPAD_DOWN: delta = -1; break;
            default: break;
        }
        if (delta == 0 || event.HasAnyModifiers()) {
            event.Skip();
            return;
        }
        if (step)
            step(delta);
    });
}

wxStaticText* Label(wxWindow* parent, const wchar_t* text) { return new wxStaticText(parent, wxID_ANY, text); }

void FocusFailed(wxWindow* page, const COptionFailure& failure) {
    if (wxWindow* control = page->FindWindow(failure.focusId))
        control->SetFocus();
}

} // namespace

// ---------------------------------------------------------------------------------------------

COptionGeneralPage::COptionGeneralPage(wxWindow* parent, COptionGeneralModel& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
    const COptionGeneralFields fields = model.ToFields();
    auto* perf = new wxStaticBoxSizer(wxVERTICAL, this, L"Performance");
    auto* perfGrid = new wxFlexGridSizer(2, wxSize(8, 8));
    m_cbDepth = new wxChoice(this, IDC_OPT_DEPTH);
    perfGrid->Add(Label(this, L"Search depth (number of results):"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    perfGrid->Add(m_cbDepth);
    perfGrid->Add(Label(this, L"Maxium number of simultaneous connections:"), 0,
                  wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    auto* connections = new wxBoxSizer(wxHORIZONTAL);
    connections->Add(NumberEdit(this, IDC_OPT_CONNECTIONS, fields.connections, 60));
    SetupSpins(connections, IDC_OPT_CONNECTIONS, 1046);
    perfGrid->Add(connections);
    perf->Add(perfGrid, 0, wxALL, 6);

    auto* browser = new wxStaticBoxSizer(wxVERTICAL, this, L"Browser emulation");
    auto* delays = new wxBoxSizer(wxHORIZONTAL);
    delays->Add(Label(this, L"Random delay between search queries:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    delays->Add(NumberEdit(this, IDC_OPT_DELAY_FROM, fields.delayFrom, 40));
    SetupSpins(delays, IDC_OPT_DELAY_FROM, 1036);
    delays->Add(Label(this, L"to"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    delays->Add(NumberEdit(this, IDC_OPT_DELAY_TO, fields.delayTo, 40));
    SetupSpins(delays, IDC_OPT_DELAY_TO, 1037);
    delays->Add(Label(this, L"seconds"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    auto* sleep = new wxBoxSizer(wxHORIZONTAL);
    m_chkSleep = new wxCheckBox(this, IDC_OPT_SLEEP, L"Sleep");
    m_chkSleep->SetValue(fields.sleep);
    sleep->Add(m_chkSleep, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    sleep->Add(NumberEdit(this, IDC_OPT_SLEEP_MINUTES, fields.sleepMinutes, 40));
    SetupSpins(sleep, IDC_OPT_SLEEP_MINUTES, 1039);
    sleep->Add(Label(this, L"minutes every"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    sleep->Add(NumberEdit(this, IDC_OPT_SLEEP_EVERY, fields.sleepEvery, 40));
    SetupSpins(sleep, IDC_OPT_SLEEP_EVERY, 1041);
    sleep->Add(Label(this, L"search queries"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    browser->Add(delays, 0, wxALL, 6);
    browser->Add(sleep, 0, wxALL, 6);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(perf, 0, wxEXPAND | wxBOTTOM, 10);
    sizer->Add(browser, 0, wxEXPAND);
    SetSizer(sizer);
    FillDepthCombo();
    m_cbDepth->SetSelection(fields.depthIndex);
    OnSleepClicked();
    m_chkSleep->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSleepClicked(); });
}

wxTextCtrl* COptionGeneralPage::Field(int id) const { return dynamic_cast<wxTextCtrl*>(FindWindow(id)); }

void COptionGeneralPage::SetupSpins(wxSizer* row, int editId, int spinId) {
    auto* spin = new wxSpinButton(this, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    // The arrows step the field within its range; the field itself holds the number.
    spin->SetRange(-1000000, 1000000);
    const auto step = [this, editId](int delta) {
        wxTextCtrl* edit = Field(editId);
        if (edit && edit->IsEnabled())
            edit->ChangeValue(ToWx(COptionGeneralModel::StepField(editId, FromWx(edit->GetValue()), delta)));
    };
    spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(1); });
    spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(-1); });
    if (wxTextCtrl* edit = Field(editId))
        KeepArrowKeys(edit, step);
    row->Add(spin, 0, wxEXPAND);
}

void COptionGeneralPage::FillDepthCombo() {
    for (uint32_t depth : COptionGeneralModel::GetDepthChoices())
        m_cbDepth->Append(wxString::Format(L"%u", depth));
}

void COptionGeneralPage::OnSleepClicked() {
    const bool on = m_chkSleep->GetValue();
    for (int id : {IDC_OPT_SLEEP_MINUTES, IDC_OPT_SLEEP_EVERY, 1039, 1041})
        if (wxWindow* w = FindWindow(id))
            w->Enable(on);
}

bool COptionGeneralPage::ReadControls() {
    COptionGeneralFields fields;
    fields.depthIndex = m_cbDepth->GetSelection();
    fields.connections = FromWx(Field(IDC_OPT_CONNECTIONS)->GetValue());
    fields.delayFrom = FromWx(Field(IDC_OPT_DELAY_FROM)->GetValue());
    fields.delayTo = FromWx(Field(IDC_OPT_DELAY_TO)->GetValue());
    fields.sleep = m_chkSleep->GetValue();
    fields.sleepMinutes = FromWx(Field(IDC_OPT_SLEEP_MINUTES)->GetValue());
    fields.sleepEvery = FromWx(Field(IDC_OPT_SLEEP_EVERY)->GetValue());
    COptionFailure failure;
    if (m_model.FromFields(fields, failure))
        return true;
    FocusFailed(this, failure);
    return false;
}

// ---------------------------------------------------------------------------------------------

COptionProxyPage::COptionProxyPage(wxWindow* parent, COptionProxyModel& model)
    : wxPanel(parent, wxID_ANY), m_model(model) {
    const COptionProxyFields fields = model.ToFields();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* intro =
        Label(this, L"If your internet connection requires a proxy server, input server name and port information. "
                    L"If your internet connection does not require a proxy server, if your are unsure, leave the "
                    L"fields blank.");
    intro->Wrap(ConvertDialogToPixels(wxSize(275, -1)).x);
    sizer->Add(intro, 0, wxBOTTOM, 10);
    auto* server = new wxBoxSizer(wxHORIZONTAL);
    m_editServer = new wxTextCtrl(this, IDC_PROXY_SERVER, ToWx(fields.server), wxDefaultPosition,
                                  ConvertDialogToPixels(wxSize(156, -1)));
    m_editPort = NumberEdit(this, IDC_PROXY_PORT, fields.port, 37);
    KeepArrowKeys(m_editPort, nullptr);
    server->Add(Label(this, L"HTTP Proxy:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    server->Add(m_editServer, 1);
    server->Add(Label(this, L"Port:"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 6);
    server->Add(m_editPort);
    sizer->Add(server, 0, wxEXPAND | wxBOTTOM, 10);
    auto* auth = new wxStaticBoxSizer(wxVERTICAL, this, L"Authentication");
    m_chkAuth = new wxCheckBox(this, IDC_PROXY_AUTH, L"Proxy requires authentication ");
    m_editUser = new wxTextCtrl(this, IDC_PROXY_USER, ToWx(fields.user));
    // Masked; the stored password is never put into the field.
    m_editPassword = new wxTextCtrl(this, IDC_PROXY_PASSWORD, ToWx(fields.password), wxDefaultPosition, wxDefaultSize,
                                    wxTE_PASSWORD);
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 8));
    grid->AddGrowableCol(1);
    grid->AddSpacer(0);
    grid->Add(m_chkAuth);
    grid->Add(Label(this, L"User name:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(m_editUser, 1, wxEXPAND);
    grid->Add(Label(this, L"Password:"), 0, wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
    grid->Add(m_editPassword, 1, wxEXPAND);
    auth->Add(grid, 0, wxEXPAND | wxALL, 6);
    sizer->Add(auth, 0, wxEXPAND);
    SetSizer(sizer);
    OnAuthClicked();
    m_chkAuth->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnAuthClicked(); });
}

void COptionProxyPage::OnAuthClicked() {
    m_editUser->Enable(m_chkAuth->GetValue());
    m_editPassword->Enable(m_chkAuth->GetValue());
}

bool COptionProxyPage::ReadControls() {
    COptionProxyFields fields;
    fields.server = FromWx(m_editServer->GetValue());
    fields.port = FromWx(m_editPort->GetValue());
    fields.auth = m_chkAuth->GetValue();
    fields.user = FromWx(m_editUser->GetValue());
    fields.password = FromWx(m_editPassword->GetValue());
    COptionFailure failure;
    if (m_model.FromFields(fields, failure))
        return true;
    FocusFailed(this, failure);
    return false;
}

// ---------------------------------------------------------------------------------------------

COptionDlg::COptionDlg(wxWindow* parent, COptionDlgModel& model)
    : CHtmlHelpDialog(parent, L"Option", wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER), m_model(model) {
    m_pBook = new wxTreebook(this, 1010);
    m_pageGeneral = new COptionGeneralPage(m_pBook, model.m_general);
    m_pageProxy = new COptionProxyPage(m_pBook, model.m_proxy);
    m_pBook->AddPage(m_pageGeneral, L"General", model.m_nStartPage != 1);
    m_pBook->AddPage(m_pageProxy, L"Proxy", model.m_nStartPage == 1);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, L"Ok");
    ok->SetDefault();
    buttons->Add(ok, 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Cancel"), 0, wxLEFT, 6);
    buttons->Add(new wxButton(this, wxID_HELP, L"Help"), 0, wxLEFT, 6);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pBook, 1, wxEXPAND | wxALL, 10);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &COptionDlg::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &COptionDlg::OnHelp, this, wxID_HELP);
    CentreOnParent();
}

void COptionDlg::OnOk(wxCommandEvent&) {
    // Every page, in order; the first one that does not pass comes up and the dialog stays.
    if (!m_pageGeneral->ReadControls()) {
        m_pBook->ChangeSelection(0);
        return;
    }
    if (!m_pageProxy->ReadControls()) {
        m_pBook->ChangeSelection(1);
        return;
    }
    EndModal(wxID_OK);
}

void COptionDlg::OnHelp(wxCommandEvent&) { ShellOpenTarget(ToUtf8String(GetOptionsHelpUrl())); }
