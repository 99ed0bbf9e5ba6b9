#include "ui/AnalyzeProgressWnd.h"

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/WxText.h"

namespace {
constexpr int IDC_STATUS = 1024;
constexpr int IDC_PROGRESS = 1025;
constexpr int IDC_CANCEL = 3;
} // namespace

CAnalyzeProgressWnd::CAnalyzeProgressWnd(wxWindow* parent)
    : CHtmlHelpDialog(parent, L"Analyzing", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_stcStatus =
        new wxStaticText(this, IDC_STATUS, wxString(), wxDefaultPosition,
                         wxSize(ConvertDialogToPixels(wxSize(245, 18))), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_ctlProgress = new wxGauge(this, IDC_PROGRESS, 1, wxDefaultPosition, ConvertDialogToPixels(wxSize(245, 13)));
    auto* cancel = new wxButton(this, IDC_CANCEL, L"Cancel");
    sizer->Add(m_stcStatus, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(m_ctlProgress, 0, wxEXPAND | wxALL, 10);
    sizer->Add(cancel, 0, wxALIGN_CENTER | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);
    cancel->Bind(wxEVT_BUTTON, [](wxCommandEvent&) { g_AnalyzeProgressDlg.OnCancel(); });
    // A modeless dialog would hide itself on wxID_CANCEL and do its own thing on OK.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) { g_AnalyzeProgressDlg.OnCancel(); }, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, wxID_OK);
    Bind(wxEVT_CHAR_HOOK, &CAnalyzeProgressWnd::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &CAnalyzeProgressWnd::OnClose, this);
    CentreOnParent();
}

void CAnalyzeProgressWnd::ShowState() {
    const wxString status = ToWx(g_AnalyzeProgressDlg.m_strStatus);
    if (m_stcStatus->GetLabel() != status)
        m_stcStatus->SetLabel(status);
    const int range = std::max(1, g_AnalyzeProgressDlg.GetBarMax());
    if (m_ctlProgress->GetRange() != range)
        m_ctlProgress->SetRange(range);
    m_ctlProgress->SetValue(std::clamp(g_AnalyzeProgressDlg.GetBarPos(), 0, range));
}

void CAnalyzeProgressWnd::OnCharHook(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
        case WXK_ESCAPE: g_AnalyzeProgressDlg.OnCancel(); return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Enter never closes the window; on the focused Cancel button it is a click.
            if (dynamic_cast<wxButton*>(wxWindow::FindFocus()))
                event.Skip();
            return;
        default: event.Skip(); // F1 goes on to the help dialog's own hook
    }
}

void CAnalyzeProgressWnd::OnClose(wxCloseEvent& event) {
    // The close box is Cancel and nothing else; the run closes the window when it ends.
    if (event.CanVeto())
        event.Veto();
    g_AnalyzeProgressDlg.OnClose();
}

CAnalyzeProgressWndView::~CAnalyzeProgressWndView() {
    if (g_AnalyzeProgressDlg.m_pView == this)
        g_AnalyzeProgressDlg.m_pView = nullptr;
}

void CAnalyzeProgressWndView::OnWindowCreated() {
    if (m_pWnd)
        m_pWnd->Destroy();
    m_pWnd = new CAnalyzeProgressWnd(m_pParent);
    m_pWnd->ShowState();
    m_pWnd->Show();
    m_pWnd->Raise();
}

void CAnalyzeProgressWndView::OnWindowDestroyed() {
    if (!m_pWnd)
        return;
    m_pWnd->Destroy();
    m_pWnd = nullptr;
}

void CAnalyzeProgressWndView::OnStateChanged() {
    if (m_pWnd)
        m_pWnd->ShowState();
}
