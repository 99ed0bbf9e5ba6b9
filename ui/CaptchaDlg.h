// The captcha window: the picture of the search engine's captcha page and a field for its
// characters, shown on the user-interface thread for a worker's request. The headless
// CInputValidateCodeDlg checks the typed code and hands it to the waiting worker.
#pragma once

#include <functional>
#include <memory>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "engine/CaptchaPrompt.h"
#include "engine/InputValidateCodeDlg.h"

class wxTextCtrl;

// The picture: drawn at its own size from the top-left corner.
class CHTMLImageWnd : public wxWindow {
public:
    CHTMLImageWnd(wxWindow* parent, wxWindowID id, const wxSize& size);
    // Decodes a PNG, JPEG or GIF file; anything else leaves the picture empty. False then.
    bool SetImage(const std::string& encoded);
    const wxBitmap& GetBitmap() const { return m_bitmap; }

private:
    void OnPaint(wxPaintEvent& event);
    wxBitmap m_bitmap;
};

class CCaptchaDlg : public wxDialog {
public:
    CCaptchaDlg(wxWindow* parent, std::shared_ptr<CCaptchaRequest> request);

    wxTextCtrl* GetCodeEdit() const { return m_editCode; }
    CHTMLImageWnd* GetImageWnd() const { return m_wndImage; }

private:
    void OnSubmit(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnWithdrawnCheck(wxTimerEvent& event);

    std::shared_ptr<CCaptchaRequest> m_pRequest;
    CInputValidateCodeDlg m_dlg;
    wxTextCtrl* m_editCode = nullptr;
    CHTMLImageWnd* m_wndImage = nullptr;
    wxTimer m_withdrawnTimer;
};

// The engine's prompt: a worker's request is queued for the user-interface thread, which shows
// the window modally when its event loop runs.
// The progress window is disabled while the captcha window shows, so its Cancel waits until the
// captcha window has closed.
class CCaptchaPromptWx : public ICaptchaPrompt {
public:
    // owner receives the queued requests; what it has not run when it is destroyed goes with it.
    CCaptchaPromptWx(wxEvtHandler* owner, std::function<wxWindow*()> progressWindow = nullptr)
        : m_pOwner(owner), m_progressWindow(std::move(progressWindow)) {}
    void Ask(std::shared_ptr<CCaptchaRequest> request) override;
    // Shows the window for a request now; used by Ask's queued call.
    void ShowRequest(const std::shared_ptr<CCaptchaRequest>& request);

private:
    wxEvtHandler* m_pOwner;
    std::function<wxWindow*()> m_progressWindow;
};
