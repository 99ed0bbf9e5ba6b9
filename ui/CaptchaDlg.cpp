#include "ui/CaptchaDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "ui/DialogRunner.h"
#include "ui/WxText.h"

namespace {

constexpr int IDC_IMAGE = 1012;
constexpr int kWithdrawnCheckMs = 100;

void EnsureImageHandlers() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
}

} // namespace

CHTMLImageWnd::CHTMLImageWnd(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CHTMLImageWnd::OnPaint, this);
}

bool CHTMLImageWnd::SetImage(const std::string& encoded) {
    m_bitmap = wxBitmap();
    if (encoded.empty())
        return false;
    EnsureImageHandlers();
    // The page's picture is outside input: a broken one is no message for the user.
    wxLogNull quiet;
    wxMemoryInputStream stream(encoded.data(), encoded.size());
    wxImage image;
    bool loaded = false;
    for (wxBitmapType type : {wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF}) {
        stream.SeekI(0);
        if (wxImage::FindHandler(type)->CanRead(stream)) {
            stream.SeekI(0);
            loaded = image.LoadFile(stream, type);
            break;
        }
    }
    if (!loaded || !image.IsOk())
        return false;
    m_bitmap = wxBitmap(image);
    Refresh();
    return true;
}

void CHTMLImageWnd::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    if (m_bitmap.IsOk())
        dc.DrawBitmap(m_bitmap, 0, 0);
}

CCaptchaDlg::CCaptchaDlg(wxWindow* parent, std::shared_ptr<CCaptchaRequest> request)
    : wxDialog(parent, wxID_ANY, ToWx(CInputValidateCodeDlg::kCaption)), m_pRequest(request), m_dlg(request) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"Google can't process your request right now. "), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, L"To continue analyzing, please type the characters you see below:"), 0,
               wxLEFT | wxRIGHT | wxTOP, 10);
    m_editCode = new wxTextCtrl(this, CInputValidateCodeDlg::IDC_EDIT_CODE);
    sizer->Add(m_editCode, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    m_wndImage = new CHTMLImageWnd(this, IDC_IMAGE, ConvertDialogToPixels(wxSize(248, 43)));
    if (request)
        m_wndImage->SetImage(request->GetImage());
    sizer->Add(m_wndImage, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* submit = new wxButton(this, wxID_OK, L"Submit");
    submit->SetDefault();
    buttons->AddStretchSpacer();
    buttons->Add(submit, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CCaptchaDlg::OnSubmit, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CCaptchaDlg::OnCancel, this, wxID_CANCEL);
    m_withdrawnTimer.Bind(wxEVT_TIMER, &CCaptchaDlg::OnWithdrawnCheck, this);
    m_withdrawnTimer.Start(kWithdrawnCheckMs);
    m_editCode->SetFocus();
    CentreOnScreen();
}

void CCaptchaDlg::OnSubmit(wxCommandEvent&) {
    m_dlg.m_strCode = FromWx(m_editCode->GetValue());
    if (!m_dlg.OnSubmit()) {
        m_editCode->SetFocus();
        return;
    }
    EndModal(wxID_OK);
}

void CCaptchaDlg::OnCancel(wxCommandEvent&) {
    m_dlg.OnCancel();
    EndModal(wxID_CANCEL);
}

void CCaptchaDlg::OnWithdrawnCheck(wxTimerEvent&) {
    // The worker stopped waiting (the run was cancelled): nobody needs the answer any more.
    if (m_pRequest && m_pRequest->IsWithdrawn() && IsModal())
        EndModal(wxID_CANCEL);
}

void CCaptchaPromptWx::Ask(std::shared_ptr<CCaptchaRequest> request) {
    // Queued to the owner (the main window, which owns this prompt), so a request still waiting
    // when the window goes is dropped with it.
    m_pOwner->CallAfter([this, request] { ShowRequest(request); });
}

void CCaptchaPromptWx::ShowRequest(const std::shared_ptr<CCaptchaRequest>& request) {
    if (!request || request->IsWithdrawn())
        return;
    wxWeakRef<wxWindow> progress(m_progressWindow ? m_progressWindow() : nullptr);
    const bool disable = progress && progress->IsEnabled();
    if (disable)
        progress->Disable();
    CCaptchaDlg dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, request);
    dialog.Raise();
    if (RunModalDialog(dialog) != wxID_OK)
        request->Cancel();
    if (disable && progress)
        progress->Enable();
}
